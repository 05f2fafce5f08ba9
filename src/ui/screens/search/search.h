// The search panel: the left-hand column of the duplicates (mode 0), rename
// (mode 1) and find (mode 3) screens. It edits the search setup of the
// current mode's block of the Settings record in place (roots, conditions,
// options, hit limit), offers the start buttons at its foot, and keeps the
// saved searches and the saved-searches dialog (Overlay::saved).
// UI thread only; every call reads ui::core::S, which must be bound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "search/criteria.h"
#include "store/settings_record.h"

namespace ui::core::search {

// Paints the panel into the current layer and registers its regions.
void draw(const gfx::Rect& panel);
// A wheel step over the scrolled part of the last painting; false (nothing
// changed) anywhere else, the buttons at the foot included.
bool wheel(float x, float y, float dy);

// The root and condition lists of the current mode's block. The references
// stay valid while the record lives; the mode decides which list they are.
std::vector<std::string>& roots();
std::vector<criteria::Cond>& conds();
// Whether conds() compiles with the block's one-is-enough flag; on false
// *err gets the "re.err." key (when err is given). Compiles only after the
// list changed.
bool valid(std::string* err);

// Once at start-up: drops every root that is no folder from the three root
// lists and gives an empty list the home folder (when one is known).
void ensure_default_root();

// ---- saved searches ----

// Opens the saved-searches dialog with the block's active name proposed.
void open_saved();
// Paints Overlay::saved; call only while it is open.
void draw_saved();
// A wheel step while Overlay::saved is open; false otherwise.
bool saved_wheel(float dy);
// The setup of mode's block under name (created now); the current mode is
// unchanged afterwards.
SavedSearch capture_for(int mode, const std::string& name);
// Writes s into the block of s.mode; the current mode is unchanged.
void apply_saved(const SavedSearch& s);
// Loads the job's search into the panel of its mode for editing; an unknown
// id does nothing.
void edit_job(int64_t id);

}  // namespace ui::core::search
