// The action bar, the rename and its confirmation, and the undo of the
// newest rename batch. Both run on the operations worker; once its report
// is handled the list is loaded anew, so it shows the disk as it is.
#include "ui/screens/rename/actions.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fsops.h"
#include "base/logger.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ops/journal.h"
#include "ui/core/action_card.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/state.h"

namespace ui::core::renameui {

using i18n::T;

namespace {

constexpr size_t kListedRows = 7;

void reload_after() {
  after_action([] { load_files(); });
}

void start_rename(const std::shared_ptr<const ops::Plan>& plan) {
  if (!ops::start(*plan)) return;
  logger::info("Aktion gestartet: " + std::to_string(plan->items.size()) + " Eintraege");
  reload_after();
  ctx.dirty = true;
}

void undo(int64_t id) {
  ConfirmSpec spec;
  spec.title = T("ren.undo");
  spec.text = T("ren.undo_text");
  spec.ok_label = T("ren.undo");
  spec.style = Style::strong;
  spec.icon = Icon::undo;
  spec.on_ok = [id] {
    if (!ops::start_undo(id)) return;
    reload_after();
    ctx.dirty = true;
  };
  confirm(std::move(spec));
}

// The newest rename batch of the journal not yet undone; 0 when there is
// none or the journal is still being read.
int64_t undo_batch() {
  // The journal is read off this thread; until then there is nothing to offer.
  if (!ops::journal_ready()) return 0;
  for (const ops::BatchSummary& b : ops::journal_summary())
    if (b.kind == ops::Kind::rename && !b.undone) return b.id;
  return 0;
}

// The plan of the rows to rename now, in list order.
ops::Plan rename_plan() {
  const Screen& g = g_screen;
  ops::Plan plan;
  plan.kind = ops::Kind::rename;
  plan.keep_structure = 1;
  for (uint32_t i : rows_to_rename()) {
    const renamer::Item& it = g.items[i];
    ops::Item o;
    o.path = it.path;
    o.target = fsops::join(it.dir, it.new_name);
    o.is_dir = it.is_dir;
    o.seen = it.seen;
    plan.items.push_back(std::move(o));
  }
  return plan;
}

}  // namespace

void draw_bar(const gfx::Rect& B) {
  const Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  panel(B, 12);
  const uint64_t n = rows_to_rename().size();
  label_el({B.x + 16, B.y + 10, 300, 24}, fmt("ren.bar", count(n)), theme::font::dialog,
           n > 0 ? pal.text_strong : pal.text_dim, gfx::at_end, gfx::left, true);
  label_el({B.x + 16, B.y + 34, 300, 20}, T("ren.bar_hint"), theme::font::caption, pal.text_dim, gfx::at_end,
           gfx::left, false);
  const bool running = action_running();
  const float go_x = B.x + B.w - 16 - 240;
  button({go_x, B.y + 12, 240, 42}, "ren.go", fmt("btn.do_rename", count(n)), run_rename, Style::primary,
         n > 0 && !running && !g.loading, static_cast<int>(Icon::rename), theme::font::sign);
  const int64_t id = undo_batch();
  const float ub = button_width(T("ren.undo"), true, theme::font::dialog);
  button({go_x - 12 - ub, B.y + 15, ub, 36}, "ren.undo", T("ren.undo"), [id] { undo(id); }, Style::normal,
         id != 0 && !running, static_cast<int>(Icon::undo), theme::font::dialog);
  const float hb = button_width(T("menu.journal"), true, theme::font::dialog);
  button({go_x - 12 - ub - 8 - hb, B.y + 15, hb, 36}, "ren.journal", T("menu.journal"), open_journal, Style::flat,
         true, static_cast<int>(Icon::history), theme::font::dialog);
}

void run_rename() {
  Screen& g = g_screen;
  if (g.loaded && g.preview_at != 0) recompute();
  auto plan = std::make_shared<ops::Plan>(rename_plan());
  const size_t n = plan->items.size();
  if (n == 0) return;
  ConfirmSpec spec;
  spec.title = T("ren.confirm_title");
  spec.text = fmt(g.conflicts ? "ren.confirm_conflicts" : "ren.confirm", count(n), count(g.conflicts));
  spec.ok_label = fmt("btn.do_rename", count(n));
  spec.style = Style::primary;
  spec.icon = Icon::rename;
  const std::vector<uint32_t> rows = rows_to_rename();
  for (size_t k = 0; k < std::min(rows.size(), kListedRows); ++k) {
    const renamer::Item& it = g.items[rows[k]];
    spec.items.push_back(safe(it.name) + "  \u2192  " + safe(it.new_name));
  }
  if (n > kListedRows) spec.items.push_back(fmt("confirm.more", count(n - kListedRows)));
  spec.on_ok = [plan = std::shared_ptr<const ops::Plan>(std::move(plan))] { start_rename(plan); };
  confirm(std::move(spec));
}

}  // namespace ui::core::renameui
