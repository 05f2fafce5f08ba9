// The tab strip in both looks: where each tab lies, which id a press hits
// and which index it picks, the active mark, hover on inactive tabs only,
// and the running-work dot.
#include "ui/core/tab_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_probe.h"

namespace {

using namespace ui::core;
using probe::Probe;

struct TabStripTest : probe::ToolkitTest {};

const std::vector<TabItem> kTabs = {
    {"t.search", "Search", Icon::search},
    {"t.dupes", "Duplicates", Icon::duplicates},
    {"t.jobs", "Jobs (2)", Icon::history, true},
};

struct LookCase {
  TabLook look;
  gfx::Rect r;
  float size, pad, gap;
};
const LookCase kLooks[] = {
    {TabLook::folder, {200, 14, 600, 46}, 14, 56, 2},
    {TabLook::underline, {40, 100, 900, 34}, 12, 46, 6},
};

// Each tab's rectangle as the look lays it out.
std::vector<gfx::Rect> expected_rects(const LookCase& c) {
  std::vector<float> natural;
  float total = 0;
  for (const TabItem& t : kTabs) {
    natural.push_back(gfx::text_width(t.label, c.size, true) + c.pad);
    total += natural.back();
  }
  std::vector<gfx::Rect> rects;
  float x = c.r.x;
  for (float n : natural) {
    const float slot = c.look == TabLook::folder ? c.r.w * n / total : n + c.gap;
    rects.push_back({x, c.r.y, slot - c.gap, c.r.h});
    x += slot;
  }
  return rects;
}

// A band under the strip, so the folder look's body-coloured tab shows.
float paint(Probe& p, const LookCase& c, int active, int* picked) {
  float end = 0;
  p.base([&] {
    gfx::fill_rect({0, 0, p.w, 200}, theme::palette().band);
    end = tab_strip(c.r, kTabs, active, [picked](int i) { *picked = i; }, c.look);
  });
  return end;
}

TEST_F(TabStripTest, TabsLieWhereTheLookPutsThemAndAPressPicksTheirIndex) {
  for (const LookCase& c : kLooks) {
    SCOPED_TRACE(static_cast<int>(c.look));
    Probe p(1000, 200);
    int picked = -1;
    const float end = paint(p, c, 0, &picked);
    const std::vector<gfx::Rect> rects = expected_rects(c);
    EXPECT_NEAR(end, rects.back().x + rects.back().w + c.gap, 1e-3);
    if (c.look == TabLook::folder) {
      EXPECT_NEAR(end, c.r.x + c.r.w, 1e-3) << "the tabs fill the strip";
    }
    for (size_t i = 0; i < kTabs.size(); ++i) {
      const gfx::Rect& t = rects[i];
      for (float x : {t.x + 0.5f, t.x + t.w - 0.5f}) {
        const Hit* h = hit_at(x, t.y + t.h - 0.5f);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->id, kTabs[i].id);
        EXPECT_EQ(h->cursor, ui::Cursor::hand);
      }
      EXPECT_EQ(hit_at(t.x + t.w + c.gap / 2, t.y + 5), nullptr) << "the gap after tab " << i;
      EXPECT_EQ(hit_at(t.x + 5, t.y - 0.5f), nullptr);
      EXPECT_EQ(p.press(t.x + t.w / 2, t.y + t.h / 2), kTabs[i].id);
      EXPECT_EQ(picked, static_cast<int>(i));
    }
  }
}

TEST_F(TabStripTest, TheActiveTabIsMarkedAndOnlyInactiveTabsLookHovered) {
  for (bool dark : {true, false}) {
    theme::set_dark(dark);
    const theme::Palette& pal = theme::palette();
    for (const LookCase& c : kLooks) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.look)) + (dark ? " dark" : " light"));
      Probe p(1000, 200);
      int picked = -1;
      const std::vector<gfx::Rect> rects = expected_rects(c);
      const bool folder = c.look == TabLook::folder;
      // The mark: the folder's bar on top, the underline at the bottom; the
      // folder tab is the body's colour below its bar.
      auto mark_px = [&](const gfx::Rect& t) { return p.px(t.x + 7, folder ? t.y + 1 : t.y + t.h - 1.5f); };
      auto fill_px = [&](const gfx::Rect& t) { return p.px(t.x + 4, t.y + 6); };
      paint(p, c, 1, &picked);
      EXPECT_EQ(mark_px(rects[1]), accent());
      EXPECT_NE(mark_px(rects[0]), accent());
      EXPECT_EQ(fill_px(rects[1]), folder ? pal.window : pal.band);
      EXPECT_EQ(fill_px(rects[0]), pal.band);
      // An index outside the tabs marks none.
      paint(p, c, 7, &picked);
      for (const gfx::Rect& t : rects) EXPECT_NE(mark_px(t), accent());
      // Hover shows on an inactive tab, never on the active one.
      for (int hovered_tab : {0, 1}) {
        const gfx::Rect& t = rects[hovered_tab];
        ctx.mx = t.x + t.w / 2, ctx.my = t.y + t.h / 2;
        set_hover_from_mouse();
        paint(p, c, 1, &picked);
        EXPECT_EQ(fill_px(t), hovered_tab == 1 ? (folder ? pal.window : pal.band) : pal.control_hover)
            << "tab " << hovered_tab;
      }
      ctx.mx = ctx.my = -1;
      set_hover_from_mouse();
      // The dot of running work, 10 in from the tab's right edge.
      paint(p, c, 1, &picked);
      const gfx::Rect& jobs = rects[2];
      EXPECT_EQ(p.px(jobs.x + jobs.w - 10, jobs.y + 12), keep_color());
      EXPECT_NE(p.px(rects[0].x + rects[0].w - 10, rects[0].y + 12), keep_color());
    }
  }
}

}  // namespace
