// The help overlay: the navigation column, the topic's heading and body, the
// sandbox note of the start topic and the link to the next topic.
#include "ui/screens/help/help.h"

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/scroll.h"
#include "ui/core/widgets.h"
#include "ui/screens/help/ids.h"
#include "ui/screens/help/internal.h"
#include "ui/screens/help/markup.h"
#include "ui/screens/notice/notice.h"
#include "ui/screens/screen_table.h"

namespace ui::core::help {
namespace {

using i18n::T;

// Title and body keys are "help.t." and "help.b." + the topic's key.
constexpr const char* kKeys[kTopicCount] = {"start", "find",  "dupes", "conds",  "rename",
                                            "regex", "jobs",  "saved", "safety", "keys"};
// These are positions in kKeys: 5 is "regex" and 8 is "safety". Reordering the keys means changing
// both, and the help_topic numbers in the screens' mode rows as well.
constexpr int kRegexTopic = 5;
constexpr int kSafetyTopic = 8;
constexpr float kLeadSize = theme::font::section;
constexpr float kSpacing = 1.28f;
constexpr float kWheelStep = 48;

// Written only through show, whose clamp keeps it a valid index into kKeys. It outlives a closed
// overlay.
int g_topic = 0;
float g_scroll = 0;  // offset of the topic text; the paint clamps it

// tkey("b", 5) gives "help.b.regex". The topic is used as an index unchecked, so callers must stay
// within 0 and kTopicCount - 1.
std::string tkey(const char* part, int topic) { return std::string("help.") + part + "." + kKeys[topic]; }
std::string title_of(int topic) { return T(tkey("t", topic).c_str()); }

// An out-of-range topic becomes the nearest end instead of failing. The scroll goes back to the
// top because the old offset belonged to another text.
void show(int topic) {
  g_topic = std::clamp(topic, 0, kTopicCount - 1);
  g_scroll = 0;
  ctx.dirty = true;
}

gfx::Align text_align() { return i18n::rtl() ? gfx::right : gfx::left; }

void draw_nav(const gfx::Rect& N) {
  const theme::Palette& pal = theme::palette();
  const bool rtl = i18n::rtl();
  gfx::fill_rect(N, pal.sidebar);
  gfx::line(N.x + N.w + 0.5f, N.y, N.x + N.w + 0.5f, N.y + N.h, pal.border, 1);
  for (int i = 0; i < kTopicCount; ++i) {
    const gfx::Rect R{N.x + 6, N.y + 10 + 32.f * i, N.w - 12, 30};
    const std::string id = ids::nav(i);
    const bool shown = i == g_topic;
    if (shown)
      gfx::fill_round_rect(R, 2, accent());
    else if (hovered(id))
      gfx::fill_round_rect(R, 2, pal.control_hover);
    // Mirrored for right-to-left: the number keeps 8 from the right edge, and the title then runs
    // from 8 to 34 short of that edge, ending 4 before the number.
    label({rtl ? R.x + R.w - 30 : R.x + 8, R.y, 22, 30}, std::to_string(i + 1), theme::font::body,
          shown ? pal.on_accent : pal.text_dim, text_align(), false);
    label_el({R.x + (rtl ? 8 : 32), R.y, R.w - 42, 30}, title_of(i), theme::font::body,
             shown ? pal.on_accent : pal.text, gfx::at_end, text_align(), shown);
    add_hit(R, id, [i] { show(i); }, ui::Cursor::hand);
  }
}

// The topic's heading at y0; returns where the body starts.
float draw_heading(float x0, float y0, float cw) {
  const theme::Palette& pal = theme::palette();
  const bool rtl = i18n::rtl();
  const std::string num = std::to_string(g_topic + 1);
  // Measured, not fixed, because the topic number can have two digits; 14 is the gap to the title.
  const float numw = gfx::text_width(num, theme::font::step, true) + 14;
  label({rtl ? x0 + cw - numw : x0, y0, numw, 34}, num, theme::font::step, pal.text_dim, text_align(), true);
  label({rtl ? x0 : x0 + numw, y0, cw - numw, 34}, title_of(g_topic), theme::font::step,
        g_topic == kSafetyTopic ? pal.warning : pal.text_strong, text_align(), true);
  gfx::line(x0, y0 + 42, x0 + cw, y0 + 42, pal.border, 1);
  // The rule lies at 42, and 20 of space follow it.
  return y0 + 62;
}

// The topic's body from y; returns the height used.
float draw_body(float x0, float y, float cw) {
  const theme::Palette& pal = theme::palette();
  const bool rtl = i18n::rtl();
  float o = 0;
  for (const std::vector<BodyLine>& para : body_lines(T(tkey("b", g_topic).c_str()))) {
    for (const BodyLine& line : para) {
      if (line.kind == LineKind::bullet) {
        const std::string t = rich(line.text);
        // Measuring and drawing must use the same text, size, width and spacing, since h decides
        // where the next line starts; a mismatch would make lines overlap or drift apart.
        const float h = gfx::wrapped_height_markup(t, theme::font::dialog, cw - 22, kSpacing);
        // The square sits in the 22 left free beside the text: 6 from the left edge, or 12 in from
        // the right edge for right-to-left.
        gfx::fill_rect({(rtl ? x0 + cw - 10 : x0 + 8) - 2, y + o + 9, 5, 5}, pal.text_dim);
        gfx::text_wrapped_markup({rtl ? x0 : x0 + 22, y + o, cw - 22, h + 4}, t, theme::font::dialog, pal.text,
                                 kSpacing);
        o += h + 6;
        continue;
      }
      const bool head = line.kind == LineKind::heading;
      // A heading differs by bold markup and colour, not by size; only a lead line gets the larger
      // size.
      const std::string t = head ? "<b>" + rich(line.text) + "</b>" : rich(line.text);
      const float size = line.lead ? kLeadSize : theme::font::dialog;
      const uint32_t colour = head || line.lead ? pal.text_strong : pal.text;
      const float h = gfx::wrapped_height_markup(t, size, cw, kSpacing);
      gfx::text_wrapped_markup({x0, y + o, cw, h + 4}, t, size, colour, kSpacing);
      o += h + (head ? 8 : 6);
    }
    // Comes on top of the last line's own gap, so paragraphs ending in plain text or a bullet
    // stand 20 apart.
    o += 14;
  }
  return o;
}

// The sandbox note of the start topic; returns the height used.
float draw_snap_note(float x0, float y, float cw) {
  const theme::Palette& pal = theme::palette();
  const std::string t = rich(T("help.snap"));
  const float h = gfx::wrapped_height_markup(t, theme::font::dialog, cw - 32, kSpacing);
  // 16 above the text, h, 10 between, the button's 34 and 18 below add up to h + 78.
  const gfx::Rect B{x0, y, cw, h + 78};
  gfx::fill_round_rect(B, 2, theme::with_alpha(pal.warning, 0.08f));
  gfx::stroke_round_rect(B, 2, theme::with_alpha(pal.warning, 0.5f), 1);
  gfx::fill_rect({i18n::rtl() ? B.x + B.w - 4 : B.x, B.y, 4, B.h}, pal.warning);
  gfx::text_wrapped_markup({x0 + 16, y + 16, cw - 32, h + 4}, t, theme::font::dialog, pal.text, kSpacing);
  const std::string open = T("perm.open");
  button({x0 + 16, y + 16 + h + 10, button_width(open, false, theme::font::body), 34}, ids::kPerm, open,
         [] { screens().notice.open_perm(); }, Style::normal, true, -1, theme::font::body);
  return B.h + 18;
}

// The link to the next topic; returns the height used.
float draw_next(float x0, float y, float cw) {
  const bool rtl = i18n::rtl();
  gfx::line(x0, y + 6, x0 + cw, y + 6, theme::palette().border, 1);
  const float yl = y + 18;
  // Shown numbers start at 1, so topic 0 announces "2" and the title of topic 1. Must not run on
  // the last topic, where title_of would read past kKeys; draw checks this.
  const std::string n = std::to_string(g_topic + 2) + "  " + title_of(g_topic + 1);
  const std::string L = rtl ? "←  " + n : n + "  →";
  const float lw = gfx::text_width(L, theme::font::dialog, true) + 4;
  const gfx::Rect r{rtl ? x0 : x0 + cw - lw, yl, lw, 26};
  label(r, L, theme::font::dialog, accent(), gfx::left, true);
  if (hovered(ids::kNext)) gfx::line(r.x, yl + 24, r.x + lw - 4, yl + 24, accent(), 1);
  // Copied into the callback, so a press opens the topic this link was drawn for.
  const int next = g_topic + 1;
  add_hit(r, ids::kNext, [next] { show(next); }, ui::Cursor::hand);
  return yl + 44 - y;
}

}  // namespace

// The topic is set and the scroll reset before the overlay opens.
void open(int topic) {
  show(topic);
  open_overlay(Overlay::help);
}

int topic_for_mode() {
  // A stored value outside the modes has no tab of its own: the start topic.
  const int stored = S->mode;
  if (stored < 0 || stored >= kModeCount) return 0;
  // On the find tab this gives 1, the "find" topic.
  return row(to_mode(stored)).help_topic;
}

bool wheel(float dy) {
  if (ctx.ov != Overlay::help) return false;
  // A positive dy moves towards the top, 48 per unit. No limit is applied here because the
  // content's height is known only once draw has laid it out.
  g_scroll -= dy * kWheelStep;
  ctx.dirty = true;
  return true;
}

int topic() { return g_topic; }
float scroll() { return g_scroll; }

void draw() {
  const theme::Palette& pal = theme::palette();
  shade();
  const gfx::Rect d = dialog_rect(std::min(ctx.W - 30, 1040.f), std::min(780.f, ctx.H - 30));
  dialog_frame(d, T("help.title"), true);

  const gfx::Rect N{d.x + 1, d.y + 51, std::min(0.3f * d.w, 250.f), d.h - 52};
  draw_nav(N);

  // Starts one unit right of the navigation column, leaving its border line visible.
  const gfx::Rect V{N.x + N.w + 1, N.y, (d.x + d.w - 1) - (N.x + N.w + 1), N.h - 1};
  gfx::fill_rect(V, pal.field);
  gfx::push_clip(V);
  // Clips presses as push_clip clips painting; without it a link scrolled out of view could still
  // be hit. Both are popped before the scrollbar is added.
  push_hit_clip(V);
  const float x0 = V.x + 32;
  const float cw = std::min(720.f, V.w - 64);
  // One copy serves the whole layout, because g_scroll is changed further down while the height
  // still needs the offset the text was placed with.
  const float scrolled = g_scroll;
  const float yb = draw_heading(x0, V.y + 26 - scrolled, cw);
  float y = yb + draw_body(x0, yb, cw);
  if (g_topic == kRegexTopic) y += regex_extras(x0, y, cw);
  if (g_topic == 0 && screens().notice.is_snap()) y += draw_snap_note(x0, y, cw);
  if (g_topic < kTopicCount - 1) y += draw_next(x0, y, cw);
  // Adding the offset back makes the height independent of scrolling: text ending 1026 below V.y
  // at an offset of 100 gives 1026 + 100 + 14 = 1140.
  const float ch = y + scrolled - V.y + 14;
  pop_hit_clip();
  gfx::pop_clip();

  // With a height of 1140 in a view of 700 the offset stops at 440; a text shorter than the view
  // gives 0.
  g_scroll = g_scroll < 0 ? 0 : std::min(g_scroll, std::max(0.f, ch - V.h));
  std::vector<ui::Fill> fills;
  scrollbar(V, ch, g_scroll, &fills, [](float v) {
    g_scroll = v;
    ctx.dirty = true;
  });
  // scrollbar only collects its fills, so they are painted here, on top of the text.
  for (const ui::Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);
}

}  // namespace ui::core::help
