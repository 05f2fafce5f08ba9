// From the go button to the pruned result: the move target's checks, the
// folder sizes, the confirmation text, starting the plan and the follow-up.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fsops.h"
#include "base/logger.h"
#include "i18n/i18n.h"
#include "ops/plan.h"
#include "shell/platform.h"
#include "store/settings_record.h"
#include "ui/core/action_card.h"
#include "ui/core/context.h"
#include "ui/core/move_target.h"
#include "ui/core/text_format.h"
#include "ui/screens/find/actions.h"
#include "ui/screens/find/state.h"

namespace ui::core::findui {

using i18n::T;

namespace {

constexpr Style kActStyle[3] = {Style::primary, Style::strong, Style::danger};
// Confirmation texts per action, by what is marked.
constexpr const char* kText[3] = {"find.confirm_trash", "find.confirm_move", "find.confirm_delete"};
constexpr const char* kOne[3] = {"find.confirm_trash_one", "find.confirm_move_one", "find.confirm_delete_one"};
constexpr const char* kDir1[3] = {"find.confirm_trash_dir1", "find.confirm_move_dir1", "find.confirm_delete_dir1"};
constexpr const char* kMix[3] = {"find.confirm_trash_mix", "find.confirm_move_mix", "find.confirm_delete_mix"};
constexpr size_t kListedPaths = 7;
// One budget for summing all folders of an action.
constexpr uint64_t kSumBudgetMs = 1500;

Action clamped(int32_t a) { return static_cast<Action>(std::clamp<int32_t>(a, act_trash, act_delete)); }

// source: the result the plan's marks belong to.
void start_plan(const ops::Plan& plan, const std::shared_ptr<scan::Result>& source) {
  if (!ops::start(plan)) {
    ctx.dirty = true;
    return;
  }
  logger::info("Aktion (Suchen) gestartet: " + std::to_string(plan.items.size()) + " Dateien");
  after_action([source] { prune(source); });
  ctx.dirty = true;
}

}  // namespace

ConfirmSpec confirm_spec(const ops::Plan& plan, Action a, const TreeSum& sum) {
  a = clamped(a);
  size_t nd = 0;
  uint64_t total = sum.bytes;
  for (const ops::Item& it : plan.items) {
    if (it.is_dir) ++nd;
    else total += it.size;
  }
  const size_t n = plan.items.size();
  const size_t nf = n - nd;
  const std::string dest = disp_path(S->move_dir);
  ConfirmSpec spec;
  spec.title = T(kActKey[a]);
  spec.icon = kActIcon[a];
  spec.style = kActStyle[a];
  if (nd == 0) {
    spec.text = fmt(n == 1 ? kOne[a] : kText[a], count(n), bytes_text(total), dest);
    spec.ok_label = n == 1 ? std::string(T("btn.do_one")) : fmt("btn.do_files", count(n));
  } else {
    std::string what = fmt(nd == 1 ? "sum.folders_one" : "sum.folders", count(nd));
    if (nf > 0) what = fmt("sum.and", what, fmt(nf == 1 ? "sum.nfiles_one" : "sum.nfiles", count(nf)));
    const std::string size = (sum.timed_out ? "≥ " : "") + bytes_text(total);
    spec.text = fmt(n == 1 ? kDir1[a] : kMix[a], what, size, dest);
    if (nf > 0) spec.text += "\n\n" + fmt(nd == 1 ? "find.dirs_warn_one" : "find.dirs_warn", count(nd));
    spec.ok_label = what;
  }
  for (size_t i = 0; i < std::min(n, kListedPaths); ++i)
    spec.items.push_back(disp_path(plan.items[i].path) + (plan.items[i].is_dir ? "/" : ""));
  if (n > kListedPaths) spec.items.push_back(fmt("confirm.more", count(n - kListedPaths)));
  return spec;
}

void run_action() {
  if (!g_screen.res) return;
  const Action a = clamped(S->find_action);
  ops::Plan plan = plan_marked(a);
  if (plan.items.empty()) return;
  if (a == act_move && !take_move_target(plan)) return;
  TreeSum sum;
  const uint64_t deadline = platform::ticks_ms() + kSumBudgetMs;
  for (const ops::Item& it : plan.items)
    if (it.is_dir) sum_tree(it.path, sum, deadline, 0);
  ConfirmSpec spec = confirm_spec(plan, a, sum);
  spec.on_ok = [p = std::make_shared<const ops::Plan>(std::move(plan)), source = g_screen.res] {
    start_plan(*p, source);
  };
  confirm(std::move(spec));
}

void prune(const std::shared_ptr<scan::Result>& source) {
  Screen& g = g_screen;
  // A result shown since the plan was made owes nothing to it.
  if (!g.res || g.res != source) return;
  // Every other field, counters and run time too, stays as the search left it.
  auto res = std::make_shared<scan::Result>(*g.res);
  fsops::Entry st;
  std::erase_if(res->found, [&st](const scan::Found& f) { return !fsops::stat_path(f.path, &st); });
  g.res = std::move(res);
  g.mark.assign(g.res->found.size(), 0);
  g.rows_dirty = true;
  ctx.dirty = true;
}

}  // namespace ui::core::findui
