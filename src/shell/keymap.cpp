#include "shell/keymap.h"

namespace shell {
namespace {

struct KeyRow {
  SDL_Keycode sdl;
  int code;
};

constexpr KeyRow kKeys[] = {
    {SDLK_SPACE, 32},      {SDLK_PLUS, 43},       {SDLK_MINUS, 45},     {SDLK_EQUALS, 61},
    {SDLK_KP_MINUS, 45},   {SDLK_KP_PLUS, 43},    {SDLK_ESCAPE, 256},   {SDLK_RETURN, 257},
    {SDLK_KP_ENTER, 257},  {SDLK_BACKSPACE, 258}, {SDLK_DELETE, 259},   {SDLK_TAB, 260},
    {SDLK_HOME, 261},      {SDLK_END, 262},       {SDLK_LEFT, 263},     {SDLK_RIGHT, 264},
    {SDLK_UP, 265},        {SDLK_DOWN, 266},      {SDLK_PAGEUP, 267},   {SDLK_PAGEDOWN, 268},
    {SDLK_F1, 269},
};

}  // namespace

int map_key(SDL_Keycode key) {
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return static_cast<int>(key);
  for (const KeyRow& row : kKeys)
    if (row.sdl == key) return row.code;
  return 0;
}

int map_mods(Uint16 mods) {
  int bits = 0;
  if (mods & KMOD_CTRL) bits |= 1;
  if (mods & KMOD_SHIFT) bits |= 2;
  if (mods & KMOD_LALT) bits |= 4;
  return bits;
}

}  // namespace shell
