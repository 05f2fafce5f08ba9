// The duplicates screen's row menu sends a file's name to the tester.
#include "ui/core/mode.h"
#include "ui/dupes/dupes_probe.h"
#include "ui/screens/regex/regex.h"
#include "ui/screens/regex/state.h"

namespace dupes_test {
namespace {

// The new sample is the bare name without its folders "d/sub/", put in front of the six default
// samples.
TEST_F(DupesTest, TheRowMenuSendsTheFilesNameToTheTester) {
  make_tree();
  search();
  s.mode = static_cast<int>(ui::Mode::dupes);
  const size_t row = row_of(dupesui::row_file, found_of("d/sub/big copy.bin"));
  // This press opens the row's menu, and the click on "popup#5" needs that popup open.
  ASSERT_TRUE(press_row(row, 200, 3));
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup);
  click("popup#5");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  EXPECT_EQ(ui::core::mode(), ui::Mode::regex);
  ASSERT_EQ(s.rx_sample.size(), 7u);
  EXPECT_EQ(s.rx_sample[0], "big copy.bin");
  // The former first sample moves down by one.
  EXPECT_EQ(s.rx_sample[1], "2011-11-20abendspazieren.jpg");
}

}  // namespace
}  // namespace dupes_test
