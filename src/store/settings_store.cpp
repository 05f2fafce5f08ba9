#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/logger.h"
#include "base/paths.h"
#include "store/savecrypt.h"
#include "store/settings.h"

namespace settings {
namespace {

constexpr const char* kName = "settings.dat";
constexpr int kMaxAsideNames = 1000;

// base, then base.2, base.3 ...
std::string aside_name(const std::string& base, int n) {
  return n == 1 ? base : base + "." + std::to_string(n);
}

// Moves the file at path to the first free name of base, base.2 ...; an
// earlier file set aside is never replaced. The name used, "" on failure.
std::string move_aside(const std::string& path, const std::string& base) {
  struct stat st {};
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    std::string name = aside_name(base, n);
    if (::lstat(name.c_str(), &st) == 0) continue;
    return ::rename(path.c_str(), name.c_str()) == 0 ? name : std::string();
  }
  return std::string();
}

// Keeps the file at path reachable under a free name of base by a hard
// link, so a later save that replaces path does not delete it. Nothing is
// linked when one of those names already holds the same file.
void link_aside(const std::string& path, const std::string& base) {
  struct stat self {};
  if (::lstat(path.c_str(), &self) != 0 || !S_ISREG(self.st_mode)) return;
  struct stat st {};
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    std::string name = aside_name(base, n);
    if (::lstat(name.c_str(), &st) == 0) {
      if (st.st_dev == self.st_dev && st.st_ino == self.st_ino) return;
      continue;
    }
    ::link(path.c_str(), name.c_str());
    return;
  }
}

}  // namespace

std::string file_path() { return paths::config_dir() + "/" + kName; }

int read_sealed(const std::string& path, Settings* s) {
  std::string text;
  int rc = read_plain(path, text);
  if (rc == 1) {
    // Something that is there but cannot be opened (permissions, not a
    // regular file) holds data we must not write over.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !(S_ISREG(st.st_mode) && st.st_size == 0)) rc = 2;
  }
  if (rc != 0) return rc;
  *s = Settings();
  deserialize(text, s);
  return 0;
}

Settings load() {
  Settings s;
  const std::string path = file_path();
  const std::string bak = path + ".bak";
  int rc = read_sealed(path, &s);
  if (rc == 0) return s;
  if (rc == 2) {
    std::string aside = move_aside(path, path + ".manipuliert");
    logger::warn("Einstellungen beschaedigt \u2014 beiseitegelegt als " +
                 (aside.empty() ? path + ".manipuliert" : aside));
  }
  Settings from_bak;
  int brc = read_sealed(bak, &from_bak);
  if (brc == 0) {
    logger::warn("Einstellungen aus der Sicherung geladen");
    return from_bak;
  }
  if (brc == 2) link_aside(bak, bak + ".manipuliert");
  return Settings();
}

bool save(const Settings& s) { return store_sealed(kName, serialize(s)); }

}  // namespace settings
