// The licences overlay from the about column: every component's link opens
// its project, rows far outside the area register nothing, the scroll stops
// at the end, the way back leads to the settings, and the shipped
// THIRD_PARTY_LICENSES.txt names every component listed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame_probe.h"
#include "support/temp_dir.h"
#include "ui/core/keys.h"
#include "ui/frame/licenses_data.h"

namespace {

using frame_probe::FrameProbe;
namespace data = ui::licenses_data;

// The dialog is 760 x 680 at {260, 20}: the area {282, 82, 716, 548}.
constexpr gfx::Rect kArea{282, 82, 716, 548};

// Each test starts with the licences dialog open over the settings, scrolled to the top. SNAP is
// cleared before the first paint and again at the end, because the environment outlives a test and
// the dialog's text depends on it.
struct FrameLicenses : FrameProbe {
  void SetUp() override {
    unsetenv("SNAP");
    FrameProbe::SetUp();
    click("hdr.settings");
    click("lnk.lic");
  }
  void TearDown() override {
    unsetenv("SNAP");
    FrameProbe::TearDown();
  }
  // The pointer (640, 300) lies inside kArea, and a negative dy scrolls down. The repaint rebuilds
  // the hit regions, which would otherwise still describe the old offset.
  void wheel(float dy) {
    ui::on_wheel(640, 300, 0, dy, 0);
    paint();
  }
  static std::string id(size_t i) { return "lic#" + std::to_string(i); }
};

TEST_F(FrameLicenses, EveryLinkOpensItsProjectOnceScrolledIntoTheArea) {
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::licenses);
  for (size_t i = 0; i < data::kCount; ++i) {
    // The search goes on from where the previous link was found and only ever scrolls down, so it
    // relies on the entries lying in index order from top to bottom.
    for (int step = 0; step < 40 && !hits().count(id(i)); ++step) wheel(-1);
    // Emptied for each entry, so that the comparison also proves the click opened exactly one
    // address.
    fake_platform::opened.clear();
    click(id(i));
    EXPECT_EQ(fake_platform::opened, std::vector<std::string>{data::kEntries[i].link}) << data::kEntries[i].name;
  }
}

TEST_F(FrameLicenses, RowsOutsideTheAreaRegisterNoLinkAndAPartlyShownOneOnlyInside) {
  auto m = hits();
  ASSERT_TRUE(m.count(id(0)));
  EXPECT_FALSE(m.count(id(data::kCount - 1)));
  for (const auto& [name, r] : m)
    if (name.rfind("lic#", 0) == 0) {
      EXPECT_GE(r.y, kArea.y) << name;
      EXPECT_LE(r.y + r.h, kArea.y + kArea.h) << name;
    }
  // Scrolled so that the first link is cut by the area's top edge.
  const float link_top = m.at(id(0)).y;
  // At offset 0 the link's top is link_top. With link_top 200 the offset becomes 200 - 82 + 8 =
  // 126, which puts the top at 74, 8 pixels above the area. The region must then begin at 82 and
  // lose the hidden part of its height.
  ui::core::ctx.list_scroll = link_top - kArea.y + 8;
  paint();
  m = hits();
  ASSERT_TRUE(m.count(id(0)));
  EXPECT_FLOAT_EQ(m.at(id(0)).y, kArea.y);
  EXPECT_LT(m.at(id(0)).h, 18);
}

TEST_F(FrameLicenses, TheScrollStopsAtTheEndAndStartsAtTheTopWhenReopened) {
  for (int i = 0; i < 100; ++i) wheel(-1);
  const float end = ui::core::ctx.list_scroll;
  EXPECT_GT(end, 0);
  // A hundred steps of 40 would reach 4000, so a smaller offset shows that the end stopped the
  // scroll, not the number of steps.
  EXPECT_LT(end, 100 * 40);
  EXPECT_TRUE(hits().count(id(data::kCount - 1)));
  wheel(-1);
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, end);
  // The thumb is in the area's right edge and can be dragged.
  EXPECT_NE(px(kArea.x + kArea.w - 4, kArea.y + kArea.h - 20), theme::palette().field);

  click("lic.close");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings);
  click("lnk.lic");
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, 0);
}

TEST_F(FrameLicenses, EveryWayOutLeadsBackToTheSettings) {
  for (const char* way : {"lic.close", "dlg.close", "escape"}) {
    ui::core::open_overlay(ui::core::Overlay::licenses);
    paint();
    if (std::string(way) == "escape") {
      ui::on_key(ui::key_escape, 0);
      paint();
    } else {
      click(way);
    }
    EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings) << way;
  }
}

TEST_F(FrameLicenses, InASnapTheSystemGroupHasItsOwnTitle) {
  // The system group's title is the first row under the intro.
  const float intro = gfx::wrapped_height(i18n::T("lic.intro"), 12, kArea.w - 32);
  // The intro wraps at 684, 16 pixels in from both sides. An intro 30 high puts the title's top at
  // 82 + 14 + 30 + 14 + 6 = 146.
  const gfx::Rect title{kArea.x + 16, kArea.y + 14 + intro + 14 + 6, 400, 22};
  const auto ink = [&] {
    std::vector<uint32_t> out;
    for (float y = title.y; y < title.y + title.h; y += 1)
      for (float x = title.x; x < title.x + title.w; x += 1) out.push_back(px(x, y));
    return out;
  };
  const auto plain = ink();
  // The dialog stays open and is only repainted, so the title has to be chosen while drawing.
  setenv("SNAP", "/snap/pallmoor/1", 1);
  paint();
  EXPECT_NE(ink(), plain);
}

TEST(LicensesData, EachComponentHasALicenceALinkAndItsFullTextShipped) {
  const std::string shipped = testing_support::read_file(std::string(PALLMOOR_SOURCE_DIR) + "/THIRD_PARTY_LICENSES.txt");
  for (const data::Entry& e : data::kEntries) {
    EXPECT_NE(std::string(e.license), "") << e.name;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(std::string(e.link).rfind("https://", 0), 0u) << e.name;
    EXPECT_NE(shipped.find(e.name), std::string::npos) << e.name;
    // The searches are literal, so a name, link or licence edited in the table needs the same
    // spelling in the shipped file.
    EXPECT_NE(shipped.find(e.link), std::string::npos) << e.name;
    EXPECT_NE(shipped.find(std::string("License: ") + e.license), std::string::npos) << e.name;
  }
  for (const char* text : {"GNU LESSER GENERAL PUBLIC LICENSE", "MOZILLA PUBLIC LICENSE", "Apache License",
                           "SIL OPEN FONT LICENSE", "Bitstream Vera"})
    EXPECT_NE(shipped.find(text), std::string::npos) << text;
}

TEST(LicensesData, TheBuildPutsTheTextsBesideTheProgram) {
  const std::string bin = PALLMOOR_BIN;
  const std::string beside = bin.substr(0, bin.rfind('/')) + "/THIRD_PARTY_LICENSES.txt";
  // Checked before the comparison, so that building the tests alone skips this instead of failing.
  if (!testing_support::exists(bin)) GTEST_SKIP() << "the program is not built";
  EXPECT_EQ(testing_support::read_file(beside),
            testing_support::read_file(std::string(PALLMOOR_SOURCE_DIR) + "/THIRD_PARTY_LICENSES.txt"));
}

}  // namespace
