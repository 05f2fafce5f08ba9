/*
 * Keeps the settings record as text in one named store file; load gives a default-constructed
 * record when load_with_backup reports failure.
 */
#include <string>

#include "base/paths.h"
#include "store/savecrypt.h"
#include "store/settings.h"

namespace settings {
namespace {

constexpr const char* kName = "settings.dat";
// The log names the settings so, not by their file name.
constexpr const char* kLabel = "Einstellungen";

}  // namespace

std::string file_path() { return paths::config_dir() + "/" + kName; }

int read_sealed(const std::string& path, Settings* s) {
  std::string text;
  int rc = read_plain(path, text);
  // A failed read returns before *s is touched; after a successful one the reset keeps old values
  // out of fields the text omits.
  if (rc != 0) return rc;
  *s = Settings();
  deserialize(text, s);
  return 0;
}

Settings load() {
  Settings s;
  std::string text;
  if (load_with_backup(file_path(), kLabel, text)) deserialize(text, &s);
  return s;
}

bool save(const Settings& s, StoreFailure* why) { return store_sealed(kName, serialize(s), why); }

}  // namespace settings
