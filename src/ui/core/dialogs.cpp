// Dialogs, popups and problem lists. Sections: state; chrome and closing;
// openers; message; confirmation; popup list; problems list; the common
// overlay switch.
#include "ui/core/dialogs.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/field.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"
#include "ui/core/scroll.h"
#include "ui/core/state_reset.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/logo.h"

namespace ui::core {
namespace {

// ---- state ----

Popup g_popup;
// What close_overlay puts back when the popup closes; reset to none once used.
Overlay g_popup_return = Overlay::none;
std::string g_msg_title, g_msg_text;
ConfirmSpec g_confirm;
std::string g_prob_title;
std::vector<std::pair<std::string, std::string>> g_problems;
float g_prob_scroll = 0;

// The wrapped height of the open dialog's body, kept while text, size, width
// and scale stay the same: each painting then lays the body out only once,
// to draw it. One entry: one toolkit dialog is open at a time.
struct BodyHeight {
  std::string text;
  // The -1 values match no real size, width or scale, so the first call measures.
  float size = -1, width = -1, scale = -1, height = 0;
};
BodyHeight g_body;

float body_height(const std::string& text, float size, float width) {
  if (text != g_body.text || size != g_body.size || width != g_body.width || ctx.k != g_body.scale)
    g_body = {text, size, width, ctx.k, gfx::wrapped_height(text, size, width)};
  return g_body.height;
}

uint32_t dialog_border() { return theme::dark() ? 0xff4a4a4a : 0xffa8a8a8; }

// Openers store their content first and call this last. As ctx.ov holds one value, a dialog opened
// over another replaces it.
void open(Overlay ov) {
  ctx.ov = ov;
  ctx.dirty = true;
}

// The strong OK button at the bottom right of a dialog r.
void ok_button(const gfx::Rect& r, const std::string& id) {
  const std::string label = i18n::T("btn.ok");
  const float bw = button_width(label, false, 14);
  button({r.x + r.w - 22 - bw, r.y + r.h - 54, bw, 36}, id, label, close_overlay, Style::strong, true,
         -1, 14);
}

}  // namespace

// ---- chrome and closing ----

gfx::Rect dialog_rect(float w, float h) {
  // On a 1280 by 720 canvas a 760 by 520 request lands at (260, 100). With a canvas height of 500
  // it is cut to 470 high and starts at y = 15.
  w = std::min(ctx.W - 30, w);
  h = std::min(ctx.H - 30, h);
  return {std::round((ctx.W - w) / 2), std::round((ctx.H - h) / 2), w, h};
}

void dialog_frame(const gfx::Rect& r, const std::string& title, bool logo) {
  const uint32_t* pal = theme::colors();
  const bool dark = theme::dark();
  gfx::fill_round_rect({r.x - 1, r.y + 2, r.w + 2, r.h + 2}, 4, dark ? 0x70000000 : 0x30000000);
  gfx::fill_round_rect(r, 4, pal[2]);
  const uint32_t header = dark ? 0xff303030 : 0xfff4f4f4;
  gfx::fill_round_rect({r.x, r.y, r.w, 50}, 4, header);
  // Squares off the lower corners of the rounded header: it is 50 high with radius 4, and this
  // strip covers its last 6 units, leaving only the top corners round.
  gfx::fill_rect({r.x, r.y + 44, r.w, 6}, header);
  gfx::line(r.x, r.y + 50.5f, r.x + r.w, r.y + 50.5f, pal[4], 1);
  gfx::stroke_round_rect(r, 4, dialog_border(), 1);
  // The blocker is registered before the close cross and the caller's own buttons, since those lie
  // inside r and must stay clickable.
  block(r);
  float tx = r.x + 22;
  if (logo) {
    gfx::push_translate(r.x + 16, r.y + 12, 1);
    ui::paint_logo(26);
    gfx::pop_translate();
    tx = r.x + 52;
  }
  // The width ends 58 before the right edge, which leaves 16 units between the title and the close
  // cross at 42 from that edge.
  label_el({tx, r.y + 10, r.x + r.w - 58 - tx, 30}, title, 16, pal[8], gfx::at_end, gfx::left, true);
  icon_button({r.x + r.w - 42, r.y + 10, 30, 30}, "dlg.close", Icon::cross, close_overlay, true, 0);
}

void close_overlay() {
  // The popup is tested first and goes back one step only: a popup opened over the language list
  // returns there, and a second close leads on to the settings.
  if (ctx.ov == Overlay::popup) {
    ctx.ov = g_popup_return;
    g_popup_return = Overlay::none;
  } else if (ctx.ov == Overlay::languages || ctx.ov == Overlay::licenses) {
    open_overlay(Overlay::settings);
  } else {
    ctx.ov = Overlay::none;
  }
  ctx.dirty = true;
}

// ---- openers ----

void message(const std::string& title, const std::string& text) {
  // Without this, a field under the dialog would keep the focus and go on taking keys and typed
  // text.
  blur_field();
  g_msg_title = title;
  g_msg_text = text;
  open(Overlay::message);
}

void confirm(ConfirmSpec spec) {
  blur_field();
  g_confirm = std::move(spec);
  open(Overlay::confirm);
}

void open_popup(const gfx::Rect& anchor, const std::vector<std::string>& items, int selected,
                std::function<void(int)> pick, float width, std::vector<int> icons) {
  blur_field();
  g_popup = Popup{anchor, items, std::move(icons), selected, std::move(pick), width, 0};
  // Has to be read before open() overwrites ctx.ov with the popup itself.
  g_popup_return = ctx.ov;
  open(Overlay::popup);
}

bool popup_wheel(float dy) {
  if (ctx.ov != Overlay::popup) return false;
  // The offset is not limited here; draw_popup clamps it. A notch upwards at the top gives -36,
  // which is back at 0 by the time the rows are placed.
  g_popup.scroll -= dy * 36;
  ctx.dirty = true;
  return true;
}

void show_problems(const std::string& title,
                   const std::vector<std::pair<std::string, std::string>>& problems) {
  blur_field();
  g_prob_title = title;
  g_problems = problems;
  g_prob_scroll = 0;
  open(Overlay::problems);
}

bool problems_wheel(float dy) {
  if (ctx.ov != Overlay::problems) return false;
  // As with the popup, draw_problems limits the offset when it next paints.
  g_prob_scroll -= dy * 40;
  ctx.dirty = true;
  return true;
}

std::string problem_text(const std::string& problem) {
  // Only the first bar separates, so further bars stay in the detail. "some.key|disk full" becomes
  // the text of some.key followed by " (disk full)"; without a bar, substr takes the whole string
  // as the key.
  const size_t bar = problem.find('|');
  const std::string key = problem.substr(0, bar);
  // The test below compares pointers, not characters: it relies on T returning the very pointer it
  // was given for an unknown key. The local key keeps that pointer valid until shown has its own
  // copy.
  const char* t = i18n::T(key.c_str());
  // An unknown key comes back as itself: outside text, so made safe.
  std::string shown = t == key.c_str() ? safe(key) : std::string(t);
  if (bar == std::string::npos) return shown;
  return shown + " (" + safe(problem.substr(bar + 1)) + ")";
}

const Popup& popup_state() { return g_popup; }
const ConfirmSpec& confirm_state() { return g_confirm; }
float problems_scroll() { return g_prob_scroll; }

// ---- message ----

void draw_message() {
  shade();
  // 516 is the full dialog width of 560 less a margin of 22 on both sides, the same width the text
  // gets below when the canvas has room.
  const float th = body_height(g_msg_text, 14, 516);
  const float w = std::min(ctx.W - 30, 560.f);
  // A text 100 high makes a dialog of 240, of which 120 go to the text and the rest to the header
  // and the button row.
  const float h = std::min(th + 140, ctx.H - 40);
  const gfx::Rect r{std::round((ctx.W - w) / 2), std::round((ctx.H - h) / 2), w, h};
  dialog_frame(r, g_msg_title, true);
  wrapped({r.x + 22, r.y + 60, w - 44, h - 120}, g_msg_text, 14, theme::colors()[6], gfx::left);
  ok_button(r, "msg.ok");
}

// ---- confirmation ----

void draw_confirm() {
  shade();
  const uint32_t* pal = theme::colors();
  const ConfirmSpec& spec = g_confirm;
  // Measured at 530, slightly less than the 534 the text gets at full dialog width, so that
  // drawing does not need more lines than were counted.
  const float th = body_height(spec.text, 14, 530);
  const size_t n = spec.items.size();
  const size_t m = std::min<size_t>(n, 8);
  // Ten items give m = 8 and lh = 196, enough for the 188 high box and part of the gap above it.
  // Without items neither the box nor its space exists.
  const float lh = n == 0 ? 0 : 22.f * m + 20;
  const float w = std::min(ctx.W - 30, 640.f);
  const float h = std::min(ctx.H - 30, th + 150 + lh);
  const gfx::Rect r{std::round((ctx.W - w) / 2), std::round((ctx.H - h) / 2), w, h};
  dialog_frame(r, spec.title, true);

  const uint32_t icon_colour = spec.style == Style::danger    ? pal[26]
                               : spec.style == Style::primary ? keep_color()
                                                              : accent();
  icon(spec.icon, r.x + 28, r.y + 70, 32, icon_colour);
  // The list box is placed by the height that wrapped returns for the drawn text, not by the
  // measured th.
  const float tb = wrapped({r.x + 84, r.y + 62, w - 106, th + 4}, spec.text, 14, pal[6], gfx::left);
  if (n > 0) {
    const gfx::Rect box{r.x + 84, r.y + 62 + tb + 12, w - 106, 22.f * m + 12};
    gfx::fill_round_rect(box, 2, pal[24]);
    gfx::stroke_round_rect(box, 2, pal[4], 1);
    for (size_t i = 0; i < m; ++i)
      label_el({box.x + 12, box.y + 6 + 22.f * i, box.w - 24, 22}, spec.items[i], 12, pal[7],
               gfx::at_start, gfx::left, false);
  }

  const float cw = std::max(140.f, button_width(spec.ok_label, false, 14));
  button({r.x + w - 22 - cw, r.y + h - 56, cw, 38}, "cf.yes", spec.ok_label,
         [] {
           // A copy: on_ok may open a new confirmation, replacing g_confirm.
           std::function<void()> fn = g_confirm.on_ok;
           // The overlay is closed before fn runs. In the other order, a dialog opened by fn would
           // be closed again at once.
           ctx.ov = Overlay::none;
           ctx.dirty = true;
           if (fn) fn();
         },
         spec.style, true, -1, 14);
  const std::string cancel = i18n::T("btn.cancel");
  const float nw = button_width(cancel, false, 14);
  // Cancel sits 10 units left of the confirm button and leaves through close_overlay, so on_ok is
  // not run.
  button({r.x + w - 22 - cw - 10 - nw, r.y + h - 56, nw, 38}, "cf.no", cancel, close_overlay,
         Style::normal, true, -1, 14);
}

// ---- popup list ----

void draw_popup() {
  const uint32_t* pal = theme::colors();
  const bool dark = theme::dark();
  // Not const, because painting writes the limited scroll offset back.
  Popup& p = g_popup;
  const int n = static_cast<int>(p.items.size());
  // The list is as wide as the largest of the requested width, the anchor and the longest entry.
  // The 58 covers the check mark column and the margins, the 24 the icon column when there are
  // icons.
  float widest = std::max(p.width, p.anchor.w);
  for (const std::string& item : p.items)
    widest = std::max(widest, gfx::text_width(item, 12, false) + 58 + (p.icons.empty() ? 0 : 24));
  const float pw = std::min(ctx.W - 20, widest);
  // Moves the list left when it would come closer than 10 to the right edge: on a 1280 canvas a
  // 200 wide list anchored at 1200 starts at 1070.
  const float x = std::min(ctx.W - pw - 10, p.anchor.x);
  const float ch = 30.f * n + 10;
  const float ph = std::min(ctx.H - 40, ch);
  float y = p.anchor.y + p.anchor.h + 4;
  // Goes above the anchor when there is no room below. On a 720 high canvas, five entries (160
  // high) under an anchor at y = 650, height 30, would start at 684 and end at 844, so y becomes
  // 650 - 160 - 4 = 486. If that is less than 10, the list starts at 10 and may cover the anchor.
  if (y + ph > ctx.H - 10) {
    const float above = p.anchor.y - ph - 4;
    y = above >= 10 ? above : 10;
  }

  const gfx::Rect all{0, 0, ctx.W, ctx.H};
  // The order counts: the region over the whole canvas that closes the popup comes first, the
  // list's blocker over it, then the rows. A click on the padding between rows thus does not close
  // the popup.
  block(all);
  add_hit(all, "popup.away", close_overlay, ui::Cursor::arrow);
  gfx::fill_rect({x + 2, y + 3, pw, ph}, dark ? 0x60000000 : 0x28000000);
  const gfx::Rect list{x, y, pw, ph};
  gfx::fill_rect(list, pal[24]);
  gfx::stroke_round_rect(list, 0, dialog_border(), 1);
  block(list);

  // The inner max keeps the upper limit at 0 or more when everything fits; std::clamp needs its
  // low bound not to exceed its high one.
  p.scroll = std::clamp(p.scroll, 0.f, std::max(0.f, ch - ph));
  gfx::push_clip(list);
  for (int i = 0; i < n; ++i) {
    const gfx::Rect row{x + 5, y + 5 + 30.f * i - p.scroll, pw - 10, 28};
    // Only rows wholly outside the list are skipped; those cut by an edge are still drawn and left
    // to the clip.
    if (row.y + row.h <= y || row.y >= y + ph) continue;
    const std::string id = "popup#" + std::to_string(i);
    const bool hot = hovered(id);
    if (hot) gfx::fill_rect(row, accent());
    const uint32_t fg = hot ? 0xffffffff : pal[6];
    const uint32_t icon_fg = hot ? 0xffffffff : pal[7];
    if (i == p.selected) icon(Icon::check, row.x + 6, row.y + 7, 14, hot ? 0xffffffff : accent());
    float tx = row.x + 26;
    // icons may be shorter than items or empty, so a missing entry counts as -1, no icon.
    const int ic = i < static_cast<int>(p.icons.size()) ? p.icons[i] : -1;
    if (ic >= 0) {
      icon(static_cast<Icon>(ic), tx, row.y + 6, 16, icon_fg);
      tx += 24;
    }
    label_el({tx, row.y, row.x + row.w - tx - 8, 28}, p.items[i], 12, fg, gfx::at_end, gfx::left,
             false);
    // The clip affects painting only. The click region is cut to the visible part by hand, or a
    // half hidden row would take clicks outside the list.
    const float y0 = std::max(row.y, y), y1 = std::min(row.y + row.h, y + ph);
    if (y1 > y0)
      add_hit({row.x, y0, row.w, y1 - y0}, id,
              [i] {
                // pick is copied out and the popup closed before the call, because pick may open
                // another popup and so replace g_popup. changed() comes last and runs even when
                // there is no pick.
                std::function<void(int)> pick = g_popup.pick;
                close_overlay();
                if (pick) pick(i);
                changed();
              },
              ui::Cursor::hand);
  }
  gfx::pop_clip();
}

// ---- problems list ----

void draw_problems() {
  shade();
  const uint32_t* pal = theme::colors();
  const gfx::Rect r = dialog_rect(760, 520);
  dialog_frame(r, g_prob_title, true);
  // Starts 62 below the dialog's top and ends 70 above its bottom, which keeps it 16 clear of the
  // OK button.
  const gfx::Rect list{r.x + 22, r.y + 62, r.w - 44, r.h - 132};
  gfx::fill_round_rect(list, 2, pal[24]);
  gfx::stroke_round_rect(list, 2, pal[4], 1);

  // Twenty problems are 888 high; in the full 520 dialog the list shows 388 of that, so the offset
  // can reach 500.
  const float ch = 44.f * g_problems.size() + 8;
  g_prob_scroll = std::clamp(g_prob_scroll, 0.f, std::max(0.f, ch - list.h));
  gfx::push_clip(list);
  for (size_t i = 0; i < g_problems.size(); ++i) {
    const float ry = list.y + 4 + 44.f * i - g_prob_scroll;
    // Rows above the view are skipped, and the first one below it ends the loop, as all later ones
    // lie lower still. At offset 100 the first two rows are skipped and the third, starting at -8,
    // is drawn in part.
    if (ry + 44 <= list.y) continue;
    if (ry >= list.y + list.h) break;
    icon(Icon::warning, list.x + 12, ry + 12, 18, pal[25]);
    label_el({list.x + 40, ry + 3, list.w - 52, 20}, disp_path(g_problems[i].first), 12, pal[8],
             gfx::at_start, gfx::left, false);
    label_el({list.x + 40, ry + 21, list.w - 52, 18}, problem_text(g_problems[i].second), 10.5f,
             pal[7], gfx::at_end, gfx::left, false);
  }
  gfx::pop_clip();

  std::vector<ui::Fill> fills;
  // The drag callback stores the value as it comes; the next painting clamps it.
  scrollbar(list, ch, g_prob_scroll, &fills, [](float v) {
    g_prob_scroll = v;
    ctx.dirty = true;
  });
  for (const ui::Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);
  ok_button(r, "prob.ok");
}

// ---- the common overlay switch ----

void draw_common_overlay() {
  // Overlays without a case here, the popup among them, draw nothing through this switch.
  switch (ctx.ov) {
    case Overlay::message: draw_message(); break;
    case Overlay::confirm: draw_confirm(); break;
    case Overlay::path: draw_path(); break;
    case Overlay::problems: draw_problems(); break;
    default: break;
  }
}

// Drops the stored contents along with the callbacks and whatever those captured. ctx.ov is left
// alone, so the open overlay is not closed by this.
void reset_dialogs() {
  g_popup = Popup{};
  g_popup_return = Overlay::none;
  g_msg_title.clear();
  g_msg_text.clear();
  g_confirm = ConfirmSpec{};
  g_prob_title.clear();
  g_problems.clear();
  g_prob_scroll = 0;
  g_body = BodyHeight{};
}

}  // namespace ui::core
