#include "base/paths.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace paths {
namespace {

constexpr const char* kName = "Pallmoor";
// An earlier product name; its folder is only ever moved into place.
constexpr const char* kLegacyName = "Hartvell";

std::string g_override;

// The variable's value, or null when it is unset or empty.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

// mkdir on every prefix ending before a "/" and on the whole path; results
// are ignored, so existing folders keep their mode.
void make_path(const std::string& path) {
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    if (i <= 1) continue;
    ::mkdir(path.substr(0, i).c_str(), 0700);
  }
}

}  // namespace

std::string config_dir() {
  if (!g_override.empty()) return g_override;

  std::string base;
  if (const char* xdg = env("XDG_CONFIG_HOME")) {
    base = std::string(xdg) + "/" + kName;
  } else if (const char* home = env("HOME")) {
    base = std::string(home) + "/.config/" + kName;
  } else {
    base = std::string(".") + kName;
  }

  std::string legacy = base;
  legacy.replace(legacy.rfind(kName), std::char_traits<char>::length(kName), kLegacyName);
  struct stat st {};
  if (::stat(base.c_str(), &st) != 0 && ::stat(legacy.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::rename(legacy.c_str(), base.c_str());
  }

  make_path(base);
  return base;
}

void set_config_dir_for_selftest(const std::string& folder) { g_override = folder; }

const char* package_kind() {
  if (env("SNAP")) return "snap";
  if (env("FLATPAK_ID")) return "flatpak";
  if (env("APPDIR")) return "appimage";
  return "plain";
}

bool is_sandboxed() { return env("SNAP") || env("FLATPAK_ID"); }

std::string home_dir() {
  if (const char* v = env("SNAP_REAL_HOME")) return v;
  if (const char* v = env("HOME")) return v;
  return "";
}

std::string display(const std::string& path) { return path; }

std::string system_language() {
  for (const char* name : {"QORB_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = env(name);
    if (!v) continue;
    std::string code = v;
    for (char cut : {':', '.', '@'}) {
      std::size_t at = code.find(cut);
      if (at != std::string::npos) code.resize(at);
    }
    // "C" is already too short.
    if (code.size() >= 2 && code != "POSIX") return code;
  }
  return "en";
}

}  // namespace paths
