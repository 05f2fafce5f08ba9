// Toasts, the debounced save, follow-ups and the shaping test, against the
// fake clock; the toast painted at device scale 1 and 2 and clicked through
// its hit id.
#include "ui/core/toast.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fakes/platform_fake.h"
#include "gfx/canvas.h"
#include "i18n/theme.h"
#include "support/temp_dir.h"
#include "ui/core/action_card.h"
#include "ui/core/hit.h"
#include "ui/core/hit_map.h"
#include "ui/core/icons.h"

namespace {

using namespace ui::core;
using gfx_test::Canvas;
using uicore_test::hit_map;

// The toast, the save deadline and the follow-up live in globals, so each test starts by emptying
// them and by setting the fake clock to 10000, from which the expected deadlines are counted.
struct ToastTest : ::testing::Test {
  void SetUp() override {
    gfx::init(nullptr);
    reset();
    fake_platform::reset();
    // Set after the fake's reset, so that the reset cannot undo it.
    fake_platform::now_ms = 10000;
    theme::set_dark(true);
    ctx.W = 1280, ctx.H = 720;
    ctx.mx = ctx.my = -1;
    ctx.ov = Overlay::none;
    ctx.layer = Layer::base;
    ctx.toast.text.clear();
    ctx.toast.link.clear();
    ctx.toast.fn = nullptr;
    ctx.toast.until = 0;
    ctx.save_at = 0;
    // A follow-up left by an earlier test may hold references to that test's locals, so it must
    // not survive into the next one.
    g_after = nullptr;
    // Comes last, so that a repaint request raised by the steps above is not taken for the test's
    // own.
    ctx.dirty = false;
  }
  void TearDown() override { reset(); }

  // One painting of the base layer holding only the toast.
  void paint() {
    // Regions of the previous painting go first; otherwise a link that is no longer drawn would
    // still be found in the hit map.
    clear_hits(Layer::base);
    draw_toast();
  }
};

TEST_F(ToastTest, ABurstOfChangesSavesOnce800msAfterTheLast) {
  changed();
  EXPECT_EQ(ctx.save_at, 10800u);
  fake_platform::now_ms += 500;
  changed();
  // The second change moves the deadline instead of adding one: 10500 + 800 = 11300.
  EXPECT_EQ(ctx.save_at, 11300u);
  EXPECT_FALSE(ctx.dirty);  // scheduling a save repaints nothing
}

TEST_F(ToastTest, AToastShowsFor5000msAndANewOneRestartsTheClock) {
  toast("Gespeichert", "", nullptr);
  EXPECT_TRUE(ctx.dirty);
  EXPECT_EQ(ctx.toast.until, 15000u);
  fake_platform::now_ms = 12000;
  toast("Zweiter", "", nullptr);
  EXPECT_EQ(ctx.toast.text, "Zweiter");
  EXPECT_EQ(ctx.toast.until, 17000u);
  // toast() has just asked for a repaint; clearing the flag lets the next checks see what
  // toast_frame() does alone.
  ctx.dirty = false;
  fake_platform::now_ms = 16999;
  toast_frame();
  EXPECT_EQ(ctx.toast.text, "Zweiter");
  EXPECT_FALSE(ctx.dirty);
  // The end is inclusive: at 16999 the toast still shows, at exactly 17000 it goes. The first
  // toast's deadline of 15000 no longer counts.
  fake_platform::now_ms = 17000;
  toast_frame();
  EXPECT_TRUE(ctx.toast.text.empty());
  EXPECT_EQ(ctx.toast.until, 0u);
  EXPECT_TRUE(ctx.dirty);
}

TEST_F(ToastTest, AnEmptyTextNeverDraws) {
  Canvas cv(1280, 720);
  // A link and a callback are given on purpose: without a text they must produce neither ink nor a
  // region to press.
  toast("", "Open", [] {});
  paint();
  int x0, y0, x1, y1;
  EXPECT_FALSE(cv.ink_box(&x0, &y0, &x1, &y1));
  EXPECT_TRUE(hit_map().empty());
}

TEST_F(ToastTest, TheToastSitsAboveTheStatusBarAtBothScales) {
  for (double k : {1.0, 2.0}) {
    for (bool dark : {true, false}) {
      theme::set_dark(dark);
      // A fresh canvas for each pass, so the measured ink belongs to this painting alone.
      Canvas cv(static_cast<int>(1280 * k), static_cast<int>(720 * k), k);
      toast("Saved", "", nullptr);
      paint();
      int x0, y0, x1, y1;
      ASSERT_TRUE(cv.ink_box(&x0, &y0, &x1, &y1));
      // ink_box gives the last inked pixel, so 1 is added to get the edge: 1261 at scale 1, 2522
      // at scale 2.
      EXPECT_NEAR(x1 + 1, (1280 - 20 + 1) * k, 1.5);  // shadow reaches 1 further
      EXPECT_NEAR(y0, (720 - 84) * k, 1);
      // The toast starts at 636 and is 44 high, so it ends at 680; the ink runs 2 further, to 682.
      EXPECT_NEAR(y1 + 1, (720 - 84 + 44 + 2) * k, 1.5);
      // Named places: the green stripe at the left edge, the surface beside
      // the check icon.
      const float w = gfx::text_width("Saved", 12, false) + 56;
      // The toast's left edge: its width is the text plus 56, and it keeps 20 from the window's
      // right side. Row 720 - 62 = 658 is the middle of its height; x + 2 falls on the stripe and
      // x + 8 just past it.
      const float x = 1280 - w - 20;
      EXPECT_EQ(cv.px(static_cast<int>((x + 2) * k), static_cast<int>((720 - 62) * k)), keep_color()) << dark;
      EXPECT_EQ(cv.px(static_cast<int>((x + 8) * k), static_cast<int>((720 - 62) * k)), theme::colors()[2]) << dark;
    }
  }
}

TEST_F(ToastTest, ALongTextIsCutAndTheToastStaysInsideTheWindow) {
  Canvas cv(1280, 720);
  toast(std::string(400, 'W'), "Details", [] {});
  paint();
  int x0, y0, x1, y1;
  ASSERT_TRUE(cv.ink_box(&x0, &y0, &x1, &y1));
  // The width stops growing when 20 is left on either side, 1240 in a window of 1280.
  EXPECT_NEAR(x0, 20, 1);
  EXPECT_LE(x1, 1280 - 20);
  const auto boxes = hit_map();
  // Asserted because at() below throws when the id is absent.
  ASSERT_TRUE(boxes.count("toast.link"));
  // The cut text ends where the link's area begins; the link's own padding
  // stays plain surface.
  const gfx::Rect link = boxes.at("toast.link");
  // Checks nine columns from just inside the link's left edge, on rows within the toast's 636 to
  // 680; a glyph of the cut text reaching in would change the surface colour there.
  for (int x = static_cast<int>(link.x) + 1; x < static_cast<int>(link.x) + 10; ++x)
    for (int y = 646; y < 674; ++y) ASSERT_EQ(cv.px(x, y), theme::colors()[2]) << x << "," << y;
}

TEST_F(ToastTest, TheLinkHidesTheToastThenRunsOnce) {
  Canvas cv(1280, 720);
  int runs = 0;
  toast("Moved 3 files", "Undo", [&] { ++runs; });
  paint();
  const auto boxes = hit_map();
  ASSERT_TRUE(boxes.count("toast.link"));
  const gfx::Rect r = boxes.at("toast.link");
  EXPECT_EQ(hit_at(r.x + 1, r.y + 1)->cursor, ui::Cursor::hand);
  // Hovered, the link gets the hover background.
  ctx.mx = r.x + 2, ctx.my = r.y + 2;
  // Hover is worked out from the regions of the painting above, so it has to follow the mouse move
  // and come before the repaint that shows it.
  set_hover_from_mouse();
  paint();
  EXPECT_EQ(cv.px(static_cast<int>(r.x + 2), static_cast<int>(r.y + 2)), theme::colors()[23]);
  ctx.dirty = false;
  ASSERT_TRUE(uicore_test::click("toast.link"));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ctx.toast.text.empty());
  EXPECT_EQ(ctx.toast.until, 0u);
  EXPECT_TRUE(ctx.dirty);
  EXPECT_EQ(ctx.toast.link, "Undo");  // kept until the next toast
  // The link's text is still set here, yet the empty toast text is enough to leave the second
  // painting without a region.
  Canvas again(1280, 720);
  paint();
  EXPECT_TRUE(hit_map().empty());
}

TEST_F(ToastTest, ALinkCallbackMayShowTheNextToast) {
  Canvas cv(1280, 720);
  // The toast must be hidden before the callback runs. Clearing it afterwards would wipe out
  // "Second" and its deadline, which the checks below look for.
  toast("First", "Next", [] { toast("Second", "", nullptr); });
  paint();
  ASSERT_TRUE(uicore_test::click("toast.link"));
  EXPECT_EQ(ctx.toast.text, "Second");
  EXPECT_NE(ctx.toast.until, 0u);
}

// There is a single slot, g_after: registering the second follow-up drops the first without
// running it.
TEST_F(ToastTest, ASecondFollowUpReplacesTheFirst) {
  int first = 0, second = 0;
  after_action([&] { ++first; });
  after_action([&] { ++second; });
  // Stops the test before an empty function is called.
  ASSERT_TRUE(g_after);
  g_after();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(action_running());
}

TEST_F(ToastTest, OpenJournalShowsTheHistoryFromItsTop) {
  testing_support::TempDir dir;
  // Points the configuration at a temporary folder, so the user's own files play no part. It is
  // declared after dir and so is destroyed first, while the folder still exists.
  testing_support::ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  // A nonzero start, so that the 0 expected below proves a reset.
  ui::core::ctx.list_scroll = 250;
  open_journal();
  EXPECT_EQ(ctx.ov, Overlay::journal);
  EXPECT_EQ(ui::core::ctx.list_scroll, 0);
  EXPECT_TRUE(ctx.dirty);
}

TEST_F(ToastTest, NeedsShapingFindsComplexScriptsOnly) {
  // The last case shows how a cut sequence decodes: 0xD7 keeps its low five bits, 0x17, and no
  // further byte is shifted in, while D7 90 gives U+05D0. The e after \x9F is written \x65 because
  // a plain e would be read as part of the escape.
  struct Case { const char* text; bool want; } cases[] = {
      {"", false},
      {"plain ASCII", false},
      {"Gr\xC3\xBC\xC3\x9F\x65", false},              // Latin
      {"\xCE\xB1\xCE\xB2", false},                    // Greek
      {"\xD0\x94\xD0\xB0", false},                    // Cyrillic
      {"\xE6\x97\xA5\xE6\x9C\xAC", false},            // CJK
      {"a\xD7\x90", true},                            // Hebrew alef
      {"\xD8\xB9", true},                             // Arabic ain
      {"\xE0\xA4\x95", true},                         // Devanagari ka
      {"\xE0\xB8\x81", true},                         // Thai ko kai
      {"\xE1\x88\x80", true},                         // Ethiopic ha
      {"\xE1\x9E\x80", true},                         // Khmer ka
      {"x\xE2\x81\xA8y", true},                       // first strong isolate
      {"\xE2\x81\xA5", false},                        // U+2065, just below
      {"\xEF\xBB\xBF", true},                         // U+FEFF
      {"abc\xD7", false},                             // lone lead byte at the end: U+0017
  };
  for (const auto& c : cases) EXPECT_EQ(needs_shaping(c.text), c.want) << c.text;
}

}  // namespace
