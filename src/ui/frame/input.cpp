// Input dispatch: which of the scrollbars, the regions of the last paint,
// the open overlay, the global keys, the search panel and the mode's screen
// gets each press, move, release, wheel step, key and typed text, and which
// cursor a point shows.
#include <algorithm>

#include "ops/plan.h"
#include "search/job.h"
#include "store/settings.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/keys.h"
#include "ui/core/scroll.h"
#include "ui/core/toast.h"
#include "ui/screens/help/help.h"
#include "ui/screens/notice/notice.h"
#include "ui/screens/screen_table.h"
#include "ui/frame/ui.h"
#include "ui/screens/search/search.h"

namespace ui {
namespace {

const ScreenRow& current() { return current_row(); }

bool list_overlay_open() {
  return core::ctx.ov == core::Overlay::languages || core::ctx.ov == core::Overlay::licenses ||
         core::ctx.ov == core::Overlay::journal;
}

}  // namespace

bool on_mouse_down(float x, float y, int button, int, int clicks) {
  core::ctx.mx = x;
  core::ctx.my = y;
  const core::Hit* hit = nullptr;
  if (button == button_left) {
    if (core::vbar_press(x, y)) {
      core::ctx.dirty = true;
      return true;
    }
    hit = core::hit_at(x, y);
    if (hit) {
      if (hit->cursor != Cursor::ibeam) core::blur_field();
      if (hit->fn) {
        // The callback may repaint and so free the region it lives in.
        const auto fn = hit->fn;
        fn();
        settings_changed();
      }
      core::ctx.dirty = true;
      return true;
    }
    if (core::overlay_active()) {
      // Modal: a press beside the overlay reaches nothing below it.
      if (core::ctx.ov == core::Overlay::popup) core::close_overlay();
      return true;
    }
  } else {
    hit = core::hit_at(x, y);
    if (core::overlay_active()) return true;
    if (hit && button == button_right) return true;
  }
  core::blur_field();
  const ScreenRow& screen = current();
  if (!screen.mouse_down || !screen.mouse_down(x, y, button, clicks)) return false;
  settings_changed();
  return true;
}

void on_mouse_move(float x, float y, int) {
  core::ctx.mx = x;
  core::ctx.my = y;
  if (core::vbar_drag(y)) {
    core::ctx.dirty = true;
    return;
  }
  const ScreenRow& screen = current();
  if (screen.mouse_move && screen.mouse_move(x, y)) return;
  core::set_hover_from_mouse();
}

void on_mouse_up(float, float, int) {
  core::vbar_release();
  if (const ScreenRow& screen = current(); screen.mouse_up) screen.mouse_up();
}

void on_mouse_leave() {
  core::ctx.mx = -1;
  core::ctx.my = -1;
  core::set_hover_from_mouse();
}

void on_wheel(float x, float y, float dx, float dy, int mods) {
  if ((mods & mod_shift) && dx == 0) {
    dx = -dy;  // a vertical wheel scrolls sideways
    dy = 0;
  }
  if (core::popup_wheel(dy) || core::problems_wheel(dy) || core::search::saved_wheel(dy) || core::help::wheel(dy) ||
      core::notice::wheel(dy))
    return;
  if (list_overlay_open()) {
    core::ctx.list_scroll -= dy * 40;  // the overlay's paint clamps it
    core::ctx.dirty = true;
    return;
  }
  if (core::overlay_active()) return;
  const ScreenRow& screen = current();
  if (screen.with_panel && dy != 0 && screens().panel.wheel(x, y, dy)) return;
  if (screen.wheel) screen.wheel(x, y, dx, dy);
}

bool on_key(int key, int mods) {
  // A focused field takes every key, Escape, Enter and Tab drop its focus.
  if (core::text_focused() && core::field_key(key, mods)) return true;
  const bool ctrl = (mods & mod_ctrl) != 0;
  if (key == key_q && ctrl) return request_quit();
  if (key == key_f1) {
    screens().help.open(core::help::topic_for_mode());
    return true;
  }
  if (key == key_escape) {
    if (core::overlay_active())
      core::close_overlay();
    else if (scan::running())
      scan::cancel();
    else if (ops::running())
      ops::cancel();
    core::ctx.dirty = true;
    return true;
  }
  if (core::overlay_active()) {
    if (key == key_enter && (core::ctx.ov == core::Overlay::message || core::ctx.ov == core::Overlay::problems))
      core::close_overlay();
    return true;  // modal: no key reaches the screen below
  }
  if (key == key_tab && ctrl) {
    // The tabs in display order: search, duplicates, rename, regex, jobs.
    static constexpr int next[] = {1, 4, 3, 0, 2};
    core::S->mode = next[std::clamp(core::S->mode, 0, 4)];
    settings_changed();
    core::ctx.dirty = true;
    return true;
  }
  const ScreenRow& screen = current();
  return screen.key && screen.key(key, mods);
}

void on_text(const std::string& text) {
  if (core::text_focused()) core::field_text(text);
}

Cursor cursor_at(float x, float y) {
  if (!core::overlay_active()) {
    const ScreenRow& screen = current();
    if (screen.over_divider && screen.over_divider(x, y)) return Cursor::size_we;
  }
  const core::Hit* hit = core::hit_at(x, y);
  return hit && hit->fn ? hit->cursor : Cursor::arrow;
}

}  // namespace ui
