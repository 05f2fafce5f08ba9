// Tests that need root (to run a part as another user, to chown or to mount)
// skip with a message when run as anyone else, instead of failing.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace testing_support {

inline bool is_root() { return ::geteuid() == 0; }

// For a table case that needs root: true when it must be left out; then it
// says so on standard output.
inline bool skip_case_unless_root(const std::string& name) {
  if (is_root()) return false;
  std::cout << "[ SKIPPED  ] case \"" << name << "\": needs root\n";
  return true;
}

}  // namespace testing_support

// why: what root is needed for, e.g. "to run a part as another user".
#define SKIP_UNLESS_ROOT(why) \
  if (!testing_support::is_root()) GTEST_SKIP() << "needs root " << (why)
