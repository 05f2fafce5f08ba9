// Dialogs, popups and problem lists: geometry, the confirmation's rows and
// icon colour, callback order, popup placement and wheel clamp, returning to
// the overlay a popup came from, the problems list and its scrollbar.
#include "ui/core/dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/core/folder_pick.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;
using probe::Probe;

struct DialogsTest : probe::ToolkitTest {};

// The overlay layer as the frame paints it.
void paint_overlay(Probe& p) {
  // Opening an overlay only changes state; its regions and pixels come from painting. Tests
  // therefore call this after opening or scrolling and before they click or read pixels.
  p.over([] {
    vbars_begin(2);
    if (ctx.ov == Overlay::popup)
      draw_popup();
    else
      draw_common_overlay();
  });
}

// True when id's region starts exactly at (x, y): the point is inside, the
// points just left and above are not.
bool starts_at(const std::string& id, float x, float y) {
  // hit_at returns null where no region lies, and the placeholder keeps that case comparable with
  // an id.
  auto id_at = [](float px, float py) {
    const Hit* h = hit_at(px, py);
    return h ? h->id : std::string("<none>");
  };
  // Each outside point is moved on one axis only, so it tests one edge and not the corner. Nothing
  // is said about the region's width or height.
  return id_at(x + 0.01f, y + 0.01f) == id && id_at(x - 0.01f, y + 0.01f) != id &&
         id_at(x + 0.01f, y - 0.01f) != id;
}

TEST_F(DialogsTest, DialogRectIsCutToTheCanvasAndCentred) {
  Probe p;
  // The canvas is 1280 x 720 and a margin of 15 stays on each side: 1280 - 30 = 1250 and 720 - 30
  // = 690.
  gfx::Rect r = dialog_rect(2000, 2000);
  EXPECT_EQ(r.x, 15);
  EXPECT_EQ(r.y, 15);
  EXPECT_EQ(r.w, 1250);
  EXPECT_EQ(r.h, 690);
  // Odd sizes give half units, 389.5 and 209.5, which must be rounded to 390 and 210.
  r = dialog_rect(501, 301);
  EXPECT_EQ(r.x, std::round((1280 - 501) / 2.f));
  EXPECT_EQ(r.y, std::round((720 - 301) / 2.f));
}

TEST_F(DialogsTest, MessageGeometryAndClose) {
  // The expected positions are in canvas units and must be the same at both scales.
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    Probe p(1280, 720, scale);
    const std::string text = "The files were moved.\nSecond line.";
    message("Done", text);
    EXPECT_EQ(ctx.ov, Overlay::message);
    paint_overlay(p);
    const float th = gfx::wrapped_height(text, 14, 516);
    ASSERT_GT(th, 20);
    const float h = th + 140, w = 560;
    const float x = std::round((1280 - w) / 2), y = std::round((720 - h) / 2);
    const float bw = button_width("OK", false, 14);
    EXPECT_TRUE(starts_at("msg.ok", x + w - 22 - bw, y + h - 54));
    EXPECT_TRUE(starts_at("dlg.close", x + w - 42, y + 10));
    // The shade swallows clicks beside the dialog.
    EXPECT_EQ(p.press(5, 5), "");
    EXPECT_EQ(ctx.ov, Overlay::message);
    p.click("msg.ok");
    EXPECT_EQ(ctx.ov, Overlay::none);
  }
  // A very long text stops at the canvas height minus 40.
  Probe p;
  message("Long", std::string(20000, 'w') + " end");
  paint_overlay(p);
  const float bw = button_width("OK", false, 14);
  // The height is cut to 720 - 40 = 680, so the dialog starts at (360, 20) and the button's top is
  // at 646.
  EXPECT_TRUE(starts_at("msg.ok", 360 + 560 - 22 - bw, 20 + 680 - 54));
}

TEST_F(DialogsTest, OpeningADialogBlursTheFocusedField) {
  Probe p;
  std::string s = "abc";
  p.base([&] { text_field({10, 10, 200, 30}, "f", &s, "", nullptr, false, 12, false); });
  p.click("f");
  ASSERT_TRUE(text_focused());
  message("T", "x");
  EXPECT_FALSE(text_focused());
  // Both checks are needed: a field that is merely no longer drawn loses text_focused but keeps
  // its focused_id.
  EXPECT_EQ(focused_id(), "");
}

TEST_F(DialogsTest, ConfirmationListsEightOfTwelveItemsAndColoursItsIcon) {
  struct Case {
    Style style;
    bool dark;
  } cases[] = {{Style::danger, true}, {Style::primary, true}, {Style::strong, true},
               {Style::danger, false}, {Style::primary, false}, {Style::normal, false}};
  for (const Case& c : cases) {
    // Style and theme in one number, so a failure names its case.
    SCOPED_TRACE(static_cast<int>(c.style) * 10 + c.dark);
    theme::set_dark(c.dark);
    Probe p;
    ConfirmSpec spec;
    spec.title = "Delete permanently";
    spec.text = "These files are deleted for good.";
    spec.ok_label = "Delete";
    spec.style = c.style;
    for (int i = 0; i < 12; ++i) spec.items.push_back("/data/file" + std::to_string(i));
    confirm(spec);
    paint_overlay(p);
    const float th = gfx::wrapped_height(spec.text, 14, 530);
    // The item list adds 196: its box of 22 x 8 + 12 = 188, and 8 more.
    const float w = 640, h = th + 150 + 196;
    const float x = std::round((1280 - w) / 2), y = std::round((720 - h) / 2);
    // The confirming button is at least 140 wide however short its label, while Cancel takes its
    // natural width and sits 10 to the left.
    const float cw = std::max(140.f, button_width("Delete", false, 14));
    const float nw = button_width("Cancel", false, 14);
    EXPECT_TRUE(starts_at("cf.yes", x + w - 22 - cw, y + h - 56));
    EXPECT_TRUE(starts_at("cf.no", x + w - 22 - cw - 10 - nw, y + h - 56));
    const uint32_t* pal = theme::colors();
    const uint32_t want = c.style == Style::danger    ? pal[26]
                          : c.style == Style::primary ? keep_color()
                                                      : accent();
    // Samples 30 % across and 80 % down the 32-unit icon, a spot expected to hold its plain
    // colour.
    EXPECT_EQ(p.px(x + 28 + 0.3f * 32, y + 70 + 0.8f * 32), want);
    // The item box holds 8 rows: 22 x 8 + 12 high, below it the surface.
    const float tb = gfx::wrapped_height(spec.text, 14, w - 106);
    const float box_y = y + 62 + tb + 12;
    // 182 is still inside the box of 188 and 190 is just below it. Twelve rows would need 276, so
    // the second check fails if more than eight are given room.
    EXPECT_EQ(p.px(x + 200, box_y + 22 * 8 + 6), pal[24]);
    EXPECT_EQ(p.px(x + 200, box_y + 22 * 8 + 12 + 2), pal[2]);
  }
}

TEST_F(DialogsTest, OnOkRunsAfterTheOverlayClosedAndMayOpenAnother) {
  Probe p;
  std::vector<Overlay> seen;
  ConfirmSpec spec;
  spec.ok_label = "Go";
  // The callback must see no overlay. Were the dialog closed only after it returned, the second
  // confirmation opened here would be closed along with the first.
  spec.on_ok = [&] {
    seen.push_back(ctx.ov);
    ConfirmSpec next;
    next.title = "Second";
    next.ok_label = "Again";
    // Journal is only a marker: if the second dialog's callback ran, seen would grow beyond one
    // entry.
    next.on_ok = [&] { seen.push_back(Overlay::journal); };
    confirm(next);
  };
  confirm(spec);
  paint_overlay(p);
  p.click("cf.yes");
  ASSERT_EQ(seen, std::vector<Overlay>{Overlay::none});
  EXPECT_EQ(ctx.ov, Overlay::confirm);
  paint_overlay(p);
  // Cancel and the close cross never run on_ok.
  p.click("cf.no");
  EXPECT_EQ(ctx.ov, Overlay::none);
  confirm(spec);
  paint_overlay(p);
  p.click("dlg.close");
  EXPECT_EQ(ctx.ov, Overlay::none);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DialogsTest, PopupPlacement) {
  // A list is 30 per item plus 10 high and stays 4 away from its anchor. Three items below the
  // first anchor start at 100 + 30 + 4 = 134. Under the second they would end at 794, past the
  // canvas, so they go above, to 556. Twenty items need 610 and fit on neither side, so the list
  // starts at 10.
  struct Case {
    const char* name;
    gfx::Rect anchor;
    int items;
    float top;  // expected list top
  } cases[] = {
      {"below", {100, 100, 200, 30}, 3, 134},
      {"above", {100, 660, 200, 30}, 3, 660 - 100 - 4},
      {"neither", {100, 300, 200, 30}, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe p;
    std::vector<std::string> items;
    for (int i = 0; i < c.items; ++i) items.push_back("Item " + std::to_string(i));
    open_popup(c.anchor, items, -1, [](int) {}, 0, {});
    paint_overlay(p);
    EXPECT_TRUE(starts_at("popup#0", c.anchor.x + 5, c.top + 5));
    close_overlay();
  }
}

TEST_F(DialogsTest, PopupWheelStopsAtTheEnd) {
  Probe p;
  std::vector<std::string> items(100, "Entry");
  open_popup({100, 100, 200, 30}, items, 3, [](int) {}, 0, {});
  // Each wheel handler returns false when its own overlay is not the open one, which lets the
  // caller try another.
  EXPECT_FALSE(problems_wheel(1));
  EXPECT_TRUE(popup_wheel(-1));
  EXPECT_FLOAT_EQ(popup_state().scroll, 36);
  // Asks for far more than the list holds. The offset is read after a paint, so the test leaves
  // open whether the wheel or the painting clamps it.
  popup_wheel(-200);
  paint_overlay(p);
  EXPECT_FLOAT_EQ(popup_state().scroll, 2330);  // 30 x 100 + 10 - 680
  // The last row is fully visible at the bottom of the 680-high list.
  EXPECT_TRUE(starts_at("popup#99", 105, 10 + 5 + 30 * 99 - 2330));
  popup_wheel(500);
  paint_overlay(p);
  EXPECT_FLOAT_EQ(popup_state().scroll, 0);
  close_overlay();
  EXPECT_FALSE(popup_wheel(1));
}

TEST_F(DialogsTest, PickReturnsToTheOverlayItCameFromFirst) {
  Probe p;
  open_overlay(Overlay::settings);
  std::vector<std::pair<int, Overlay>> picks;
  // The callback records the overlay it sees, which proves that the popup has already given way to
  // the settings when it runs.
  open_popup({100, 100, 200, 30}, {"a", "b", "c"}, 1, [&](int i) { picks.push_back({i, ctx.ov}); }, 0,
             {-1, static_cast<int>(Icon::folder)});
  paint_overlay(p);
  p.click("popup#2");
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first, 2);
  EXPECT_EQ(picks[0].second, Overlay::settings);
  EXPECT_EQ(ctx.ov, Overlay::settings);
  EXPECT_EQ(ctx.save_at, fake_platform::now_ms + 800) << "a pick schedules the settings save";

  // A click away closes without a pick; a click on the list margin does nothing.
  open_popup({100, 100, 200, 30}, {"a"}, -1, [&](int i) { picks.push_back({i, ctx.ov}); }, 0, {});
  paint_overlay(p);
  // The list starts at (100, 134) and its rows at (105, 139), so this point hits only the margin.
  EXPECT_EQ(p.press(102, 136), "");
  EXPECT_EQ(ctx.ov, Overlay::popup);
  EXPECT_EQ(p.press(900, 600), "popup.away");
  EXPECT_EQ(ctx.ov, Overlay::settings);
  EXPECT_EQ(picks.size(), 1u);

  // The language list and the licences close to the settings.
  for (Overlay ov : {Overlay::languages, Overlay::licenses}) {
    ctx.ov = ov;
    close_overlay();
    EXPECT_EQ(ctx.ov, Overlay::settings);
  }
  close_overlay();
  EXPECT_EQ(ctx.ov, Overlay::none);
}

TEST_F(DialogsTest, EmptyPopupIsTenHighAndClosesOnAnyClick) {
  Probe p;
  open_popup({100, 100, 200, 30}, {}, -1, [](int) {}, 0, {});
  paint_overlay(p);
  // The list covers 134 to 144, so 140 is inside it and 145 just outside.
  EXPECT_EQ(p.press(150, 140), "");  // the list itself
  EXPECT_EQ(p.press(150, 145), "popup.away");
  EXPECT_EQ(ctx.ov, Overlay::none);
}

TEST_F(DialogsTest, ProblemsListScrollsByWheelAndScrollbar) {
  Probe p;
  std::vector<std::pair<std::string, std::string>> problems;
  for (int i = 0; i < 30; ++i)
    problems.push_back({"/data/dir/file" + std::to_string(i), "err.fs_notfound|/tmp/a"});
  show_problems("Move — not everything worked", problems);
  EXPECT_EQ(ctx.ov, Overlay::problems);
  paint_overlay(p);
  const gfx::Rect r = dialog_rect(760, 520);
  const gfx::Rect list{r.x + 22, r.y + 62, r.w - 44, r.h - 132};
  // 30 rows of 44 plus 8 make 1328, and the list shows 388, which leaves 940 to scroll.
  const float max_scroll = 44 * 30 + 8 - list.h;
  EXPECT_FALSE(popup_wheel(1));
  problems_wheel(-100);
  paint_overlay(p);
  EXPECT_FLOAT_EQ(problems_scroll(), max_scroll);
  // The thumb sits at the bottom of the list, in the text colour's tint.
  const float right = list.x + list.w;
  EXPECT_NE(p.px(right - 5, list.y + list.h - 6), theme::colors()[24]);
  // The plain background at the top shows that the thumb has really moved away, not that it fills
  // the whole track.
  EXPECT_EQ(p.px(right - 5, list.y + 6), theme::colors()[24]);
  // A press at the top of the grab zone scrolls to the start.
  ASSERT_TRUE(vbar_press(right - 4, list.y));
  // Ends the drag the press began, so later pointer moves do not scroll the list.
  vbar_release();
  EXPECT_FLOAT_EQ(problems_scroll(), 0);
  p.click("prob.ok");
  EXPECT_EQ(ctx.ov, Overlay::none);
}

TEST_F(DialogsTest, ProblemTexts) {
  // The part before the bar is translated when it is a known key and kept otherwise; the part
  // after it goes in parentheses, even when empty. Control bytes become a question mark, and the
  // invalid byte 0xff becomes U+FFFD, three bytes in UTF-8.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"err.fs_notfound|/tmp/a", std::string(i18n::T("err.fs_notfound")) + " (/tmp/a)"},
      {"err.fs_notfound", i18n::T("err.fs_notfound")},
      {"x|", "x ()"},
      {"err.fs_notfound|a\tb", std::string(i18n::T("err.fs_notfound")) + " (a?b)"},
      {"bad\x01key", "bad?key"},
      {"bad\xff", "bad\xef\xbf\xbd"},
  };
  // Without a real translation the key would equal its own text, and the cases below would pass
  // without proving a lookup.
  ASSERT_STRNE(i18n::T("err.fs_notfound"), "err.fs_notfound");
  for (const Case& c : cases) EXPECT_EQ(problem_text(c.in), c.out) << c.in;
}

}  // namespace
