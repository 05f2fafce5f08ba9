// Painting the panel, top to bottom: the job banner, the saved-search
// picker, "Where", "What", "How" (duplicates only), the hit limit, then the
// scrollbar, the fade and the unscrolled foot with its buttons.
#include <algorithm>

#include "base/paths.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/jobs.h"
#include "store/settings.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/search/foot.h"
#include "ui/screens/search/ids.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace ui::core::search {
namespace {

using i18n::T;

// Paints the search column and turns its clicks into edits of the settings record S. draw() runs
// the section painters from top to bottom; they take a left edge, a top and a width and return the
// top for the next section, so a block that grows or disappears moves what follows. The handlers
// run after painting has finished, so they read S, roots() or block() again at the click. g_view
// and g_content keep the geometry of the last painting, which wheel() and clamp_scroll() work
// from.
gfx::Rect g_view;       // the scrolled part as last painted
float g_content = 0;    // its content height
// In pixels, growing as the content moves up. wheel() may leave it outside the valid range; draw()
// brings it back before it is used for placing.
float g_scroll = 0;     // one offset for the three modes

// Indexed by dup_compare, so the order must match the three segments in how(): content, name and
// size, name.
constexpr const char* kHint[3] = {"cmp.content_hint", "cmp.namesize_hint", "cmp.name_hint"};

// Modes other than 1 and 3 count as duplicates here, by the same test that lets draw() show how().
int help_topic() { return S->mode == 1 ? 4 : S->mode == 3 ? 1 : 2; }

// The banner while a job's search of this mode is edited; returns the top
// below it.
float job_banner(float x0, float y, float w) {
  if (g_edit_job == 0) return y;
  const jobs::Entry* job = jobs::find(g_edit_job);
  // The job may have gone since editing began. Dropping its id ends the editing, so the next
  // painting already leaves at the first test.
  if (!job) {
    g_edit_job = 0;
    return y;
  }
  // The id is kept while another mode is shown, so the banner comes back with the job's own mode.
  if (job->cfg.mode != S->mode) return y;
  const gfx::Rect box{x0 - 6, y - 4, w + 12, 74};
  gfx::fill_round_rect(box, 9, theme::with_alpha(accent(), theme::dark() ? 0.18f : 0.10f));
  gfx::stroke_round_rect(box, 9, accent(), 1);
  label_el({x0 + 4, y, w - 8, 24}, fmt("jobs.editing", safe(job->cfg.name)), 12, theme::colors()[8], gfx::at_end,
           gfx::left, true);
  const std::string apply_label = T("jobs.apply");
  const float bw = button_width(apply_label, true, 12);
  button({x0 + 4, y + 30, bw, 30}, ids::kJobApply, apply_label,
         [] {
           // Looked up again by id, because the job list may have changed between the painting and
           // the click.
           if (const jobs::Entry* j = jobs::find(g_edit_job)) {
             const int64_t id = j->id;
             jobs::update_cfg(id, capture(j->cfg.name));
             // Switched only after capture(), which reads the block of the current mode; the other
             // order would store a different block in the job.
             S->mode = 2;
           }
           g_edit_job = 0;
           changed();
           ctx.dirty = true;
         },
         Style::primary, true, static_cast<int>(Icon::check), 12);
  icon_button({x0 + w - 30, y + 30, 30, 30}, ids::kJobNoEdit, Icon::cross,
              [] {
                g_edit_job = 0;
                ctx.dirty = true;
              },
              true, 0);
  // The box begins at y - 4 and is 74 high, so it ends at y + 70 and leaves a gap of 14.
  return y + 84;
}

// The picker line of the saved searches; returns the top below it.
float saved_picker(float x0, float y, float w) {
  const uint32_t* pal = theme::colors();
  const float sbw = button_width(T("saved.save_btn"), true, 12);
  // Maps picker rows to indexes in S->saved, and names runs parallel to it. With stored modes 0,
  // 1, 0 and mode 0 current it is {0, 2}, so row 1 stands for S->saved[2]. sel is such a row, not
  // an index in S->saved.
  const std::vector<size_t> candidates = saved_of_mode();
  std::vector<std::string> names;
  for (size_t at : candidates) names.push_back(safe(S->saved[at].name));
  const int sel = active_saved();
  const gfx::Rect pr{x0, y, w - sbw - 8, 30};
  const bool hot = hovered(ids::kSavedPick);
  gfx::fill_round_rect(pr, 7, hot ? pal[23] : pal[24]);
  gfx::stroke_round_rect(pr, 7, hot ? accent() : pal[4], 1);
  icon(Icon::history, pr.x + 10, pr.y + 7, 16, accent());
  if (sel < 0) {
    label_el({pr.x + 34, pr.y, pr.w - 60, 30}, T("saved.pick"), 12, pal[7], gfx::at_end, gfx::left, false);
  } else {
    const std::string& name = S->saved[candidates[static_cast<size_t>(sel)]].name;
    label_el({pr.x + 34, pr.y, pr.w - 60, 30}, safe(name) + (setup_differs() ? "  \u25cf" : ""), 12, pal[8],
             gfx::at_end, gfx::left, true);
  }
  gfx::fill_triangle(pr.x + pr.w - 20, y + 13, pr.x + pr.w - 10, y + 13, pr.x + pr.w - 15, y + 19, pal[7]);
  // The handler holds copies of the names and indexes, as the locals are gone by the time of the
  // click.
  add_hit(pr, ids::kSavedPick,
          [pr, names, sel, candidates] {
            // With nothing to pick from, the click leads to the dialog, where a first search can
            // be saved.
            if (names.empty()) {
              open_saved();
              return;
            }
            const int mode = S->mode;
            open_popup(pr, names, sel,
                       [candidates, mode](int j) {
                         if (j < 0 || static_cast<size_t>(j) >= candidates.size()) return;
                         const size_t at = candidates[static_cast<size_t>(j)];
                         // The popup can outlive changes to the list, so the index is tested again
                         // and the entry must still belong to the mode the popup was opened in.
                         if (at >= S->saved.size() || S->saved[at].mode != mode) return;
                         const SavedSearch copy = S->saved[at];
                         apply(copy);
                       },
                       0, {});
          },
          ui::Cursor::hand);
  button({x0 + w - sbw, y, sbw, 30}, ids::kSavedOpen, T("saved.save_btn"), [] { open_saved(); }, Style::normal,
         true, static_cast<int>(Icon::check), 12);
  return y + 44;
}

// Takes the live setting by reference, so the handlers name it at the click and nothing is bound
// while painting.
void flip(bool& flag) {
  flag = !flag;
  edited();
}

// "Where to look?": title, roots, add button, subfolder switches and the
// advanced options; returns the top below them.
float where(float x0, float y, float w) {
  const uint32_t* pal = theme::colors();
  const gfx::Rect title{x0, y, w - 110, 26};
  const std::string where_text = T("search.where");
  section_title(title, 1, where_text);
  help_after_title(title, 1, where_text, help_topic());
  // This switch changes what the panel shows, not the search, and reports through changed(); the
  // switches that alter the search go through edited().
  toggle({x0 + w - 104, y, 104, 26}, ids::kAdvanced, S->advanced, T("search.advanced"), [] {
    S->advanced = !S->advanced;
    changed();
    ctx.dirty = true;
  });
  y += 36;

  std::vector<std::string>& list = roots();
  const std::string home = paths::home_dir();
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string del = ids::root_del(i);
    // The row is tinted while its delete button is hovered, to show which folder the click would
    // remove.
    gfx::fill_round_rect({x0, y, w, 32}, 7, hovered(del) ? theme::with_alpha(mark_color(), 0.12f) : pal[24]);
    icon(list[i] == home ? Icon::home : Icon::folder, x0 + 10, y + 8, 16, accent());
    label_el({x0 + 34, y, w - 70, 32}, disp_path(list[i]), 12, pal[8], gfx::at_start, gfx::left, false);
    icon_button({x0 + w - 30, y + 4, 24, 24}, del, Icon::cross,
                [i] {
                  std::vector<std::string>& now = roots();
                  // i is the position at painting time; the test covers a list that has become
                  // shorter since.
                  if (i < now.size()) now.erase(now.begin() + static_cast<long>(i));
                  edited();
                },
                true, 0);
    y += 36;
  }
  if (list.empty()) {
    label({x0, y, w, 24}, T("search.no_root"), 12, pal[25], gfx::left, false);
    y += 26;
  }
  const std::string add = T("search.add_folder");
  // Disabled once the list holds kMaxEntries folders; removing one enables it again at the next
  // painting.
  button({x0, y, button_width(add, true, 12), 30}, ids::kRootAdd, add,
         [] {
           const std::vector<std::string>& now = roots();
           // The dialog starts at the last folder of the list, or at home when the list is empty,
           // and hands its result to add_root.
           pick_folder(now.empty() ? paths::home_dir() : now.back(), add_root);
         },
         Style::normal, list.size() < kMaxEntries, static_cast<int>(Icon::plus), 12);
  float y2 = y + 38;

  Settings& s = *S;
  // The rename mode has two switches (60 high), the find mode one (30), and the duplicates just a
  // note that subfolders are included (24).
  if (s.mode == 1) {
    toggle({x0, y2, w, 26}, ids::kRenRecursive, s.ren_recursive, T("search.subfolders"), [] { flip(S->ren_recursive); });
    toggle({x0, y2 + 30, w, 26}, ids::kRenDirs, s.ren_dirs, T("search.rename_dirs"), [] { flip(S->ren_dirs); });
    y2 += 60;
  } else if (s.mode == 3) {
    toggle({x0, y2, w, 26}, ids::kFindRecursive, s.find_recursive, T("search.subfolders"),
           [] { flip(S->find_recursive); });
    y2 += 30;
  } else {
    label_el({x0, y2, w, 20}, T("search.subfolders_always"), 10.5f, pal[7], gfx::at_end, gfx::left, false);
    y2 += 24;
  }
  if (s.advanced) {
    // b is local, but its members refer to the settings record. That is why the field below may be
    // given &b.skip and edits the stored text.
    const Block b = block();
    toggle({x0, y2, w, 26}, ids::kHidden, b.hidden, T("search.hidden"), [] { flip(block().hidden); });
    label({x0, y2 + 32, w, 18}, T("search.skip"), 10.5f, pal[7], gfx::left, false);
    text_field({x0, y2 + 52, w, 30}, ids::kSkip, &b.skip, T("search.skip_ph"), edited, false, 12, false);
    y2 += 90;
  }
  return y2;
}

// "What to look for?": chips, the all/any switch, the cards and what
// follows them; returns the top below.
float what(float x0, float y2, float w) {
  const gfx::Rect title{x0, y2 + 8, w, 26};
  const std::string what_text = T("search.what");
  section_title(title, 2, what_text);
  help_after_title(title, 2, what_text, 3);
  // The title starts at y2 + 8 and is 26 high, so the chips at y2 + 42 stand 8 below it.
  float y = preset_chips(x0, w, y2 + 42);

  const Check& c = check();
  const Block b = block();
  // All or any makes no difference with fewer than two conditions. The flag keeps its value while
  // the switch is hidden.
  if (b.conds.size() > 1) {
    segmented({x0, y, w, 28}, ids::kAny, {T("search.all_match"), T("search.one_match")}, b.any ? 1 : 0,
              [](int j) {
                block().any = j == 1;
                edited();
              },
              12);
    y += 36;
  }
  // The check is taken by value: a card never changes the list while it paints.
  const int bad = c.bad;
  const std::string err = c.err;
  // Cards differ in height: cond_card() returns what it used, and 8 is the gap to the next one.
  for (size_t i = 0; i < b.conds.size(); ++i) y += cond_card(x0, y, w, i, bad, err) + 8;
  return after_cards(x0, y, w) + 8;
}

// "How to compare?" of the duplicates block; returns the top below.
float how(float x0, float y, float w) {
  const uint32_t* pal = theme::colors();
  Settings& s = *S;
  const gfx::Rect title{x0, y, w, 26};
  const std::string how_text = T("search.how");
  section_title(title, 3, how_text);
  help_after_title(title, 3, how_text, 2);
  segmented({x0, y + 34, w, 30}, ids::kCompare, {T("cmp.content"), T("cmp.namesize"), T("cmp.name")}, s.dup_compare,
            [](int j) {
              S->dup_compare = j;
              edited();
            },
            12);
  const float yh = y + 70;
  // Guards the index into kHint: a stored value of 7 would read past its three entries and is
  // taken as 2 here. The setting itself is not altered.
  const int hint = std::clamp(s.dup_compare, 0, 2);
  // The height depends on how the translated hint wraps, so the rest is placed from h. With y = 0
  // and h = 28 the hint starts at 70, the switch at 106 and the next control at 136.
  const float h = wrapped({x0, yh, w, 60}, T(kHint[hint]), 10.5f, s.dup_compare == 2 ? pal[25] : pal[7], gfx::left);
  toggle({x0, yh + h + 8, w, 26}, ids::kEmpties, s.dup_empty_dirs, T("search.empty_dirs"),
         [] { flip(S->dup_empty_dirs); });
  y = yh + h + 38;
  // Verification is offered for the content comparison alone. Hiding the switch leaves dup_verify
  // as it was.
  if (s.advanced && s.dup_compare == 0) {
    toggle({x0, y, w, 26}, ids::kVerify, s.dup_verify, T("search.verify"), [] { flip(S->dup_verify); });
    y += 30;
  }
  return y + 8;
}

// The hit limit; returns where the content ends.
float limit(float x0, float y, float w) {
  label({x0, y, w, 20}, T("search.limit"), 12, theme::colors()[7], gfx::left, false);
  // hits stores the position of the segment, not the number: 0 is no limit and 3 is 1000.
  // Reordering the segments would change the meaning of stored settings.
  segmented({x0, y + 24, w, 28}, ids::kHits, {T("search.limit_all"), count(10), count(100), count(1000), count(10000)},
            block().hits,
            [](int j) {
              block().hits = j;
              edited();
            },
            12);
  return y + 58;
}

// Keeps the offset within the content of the last painting.
void clamp_scroll() { g_scroll = g_scroll < 0 ? 0 : std::min(g_scroll, std::max(0.f, g_content - g_view.h + 16)); }

}  // namespace

// Paints in layers: the frame, the sections clipped to g_view, then the scrollbar, the fade and
// the foot on top. p is the whole column, the foot included.
void draw(const gfx::Rect& p) {
  const uint32_t* pal = theme::colors();
  panel(p, 10);
  // Leaves one pixel for the border and the lower part for the foot. With p.h = 600 the view is
  // 490 high and ends at p.y + 491, just above the line drawn at p.y + 492.
  g_view = {p.x + 1, p.y + 1, p.w - 2, p.h - 110};
  // Clamped before painting too, so a wheel step past either end never
  // shows a gap until the next repaint.
  clamp_scroll();
  const float x0 = p.x + 18, w = p.w - 36;
  const float top = p.y + 16 - g_scroll;
  gfx::push_clip(g_view);
  // Goes with the paint clip: without it, controls scrolled out of view would still take clicks
  // over the foot.
  push_hit_clip(g_view);
  float y = job_banner(x0, top, w);
  y = saved_picker(x0, y, w);
  y = where(x0, y, w);
  y = what(x0, y, w);
  if (S->mode != 1 && S->mode != 3) y = how(x0, y, w);
  const float end = limit(x0, y, w);
  // Measured from the shifted top, so the offset cancels out and the height is the same at every
  // scroll position.
  g_content = end + 10 - top;
  pop_hit_clip();
  gfx::pop_clip();

  // The height is new now, and the content may have shrunk, say after a folder was removed. A
  // content of 900 in a view of 490 allows offsets up to 900 - 490 + 16 = 426. A corrected offset
  // shows at the next painting.
  clamp_scroll();
  if (g_content > g_view.h) {
    std::vector<ui::Fill> fills;
    // The added 16 is the margin clamp_scroll() allows, so the bar and the wheel reach the same
    // end.
    scrollbar({g_view.x, g_view.y + 6, g_view.w - 2, g_view.h - 12}, g_content + 16, g_scroll, &fills, [](float v) {
      g_scroll = v;
      ctx.dirty = true;
    });
    for (const ui::Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);
    // Fades the last 18 pixels into the panel colour to hint at more below; the 8 pixels left out
    // on the right keep the scrollbar clear.
    gfx::fill_rect_vgrad({g_view.x, g_view.y + g_view.h - 18, g_view.w - 8, 18}, theme::with_alpha(pal[3], 0),
                         theme::with_alpha(pal[3], 0.95f));
  }
  const float by = p.y + p.h - 108;
  gfx::line(p.x + 12, by, p.x + p.w - 12, by, pal[4], 1);
  foot(x0, by, w);
}

bool wheel(float x, float y, float dy) {
  if (!inside(g_view, x, y)) return false;
  // A positive dy moves towards the top, 48 pixels a step. No clamping here, as the next draw()
  // does it; the step counts as handled even at either end.
  g_scroll -= dy * 48;
  ctx.dirty = true;
  return true;
}

}  // namespace ui::core::search
