// SDL keys and modifiers in the interface's terms: ui::Key codes (ASCII for
// letters, digits and a few signs; 256 and up for editing and movement keys)
// and the modifier bits 1 Ctrl, 2 Shift, 4 left Alt.
#pragma once

#include <SDL_keycode.h>

namespace shell {

// The ui::Key code of an SDL key, or 0 for a key the interface does not take
// (its typed text still arrives as text input).
int map_key(SDL_Keycode key);

// Either Ctrl -> 1, either Shift -> 2, left Alt -> 4; right Alt is not
// reported.
int map_mods(Uint16 mods);

}  // namespace shell
