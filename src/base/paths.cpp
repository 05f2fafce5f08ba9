#include "base/paths.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace paths {
namespace {

constexpr const char* kName = "Pallmoor";
// An earlier product name; its folder is only ever moved into place.
constexpr const char* kLegacyName = "Hartvell";

// The configuration folder is looked up once per environment: the first
// call finds it (and moves a legacy folder into place); later calls only
// compare the two variables it depends on.
struct Found {
  bool valid = false;
  std::string xdg, home;  // the variables it was found with
  std::string dir;
};

std::mutex g_mutex;
std::string g_override;  // guarded by g_mutex
Found g_found;           // guarded by g_mutex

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

// The lookup itself; moves a legacy folder into place. REQUIRES: g_mutex held.
std::string look_up(const char* xdg, const char* home) {
  std::string base;
  if (xdg) {
    base = std::string(xdg) + "/" + kName;
  } else if (home) {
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
  return base;
}

}  // namespace

std::string config_dir() {
  std::string dir;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_override.empty()) return g_override;
    const char* xdg = env("XDG_CONFIG_HOME");
    const char* home = env("HOME");
    std::string x = xdg ? xdg : "", h = home ? home : "";
    if (!g_found.valid || g_found.xdg != x || g_found.home != h) {
      g_found.dir = look_up(xdg, home);
      g_found.xdg = std::move(x);
      g_found.home = std::move(h);
      g_found.valid = true;
    }
    dir = g_found.dir;
  }
  // Every call: a folder deleted while the program runs is made again.
  make_path(dir);
  return dir;
}

void set_config_dir_for_selftest(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = folder;
  g_found.valid = false;
}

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
