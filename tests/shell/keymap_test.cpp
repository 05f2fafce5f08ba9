/*
 * Pins the numbers that SDL key codes and modifier masks are translated to, one table row per key
 * or mask.
 */
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "shell/keymap.h"

namespace {

// Mapped printable keys give their character code, the other mapped keys 256 to 269, and 0 means
// unmapped. Keypad plus, minus and Enter share the code of their main-block twin, so both Enter
// keys give 257.
TEST(KeyMap, KeysTheInterfaceTakes) {
  struct Case {
    SDL_Keycode key;
    int code;
  } cases[] = {
      {SDLK_a, 'a'},           {SDLK_z, 'z'},           {SDLK_0, '0'},           {SDLK_9, '9'},
      {SDLK_SPACE, 32},        {SDLK_PLUS, 43},         {SDLK_MINUS, 45},        {SDLK_EQUALS, 61},
      {SDLK_KP_MINUS, 45},     {SDLK_KP_PLUS, 43},      {SDLK_ESCAPE, 256},      {SDLK_RETURN, 257},
      {SDLK_KP_ENTER, 257},    {SDLK_BACKSPACE, 258},   {SDLK_DELETE, 259},      {SDLK_TAB, 260},
      {SDLK_HOME, 261},        {SDLK_END, 262},         {SDLK_LEFT, 263},        {SDLK_RIGHT, 264},
      {SDLK_UP, 265},          {SDLK_DOWN, 266},        {SDLK_PAGEUP, 267},      {SDLK_PAGEDOWN, 268},
      {SDLK_F1, 269},
      // Unmapped: they reach nothing (their typed text still arrives).
      {SDLK_F2, 0},            {SDLK_PERIOD, 0},        {SDLK_COMMA, 0},         {SDLK_SLASH, 0},
      {SDLK_LSHIFT, 0},        {SDLK_KP_5, 0},          {SDLK_INSERT, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::map_key(c.key), c.code) << SDL_GetKeyName(c.key);
}

// Ctrl counts 1, Shift 2 and left Alt 4, so one of each adds up to 7. Right Alt, which is AltGr on
// many layouts, gives 0, as do Num Lock and Caps Lock.
TEST(KeyMap, ModifierBits) {
  struct Case {
    Uint16 mods;
    int bits;
  } cases[] = {
      {KMOD_NONE, 0},  {KMOD_LCTRL, 1},  {KMOD_RCTRL, 1}, {KMOD_LSHIFT, 2},
      {KMOD_RSHIFT, 2}, {KMOD_LALT, 4},  {KMOD_RALT, 0},  {KMOD_LCTRL | KMOD_RSHIFT | KMOD_LALT, 7},
      {KMOD_NUM | KMOD_CAPS, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::map_mods(c.mods), c.bits) << c.mods;
}

}  // namespace
