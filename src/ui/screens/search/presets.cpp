// The chip row of "What to look for?": all files, the five file-type
// presets and, in modes 1 and 3, folders only. The chips only add and remove
// ordinary conditions.
#include <algorithm>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/search/ids.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace ui::core::search {
namespace {

using criteria::Cond;
using i18n::T;

// Shows the condition list as a row of quick chips and edits it on a click. The chips keep no
// state: preset_chips() works out their look from conds() at each painting through preset_find()
// and folders_find(), so editing a condition card by hand changes the chips too. A click releases
// the bound text fields, adds or erases conditions and ends in edited().
constexpr Icon kIcons[5] = {Icon::image, Icon::video, Icon::audio, Icon::document, Icon::archive};

// p must be 0 to 4. The texts are copied once, at the first call, so comparing conditions does not
// build the presets again.
const std::string& preset_text(int p) {
  static const std::string texts[5] = {criteria::preset(0).text, criteria::preset(1).text, criteria::preset(2).text,
                                       criteria::preset(3).text, criteria::preset(4).text};
  return texts[p];
}

// Field ext with one of the five preset texts, whatever its flags.
bool is_preset_cond(const Cond& c) {
  if (c.field != criteria::Field::ext) return false;
  for (int p = 0; p < 5; ++p)
    if (c.text == preset_text(p)) return true;
  return false;
}

// A negated condition excludes folders, so it must not light the chip. Whether the condition is
// enabled is left to folders_find().
bool is_folders_cond(const Cond& c) {
  return !c.negate && c.field == criteria::Field::kind && c.op == criteria::Op::isdir;
}

// Position of the first enabled folders condition, or -1. A disabled one is passed over, so it
// does not light the chip.
int folders_find() {
  const std::vector<Cond>& list = conds();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].enabled && is_folders_cond(list[i])) return static_cast<int>(i);
  return -1;
}

// An enabled condition with this preset's text is removed, even a negated one; otherwise the
// preset is appended. When the list is full nothing is added.
void toggle_preset(int p) {
  // Must come before the list changes: a text field may be bound to a condition's text, and
  // erasing or appending can move or free it.
  release_bound_text();
  std::vector<Cond>& list = conds();
  const int k = preset_find(static_cast<criteria::Preset>(p), nullptr);
  if (k >= 0) {
    list.erase(list.begin() + k);
  } else if (list.size() < kMaxEntries) {
    list.push_back(criteria::preset(p));
    // Several file types together mean any of them may match.
    const auto plain_presets = std::count_if(list.begin(), list.end(),
                                             [](const Cond& c) { return is_preset_cond(c) && !c.negate; });
    const bool only_presets =
        std::all_of(list.begin(), list.end(), [](const Cond& c) { return is_preset_cond(c) && !c.negate; });
    // Images plus videos under "all" would ask a file to be both, so the block switches to "any".
    // With a condition of another kind in the list the flag stays as it is, since "any" would
    // loosen that condition too.
    if (plain_presets > 1 && only_presets) block().any = true;
  }
  edited();
}

// Removes presets whether enabled, disabled or negated, and the plain folders condition. A negated
// folders condition and conditions on other fields stay.
void all_files() {
  release_bound_text();
  std::erase_if(conds(), [](const Cond& c) { return is_preset_cond(c) || (c.field == criteria::Field::kind &&
                                                                         c.op == criteria::Op::isdir && !c.negate); });
  edited();
}

// Works as a switch like toggle_preset(), but leaves the any flag alone.
void folders_only() {
  release_bound_text();
  std::vector<Cond>& list = conds();
  if (const int k = folders_find(); k >= 0) {
    list.erase(list.begin() + k);
  } else if (list.size() < kMaxEntries) {
    // The flags keep the defaults of Cond; folders_find() must recognise the result for the next
    // click to remove it.
    Cond c;
    c.field = criteria::Field::kind;
    c.op = criteria::Op::isdir;
    list.push_back(c);
  }
  edited();
}

// A chip whose click would add a condition to a full list: drawn faded, and
// its clicks are swallowed.
void chip_at_limit(const gfx::Rect& r, const std::string& id, const std::string& text, bool on, void (*fn)(),
                   int icon_id, bool warn, bool adds) {
  chip(r, id, text, on, fn, icon_id, warn);
  // A chip that would remove its condition stays clickable on a full list, as that is how room is
  // made.
  if (adds && conds().size() >= kMaxEntries) {
    gfx::fill_round_rect(r, 3, theme::with_alpha(theme::palette().surface, 0.55f));
    // Registered after the chip so that it lies above it. The qualified name is needed because
    // block() alone means the settings block in this namespace.
    ui::core::block(r);
  }
}

}  // namespace

// Returns the first enabled match in the current mode's list, or -1. *negated is written on a
// match only, so callers set it beforehand.
int preset_find(criteria::Preset p, bool* negated) {
  const std::vector<Cond>& list = conds();
  for (size_t i = 0; i < list.size(); ++i) {
    const Cond& c = list[i];
    if (c.enabled && c.field == criteria::Field::ext && c.text == preset_text(p)) {
      if (negated) *negated = c.negate;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// row is the top of the first line of chips. Each wrap adds 32 and the end adds 36, so a start at
// 100 returns 136 for one line and 168 for two.
float preset_chips(float x0, float w, float row) {
  const bool folder_modes = panel_mode() != Mode::dupes;
  bool any_preset = false;
  // Negated presets count too: "without images" is a restriction, so the chip for all files must
  // not be lit beside it.
  for (int p = 0; p < 5; ++p) any_preset = any_preset || preset_find(static_cast<criteria::Preset>(p), nullptr) >= 0;
  const bool folders_on = folders_find() >= 0;

  const std::string all = T("preset.all");
  const float aw = chip_width(all, false);
  if (x0 + aw > x0 + w) row += 32;
  chip({x0, row, aw, 26}, ids::kPresetAll, all, !any_preset && !(folder_modes && folders_on), all_files, -1, false);
  float cx = x0 + aw + 6;

  // chip_at_limit() takes a plain function pointer, which cannot carry p, hence one lambda without
  // captures per preset.
  static void (*const kToggle[5])() = {[] { toggle_preset(0); }, [] { toggle_preset(1); }, [] { toggle_preset(2); },
                                       [] { toggle_preset(3); }, [] { toggle_preset(4); }};
  for (int p = 0; p < 5; ++p) {
    bool negated = false;
    const int k = preset_find(static_cast<criteria::Preset>(p), &negated);
    std::string text = T(criteria::preset_key(p));
    // Changed before the width is measured, so the wrap below reckons with the longer text.
    if (k >= 0 && negated) text = fmt("preset.without", text);
    const float cw = chip_width(text, true);
    if (cx + cw > x0 + w) {
      cx = x0;
      row += 32;
    }
    chip_at_limit({cx, row, cw, 26}, ids::preset(p), text, k >= 0 && !negated, kToggle[p],
                  static_cast<int>(kIcons[p]), k >= 0 && negated, k < 0);
    cx += cw + 6;
  }
  if (folder_modes) {
    const std::string text = T("preset.folders");
    const float cw = chip_width(text, true);
    if (cx + cw > x0 + w) {
      cx = x0;
      row += 32;
    }
    chip_at_limit({cx, row, cw, 26}, ids::kPresetFolders, text, folders_on, folders_only,
                  static_cast<int>(Icon::folder), false, !folders_on);
  }
  return row + 36;
}

}  // namespace ui::core::search
