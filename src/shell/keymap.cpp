/*
 * Translates keys by range check and table search, and modifiers by bit tests; nothing is kept
 * between calls.
 */
#include "shell/keymap.h"

#include "ui/core/keys.h"

namespace shell {
namespace {

struct KeyRow {
  SDL_Keycode sdl;
  int code;
};

// Keypad plus, minus and Enter share the codes of their main-key twins, so callers cannot tell
// them apart.
constexpr KeyRow kKeys[] = {
    {SDLK_SPACE, ui::key_space},         {SDLK_PLUS, ui::key_plus},          {SDLK_MINUS, ui::key_minus},
    {SDLK_EQUALS, ui::key_equals},       {SDLK_KP_MINUS, ui::key_minus},     {SDLK_KP_PLUS, ui::key_plus},
    {SDLK_ESCAPE, ui::key_escape},       {SDLK_RETURN, ui::key_enter},       {SDLK_KP_ENTER, ui::key_enter},
    {SDLK_BACKSPACE, ui::key_backspace}, {SDLK_DELETE, ui::key_delete},      {SDLK_TAB, ui::key_tab},
    {SDLK_HOME, ui::key_home},           {SDLK_END, ui::key_end},            {SDLK_LEFT, ui::key_left},
    {SDLK_RIGHT, ui::key_right},         {SDLK_UP, ui::key_up},              {SDLK_DOWN, ui::key_down},
    {SDLK_PAGEUP, ui::key_page_up},      {SDLK_PAGEDOWN, ui::key_page_down}, {SDLK_F1, ui::key_f1},
};
}  // namespace

int map_key(SDL_Keycode key) {
  // SDL's keycodes here are ASCII, with letters in lower case even under Shift, so they pass
  // through unchanged.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return static_cast<int>(key);
  for (const KeyRow& row : kKeys)
    if (row.sdl == key) return row.code;
  return 0;
}

// Bits combine: left Ctrl with right Shift gives 1 | 2 = 3.
int map_mods(Uint16 mods) {
  int bits = 0;
  if (mods & KMOD_CTRL) bits |= ui::mod_ctrl;
  if (mods & KMOD_SHIFT) bits |= ui::mod_shift;
  if (mods & KMOD_LALT) bits |= ui::mod_alt;
  return bits;
}

}  // namespace shell
