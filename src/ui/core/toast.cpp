/*
 * Keeps one toast in ctx.toast and a save deadline in ctx.save_at, both as times compared with
 * platform::ticks_ms. A nonzero ctx.toast.until means a toast is showing: toast sets it,
 * toast_frame clears it once the time has passed, and draw_toast paints only while it is set. A
 * click on the link takes the same way out as expiry and then runs the callback.
 */
#include "ui/core/toast.h"

#include <algorithm>

#include "gfx/gfx.h"
#include "i18n/theme.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "shell/platform.h"
#include "ui/core/action_card.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/widgets.h"

namespace ui::core {
namespace {

constexpr uint64_t kSaveDelayMs = 800;
constexpr uint64_t kToastMs = 5000;
constexpr float kToastText = 12;

// link and fn stay behind until the next toast overwrites them; the zero in until is what stops
// the drawing.
void hide_toast() {
  ctx.toast.text.clear();
  ctx.toast.until = 0;
}

void click_toast_link() {
  std::function<void()> fn = ctx.toast.fn;  // the callback may show the next toast
  // Hiding comes before the call: done afterwards, it would wipe out a toast that the callback has
  // just shown.
  hide_toast();
  if (fn) fn();
  ctx.dirty = true;
}

// Code points of scripts that the per-glyph text runs cannot place.
bool is_complex(uint32_t cp) {
  return (cp >= 0x0590 && cp <= 0x109F) || (cp >= 0x1200 && cp <= 0x139F) || (cp >= 0x1780 && cp <= 0x17FF) ||
         (cp >= 0x2066 && cp <= 0x2069) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

}  // namespace

// Each call moves the deadline: edits at 0 and 500 ms lead to one save due at 1300 ms.
void changed() { ctx.save_at = platform::ticks_ms() + kSaveDelayMs; }

void toast(const std::string& text, const std::string& link, std::function<void()> fn) {
  ctx.toast.text = text;
  ctx.toast.link = link;
  ctx.toast.fn = std::move(fn);
  ctx.toast.until = platform::ticks_ms() + kToastMs;
  ctx.dirty = true;
}

void toast_frame() {
  // After expiry until is 0, so the repaint is requested once and not on every later frame.
  if (ctx.toast.until != 0 && platform::ticks_ms() >= ctx.toast.until) {
    hide_toast();
    ctx.dirty = true;
  }
}

void draw_toast() {
  if (ctx.toast.until == 0 || ctx.toast.text.empty()) return;
  const bool link = !ctx.toast.link.empty();
  const float tw = gfx::text_width(ctx.toast.text, kToastText, false);
  const float lw = link ? gfx::text_width(ctx.toast.link, kToastText, true) + 24 : 0;
  // The toast keeps 20 units free at either side of the window. A text of 200 and a link of 60
  // give lw 84 and w 340, which leaves the text 340 - 48 - 84 = 208; when the cap applies, the
  // text is what gets shortened.
  const float w = std::min(tw + lw + 56, ctx.W - 40), h = 44;
  const float x = ctx.W - w - 20, y = ctx.H - 84;
  const bool dark = theme::dark();
  const uint32_t* pal = theme::colors();
  gfx::fill_rect({x + 1, y + 2, w, h}, dark ? 0x60000000 : 0x22000000);
  gfx::fill_round_rect({x, y, w, h}, 3, pal[2]);
  gfx::stroke_round_rect({x, y, w, h}, 3, dark ? 0xff4a4a4a : 0xffa8a8a8, 1);
  gfx::fill_rect({x, y, 4, h}, keep_color());
  icon(Icon::check, x + 16, y + 15, 14, keep_color());
  label_el({x + 40, y, w - 48 - lw, h}, ctx.toast.text, kToastText, pal[8], gfx::at_end, gfx::left, false);
  if (!link) return;
  const gfx::Rect lr{x + w - lw - 8, y + 7, lw, 30};
  if (hovered("toast.link")) gfx::fill_round_rect(lr, 3, pal[23]);
  gfx::text(lr, ctx.toast.link, kToastText, accent(), gfx::center, true, true);
  add_hit(lr, "toast.link", click_toast_link, ui::Cursor::hand);
}

// Holds a single callback; a second call replaces the first.
void after_action(std::function<void()> fn) { g_after = std::move(fn); }

bool action_running() { return ops::running(); }

void open_journal() {
  blur_field();
  ops::reload_journal();
  ctx.dirty = true;
  open_overlay(Overlay::journal);
  // Reset after the overlay is opened, so the list starts at the top whatever opening does to the
  // scroll.
  ui::core::ctx.list_scroll = 0;
}

// Example: the bytes D7 90 give 0x17 << 6 | 0x10 = 0x5D0, a Hebrew letter, so the answer is true.
// A stray continuation byte counts as one character below 0x100 and matches no range; a sequence
// cut off at the end stops at n.
bool needs_shaping(const std::string& text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    size_t len = 1;
    uint32_t cp = b;
    if (b >= 0xF0)
      len = 4, cp = b & 0x07;
    else if (b >= 0xE0)
      len = 3, cp = b & 0x0F;
    else if (b >= 0xC0)
      len = 2, cp = b & 0x1F;
    // Lenient on purpose: following bytes are not checked to be continuations.
    for (size_t k = 1; k < len && i + k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (is_complex(cp)) return true;
    i += len;
  }
  return false;
}

}  // namespace ui::core
