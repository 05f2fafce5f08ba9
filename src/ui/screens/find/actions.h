// The find screen's file actions: the action bar below the result list, the
// plan made of the marked entries, its confirmation and the pruning after
// it. UI thread only; every call reads ui::core::S, which must be bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/gfx.h"
#include "ops/plan.h"
#include "search/scan.h"
#include "ui/core/dialogs.h"

namespace ui::core::findui {

// What the bar does with the marked entries; stored as Settings::find_action
// and read clamped to 0..2.
enum Action : int32_t { act_trash = 0, act_move = 1, act_delete = 2 };
// Per action: the key of its title and go button, and its icon.
inline constexpr const char* kActKey[3] = {"act.trash", "act.move", "act.delete"};
inline constexpr Icon kActIcon[3] = {Icon::trash, Icon::move, Icon::cross};

// The bar's hit ids; the action choice's segments are kActId + "#" + i.
inline constexpr const char* kActId = "find.act";
inline constexpr const char* kTargetId = "find.target";
inline constexpr const char* kStructId = "find.struct";
inline constexpr const char* kGoId = "find.go";
inline std::string act_id(int i) { return std::string(kActId) + "#" + std::to_string(i); }

// Height of the action bar for the chosen action.
float action_bar_height();
// Paints the action bar into bar and registers its controls.
void draw_action_bar(const gfx::Rect& bar);

// The go button: opens the confirmation of the marked entries' plan, or the
// message why a move cannot go; nothing without a shown result or marks.
void run_action();

// The marked entries of the shown result (hidden rows too) as one plan of
// action a, in found order, each with the identity its search saw. An entry
// below a marked folder is left out: the folder takes it along. No items
// without a result; dest and keep_structure are left to the caller.
ops::Plan plan_marked(Action a);

// What summing the marked folders added up.
struct TreeSum {
  uint64_t bytes = 0;      // sizes of everything below the folders summed
  bool timed_out = false;  // the deadline passed: bytes is a lower bound
};

// Adds the sizes below folder to sum. Links are counted, never followed; a
// folder that cannot be listed adds nothing; levels from depth 257 on are
// left out silently. Once platform::ticks_ms passes deadline_ms it sets
// timed_out, and every later call returns at once.
void sum_tree(const std::string& folder, TreeSum& sum, uint64_t deadline_ms, int depth);

// The confirmation of plan (from plan_marked(a)), its folders' contents
// summed in sum; on_ok is left empty. Reads S->move_dir for the move texts.
ConfirmSpec confirm_spec(const ops::Plan& plan, Action a, const TreeSum& sum);

// The follow-up of an action on source: while source is still the shown
// result, shows a copy of it keeping only the entries that can still be
// looked at (lstat), with every mark cleared. source itself is not changed.
void prune(const std::shared_ptr<scan::Result>& source);

}  // namespace ui::core::findui
