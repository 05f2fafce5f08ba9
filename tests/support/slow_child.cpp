/*
 * Reruns the current test in a child of the same program, passing the delay and a marker in the
 * environment; the marker stops the child from starting another one.
 */
#include "support/slow_child.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

bool in_slow_child() { return std::getenv("PALLMOOR_SLOW_CHILD") != nullptr; }

void run_slow_child(int ms) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  char self[4096];
  // readlink adds no terminating zero, so one byte is kept free for it.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  // Built by appending: GCC 12 warns wrongly on "literal" + std::string temporaries.
  std::string cmd = "QORB_SLOW_MS=";
  cmd += std::to_string(ms);
  cmd += " PALLMOOR_SLOW_CHILD=1 '";
  cmd += self;
  cmd += "' --gtest_filter=";
  cmd += info->test_suite_name();
  cmd += ".";
  cmd += info->name();
  cmd += " 2>&1";
  std::string out;
  int rc = run_capture(cmd, &out);
  EXPECT_EQ(rc, 0) << out;
  // A skipped test also exits with 0, so the pass count is checked too.
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace testing_support
