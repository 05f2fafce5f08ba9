// The settings dialog as the frame shows it: where the language box and its
// list sit on a 1280 x 720 canvas, the list's scrolling, picking a language
// or a theme, the advanced switch, the sandbox note and the about column's
// links, all pressed by hit id through the frame's dispatch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame_probe.h"
#include "ui/core/dialogs.h"
#include "ui/core/keys.h"
#include "ui/frame/frame_overlays.h"
#include "ui/core/maker.h"

namespace {

using frame_probe::FrameProbe;

// The language list's rows: "Automatic", then the 47 languages.
constexpr int kRows = 48;

struct FrameSettings : FrameProbe {
  bool recorded_perm = false;
  static inline FrameSettings* current = nullptr;

  void SetUp() override {
    for (const char* v : {"SNAP", "FLATPAK_ID", "APPDIR", "SNAP_VERSION", "SNAP_REVISION"}) unsetenv(v);
    FrameProbe::SetUp();
    current = this;
    click("hdr.settings");
  }
  void TearDown() override {
    for (const char* v : {"SNAP", "FLATPAK_ID", "APPDIR", "SNAP_VERSION", "SNAP_REVISION"}) unsetenv(v);
    FrameProbe::TearDown();
    i18n::set_language("en");
  }
  void wheel(float dy) {
    ui::on_wheel(640, 400, 0, dy, 0);
    paint();
  }
  // The row of a language code in the list; 0 for "auto".
  static int row_of(const std::string& code) {
    const auto& langs = i18n::languages();
    for (size_t i = 0; i < langs.size(); ++i)
      if (langs[i].code == code) return static_cast<int>(i) + 1;
    return 0;
  }
  // Some pixel of the accent in r: the check mark of a selected row.
  bool accent_in(const gfx::Rect& r) {
    for (float y = r.y; y < r.y + r.h; y += 1)
      for (float x = r.x; x < r.x + r.w; x += 1)
        if (px(x, y) == theme::palette().accent) return true;
    return false;
  }
};

TEST_F(FrameSettings, TheGearOpensTheDialogWithItsControlsAndClosesAgain) {
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings);
  const auto m = hits();
  for (const char* id : {"lang", "theme#0", "theme#1", "set.adv", "set.close", "dlg.close", "lnk.mail", "lnk.web",
                         "lnk.lic"})
    EXPECT_TRUE(m.count(id)) << id;
  click("set.close");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  click("hdr.settings");
  ui::on_key(ui::key_escape, 0);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
}

TEST_F(FrameSettings, TheListHangsUnderTheBoxCutAboveTheBottomEdgeAndScrollsToItsEnd) {
  // The dialog is 920 x 640 at {180, 40}: the box starts at y 110.
  const gfx::Rect B = ui::lang_box();
  EXPECT_FLOAT_EQ(B.y, 110);
  EXPECT_FLOAT_EQ(B.h, 34);
  click("lang");
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::languages);
  auto m = hits();
  // 48 rows of 28 (1356 high) cut to 556 from y 148: 704, 16 above the edge.
  EXPECT_NEAR(m["lang#0"].y, 154, 2);
  EXPECT_TRUE(m.count("lang#18"));
  EXPECT_FALSE(m.count("lang#21"));
  EXPECT_TRUE(ui::core::hit_at(B.x + 10, 702) && ui::core::hit_at(B.x + 10, 702)->id != "lang.away");
  EXPECT_EQ(ui::core::hit_at(B.x + 10, 706)->id, "lang.away");

  wheel(-1);
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, 40);
  for (int i = 0; i < 40; ++i) wheel(-1);
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, 1356 - 556);
  m = hits();
  EXPECT_TRUE(m.count("lang#" + std::to_string(kRows - 1)));
  EXPECT_FALSE(m.count("lang#0"));
  EXPECT_FALSE(m.count("lang#" + std::to_string(kRows)));
  for (int i = 0; i < 40; ++i) wheel(1);
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, 0);

  // A click beside the rows goes back to the settings; the list opens at the top again.
  wheel(-3);
  click("lang.away");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings);
  click("lang");
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, 0);
  ui::on_key(ui::key_escape, 0);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings);
}

TEST_F(FrameSettings, PickingALanguageSwitchesEveryTextAtOnceAndSchedulesASave) {
  const float close_en = box("set.close").w;
  click("lang");
  const std::string de = "lang#" + std::to_string(row_of("de"));
  ASSERT_NE(row_of("de"), 0);
  while (!hits().count(de)) wheel(-1);
  ui::core::ctx.save_at = 0;
  click(de);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings);
  EXPECT_EQ(s.language, "de");
  EXPECT_EQ(i18n::effective_language(), "de");
  EXPECT_NE(ui::core::ctx.save_at, 0u);
  EXPECT_NE(box("set.close").w, close_en);  // "Schließen" is drawn at this paint

  // The language already chosen still closes the list and saves.
  click("lang");
  while (!hits().count(de)) wheel(-1);
  ui::core::ctx.save_at = 0;
  click(de);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings);
  EXPECT_NE(ui::core::ctx.save_at, 0u);

  // A right-to-left language turns the direction with its texts.
  click("lang");
  const std::string ar = "lang#" + std::to_string(row_of("ar"));
  while (!hits().count(ar)) wheel(-1);
  click(ar);
  EXPECT_TRUE(i18n::rtl());
  click("lang");
  click("lang#0");
  EXPECT_EQ(s.language, "auto");
  EXPECT_FALSE(i18n::rtl());  // the probe's system language is English
}

TEST_F(FrameSettings, TheListMarksTheChosenLanguageOnlyAndAnUnknownCodeNone) {
  struct Case {
    std::string setting;
    int marked;  // -1 none
  };
  for (const Case& c : {Case{"auto", 0}, Case{"", 0}, Case{"fr", row_of("fr")}, Case{"xx", -1}}) {
    s.language = c.setting;
    ui::core::close_overlay();
    ui::core::open_overlay(ui::core::Overlay::languages);
    ui::core::ctx.list_scroll = 0;
    ui::core::ctx.mx = ui::core::ctx.my = -1;
    paint();
    const auto m = hits();
    for (int i = 0; i < 19; ++i) {
      const gfx::Rect r = m.at("lang#" + std::to_string(i));
      EXPECT_EQ(accent_in({r.x + 6, r.y + 6, 14, 14}), i == c.marked) << c.setting << " row " << i;
    }
  }
}

TEST_F(FrameSettings, TheAppearanceSegmentsSwitchThePaletteAndTheRecord) {
  const uint32_t light_surface = theme::palette().surface;
  click("theme#0");
  EXPECT_TRUE(theme::dark());
  EXPECT_EQ(s.theme, "dark");
  EXPECT_NE(theme::palette().surface, light_surface);
  EXPECT_NE(ui::core::ctx.save_at, 0u);
  click("theme#1");
  EXPECT_FALSE(theme::dark());
  EXPECT_EQ(s.theme, "light");
}

TEST_F(FrameSettings, TheAdvancedSwitchFlipsTheRecordAndSchedulesASave) {
  ASSERT_FALSE(s.advanced);
  ui::core::ctx.save_at = 0;
  click("set.adv");
  EXPECT_TRUE(s.advanced);
  EXPECT_NE(ui::core::ctx.save_at, 0u);
  click("set.adv");
  EXPECT_FALSE(s.advanced);
}

TEST_F(FrameSettings, TheSandboxNoteShowsItsLinksByPackageKind) {
  struct Case {
    const char* env;  // set to "1"; null for none
    bool snap;        // what the notices say
    bool web2, perm;
  };
  for (const Case& c : {Case{nullptr, false, false, false}, Case{"APPDIR", false, false, false},
                        Case{"FLATPAK_ID", false, true, false}, Case{"SNAP", true, true, true}}) {
    for (const char* v : {"SNAP", "FLATPAK_ID", "APPDIR"}) unsetenv(v);
    if (c.env) setenv(c.env, "1", 1);
    ui::screens().notice.is_snap = c.snap ? +[] { return true; } : +[] { return false; };
    ui::screens().notice.open_perm = [] { current->recorded_perm = true; };
    paint();
    const auto m = hits();
    EXPECT_EQ(m.count("lnk.web2") == 1, c.web2) << (c.env ? c.env : "plain");
    EXPECT_EQ(m.count("lnk.perm") == 1, c.perm) << (c.env ? c.env : "plain");
  }
  fake_platform::opened.clear();
  click("lnk.web2");
  click("lnk.perm");
  EXPECT_EQ(fake_platform::opened, std::vector<std::string>{ui::maker::kWebPage});
  EXPECT_TRUE(recorded_perm);
}

TEST_F(FrameSettings, TheAboutLinksOpenTheirAddressesAndOnlyTheirTextIsClickable) {
  fake_platform::opened.clear();
  click("lnk.mail");
  click("lnk.web");
  EXPECT_EQ(fake_platform::opened,
            (std::vector<std::string>{std::string("mailto:") + ui::maker::kSupportMail, ui::maker::kWebPage}));
  // The web link is centred in the 412-wide column: its region is the text alone.
  const gfx::Rect web = box("lnk.web");
  EXPECT_NEAR(web.w, gfx::text_width(ui::maker::kWebPage, 12, false), 3);
  EXPECT_NEAR(web.x + web.w / 2, 640 + 20 + 412.0f / 2, 3);

  ui::core::ctx.list_scroll = 99;
  click("lnk.lic");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::licenses);
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, 0);
}

TEST_F(FrameSettings, TheSnapLineShowsOnlyInASnapAndPushesTheRowsBelowIt) {
  const float mail_y = box("lnk.mail").y;
  setenv("SNAP_VERSION", "1.0", 1);
  paint();
  EXPECT_FLOAT_EQ(box("lnk.mail").y, mail_y);  // no snap: no line
  setenv("SNAP", "/snap/pallmoor/42", 1);
  setenv("SNAP_REVISION", "42\n\x1b[31m", 1);
  paint();
  EXPECT_NEAR(box("lnk.mail").y, mail_y + 18, 2);
}

TEST_F(FrameSettings, TheSnapLineNamesVersionAndRevisionMadeSafeToDraw) {
  struct Case {
    const char *snap, *version, *revision, *line;  // null: unset
  };
  const Case cases[] = {
      {nullptr, "2.1", "7", ""},  // not a snap
      {"/snap/p/7", nullptr, "7", ""},
      {"/snap/p/7", "", "7", ""},
      {"/snap/p/7", "2.1", nullptr, "Snap 2.1"},
      {"/snap/p/7", "2.1", "7", "Snap 2.1 (Revision 7)"},
      {"/snap/p/7", "2.1\n\x1b[2J", "7\xff", "Snap 2.1??[2J (Revision 7\xef\xbf\xbd)"},
  };
  for (const Case& c : cases) {
    const std::pair<const char*, const char*> vars[] = {
        {"SNAP", c.snap}, {"SNAP_VERSION", c.version}, {"SNAP_REVISION", c.revision}};
    for (const auto& [name, value] : vars) value ? (void)setenv(name, value, 1) : (void)unsetenv(name);
    EXPECT_EQ(ui::snap_line(), c.line) << (c.version ? c.version : "unset");
  }
}

TEST_F(FrameSettings, TheAboutColumnIsCentredWhileItFitsElseStartsAtItsTop) {
  // The column's content is 280 plus its two wrapped texts; 412 wide.
  const float content = 280 + gfx::wrapped_height(i18n::T("about.tagline"), 12, 392) +
                        gfx::wrapped_height(i18n::T("about.disclaimer"), 10.5f, 412);
  ui::core::ctx.ov = ui::core::Overlay::settings;
  ui::draw_base(1280, 420);
  ui::draw_overlay(1280, 420);
  // 420 high: the dialog is 390 high from y 15, the column 260 from y 75.
  ASSERT_GT(content, 260);
  const float below_top = uicore_test::hit_map(1280, 420).at("lnk.web").y - 75;
  paint();
  // 720 high: 510 from y 100, the spare height split above and below.
  EXPECT_NEAR(box("lnk.web").y, 100 + (510 - content) / 2 + below_top, 2);
}

}  // namespace
