// Key codes and modifier bits as the window shell hands them to the
// interface (ui::on_key) and the toolkit reads them (text fields).
#pragma once

namespace ui {

// Letters and digits use the ASCII code of the unshifted character.
enum Key : int {
  key_space = 32,
  key_plus = 43,
  key_minus = 45,
  key_equals = 61,
  key_a = 97,
  key_c = 99,
  key_q = 113,
  key_v = 118,
  key_x = 120,
  key_escape = 256,
  key_enter = 257,
  key_backspace = 258,
  key_delete = 259,
  key_tab = 260,
  key_home = 261,
  key_end = 262,
  key_left = 263,
  key_right = 264,
  key_up = 265,
  key_down = 266,
  key_page_up = 267,
  key_page_down = 268,
  key_f1 = 269,
};

// Mouse buttons as the window shell hands them to ui::on_mouse_down.
enum Button : int {
  button_left = 1,
  button_middle = 2,
  button_right = 3,
};

// Modifier bits; right Alt is not reported.
enum Mod : int {
  mod_ctrl = 1,
  mod_shift = 2,
  mod_alt = 4,
};

}  // namespace ui
