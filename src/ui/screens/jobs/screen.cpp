// The jobs screen's painting: the header with the capacity line and the
// start-all and add buttons, the scrolled list of job cards, the empty note,
// and the live bars of the cards whose scan runs.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/job.h"
#include "store/settings_file.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/ring.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/jobs/ids.h"
#include "ui/screens/jobs/internal.h"
#include "ui/screens/jobs/jobs.h"
#include "ui/screens/search/search.h"

namespace ui::core::jobsui {
namespace {

using i18n::T;
namespace font = theme::font;

constexpr float kCardH = 72;
// Card height plus a gap of 10; the scroll range and the card positions both count in this step.
constexpr float kPitch = 82;
constexpr float kStateW = 220;

// Filled by job_card during a full paint and read by live in between, so the bars can move without
// the cards being painted again.
std::map<int64_t, gfx::Rect> g_bars;  // bar slots of the running and paused cards last painted
// Set by draw_base; live and wheel rely on the rectangle of the last paint.
gfx::Rect g_view;                     // the job list
float g_content = 0;                  // height of all cards
// The wheel may push this out of range; draw_base clamps it before placing the cards.
float g_scroll = 0;
// What the name fields edit: a job's name is taken from its draft only when
// the draft is not empty, and the draft follows the name while unfocused.
std::map<int64_t, std::string> g_drafts;

bool active(const jobs::Entry& e) { return e.live == jobs::running || e.live == jobs::paused; }

const char* state_key(int32_t live) {
  switch (live) {
    case jobs::running: return "jobs.st_running";
    case jobs::paused: return "jobs.st_paused";
    case jobs::done: return "jobs.st_done";
    case jobs::cancelled: return "jobs.st_cancelled";
    case jobs::failed: return "jobs.st_failed";
    default: return "jobs.st_ready";
  }
}

uint32_t state_colour(int32_t live) {
  const theme::Palette& pal = theme::palette();
  switch (live) {
    case jobs::running:
    case jobs::paused: return accent();
    case jobs::done: return keep_color();
    case jobs::failed: return pal.error;
    default: return pal.text_dim;
  }
}

Icon mode_icon(int32_t mode) {
  if (mode == 1) return Icon::rename;
  if (mode == 3) return Icon::search;
  return Icon::duplicates;
}

// The second figure depends on the mode: a plain count for a rename job, a size in bytes for the
// others. The figures are stored in the entry itself, so they can still be shown when the result
// is gone, with a note saying so.
std::string result_line(const jobs::Entry& e) {
  std::string line;
  if (e.cfg.mode == 1)
    line = fmt("jobs.res_rename", count(e.res_a), count(e.res_b));
  else if (e.cfg.mode == 3)
    line = fmt("jobs.res_find", count(e.res_a), bytes_text(e.res_b));
  else
    line = fmt("jobs.res_dupes", count(e.res_a), bytes_text(e.res_b));
  if (!e.result) line += std::string("  \u00b7  ") + T("jobs.no_result");
  return line;
}

std::string setup_line(const SavedSearch& cfg) {
  std::string where = "\u2014";
  if (!cfg.roots.empty()) {
    where = disp_path(cfg.roots.front());
    // Only the first folder is spelled out: three roots read as the first path and " +2".
    if (cfg.roots.size() > 1) where += " +" + std::to_string(cfg.roots.size() - 1);
  }
  return where + "  \u00b7  " + setup_summary(cfg.roots.size(), cfg.conds.size(), cfg.rules.size(), cfg.mode == 1);
}

void repaint() { ctx.dirty = true; }

// Runs when the name field reports an edit. The draft is shortened in place, so the field shows
// what is stored. An empty draft leaves the job its last name, and an unchanged one causes no
// update.
void name_changed(int64_t id) {
  auto it = g_drafts.find(id);
  jobs::Entry* e = jobs::find(id);
  if (!e || it == g_drafts.end()) return;
  std::string& draft = it->second;
  draft = settings::cut_utf8(draft, settings::kMaxName);
  if (draft.empty() || draft == e->cfg.name) return;
  SavedSearch cfg = e->cfg;
  cfg.name = draft;
  jobs::update_cfg(id, cfg);
  changed();
  repaint();
}

// Lays a button of natural width out leftwards from *right.
void button_left(float* right, float y, const std::string& id, const std::string& label, std::function<void()> fn,
                 Style style, bool enabled, Icon ic) {
  // Measured with the same font the button is painted in. With *right at 800 and a width of 100
  // the button starts at 700 and the next one must end at 692, so the call order runs from right
  // to left.
  const float bw = button_width(label, true, font::body);
  *right -= bw;
  button({*right, y, bw, 32}, id, label, std::move(fn), style, enabled, static_cast<int>(ic), font::body);
  *right -= 8;
}

void job_card(const gfx::Rect& r, jobs::Entry& e) {
  const theme::Palette& pal = theme::palette();
  const int64_t jid = e.id;
  gfx::fill_round_rect(r, 3, pal.field);
  gfx::stroke_round_rect(r, 3, pal.border, 1);
  if (active(e)) gfx::fill_rect({r.x, r.y, 4, r.h}, accent());
  icon(mode_icon(e.cfg.mode), r.x + 23, r.y + 25, 22, pal.text_dim);

  const float xn = r.x + 66;
  // The name column takes what the fixed parts leave: 66 before it, 16 and the 220 of the state
  // column after it, and 464 for the buttons. A card 1000 wide gives 234; below 906 the column
  // stays at 140 and the button space shrinks instead.
  const float wn = std::max(r.w - 766, 140.0f);
  const std::string name_id = ids::card(jid, ".name");
  // The field is handed this string's address. A std::map keeps its elements in place when others
  // are added or erased, so the address holds until the draft itself is erased.
  std::string& draft = g_drafts[jid];
  // Without the focus test each repaint would overwrite what is being typed, and a field emptied
  // for a new name would fill up again at once.
  if (focused_id() != name_id) draft = e.cfg.name;
  text_field(
      {xn, r.y + 10, wn, 28}, name_id, &draft, T("saved.name_ph"), [jid] { name_changed(jid); }, false, font::dialog,
      false);
  label_el({xn, r.y + 42, wn, 20}, setup_line(e.cfg), font::caption, pal.text_dim, gfx::in_middle, gfx::left, false);

  const float xs = xn + wn + 16;
  label({xs, r.y + 10, kStateW, 22}, T(state_key(e.live)), font::body, state_colour(e.live), gfx::left, true);
  if (active(e)) {
    const gfx::Rect slot{xs, r.y + 40, kStateW, 8};
    // Only the empty track is painted here; live puts the moving bar over this slot.
    g_bars[jid] = slot;
    gfx::fill_round_rect(slot, 4, track());
  } else {
    std::string info;
    if (e.live == jobs::done)
      info = result_line(e);
    else if ((e.live == jobs::cancelled || e.live == jobs::failed) && e.started > 0)
      info = date_text(e.started, true);
    if (!info.empty()) wrapped({xs, r.y + 34, kStateW, r.h - 36}, info, font::caption, pal.text_dim, gfx::left);
  }

  const float by = r.y + (r.h - 30) / 2;
  icon_button(
      {r.x + r.w - 14 - 30, by, 30, 30}, ids::card(jid, ".del"), Icon::trash,
      [jid] {
        jobs::remove(jid);
        changed();
        repaint();
      },
      true, 0);
  // Starts left of the trash button: 30 wide, 14 from the card's edge, with a gap of 8. On a card
  // 1000 wide at x 0 that is 948.
  float right = r.x + r.w - 14 - 30 - 8;
  const float y = r.y + (r.h - 32) / 2;
  if (active(e)) {
    button_left(
        &right, y, ids::card(jid, ".cancel"), T("btn.cancel_search"), [jid] { jobs::cancel(jid); }, Style::danger, true,
        Icon::stop);
    // The callback keeps the state the label was painted from, so a click does what the button
    // said even if the job has changed since.
    const bool paused = e.live == jobs::paused;
    button_left(
        &right, y, ids::card(jid, ".pause"), T(paused ? "btn.resume" : "btn.pause"),
        [jid, paused] {
          jobs::set_paused(jid, !paused);
          repaint();
        },
        Style::strong, true, paused ? Icon::play : Icon::pause);
    // A running or paused job offers neither edit, start nor open.
    return;
  }
  button_left(
      &right, y, ids::card(jid, ".edit"), T("jobs.edit"), [jid] { search::edit_job(jid); }, Style::normal, true,
      Icon::filter);
  button_left(
      &right, y, ids::card(jid, ".start"), T(e.live == jobs::ready ? "jobs.start" : "jobs.again"),
      [jid] {
        jobs::start(jid);
        changed();
        repaint();
      },
      Style::primary, true, Icon::play);
  if (e.result)
    button_left(
        &right, y, ids::card(jid, ".open"), T("jobs.open"), [jid] { open_result(jid); }, Style::strong, true,
        Icon::eye);
}

// Drafts of jobs that are gone, unbound before they are destroyed.
void forget_gone_drafts() {
  for (auto it = g_drafts.begin(); it != g_drafts.end();) {
    if (jobs::find(it->first)) {
      ++it;
      continue;
    }
    // Has to come before erase, which destroys the string the field was given by address.
    unbind_fields(&it->second);
    it = g_drafts.erase(it);
  }
}

}  // namespace

void draw_base(const gfx::Rect& rect) {
  const theme::Palette& pal = theme::palette();
  panel(rect, 10);
  // Emptied on each paint so that live draws no bar for a card that has ended, gone or scrolled
  // out of view; job_card adds the visible ones again.
  g_bars.clear();
  forget_gone_drafts();

  const float x0 = rect.x + 18, y0 = rect.y + 14, w0 = rect.w - 36;
  const std::string title = T("jobs.title");
  section_title({x0, y0, 200, 30}, 0, title);
  help_after_title({x0, y0, 200, 30}, 0, title, 6);

  const std::vector<jobs::Entry>& list = jobs::all();
  // False for an empty list too, which disables the start-all button.
  const bool any_idle = std::any_of(list.begin(), list.end(), [](const jobs::Entry& e) { return !active(e); });
  float right = x0 + w0;
  button_left(&right, y0, ids::kStartAll, T("jobs.start_all"), start_all, Style::primary, any_idle, Icon::play);
  button_left(
      &right, y0, ids::kAddRename, T("jobs.add_rename"), [] { add_job(1); }, Style::normal, true, Icon::plus);
  button_left(
      &right, y0, ids::kAddDupes, T("jobs.add_dupes"), [] { add_job(0); }, Style::normal, true, Icon::plus);
  button_left(
      &right, y0, ids::kAddFind, T("jobs.add_find"), [] { add_job(3); }, Style::normal, true, Icon::plus);
  // Shortened before it would run under the buttons of a narrow window.
  const float lx = x0 + gfx::text_width(title, font::section, true) + 44;
  // right now marks the left end of the four buttons. When they reach the title the width becomes
  // 0 rather than negative.
  const float lw = std::clamp(right - 4 - lx, 0.0f, 360.0f);
  label_el({lx, y0, lw, 30}, status_text(), font::body, pal.text_dim, gfx::at_end, gfx::left, false);

  g_view = {rect.x + 1, y0 + 46, rect.w - 2, rect.y + rect.h - (y0 + 46) - 8};
  if (list.empty()) {
    const float top = g_view.y + std::max((g_view.h - 260) / 2, 60.0f);
    icon(Icon::history, x0 + w0 / 2 - 26, top + 22, 52, pal.text_dim);
    wrapped({x0 + 60, top + 124, w0 - 120, 120}, T("jobs.empty"), font::dialog, pal.text_dim, gfx::center);
    return;
  }

  g_content = static_cast<float>(list.size()) * kPitch;
  // Ten cards make 820; in a view 532 high the offset ends at 288. When all cards fit the limit is
  // 0, so removing jobs pulls the list back into view.
  g_scroll = g_scroll < 0 ? 0 : std::min(g_scroll, std::max(g_content - g_view.h, 0.0f));
  gfx::push_clip(g_view);
  // Clips the clickable regions like the pixels, so the hidden part of a half-scrolled card takes
  // no clicks over the header.
  push_hit_clip(g_view);
  float y = g_view.y - g_scroll;
  // By id: a card's action may change the list before the next painting.
  std::vector<int64_t> ids;
  ids.reserve(list.size());
  for (const jobs::Entry& e : list) ids.push_back(e.id);
  for (int64_t id : ids) {
    // Cards outside the view are skipped and so get no bar slot, but y still advances to keep the
    // others in place.
    if (y + kCardH >= g_view.y && y <= g_view.y + g_view.h)
      if (jobs::Entry* e = jobs::find(id)) job_card({x0, y, w0, kCardH}, *e);
    y += kPitch;
  }
  pop_hit_clip();
  gfx::pop_clip();

  std::vector<ui::Fill> fills;
  scrollbar(g_view, g_content, g_scroll, &fills, [](float v) {
    g_scroll = v;
    repaint();
  });
  for (const ui::Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);
}

void live(ui::LiveView& view) {
  const uint32_t text_colour = theme::palette().text_strong;
  ui::Clipped bars{g_view, {}, {}, {}};
  for (const auto& [id, slot] : g_bars) {
    const jobs::Entry* e = jobs::find(id);
    // The job may have been removed or lost its scan since the slots were recorded.
    if (!e || !e->job) continue;
    const scan::Progress p = e->job->progress();
    std::string text;
    // With a known total the bar shows the share done: 50 of 200 bytes fill 55 of the 220 wide
    // slot and read "25 %". The bar is at least 4 wide, and the share is capped at 1 should the
    // bytes done exceed the total.
    if (p.bytes_total > 0 && p.phase != 1) {
      const double f = std::min(1.0, static_cast<double>(p.bytes_done) / static_cast<double>(p.bytes_total));
      bars.under.push_back({{slot.x, slot.y, std::max(4.0f, static_cast<float>(f) * slot.w), slot.h}, accent()});
      text = std::to_string(static_cast<int>(f * 100)) + " %";
    } else {
      // Without a usable total a quarter-wide piece sweeps the slot. Its left edge covers three
      // quarters of the width, so it ends flush with the slot: at a = 0.8 it starts 82.5 in and is
      // 55 wide. The remainder is taken in double, before the narrowing to float could make a
      // large clock value jump.
      const float a = static_cast<float>(std::fmod(static_cast<double>(ctx.now) / 1000.0, 1.6));
      bars.under.push_back(
          {{slot.x + 0.75f * slot.w * a / 1.6f, slot.y, 0.25f * slot.w, slot.h}, theme::with_alpha(accent(), 0.8f)});
      text = count(p.entries) + " / " + count(p.hits);
    }
    // Text runs are not clipped: a card half out of the list shows none.
    if (slot.y - 30 >= g_view.y && slot.y + slot.h <= g_view.y + g_view.h)
      view.texts.push_back(make_run(text, slot.x + slot.w, slot.y - 30, 22, font::body, text_colour, gfx::right, true));
  }
  if (!bars.under.empty()) view.clipped.push_back(std::move(bars));
}

bool frame() {
  if (jobs::frame()) {
    changed();
    repaint();
  }
  return jobs::running_count() > 0;
}

bool wheel(float x, float y, float dy) {
  if (!inside(g_view, x, y)) return false;
  // A positive dy moves towards the top, 48 per unit; the range is checked at the repaint
  // requested here.
  g_scroll -= dy * 48;
  repaint();
  return true;
}

std::string status_text() { return fmt("jobs.cpu", count(scan::cores()), count(jobs::running_count())); }

void reset() {
  g_bars.clear();
  g_view = {};
  g_content = 0;
  g_scroll = 0;
  // The fields must let go of the drafts before clear destroys them.
  for (auto& [id, draft] : g_drafts) unbind_fields(&draft);
  g_drafts.clear();
}

}  // namespace ui::core::jobsui
