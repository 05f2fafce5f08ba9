// Input dispatch as far as the frame takes it itself: clicks on registered
// regions, hover, the cursor and the quit and cancel keys. The screens'
// handlers join when the screens land.
#include "ops/plan.h"
#include "search/job.h"
#include "ui/core/hit.h"
#include "ui/frame/ui.h"

namespace ui {
namespace {

constexpr int kCtrl = 1;
constexpr int kEscape = 256;

}  // namespace

bool on_mouse_down(float x, float y, int button, int, int) {
  core::g_mx = x;
  core::g_my = y;
  if (button != 1) return false;
  const core::Hit* hit = core::hit_at(x, y);
  if (!hit || !hit->fn) return hit != nullptr;
  // The callback may repaint and so free the region it lives in.
  const auto fn = hit->fn;
  fn();
  settings_changed();
  core::g_dirty = true;
  return true;
}

void on_mouse_move(float x, float y, int) {
  core::g_mx = x;
  core::g_my = y;
  core::set_hover_from_mouse();
}

void on_mouse_up(float, float, int) {}

void on_mouse_leave() {
  core::g_mx = -1;
  core::g_my = -1;
  core::set_hover_from_mouse();
}

void on_wheel(float, float, float, float, int) {}

bool on_key(int key, int mods) {
  if (key == 'q' && (mods & kCtrl)) return request_quit();
  if (key == kEscape && !core::overlay_active()) {
    if (scan::running()) scan::cancel();
    if (ops::running()) ops::cancel();
    return true;
  }
  return false;
}

void on_text(const std::string&) {}

Cursor cursor_at(float x, float y) {
  const core::Hit* hit = core::hit_at(x, y);
  return hit && hit->fn ? hit->cursor : Cursor::arrow;
}

}  // namespace ui
