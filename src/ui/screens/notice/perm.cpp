// The sandbox permission notice: what the two snap plugs are for, which are
// missing, the command that connects them with a copy button, and a recheck.
#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "shell/platform.h"
#include "ui/core/maker.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/scroll.h"
#include "ui/core/widgets.h"
#include "ui/screens/notice/ids.h"
#include "ui/screens/notice/internal.h"
#include "ui/screens/notice/notice.h"
#include "ui/screens/notice/probe.h"

namespace ui::core::notice {
namespace {

using i18n::T;

// Read in step with kPlugs: entry i describes kPlugs[i], so both arrays must keep the same order.
constexpr const char* kPlugText[2] = {"perm.removable", "perm.hardware"};
constexpr float kWheelStep = 40;

std::vector<std::string> g_missing;  // the last probe's missing plugs, in kPlugs order
float g_scroll = 0;                  // the body's offset; the paint clamps it
bool g_copied = false;               // copied since the notice opened
std::string g_shown;                 // the command as painted last: what a copy takes

// Serves both the command block and the copy button. It takes g_shown rather than a fresh
// command(), so the clipboard gets the text that was on screen at the click.
void copy() {
  platform::set_clipboard(g_shown);
  g_copied = true;
  ctx.dirty = true;
}

// The overlay closes only when the new probe finds nothing missing; otherwise the next paint shows
// the new list and command. With QORB_SIM_SNAP=1 the probe keeps reporting both plugs, so the
// notice stays open.
void recheck() {
  refresh_missing();
  if (g_missing.empty()) close_overlay();
  ctx.dirty = true;
}

bool is_missing(const char* plug) { return std::find(g_missing.begin(), g_missing.end(), plug) != g_missing.end(); }

// The part of r inside V's rows, or an empty rectangle.
gfx::Rect rows_inside(const gfx::Rect& r, const gfx::Rect& V) {
  // With V covering rows 100 to 300, an r from 280 to 320 gives 280 to 300, height 20. An r that
  // starts at 320 gives 300 - 320 = -20, which becomes 0, and the callers then add no hit area.
  const float top = std::max(V.y, r.y);
  const float bottom = std::min(V.y + V.h, r.y + r.h);
  return {r.x, top, r.w, std::max(0.f, bottom - top)};
}

}  // namespace

// Painting never probes: draw_perm() shows what the last call here stored.
void refresh_missing() { g_missing = probe_missing(); }
const std::vector<std::string>& missing() { return g_missing; }
// With nothing missing, command_for() gets an empty list and names both plugs.
std::string command() { return command_for(g_missing, snap_name()); }
bool copied() { return g_copied; }

void open_perm() {
  blur_field();
  refresh_missing();
  g_scroll = 0;
  g_copied = false;
  open_overlay(Overlay::perm);
}

bool wheel(float dy) {
  if (ctx.ov != Overlay::perm) return false;
  // Not clamped here, because the body's height is worked out only in draw_perm(), which limits
  // the offset in the next paint. From g_scroll 100, dy = 1 gives 60.
  g_scroll -= kWheelStep * dy;
  ctx.dirty = true;
  return true;
}

void draw_perm() {
  const theme::Palette& pal = theme::palette();
  shade();
  const float dw = std::min(ctx.W - 40, 720.f);
  const float cw = dw - 44;
  const std::string intro = T("perm.intro");
  const std::string what = T("perm.what");
  const std::string steps = T("perm.steps");
  const std::string other = T("perm.other");
  // All texts are measured before anything is placed, since the dialog's height and the scroll
  // range need the total. The widths must match those used for painting below, or the sum would be
  // wrong.
  const float hi = gfx::wrapped_height(intro, theme::font::dialog, cw);
  const float hw = gfx::wrapped_height(what, theme::font::body, cw);
  const float hs = gfx::wrapped_height(steps, theme::font::body, cw);
  const float ho = gfx::wrapped_height(other, theme::font::body, cw);
  const std::string cmd = command();
  g_shown = cmd;
  const float hc = gfx::wrapped_height(cmd, theme::font::body, cw - 120);
  const float bh = std::max(40.f, hc + 20);
  // 154 is the fixed part: 6 above the intro, 10 and 14 after the first two texts, two plug rows
  // of 26, then gaps of 14, 12, 14 and 4, together 126; the other 28 hold the link row and the
  // space under it.
  const float C = hi + hw + hs + bh + ho + 154;

  const gfx::Rect D = dialog_rect(dw, std::min(52 + C + 66, ctx.H - 30));
  dialog_frame(D, T("perm.title"), true);
  const gfx::Rect V{D.x + 2, D.y + 52, D.w - 4, D.h - 118};
  // The inner max keeps the upper bound from dropping below 0, as std::clamp needs a low bound no
  // greater than the high one. A body that fits gets offset 0.
  g_scroll = std::clamp(g_scroll, 0.f, std::max(0.f, C - V.h));
  gfx::push_clip(V);
  const float x0 = D.x + 22;
  float y = V.y + 6 - g_scroll;

  y += wrapped({x0, y, cw, hi + 2}, intro, theme::font::dialog, pal.text, gfx::left) + 10;
  y += wrapped({x0, y, cw, hw + 2}, what, theme::font::body, pal.text_dim, gfx::left) + 14;
  for (int i = 0; i < 2; ++i) {
    const bool gone = is_missing(kPlugs[i]);
    if (gone)
      icon(Icon::cross, x0, y + 1, 16, pal.error);
    else
      icon(Icon::check, x0, y + 1, 16, keep_color());
    label({x0 + 24, y, 170, 20}, kPlugs[i], theme::font::body, pal.text_strong, gfx::left, true);
    label_el({x0 + 200, y, cw - 200, 20}, T(kPlugText[i]), theme::font::body, gone ? pal.text : pal.text_dim,
             gfx::at_end, gfx::left, false);
    y += 26;
  }
  y += 14;
  y += wrapped({x0, y, cw, hs + 2}, steps, theme::font::body, pal.text, gfx::left) + 12;

  const gfx::Rect B{x0, y, cw, bh};
  const bool field_hot = hovered(ids::kPermField);
  gfx::fill_round_rect(B, 8, pal.console);
  gfx::stroke_round_rect(B, 8, field_hot ? accent() : pal.border, 1);
  wrapped({B.x + 12, B.y + (bh - hc) / 2, cw - 120, hc + 2}, cmd, theme::font::body, pal.console_text, gfx::left);
  label({B.x + B.w - 108, B.y, 96, bh}, T(g_copied ? "perm.copied" : "perm.copy"), theme::font::body,
        g_copied ? keep_color() : pal.console_hint, gfx::right, true);
  // The drawing clip does not cut this area, so it is cut to V's rows by hand; otherwise a
  // scrolled block would take clicks over the title or the buttons.
  if (const gfx::Rect hit = rows_inside(B, V); hit.h > 0) add_hit(hit, ids::kPermField, copy, ui::Cursor::hand);
  y += bh + 14;

  y += wrapped({x0, y, cw, ho + 2}, other, theme::font::body, pal.text_dim, gfx::left) + 4;
  const float lw = gfx::text_width(maker::kWebPage, theme::font::body, false);
  const bool web_hot = hovered(ids::kPermWeb);
  label({x0, y - 1, lw + 4, 22}, maker::kWebPage, theme::font::body, web_hot ? pal.text_strong : accent(), gfx::left, false);
  gfx::line(x0, y + 19, x0 + lw, y + 19, theme::with_alpha(accent(), web_hot ? 0.9f : 0.45f), 1);
  if (const gfx::Rect hit = rows_inside({x0, y, lw, 20}, V); hit.h > 0)
    add_hit(hit, ids::kPermWeb, [] { platform::open_uri(maker::kWebPage); }, ui::Cursor::hand);
  gfx::pop_clip();

  std::vector<ui::Fill> fills;
  scrollbar(V, C, g_scroll, &fills, [](float v) {
    g_scroll = v;
    ctx.dirty = true;
  });
  for (const ui::Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);
  // Drawn only when the body overflows, to part the cut-off text from the buttons.
  if (C > V.h) gfx::line(D.x + 1, V.y + V.h, D.x + D.w - 1, V.y + V.h, pal.border, 1);

  const float by = D.y + D.h - 52;
  const std::string copy_label = T("perm.copy");
  const float cpw = button_width(copy_label, false, theme::font::dialog);
  button({x0, by, cpw, 36}, ids::kPermCopy, copy_label, copy, Style::strong, true, -1, theme::font::dialog);
  const std::string again = T("perm.recheck");
  button({x0 + cpw + 8, by, button_width(again, false, theme::font::dialog), 36}, ids::kPermRecheck, again, recheck,
         Style::normal, true, -1, theme::font::dialog);
  const std::string close = T("btn.close");
  const float clw = button_width(close, false, theme::font::dialog);
  button({D.x + D.w - 22 - clw, by, clw, 36}, ids::kPermSkip, close, close_overlay, Style::normal, true, -1,
         theme::font::dialog);
}

}  // namespace ui::core::notice
