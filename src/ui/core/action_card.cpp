// The file-action progress card and the handling of a finished run: the
// queued follow-up first, then the outcome as a message or a problems list,
// and one log line.
#include "ui/core/action_card.h"

#include <algorithm>

#include "base/logger.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/ring.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"

namespace ui::core {
namespace {

// Picks the title by the kind of run. Kinds without a case of their own, undo among them, share
// the undo title.
const char* title_key(ops::Kind kind) {
  switch (kind) {
    case ops::Kind::trash: return "act.trash";
    case ops::Kind::remove: return "act.delete";
    case ops::Kind::move: return "act.move";
    case ops::Kind::hardlink: return "act.hardlink";
    case ops::Kind::rename: return "ren.confirm_title";
    default: return "ren.undo";
  }
}

// The summary lines of a report.
std::string summary(const ops::Report& r) {
  // The count of successes is always present, the other parts only when they apply: ok 3, bytes 0,
  // skipped 0 and failed 1 give two lines, the success count and the failure count.
  std::string text = fmt("report.ok", count(r.ok));
  if (r.bytes != 0 && r.kind != ops::Kind::rename && r.kind != ops::Kind::undo)
    text += " \xc2\xb7 " + fmt("report.bytes", bytes_text(r.bytes));
  if (r.skipped != 0) text += "\n" + fmt("report.skipped", count(r.skipped));
  if (r.failed != 0) text += "\n" + fmt("report.failed", count(r.failed));
  if (r.cancelled) text += std::string("\n") + i18n::T("report.cancelled");
  // A nonzero batch adds the undo hint, set off from the counts by a blank line.
  if (r.batch != 0) text += std::string("\n\n") + i18n::T("report.undo_hint");
  return text;
}

}  // namespace

void action_frame() {
  // While the run goes, the frame only refreshes the copy; the report is not asked for until
  // running() turns false.
  if (ops::running()) {
    g_ops_prog = ops::progress();
    return;
  }
  std::shared_ptr<ops::Report> report = ops::take_report();
  if (!report) return;
  // Clears the finished run's numbers so that the next card does not start from them.
  g_ops_prog = ops::Progress{};
  if (g_after) {
    // The callback is moved out and g_after emptied before the call, so a follow-up that queues
    // another one keeps it; clearing afterwards would wipe the new entry.
    std::function<void()> fn = std::move(g_after);
    g_after = nullptr;
    fn();
  }
  const std::string title = i18n::T(title_key(report->kind));
  const std::string text = summary(*report);
  if (report->problems.empty())
    message(title, text);
  else
    show_problems(title + " \xe2\x80\x94 " + i18n::T("report.problems"), report->problems);
  logger::info(title + ": " + text);
  ctx.dirty = true;
}

void draw_action_progress(ui::LiveView& view, const gfx::Rect& card) {
  if (!ops::running()) return;
  const uint32_t* pal = theme::colors();
  const bool dark = theme::dark();
  const float x = card.x, y = card.y, w = card.w, h = card.h;
  // Reads the copy that action_frame stored, so that has to run first in a frame for the card to
  // show current numbers.
  const ops::Progress& p = g_ops_prog;
  // done can pass total (a run that counts more than it announced).
  const float f = p.total == 0 ? 0.f
                               : std::clamp(static_cast<float>(static_cast<double>(p.done) / p.total),
                                            0.f, 1.f);
  view.fills.push_back({{x + 1, y + 2, w, h}, dark ? 0x60000000u : 0x22000000u});
  view.fills.push_back({{x - 1, y - 1, w + 2, h + 2}, dark ? 0xff4a4a4au : 0xffa8a8a8u});
  view.fills.push_back({card, pal[2]});
  view.fills.push_back({{x + 18, y + h - 20, w - 36, 6}, track()});
  // The filled part is at least 4 wide, so a run that has just begun is still visible. With w =
  // 400, done 30 and total 120, f is 0.25 and the bar is 364 * 0.25 = 91 wide.
  view.fills.push_back({{x + 18, y + h - 20, std::max(4.f, (w - 36) * f), 6}, accent()});
  view.texts.push_back(make_run(count(p.done) + " / " + count(p.total), x + w - 18, y + 12, 22, 12,
                                pal[8], gfx::right, true));

  const bool paused = ops::paused();
  // The paused state is in the key and captured by the painter, so the key changes whenever the
  // symbol does.
  view.tiles.push_back({std::string("oppause|") + (paused ? "1" : "0"),
                        {x + w - 150, y + 8, 30, 30},
                        [paused](float tw, float th) {
                          const uint32_t* c = theme::colors();
                          gfx::fill_round_rect({0, 0, tw, th}, 3, c[22]);
                          gfx::stroke_round_rect({0, 0, tw, th}, 3, c[4], 1);
                          icon(paused ? Icon::play : Icon::pause, 0.25f * tw, 0.25f * th, 0.5f * tw,
                               c[8]);
                        }});
  std::string path = disp_path(p.current);
  // The key must be built before the push below, which moves path into the painter.
  std::string key = "opcur|" + path + (paused ? "|p" : "");
  view.tiles.push_back({std::move(key), {x + 18, y + 12, w - 180, 22},
                        [paused, path = std::move(path)](float tw, float th) {
                          const uint32_t* c = theme::colors();
                          label_el({0, 0, tw, th}, paused ? i18n::T("scan.paused") : path, 10.5f,
                                   paused ? c[25] : c[7], gfx::at_start, gfx::left, false);
                        }});
}

}  // namespace ui::core
