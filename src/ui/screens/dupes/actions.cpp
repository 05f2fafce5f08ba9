// The action bar below the list (what is marked, what to do with it, the
// move target), the confirmation of a plan, and pruning the shown result to
// what still exists once the action's report has been handled.
#include <algorithm>
#include <filesystem>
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
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/ids.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

using i18n::T;

namespace {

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
constexpr size_t kListedPaths = 7;

// Linking is only safe when the files were compared by content.
bool link_possible() {
  const scan::Result* r = g_screen.model.result.get();
  return r && r->options.compare == 0;
}

int effective_action(int tab) {
  const int a = S->dup_action;
  const int offered = tab == tab_empty ? 3 : 4;
  if (a < 0 || a >= offered) return act_trash;
  if (a == act_link && !link_possible()) return act_trash;
  return a;
}

void pick_action(int i) {
  if (i == act_link && !link_possible()) {
    message(T("act.hardlink"), T("act.hardlink_name"));
    return;
  }
  S->dup_action = i;
  changed();
  ctx.dirty = true;
}

std::string real_or_same(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::canonical(path, ec);
  return ec ? path : p.string();
}

bool is_within(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (folder.back() == '/' || path[folder.size()] == '/'));
}

// A move into a folder that is itself moved (or below it) would move the
// target into itself.
bool target_inside_items(const ops::Plan& plan) {
  const std::string target = real_or_same(plan.dest);
  for (const ops::Item& it : plan.items)
    if (it.is_dir && is_within(target, real_or_same(it.path))) return true;
  return false;
}

void start_plan(const ops::Plan& plan) {
  if (!ops::start(plan)) {
    ctx.dirty = true;
    return;
  }
  logger::info("Aktion gestartet: " + std::to_string(plan.items.size()) + " Eintraege");
  after_action(prune);
  ctx.dirty = true;
}

}  // namespace

void draw_action_bar(const gfx::Rect& r) {
  const Screen& g = g_screen;
  const uint32_t* pal = theme::colors();
  panel(r, 12);
  if (g.tab == tab_hits) {
    wrapped({r.x + 18, r.y + 12, r.w - 36, r.h - 16}, T("hits.bar"), 12, pal[7], gfx::left);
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
    s = std::max(s, gfx::text_width(labels.back(), 12, true) + 22);
  }
  const int a = effective_action(g.tab);
  const float right = r.x + r.w - 16 - 210 - 14;
  const float cx = std::max(right - n * s, x0 + 250);
  const float cw = std::min(right - cx, n * s);
  const float lw = cx - x0 - 14;
  const std::string line = empties ? fmt("bar.marked_dirs", count(marked))
                                   : fmt("bar.marked", count(marked), bytes_text(g.model.marked_bytes));
  label_el({x0, r.y + 8, lw, 22}, line, 14, marked > 0 ? pal[8] : pal[7], gfx::at_end, gfx::left, true);
  wrapped({x0, r.y + 31, lw, r.h - 35}, T(empties ? "bar.hint_dirs" : "bar.hint"), 10.5f, pal[7], gfx::left);
  segmented({cx, r.y + 12, cw, 34}, ids::kAction, labels, a, pick_action, 12);
  if (a == act_move) {
    const float y2 = r.y + 64;
    label({x0, y2, 60, 30}, T("act.target_label"), 12, pal[7], gfx::left, false);
    const float tx = x0 + gfx::text_width(T("act.target_label"), 12, false) + 10;
    const float bw = std::min(0.5f * r.w, 420.0f);
    const std::string caption = S->move_dir.empty() ? std::string(T("act.pick_target")) : disp_path(S->move_dir);
    button({tx, y2, bw, 30}, ids::kTarget, caption,
           [] {
             pick_folder(S->move_dir, [](const std::string& path) {
               S->move_dir = path;
               changed();
             });
           },
           Style::normal, true, static_cast<int>(Icon::folder), 12);
    toggle({tx + bw + 18, y2 + 2, r.x + r.w - (tx + bw + 18) - 16, 26}, ids::kStructure, S->move_structure,
           T("act.keep_structure"), [] {
             S->move_structure = !S->move_structure;
             changed();
             ctx.dirty = true;
           });
  }
  button({r.x + r.w - 16 - 210, r.y + 12, 210, 42}, ids::kGo, T(kActionKey[a]), run_action,
         a == act_delete ? Style::danger : Style::primary, marked > 0 && !action_running(),
         static_cast<int>(kActionIcon[a]), 15);
}

void run_action() {
  const Screen& g = g_screen;
  const int t = g.tab;
  const bool empties = t == tab_empty;
  int a = S->dup_action;
  if (a < 0 || a >= kActions) a = act_trash;
  if (a == act_link && (empties || !link_possible())) a = act_trash;
  ops::Plan plan = g.model.plan(kActionKind[a], empties);
  if (plan.items.empty()) return;
  if (a == act_move) {
    if (S->move_dir.empty() || !fsops::is_dir(S->move_dir)) {
      message(T("act.move"), T("act.move_pick_first"));
      return;
    }
    plan.dest = S->move_dir;
    plan.keep_structure = S->move_structure ? 1 : 0;
    if (target_inside_items(plan)) {
      message(T("act.move"), T("act.move_pick_first"));
      return;
    }
  }
  const size_t n = plan.items.size();
  uint64_t bytes = 0;
  for (const ops::Item& it : plan.items) bytes += it.size;
  ConfirmSpec spec;
  spec.title = T(kActionKey[a]);
  spec.icon = kActionIcon[a];
  spec.style = kConfirmStyle[a];
  const char* key = kConfirmKey[a][empties ? 0 : n == 1 ? 1 : 2];
  spec.text = fmt(key, count(n), bytes_text(bytes), disp_path(S->move_dir));
  if (n == 1 && !empties) spec.ok_label = T("btn.do_one");
  else spec.ok_label = fmt(empties ? "btn.do_dirs" : "btn.do_files", count(n));
  for (size_t i = 0; i < std::min(n, kListedPaths); ++i) spec.items.push_back(disp_path(plan.items[i].path));
  if (n > kListedPaths) spec.items.push_back(fmt("confirm.more", count(n - kListedPaths)));
  spec.on_ok = [plan = std::move(plan)] { start_plan(plan); };
  confirm(std::move(spec));
}

void prune() {
  Screen& g = g_screen;
  if (!g.model.result) return;
  const scan::Result& old = *g.model.result;
  auto res = std::make_shared<scan::Result>();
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
  for (const scan::Group& grp : old.groups) {
    scan::Group kept;
    kept.size = grp.size;
    kept.same_size = grp.same_size;
    std::vector<std::pair<uint64_t, uint64_t>> seen;
    std::vector<scan::Found> members;
    for (uint32_t m : grp.members) {
      const scan::Found& f = old.found[m];
      fsops::Entry now;
      if (!fsops::stat_path(f.path, &now) || !now.is_file) continue;
      const std::pair<uint64_t, uint64_t> id{now.dev, now.ino};
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      members.push_back(f);
    }
    if (members.size() < 2) continue;
    for (scan::Found& f : members) {
      kept.members.push_back(static_cast<uint32_t>(res->found.size()));
      kept.total += f.entry.size;
      res->found.push_back(std::move(f));
    }
    res->groups.push_back(std::move(kept));
  }
  for (const scan::Found& e : old.empty_dirs)
    if (fsops::is_dir(e.path)) res->empty_dirs.push_back(e);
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
  g.rows_dirty = true;
  ctx.dirty = true;
}

}  // namespace ui::core::dupesui
