/*
 * Builds file addresses through GLib and checks addresses against a fixed list of prefixes.
 */
#include "base/uri.h"

#include <glib.h>

#include <cstring>
#include <strings.h>

namespace uri {

std::string from_path(const std::string& path) {
  gchar* u = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!u) return "";
  std::string out(u);
  g_free(u);
  return out;
}

bool openable(const std::string& address) {
  static const char* const kSchemes[] = {"http://", "https://", "mailto:", "file://"};
  for (const char* s : kSchemes) {
    const size_t n = std::strlen(s);
    if (address.size() > n && strncasecmp(address.c_str(), s, n) == 0) return true;
  }
  return false;
}

}  // namespace uri
