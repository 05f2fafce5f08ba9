// Input dispatch as far as the frame takes it itself: scrollbars, clicks on
// registered regions, the text field, overlays, hover, the cursor and the
// quit and cancel keys. The screens' handlers join when the screens land.
#include "ops/plan.h"
#include "search/job.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/keys.h"
#include "ui/core/scroll.h"
#include "ui/frame/ui.h"

namespace ui {

bool on_mouse_down(float x, float y, int button, int, int) {
  core::g_mx = x;
  core::g_my = y;
  if (button == 1 && core::vbar_press(x, y)) {
    core::g_dirty = true;
    return true;
  }
  const core::Hit* hit = core::hit_at(x, y);
  if (hit && button == 1) {
    if (hit->cursor != Cursor::ibeam) core::blur_field();
    if (hit->fn) {
      // The callback may repaint and so free the region it lives in.
      const auto fn = hit->fn;
      fn();
      settings_changed();
    }
    core::g_dirty = true;
    return true;
  }
  if (hit) return true;  // a right or middle press on a region
  if (core::overlay_active()) {
    // Modal: a press beside the overlay reaches nothing below it.
    if (core::g_ov == core::Overlay::popup) core::close_overlay();
    return true;
  }
  return false;
}

void on_mouse_move(float x, float y, int) {
  core::g_mx = x;
  core::g_my = y;
  if (core::vbar_drag(y)) return;
  core::set_hover_from_mouse();
}

void on_mouse_up(float, float, int) { core::vbar_release(); }

void on_mouse_leave() {
  core::g_mx = -1;
  core::g_my = -1;
  core::set_hover_from_mouse();
}

void on_wheel(float, float, float, float dy, int) {
  if (core::popup_wheel(dy) || core::problems_wheel(dy)) return;
}

bool on_key(int key, int mods) {
  if (core::field_key(key, mods)) return true;
  if (key == key_q && (mods & mod_ctrl)) return request_quit();
  if (key == key_escape) {
    if (core::overlay_active()) {
      core::close_overlay();
    } else {
      if (scan::running()) scan::cancel();
      if (ops::running()) ops::cancel();
    }
    return true;
  }
  if (core::overlay_active()) {
    if (key == key_enter && (core::g_ov == core::Overlay::message || core::g_ov == core::Overlay::problems))
      core::close_overlay();
    return true;  // modal: no key reaches the screen below
  }
  return false;
}

void on_text(const std::string& text) { core::field_text(text); }

Cursor cursor_at(float x, float y) {
  const core::Hit* hit = core::hit_at(x, y);
  return hit && hit->fn ? hit->cursor : Cursor::arrow;
}

}  // namespace ui
