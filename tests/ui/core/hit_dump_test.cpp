// The hit dump the tours read: every region with an id and its rectangle,
// base before overlay, each file replaced whole by the next painting.
#include "ui/core/hit_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "ui/core/hit.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;
using testing_support::TempDir;

// Paints known regions, has dump_hits() write them out and compares the text of the file. paint()
// runs the base pass, then the overlay pass, then the dump, which goes to the file last named with
// set_hit_dump(). read() returns an empty string for a file it cannot open, so a missing dump
// fails the comparison.
std::string read(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct HitDump : probe::ToolkitTest {
  void TearDown() override {
    // The target outlasts the fixture, so it is cleared before dir is gone.
    set_hit_dump("");
    probe::ToolkitTest::TearDown();
  }
  void paint(bool with_dialog) {
    p.base([] {
      add_hit({10, 20, 30, 40}, "tab0", [] {}, ui::Cursor::hand);
      block({0, 0, 5, 5});
      // The space in the id comes out as an underscore, so a line still splits into its fields at
      // spaces; a region without a callback is listed too.
      add_hit({12.5f, 0, 8, 9.25f}, "cell 3", nullptr, ui::Cursor::arrow);
    });
    p.over([with_dialog] {
      if (!with_dialog) return;
      shade();
      add_hit({100, 200, 80, 30}, "cf.yes", [] {}, ui::Cursor::hand);
    });
    dump_hits();
  }
  TempDir dir;
  probe::Probe p{640, 360, 2};
};

TEST_F(HitDump, EachPaintingReplacesTheFileWithItsRegionsBaseFirstAndNoBlockers) {
  const std::string file = dir.at("hits");
  set_hit_dump(file);
  paint(true);
  EXPECT_EQ(read(file),
            "zoom 2 640 360\n"
            "base tab0 10 20 30 40\n"
            "base cell_3 12.5 0 8 9.25\n"
            "overlay cf.yes 100 200 80 30\n");
  paint(false);
  EXPECT_EQ(read(file),
            "zoom 2 640 360\n"
            "base tab0 10 20 30 40\n"
            "base cell_3 12.5 0 8 9.25\n");
  EXPECT_FALSE(testing_support::exists(file + ".tmp"));
}

TEST_F(HitDump, NothingIsWrittenWithoutAFileAndAFolderThatIsMissingIsNoFault) {
  paint(true);
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path(), ec));
  set_hit_dump(dir.at("missing/hits"));
  paint(true);
  EXPECT_FALSE(testing_support::exists(dir.at("missing")));
  // The failed write must not stop later dumps: a usable target works again.
  set_hit_dump(dir.at("hits"));
  paint(true);
  EXPECT_NE(read(dir.at("hits")).find("overlay cf.yes"), std::string::npos);
}

}  // namespace
