// A sealed store that keeps failing: a folder at the stored name's ".tmp"
// and every name it could be set aside under taken, so the store can neither
// write the temporary file nor clear it out of the way.
#pragma once

#include <filesystem>
#include <string>

#include "store/set_aside.h"
#include "support/temp_dir.h"

namespace store_test {

// Wedges config_dir + "/" + name + ".tmp"; unwedge with unwedge_store.
inline void wedge_store(const std::string& config_dir, const std::string& name) {
  const std::string tmp = config_dir + "/" + name + ".tmp";
  testing_support::make_dirs(tmp + "/x");
  const std::string aside = tmp + settings::kAsideSuffix;
  testing_support::write_file(aside, "");
  for (int n = 2; n <= settings::kMaxAsideNames; ++n) testing_support::write_file(aside + "." + std::to_string(n), "");
}

inline void unwedge_store(const std::string& config_dir, const std::string& name) {
  const std::string tmp = config_dir + "/" + name + ".tmp";
  std::error_code ec;
  std::filesystem::remove_all(tmp, ec);
  const std::string aside = tmp + settings::kAsideSuffix;
  std::filesystem::remove_all(aside, ec);
  for (int n = 2; n <= settings::kMaxAsideNames; ++n) std::filesystem::remove_all(aside + "." + std::to_string(n), ec);
}

}  // namespace store_test
