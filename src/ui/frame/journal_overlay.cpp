// The history overlay: one row per journal batch with its size, date and
// first path, and an undo button until the batch has been undone.
#include <algorithm>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "ui/core/action_card.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_state.h"

namespace ui {
namespace {

using i18n::T;

// draw_row's fixed offsets, down to the separator at 57, fit this height; row positions and the
// scroll range are computed from it, so they change together.
constexpr float kRowH = 58;

// The journal can hold 400,000 path pairs; the overlay keeps only what its
// rows show.
std::vector<JournalRow> g_rows;
bool g_rows_while_running = false;  // the summary was taken while a file action ran

// If the undo is refused, the queued follow-up stays in place; the overlay is closed either way.
void undo(int64_t id) {
  core::close_overlay();
  // A follow-up a screen queued for its own action must not run after the undo.
  if (ops::start_undo(id)) core::after_action(nullptr);
}

// The overlay is already open here, and draw_overlay refreshes only on opening, so the rows are
// rebuilt at once.
void clear() {
  ops::clear_journal();
  journal_refresh();
}

// Title and detail end 204 before A's right edge, which leaves that strip to the undo button or
// the undone note.
void draw_row(const JournalRow& row, size_t i, const gfx::Rect& A, float y) {
  const uint32_t* pal = theme::colors();
  core::icon(row.is_move ? core::Icon::move : core::Icon::rename, A.x + 18, y + 19, 20, pal[7]);
  core::label({A.x + 56, y + 6, A.w - 260, 22}, row.title, 14, pal[8], gfx::Align::left, true);
  core::label_el({A.x + 56, y + 28, A.w - 260, 20}, row.detail, 10.5f, pal[7], gfx::Ellipsize::in_middle,
                 gfx::Align::left, false);
  if (row.undone) {
    core::label({A.x + A.w - 180, y, 164, kRowH}, T("journal.undone"), 12, pal[7], gfx::Align::right, false);
  } else {
    const float ub = core::button_width(T("ren.undo"), true, 12);
    // Copied, because a refresh clears g_rows and with it the row this refers to, while the
    // button's callback may still be held.
    const int64_t id = row.id;
    core::button({A.x + A.w - 16 - ub, y + 13, ub, 32}, "jr#" + std::to_string(i), T("ren.undo"),
                 [id] { undo(id); }, core::Style::normal, !ops::running(), static_cast<int>(core::Icon::undo), 12);
  }
  gfx::line(A.x + 12, y + 57, A.x + A.w - 12, y + 57, theme::with_alpha(pal[4], 0.6f), 1);
}

}  // namespace

void journal_refresh() {
  // Read before the summary is taken: should the action end in between, journal_frame still sees a
  // difference and refreshes again.
  g_rows_while_running = ops::running();
  g_rows.clear();
  for (const ops::BatchSummary& b : ops::journal_summary()) {
    JournalRow row;
    row.id = b.id;
    row.is_move = b.kind == ops::Kind::move;
    row.undone = b.undone != 0;
    row.title = core::fmt(row.is_move ? "journal.moved" : "journal.renamed", core::count(b.pairs));
    // The batch id also serves as its time, scaled down by 1000 for date_text.
    row.detail = core::date_text(b.id / 1000, true);
    // A batch without pairs has no first path to show, so its detail is the date alone.
    if (b.pairs > 0) row.detail += "  \u00b7  " + core::disp_path(b.first_old);
    g_rows.push_back(std::move(row));
  }
  core::ctx.dirty = true;
}

// Catches both the start and the end of an action. A closed overlay needs nothing, as opening it
// refreshes.
void journal_frame() {
  if (core::ctx.ov == core::Overlay::journal && ops::running() != g_rows_while_running) journal_refresh();
}

const std::vector<JournalRow>& journal_rows() { return g_rows; }

void draw_journal() {
  const uint32_t* pal = theme::colors();
  const float W = core::ctx.W, H = core::ctx.H;
  core::shade();
  const gfx::Rect D = core::dialog_rect(std::min(W - 40, 860.0f), std::min(H - 60, 560.0f));
  core::dialog_frame(D, T("menu.journal"), true);

  const gfx::Rect A{D.x + 22, D.y + 62, D.w - 44, D.h - 132};
  gfx::fill_round_rect(A, 2, pal[24]);
  gfx::stroke_round_rect(A, 2, pal[4], 1);
  if (g_rows.empty())
    core::wrapped({A.x + 30, A.y + 40, A.w - 60, 80}, T("journal.empty"), 14, pal[7], gfx::Align::center);

  // The 8 is padding, 4 above the first row and 4 below the last. Ten rows in a height of 428
  // scroll by up to 580 - 428 + 8 = 160; seven rows fit and give 0.
  const float max_scroll = std::max(0.0f, kRowH * static_cast<float>(g_rows.size()) - A.h + 8);
  // Clamped at each paint, since the wheel changes the offset unchecked and clearing can shorten
  // the list.
  core::ctx.list_scroll = std::clamp(core::ctx.list_scroll, 0.0f, max_scroll);
  gfx::push_clip(A);
  // A row cut by the edge is still drawn, so its undo button's region has to be cut along with the
  // picture.
  core::push_hit_clip(A);
  for (size_t i = 0; i < g_rows.size(); ++i) {
    const float y = A.y + 4 + kRowH * static_cast<float>(i) - core::ctx.list_scroll;
    if (y + kRowH <= A.y || y >= A.y + A.h) continue;
    draw_row(g_rows[i], i, A, y);
  }
  // Both clips must be gone before the footer, whose buttons lie below A.
  core::pop_hit_clip();
  gfx::pop_clip();

  core::wrapped({D.x + 22, D.y + D.h - 56, D.w - 300, 44}, T("journal.hint"), 10.5f, pal[7], gfx::Align::left);
  const float cw = core::button_width(T("btn.close"), false, 14);
  core::button({D.x + D.w - 22 - cw, D.y + D.h - 52, cw, 36}, "jr.close", T("btn.close"), core::close_overlay,
               core::Style::normal, true, -1, 14);
  if (!g_rows.empty()) {
    const float kw = core::button_width(T("journal.clear"), false, 12);
    core::button({D.x + D.w - 22 - cw - 10 - kw, D.y + D.h - 52, kw, 36}, "jr.clear", T("journal.clear"), clear,
                 core::Style::flat, true, -1, 12);
  }
}

}  // namespace ui
