// The action bar below the list (what is marked, what to do with it, the
// move target), the confirmation of a plan, and pruning the shown result by
// what the action's report says it did.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fsops.h"
#include "base/logger.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ops/plan.h"
#include "store/settings_record.h"
#include "ui/core/action_card.h"
#include "ui/core/dialogs.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"
#include "ui/core/move_target.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/ids.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

using i18n::T;

namespace {

// The values index the parallel tables below, equal the segment numbers in the action bar, and are
// what S->dup_action stores, so reordering them means reordering every table and changing the
// meaning of stored choices. act_link has to stay last: the empty-folder tab leaves it out simply
// by offering only the first three.
enum Action : int32_t { act_trash = 0, act_move = 1, act_delete = 2, act_link = 3 };
constexpr int kActions = 4;
constexpr const char* kActionKey[kActions] = {"act.trash", "act.move", "act.delete", "act.hardlink"};
constexpr const char* kActionShort[kActions] = {"act.trash_s", "act.move_s", "act.delete_s", "act.hardlink_s"};
constexpr Icon kActionIcon[kActions] = {Icon::trash, Icon::move, Icon::cross, Icon::link};
constexpr ops::Kind kActionKind[kActions] = {ops::Kind::trash, ops::Kind::move, ops::Kind::remove, ops::Kind::hardlink};
// Confirmation texts per action: empty folders, one file, several files.
constexpr const char* kConfirmKey[kActions][3] = {
    {"confirm.trash_dirs", "confirm.trash_one", "confirm.trash"},
    {"confirm.move_dirs", "confirm.move_one", "confirm.move"},
    {"confirm.delete_dirs", "confirm.delete_one", "confirm.delete"},
    {"confirm.trash_dirs", "confirm.hardlink_one", "confirm.hardlink"},
};
constexpr Style kConfirmStyle[kActions] = {Style::primary, Style::strong, Style::danger, Style::primary};
// Longer plans end with one summary line instead: 10 items give 7 paths and a line counting the
// other 3.
constexpr size_t kListedPaths = 7;

// Linking is only safe when the files were compared by content.
bool link_possible() {
  const scan::Result* r = g_screen.model.result.get();
  return r && r->options.compare == 0;
}

// Only the returned value falls back to trash; S->dup_action keeps the user's choice. A stored
// act_link therefore shows as trash on the empty-folder tab and comes back on the duplicates tab,
// provided linking is possible for the result.
int effective_action(int tab) {
  const int a = S->dup_action;
  const int offered = tab == tab_empty ? 3 : 4;
  if (a < 0 || a >= offered) return act_trash;
  if (a == act_link && !link_possible()) return act_trash;
  return a;
}

// A refused link choice leaves S->dup_action untouched, so the previous segment stays selected.
void pick_action(int i) {
  if (i == act_link && !link_possible()) {
    message(T("act.hardlink"), T("act.hardlink_name"));
    return;
  }
  S->dup_action = i;
  changed();
  ctx.dirty = true;
}

void start_plan(const std::shared_ptr<const Planned>& planned) {
  if (!ops::start(planned->plan)) {
    ctx.dirty = true;
    return;
  }
  logger::info("Aktion gestartet: " + std::to_string(planned->plan.items.size()) + " Eintraege");
  // The callback shares ownership of the plan, since the dialog that created it is gone by the
  // time the action ends. Without a report nothing is pruned.
  after_action([planned] {
    if (const ops::Report* report = handled_report()) prune(*planned, *report);
  });
  ctx.dirty = true;
}

}  // namespace

void draw_action_bar(const gfx::Rect& r) {
  const Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  panel(r, 12);
  if (g.tab == tab_hits) {
    wrapped({r.x + 18, r.y + 12, r.w - 36, r.h - 16}, T("hits.bar"), theme::font::body, pal.text_dim, gfx::left);
    return;
  }
  const bool empties = g.tab == tab_empty;
  const int n = empties ? 3 : 4;
  const uint64_t marked = empties ? g.model.empty_marked_count() : g.model.marked_count;
  const float x0 = r.x + 16;
  std::vector<std::string> labels;
  float s = 0;
  for (int i = 0; i < n; ++i) {
    labels.emplace_back(T(kActionShort[i]));
    // All segments get the width of the widest bold label plus 22 px of padding.
    s = std::max(s, gfx::text_width(labels.back(), theme::font::body, true) + 22);
  }
  const int a = effective_action(g.tab);
  // The main row keeps its place at the bar's bottom when the bar grows for
  // a move's target row above it.
  const float top = r.y + r.h - 72;
  const float right = r.x + r.w - 16 - 210 - 14;
  // The left text keeps at least 236 px and the segments give way first. With r.x 0, r.w 600 and n
  // * s 320, right is 360, so cx becomes 266 instead of 40 and cw shrinks to 94.
  const float cx = std::max(right - n * s, x0 + 250);
  const float cw = std::min(right - cx, n * s);
  const float lw = cx - x0 - 14;
  const std::string line = empties ? fmt("bar.marked_dirs", count(marked))
                                   : fmt("bar.marked", count(marked), bytes_text(g.model.marked_bytes));
  label_el({x0, top + 8, lw, 22}, line, theme::font::dialog, marked > 0 ? pal.text_strong : pal.text_dim, gfx::at_end, gfx::left, true);
  wrapped({x0, top + 31, lw, 72 - 35}, T(empties ? "bar.hint_dirs" : "bar.hint"), theme::font::caption, pal.text_dim, gfx::left);
  segmented({cx, top + 12, cw, 34}, ids::kAction, labels, a, pick_action, theme::font::body);
  // draw_base makes the bar 106 high for a move, which puts top at r.y + 34. This row ends at r.y
  // + 40, just above the marked-count line at r.y + 42.
  if (a == act_move) {
    const float y2 = r.y + 10;
    label({x0, y2, 60, 30}, T("act.target_label"), theme::font::body, pal.text_dim, gfx::left, false);
    const float tx = x0 + gfx::text_width(T("act.target_label"), theme::font::body, false) + 10;
    const float bw = std::min(0.5f * r.w, 420.0f);
    const std::string caption = S->move_dir.empty() ? std::string(T("act.pick_target")) : disp_path(S->move_dir);
    button({tx, y2, bw, 30}, ids::kTarget, caption,
           [] {
             pick_folder(S->move_dir, [](const std::string& path) {
               S->move_dir = path;
               changed();
             });
           },
           Style::normal, true, static_cast<int>(Icon::folder), theme::font::body);
    toggle({tx + bw + 18, y2 + 2, r.x + r.w - (tx + bw + 18) - 16, 26}, ids::kStructure, S->move_structure,
           T("act.keep_structure"), [] {
             S->move_structure = !S->move_structure;
             changed();
             ctx.dirty = true;
           });
  }
  button({r.x + r.w - 16 - 210, top + 12, 210, 42}, ids::kGo, T(kActionKey[a]), run_action,
         a == act_delete ? Style::danger : Style::primary, marked > 0 && !action_running(),
         static_cast<int>(kActionIcon[a]), theme::font::sign);
}

// Resolves the stored action with the same fallbacks as effective_action, so the button runs what
// it shows. From here on nothing is carried out yet: the plan is built, described in a dialog, and
// handed to start_plan only by on_ok.
void run_action() {
  const Screen& g = g_screen;
  const int t = g.tab;
  const bool empties = t == tab_empty;
  int a = S->dup_action;
  if (a < 0 || a >= kActions) a = act_trash;
  if (a == act_link && (empties || !link_possible())) a = act_trash;
  Planned planned = plan_marked(kActionKind[a], empties);
  // A reference into planned, so whatever take_move_target changes is part of what on_ok later
  // receives.
  ops::Plan& plan = planned.plan;
  if (plan.items.empty()) return;
  // A false return ends the action before any dialog appears.
  if (a == act_move && !take_move_target(plan)) return;
  const size_t n = plan.items.size();
  uint64_t bytes = 0;
  for (const ops::Item& it : plan.items) bytes += it.size;
  ConfirmSpec spec;
  spec.title = T(kActionKey[a]);
  spec.icon = kActionIcon[a];
  spec.style = kConfirmStyle[a];
  // The column follows the table's order: 0 for empty folders, 1 for one file, 2 for several.
  // Linking 3 files picks kConfirmKey[3][2].
  const char* key = kConfirmKey[a][empties ? 0 : n == 1 ? 1 : 2];
  spec.text = fmt(key, count(n), bytes_text(bytes), disp_path(S->move_dir));
  if (n == 1 && !empties) spec.ok_label = T("btn.do_one");
  else spec.ok_label = fmt(empties ? "btn.do_dirs" : "btn.do_files", count(n));
  for (size_t i = 0; i < std::min(n, kListedPaths); ++i) spec.items.push_back(disp_path(plan.items[i].path));
  if (n > kListedPaths) spec.items.push_back(fmt("confirm.more", count(n - kListedPaths)));
  // Must stay the last use of the plan: planned is moved from here and the plan reference points
  // into it, so the count, size and path texts have to be collected before.
  spec.on_ok = [planned = std::make_shared<const Planned>(std::move(planned))] { start_plan(planned); };
  confirm(std::move(spec));
}

// Pairs the plan with the result it was made from and with index, which maps a position in
// plan.items back to a position in found, or in empty_dirs when empties is set. With groups {4, 7}
// and {2, 9} and marks on 7 and 2, index is {7, 2}, so a report that item 1 is done means
// found[2]. Without a result, index stays empty.
Planned plan_marked(ops::Kind kind, bool empties) {
  const dupes::Model& m = g_screen.model;
  Planned p;
  p.plan = m.plan(kind, empties);
  p.source = m.result;
  p.empties = empties;
  if (!m.result) return p;
  // The order Model::plan lists the marks in: empty folders, or each
  // group's marked members group by group.
  p.index.reserve(p.plan.items.size());
  if (empties) {
    for (size_t i = 0; i < m.empty_marked.size(); ++i)
      if (m.empty_marked[i]) p.index.push_back(static_cast<uint32_t>(i));
  } else {
    for (const scan::Group& grp : m.result->groups)
      for (uint32_t f : grp.members)
        if (m.marked[f]) p.index.push_back(f);
  }
  // Should the two orders ever part, pruning this plan does nothing.
  if (p.index.size() != p.plan.items.size()) p.index.clear();
  return p;
}

// Builds a fresh result without the finished items and installs it, leaving the old one unmodified
// for whoever still holds it. The report's done_items are positions in the plan and become result
// positions through planned.index.
void prune(const Planned& planned, const ops::Report& report) {
  Screen& g = g_screen;
  // Another result shown by now owes nothing to this plan.
  if (!g.model.result || g.model.result != planned.source || report.done_items.empty()) return;
  const scan::Result& old = *g.model.result;
  // One flag per file or per empty folder, depending on the plan, so it may only be indexed with
  // the matching kind of position.
  std::vector<uint8_t> gone(planned.empties ? old.empty_dirs.size() : old.found.size(), 0);
  for (uint32_t i : report.done_items)
    if (i < planned.index.size() && planned.index[i] < gone.size()) gone[planned.index[i]] = 1;
  auto res = std::make_shared<scan::Result>();
  // The scan's own figures are carried over as they were; they describe the search, not what is
  // left of it.
  res->options = old.options;
  res->files = old.files;
  res->bytes = old.bytes;
  res->dirs = old.dirs;
  res->hardlinks = old.hardlinks;
  res->unreadable = old.unreadable;
  res->unreadable_paths = old.unreadable_paths;
  res->limit_hit = old.limit_hit;
  res->cancelled = old.cancelled;
  res->seconds = old.seconds;
  // When folders were removed, gone is sized for empty_dirs. Testing this flag first keeps file
  // positions from being looked up in it, and all files pass; the folder loop below uses it the
  // other way round.
  const bool files_gone = !planned.empties;
  std::vector<uint32_t> members;
  for (const scan::Group& grp : old.groups) {
    members.clear();
    for (uint32_t m : grp.members)
      if (!files_gone || !gone[m]) members.push_back(m);
    // A lone survivor is no duplicate, so the group goes and its file is not copied to found
    // either.
    if (members.size() < 2) continue;
    scan::Group kept;
    kept.size = grp.size;
    kept.same_size = grp.same_size;
    kept.members.reserve(members.size());
    for (uint32_t m : members) {
      // Positions are renumbered because found is rebuilt: if the first group is {4, 7, 9} and 7
      // is gone, its members become {0, 1}. The size must be read before the push_back.
      kept.members.push_back(static_cast<uint32_t>(res->found.size()));
      // Summed anew from the survivors, as the wasted space is derived from it: three 10 MB files
      // less one give a total of 20 MB.
      kept.total += old.found[m].entry.size;
      res->found.push_back(old.found[m]);
    }
    res->groups.push_back(std::move(kept));
  }
  for (size_t i = 0; i < old.empty_dirs.size(); ++i)
    if (files_gone || !gone[i]) res->empty_dirs.push_back(old.empty_dirs[i]);
  // Read before install so that they can be put back after it.
  const uint64_t max_wasted = g.max_wasted;
  const int32_t tab = g.tab;
  const std::shared_ptr<scan::Result> hits = g.hits;
  const uint64_t hits_id = g.hits_id;
  install(res, g.dup_outcome);
  // Pruning keeps what the user looks at: tab, bar scale and filter test.
  g.max_wasted = max_wasted;
  g.tab = tab;
  g.hits = hits;
  g.hits_id = hits_id;
  // Existing rows hold positions in the old found and empty_dirs, so they must be rebuilt before
  // they are used with the new result.
  g.rows_dirty = true;
  ctx.dirty = true;
}

}  // namespace ui::core::dupesui
