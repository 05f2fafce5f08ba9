// Where two frames' live views differ, in device pixels: the pixels a record
// can touch when drawn, and the areas a frame must compose again so that the
// target ends up as if it had been composed whole. Pure functions; any thread.
#pragma once

#include <SDL.h>

#include <vector>

#include "ui/core/live_view.h"

namespace shell {

// Most areas a frame is composed in; more are joined into one.
inline constexpr size_t kMaxDamageRects = 4;

// True when both views draw the same pixels from the same cache: every record
// equal field by field, tiles by key and rectangle (the key stands for the
// painting).
bool same_view(const ui::LiveView& a, const ui::LiveView& b);

// Every device pixel the record may touch at scale k, with a margin for
// rounding and rotation; empty (w 0) for a record that draws nothing.
SDL_Rect bounds(const ui::Fill& f, double k);
SDL_Rect bounds(const ui::Tile& t, double k);
SDL_Rect bounds(const ui::Sprite& s, double k);
SDL_Rect bounds(const ui::TextRun& r, double k);

// The areas of the pw x ph target to compose again when before was shown and
// after comes next: the bounds, old and new, of each record added, removed or
// changed (a changed clipped group counts as its old and new clip), joined
// where they overlap, at most kMaxDamageRects, clamped to the target. Empty
// when same_view holds.
std::vector<SDL_Rect> view_damage(const ui::LiveView& before, const ui::LiveView& after, double k, int pw, int ph);

}  // namespace shell
