#include "ui/frame/screen_table.h"

#include <algorithm>

#include "ui/frame/screens.h"

namespace ui {
namespace {

namespace c = ui::core;

ScreenTable make_table() {
  ScreenTable t;
  t.mode[0] = {true,           c::dupesui::draw_base, c::dupesui::mouse_down, c::dupesui::mouse_move,
               c::dupesui::mouse_up, nullptr, c::dupesui::key,               c::dupesui::over_divider};
  // The duplicates list tells whether it took the step; the frame does not ask.
  t.mode[0].wheel = [](float x, float y, float dx, float dy) { c::dupesui::wheel(x, y, dx, dy); };
  t.mode[1] = {true,           c::renameui::draw_base, c::renameui::mouse_down, c::renameui::mouse_move,
               c::renameui::mouse_up, c::renameui::wheel, c::renameui::key,       c::renameui::over_divider};
  t.mode[3] = {true,           c::findui::draw_base, c::findui::mouse_down, c::findui::mouse_move,
               c::findui::mouse_up, c::findui::wheel, c::findui::key,       c::findui::over_divider};
  // Jobs and the regex tester take only the wheel; their release still ends
  // a drag the duplicates list may have begun.
  t.mode[2].draw_base = c::jobsui::draw_base;
  t.mode[2].mouse_up = c::dupesui::mouse_up;
  t.mode[2].wheel = [](float x, float y, float, float dy) { c::jobsui::wheel(x, y, dy); };
  t.mode[4].draw_base = c::regexui::draw_base;
  t.mode[4].mouse_up = c::dupesui::mouse_up;
  t.mode[4].wheel = [](float x, float y, float, float dy) { c::regexui::wheel(x, y, dy); };
  t.panel_draw = c::search::draw;
  t.panel_wheel = c::search::wheel;
  t.open_help = c::help::open;
  return t;
}

}  // namespace

ScreenTable& screens() {
  static ScreenTable table = make_table();
  return table;
}

const ScreenCalls& screen_of(int mode) { return screens().mode[std::clamp(mode, 0, 4)]; }

}  // namespace ui
