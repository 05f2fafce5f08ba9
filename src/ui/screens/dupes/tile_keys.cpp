/*
 * Builds the strings that identify cached row tiles. tile_keys() takes one snapshot of the
 * screen's result ids, language, column widths and largest waste, and the row methods join parts
 * of it with the row's own index and flags. When one of the joined values changes, the key differs
 * and an old tile no longer matches.
 */
#include "ui/screens/dupes/tile_keys.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

namespace {

std::string bit(bool b) { return b ? "1" : "0"; }

// A stored width above 0 wins unclamped; otherwise the automatic one is held between 80 and max.
// Fractions are dropped: stored 0 with automatic 200.7 gives 200.
int width_of(float stored, float automatic, float max) {
  return static_cast<int>(stored > 0 ? stored : std::clamp(automatic, 80.0f, max));
}

}  // namespace

TileKeys tile_keys() {
  const Screen& g = g_screen;
  TileKeys k;
  k.res = std::to_string(g.res_id);
  k.hits = std::to_string(g.hits_id);
  k.lang = i18n::effective_language();
  k.widths = std::to_string(width_of(S->dup_col_a, g.wname, 900)) + "," +
             std::to_string(width_of(S->dup_col_b, g.wdir, 2000));
  k.max_wasted = std::to_string(g.max_wasted);
  return k;
}

std::string TileKeys::group(uint32_t g, int state, bool folded, uint32_t keeper) const {
  return "g|" + res + "|" + std::to_string(g) + "|" + std::to_string(state) + "|" + bit(folded) + "|" +
         std::to_string(keeper) + "|" + max_wasted + "|" + lang;
}

std::string TileKeys::file(uint32_t item, bool keeper, bool marked) const {
  // The two flags need no separator because bit() yields exactly one digit.
  return "f|" + res + "|" + std::to_string(item) + "|" + bit(keeper) + bit(marked) + "|" + lang + "|" + widths;
}

std::string TileKeys::empty(uint32_t item, bool marked) const {
  return "e|" + res + "|" + std::to_string(item) + "|" + bit(marked) + "|" + widths;
}

std::string TileKeys::match(uint32_t item) const {
  return "h|" + hits + "|" + std::to_string(item) + "|" + lang + "|" + widths;
}

}  // namespace ui::core::dupesui
