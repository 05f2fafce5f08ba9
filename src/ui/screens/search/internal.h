// What the search panel's units share: the current mode's block of the
// settings, the edit rule, the cached compile of the condition list, and the
// cards, chips and saved-search steps the panel paints and runs. Not for
// other screens; tests use it to reach the steps directly.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "search/criteria.h"
#include "store/settings_record.h"
#include "ui/core/mode.h"

namespace ui::core::search {

// The mode whose block the panel edits: rename, find, or duplicates for every
// other mode.
Mode panel_mode();

// The fields every mode block has, bound to the block of panel_mode() at the
// moment block() is called.
struct Block {
  std::vector<std::string>& roots;
  std::vector<criteria::Cond>& conds;
  bool& any;
  std::string& skip;
  bool& hidden;
  int32_t& hits;
  std::string& active;  // name of the saved search last applied or saved
};
Block block();

// Roots and conditions a block may hold: what the settings file keeps.
inline constexpr size_t kMaxEntries = settings::kMaxRoots;

// The edit rule that ends every change: the debounced save, a repaint and
// the setup_changed of the screen beside the panel (the rename preview).
void edited();
// Before a change that moves or destroys strings bound to text fields (a
// condition removed or added, a setup replaced): blurs the field and forgets
// the registrations, so none points at a moved string.
void release_bound_text();

// The folder dialog's answer: appended to the roots of the mode current now
// unless the same bytes are there or the list is full; the edit rule runs
// either way.
void add_root(const std::string& path);

// The compile of the current block's condition list, redone only when the
// list (or the flag) differs from the last compile.
struct Check {
  bool ok = true;
  int32_t bad = -1;  // index of the failing condition; -1 none
  std::string err;   // its "re.err." key
};
const Check& check();
// Compiles made by check() since start (the cache's effect, for tests).
uint64_t compile_count();

// Job whose search is being edited; 0 none.
inline int64_t g_edit_job = 0;

// ---- condition cards ----

// Paints card i of conds() at (x, y), width w; returns its height.
float cond_card(float x, float y, float w, size_t i, int bad_index, const std::string& err);
// The eight field names in field order.
std::vector<std::string> field_names();
// The first enabled condition with field ext and the preset's exact text;
// -1 none. *negated (when given) gets its negate flag.
int preset_find(criteria::Preset p, bool* negated);
// The note on two opposite conditions, the add button and the empty-list
// hint below the cards; returns the running top below them.
float after_cards(float x, float y, float w);
// The chip row from row; returns the running top below it.
float preset_chips(float x0, float w, float row);
// The values a condition gets for field f (also when f is chosen again).
void reset_for_field(criteria::Cond& c, int32_t f);

// ---- saved searches ----

SavedSearch capture(const std::string& name);
void apply(const SavedSearch& s);
// Stores the current setup under name (spaces at both ends removed, cut to
// settings::kMaxName bytes at a character boundary); an empty name saves
// nothing.
void save_as(const std::string& name);
// Indices into Settings::saved of the current mode's searches, in order.
std::vector<size_t> saved_of_mode();
// The position among saved_of_mode() of the last search named as the
// block's active name; -1 none.
int active_saved();
// The current setup no longer matches the active saved search (false when
// there is none).
bool setup_differs();

}  // namespace ui::core::search
