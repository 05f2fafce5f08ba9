// Saved searches: capture and apply of a mode's block, saving under a name,
// editing a job's search, and the saved-searches dialog (Overlay::saved).
#include <algorithm>
#include <ctime>
#include <utility>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/jobs.h"
#include "store/settings.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/screen_table.h"
#include "ui/screens/search/ids.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace ui::core::search {
namespace {

using i18n::T;

// Copies a mode's search setup between the settings record and named entries, and paints the
// dialog that manages them. capture() and apply() share each_field(), one reading the record and
// the other writing it, so a field listed there is both saved and restored. Both work on the block
// of S->mode; capture_for() and apply_saved() switch the mode for the call, while edit_job()
// switches it for good. The dialog's name, note and scroll offset live in globals that
// open_saved() resets.
std::string g_save_name;    // the dialog's name field
std::string g_saved_note;   // "… saved." after a save; "" otherwise
float g_saved_scroll = 0;
// The name field takes the focus at its first painting, so the proposed
// name is selected and typing replaces it.
bool g_focus_name = false;

// The distance from row to row; the highlight is 52 high, which leaves a gap of 4.
constexpr float kRowH = 56;

// Spaces (U+0020) off both ends.
std::string trim_spaces(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // After the loop the text is empty or ends in something other than a space, so npos can only
  // mean empty.
  const size_t lead = s.find_first_not_of(' ');
  return lead == std::string::npos ? std::string() : s.substr(lead);
}

// Runs body with Settings::mode set to mode, then restores it.
template <typename Fn>
void in_mode(int mode, Fn body) {
  // block(), roots() and conds() follow S->mode, so switching it is how the block of another mode
  // is reached.
  const int before = S->mode;
  S->mode = mode;
  body();
  S->mode = before;
}

// at is an index in S->saved, tested because the click comes after the painting that supplied it.
void delete_saved(size_t at) {
  if (at >= S->saved.size()) return;
  std::string& active = block().active;
  // Done before the erase, while the entry still has its name. Left set, the block would go on
  // naming a deleted search.
  if (S->saved[at].name == active) active.clear();
  S->saved.erase(S->saved.begin() + static_cast<long>(at));
  changed();
  ctx.dirty = true;
}

// k is the place in the shown list and sets the height; at is the index in S->saved and goes into
// the ids and handlers.
void saved_row(const gfx::Rect& list, size_t k, size_t at) {
  const uint32_t* pal = theme::colors();
  const SavedSearch& s = S->saved[at];
  const float y = list.y + 4 + k * kRowH - g_saved_scroll;
  // Rows wholly above or below the list are skipped, so they register no buttons either.
  if (list.y > y + kRowH || y > list.y + list.h) return;
  if (s.name == block().active)
    gfx::fill_round_rect({list.x + 4, y, list.w - 8, 52}, 8, theme::with_alpha(accent(), 0.12f));
  icon(S->mode == 1 ? Icon::rename : Icon::search, list.x + 16, y + 18, 18, accent());
  const float right = list.x + list.w - 12;
  const std::string load = T("saved.load"), over = T("saved.overwrite");
  const float wl = button_width(load, false, 12), wo = button_width(over, false, 12);
  // What the buttons leave for the text: 50 covers the 30 for the bin, the gap of 8 between the
  // buttons and 12 before them.
  const float tw = right - wl - wo - 50 - (list.x + 46);
  label_el({list.x + 46, y + 6, tw, 22}, safe(s.name), 14, pal[8], gfx::at_end, gfx::left, true);
  label_el({list.x + 46, y + 28, tw, 18},
           date_text(s.created, true) + "  \u00b7  " +
               setup_summary(s.roots.size(), s.conds.size(), s.rules.size(), S->mode == 1),
           10.5f, pal[7], gfx::at_end, gfx::left, false);
  button({right - 30 - wo - 8 - wl, y + 11, wl, 30}, ids::saved_row(at, 'l'), load,
         [at] {
           if (at >= S->saved.size()) return;
           // Copied first, so the search does not depend on the list while the dialog closes and
           // the record is rewritten.
           const SavedSearch copy = S->saved[at];
           close_overlay();
           apply(copy);
         },
         Style::strong, true, -1, 12);
  button({right - 30 - wo, y + 11, wo, 30}, ids::saved_row(at, 'o'), over,
         [at] {
           // The name is passed as a copy, since save_as() overwrites entries of the list it comes
           // from.
           if (at < S->saved.size()) save_as(std::string(S->saved[at].name));
         },
         Style::normal, true, -1, 12);
  icon_button({right - 26, y + 13, 26, 26}, ids::saved_row(at, 'd'), Icon::trash, [at] { delete_saved(at); }, true, 0);
}

// Calls f(saved field, setting) for every field a search of mode keeps: the
// block's, then the mode's own. Capture copies one way, apply the other.
template <typename F>
void each_field(SavedSearch& s, int mode, F f) {
  Settings& st = *S;
  // Taken from S->mode, while mode picks the fields further down. The two must agree, or one
  // mode's lists would be mixed with another's options. The members refer to the record, so f can
  // write through them.
  const Block b = block();
  f(s.roots, b.roots);
  f(s.conds, b.conds);
  f(s.any, b.any);
  f(s.skip, b.skip);
  f(s.hidden, b.hidden);
  f(s.hits, b.hits);
  if (mode == 1) {
    f(s.recursive, st.ren_recursive);
    f(s.dirs, st.ren_dirs);
    f(s.rules, st.rule);
  } else if (mode == 3) {
    f(s.recursive, st.find_recursive);
  } else {
    f(s.compare, st.dup_compare);
    f(s.verify, st.dup_verify);
    f(s.empty_dirs, st.dup_empty_dirs);
  }
}

}  // namespace

// Fields that belong to other modes keep their defaults. The list itself is untouched; storing the
// result is up to the caller.
SavedSearch capture(const std::string& name) {
  SavedSearch s;
  s.name = name;
  s.mode = S->mode;
  s.created = static_cast<int64_t>(std::time(nullptr));
  each_field(s, s.mode, [](auto& saved, const auto& setting) { saved = setting; });
  return s;
}

SavedSearch capture_for(int mode, const std::string& name) {
  SavedSearch s;
  in_mode(mode, [&] { s = capture(name); });
  return s;
}

void apply(const SavedSearch& from) {
  // Lists and texts bound to fields are replaced below.
  release_bound_text();
  // each_field() needs a search it may bind without const, and the copy also keeps the values
  // steady should from lie inside the record being written.
  SavedSearch s = from;
  // By the search's own mode: every caller applies a search in its mode.
  each_field(s, s.mode, [](const auto& saved, auto& setting) { setting = saved; });
  Settings& st = *S;
  const bool needs_advanced =
      s.hidden || s.verify ||
      std::any_of(s.conds.begin(), s.conds.end(), [](const criteria::Cond& c) { return c.kind == 1 || !c.icase; });
  // Opens the advanced options when the search uses something that belongs to them, so it is not
  // in force unseen. A search without any leaves the switch as it is.
  if (needs_advanced) st.advanced = true;
  // Ties the block to the entry of that name for active_saved(). If no entry of the mode has it,
  // the picker shows its prompt.
  block().active = s.name;
  edited();
}

void apply_saved(const SavedSearch& s) {
  in_mode(s.mode, [&] { apply(s); });
}

void edit_job(int64_t id) {
  const jobs::Entry* job = jobs::find(id);
  if (!job) return;
  blur_field();
  // Copied because the job pointer is not used beyond this point, whatever the calls below do to
  // the job list.
  const SavedSearch cfg = job->cfg;
  // Must precede apply(), which writes the block of the current mode. The mode stays switched, so
  // the user sees what is being edited.
  S->mode = cfg.mode;
  apply(cfg);
  g_edit_job = id;
  changed();
  ctx.dirty = true;
}

void save_as(const std::string& name) {
  // Cut where the settings file would refuse it, then tidy the cut end.
  const std::string trimmed = trim_spaces(settings::cut_utf8(trim_spaces(name), settings::kMaxName));
  // A name of nothing but spaces ends here, with the list and the note unchanged.
  if (trimmed.empty()) return;
  const SavedSearch s = capture(trimmed);
  bool overwritten = false;
  for (SavedSearch& e : S->saved) {
    // Names are told apart within a mode: "Photos" may exist for renaming and for finding. A match
    // is replaced where it stands, with a new creation time.
    if (e.mode == s.mode && e.name == trimmed) {
      e = s;
      overwritten = true;
    }
  }
  if (!overwritten) {
    // Makes room by dropping the front entry, whatever its mode. New entries go to the back, so
    // the front one has been in the list longest.
    if (S->saved.size() >= settings::kMaxSaved) S->saved.erase(S->saved.begin());
    S->saved.push_back(s);
  }
  block().active = trimmed;
  g_saved_note = fmt("saved.saved", trimmed);
  changed();
  ctx.dirty = true;
}

// Indexes in S->saved, in stored order. Adding or erasing an entry makes them stale, so they are
// worked out anew for each use.
std::vector<size_t> saved_of_mode() {
  std::vector<size_t> out;
  for (size_t i = 0; i < S->saved.size(); ++i)
    if (S->saved[i].mode == S->mode) out.push_back(i);
  return out;
}

// Returns a position in saved_of_mode(), or -1. With stored modes 1, 0, 0 and the last one active
// in mode 0, the result is 1, not 2.
int active_saved() {
  const std::vector<size_t> entries = saved_of_mode();
  const std::string& active = block().active;
  int sel = -1;
  for (size_t k = 0; k < entries.size(); ++k)
    if (S->saved[entries[k]].name == active) sel = static_cast<int>(k);
  return sel;
}

bool setup_differs() {
  const int sel = active_saved();
  if (sel < 0) return false;
  const SavedSearch& saved = S->saved[saved_of_mode()[static_cast<size_t>(sel)]];
  // The current setup is captured under the saved name, so the name cannot make the two differ.
  return settings::signature(saved) != settings::signature(capture(saved.name));
}

// Proposes the active name, so saving straight away updates that entry. The note and offset of an
// earlier visit are cleared.
void open_saved() {
  blur_field();
  g_save_name = block().active;
  g_saved_note.clear();
  g_saved_scroll = 0;
  open_overlay(Overlay::saved);
  g_focus_name = true;
  ctx.dirty = true;
}

void draw_saved() {
  const uint32_t* pal = theme::colors();
  shade();
  const gfx::Rect d = dialog_rect(720, 560);
  dialog_frame(d, T("saved.title"), true);
  const float x0 = d.x + 22, y0 = d.y + 58, w = d.w - 44;
  label({x0, y0, w, 20}, T("saved.name"), 12, pal[7], gfx::left, false);
  const float j = y0 + 22;
  const std::string save = T("saved.save");
  const float bw = button_width(save, true, 14);
  text_field({x0, j, w - bw - 10, 36}, ids::kSavedName, &g_save_name, T("saved.name_ph"), nullptr, false, 14, false);
  // Takes the focus once, after the field has been painted; repeating it would pull the focus back
  // at every repaint.
  if (std::exchange(g_focus_name, false)) focus_field(ids::kSavedName);
  // Disabled while the field is empty; save_as() deals with a name of spaces. The name is read at
  // the click, so it is the text as last typed.
  button({x0 + w - bw, j, bw, 36}, ids::kSavedSave, save, [] { save_as(std::string(g_save_name)); }, Style::primary,
         !g_save_name.empty(), static_cast<int>(Icon::check), 14);
  const char* hint = S->mode == 1 ? "saved.hint_rename" : S->mode == 3 ? "saved.hint_find" : "saved.hint_dupes";
  // The confirmation takes the place of the hint until the dialog is opened again.
  if (!g_saved_note.empty())
    wrapped({x0, j + 42, w, 36}, g_saved_note, 10.5f, keep_color(), gfx::left);
  else
    wrapped({x0, j + 42, w, 36}, T(hint), 10.5f, pal[7], gfx::left);

  const gfx::Rect list{x0, j + 76, w, d.y + d.h - 70 - (j + 76)};
  gfx::fill_round_rect(list, 8, pal[24]);
  const std::vector<size_t> entries = saved_of_mode();
  if (entries.empty())
    wrapped({list.x + 30, list.y + 30, list.w - 60, 80}, T("saved.none"), 14, pal[7], gfx::center);
  // Clamped before the rows are placed, so a wheel step too far or a deleted row never shows a
  // gap. In a list 334 high, ten rows allow offsets up to 560 + 8 - 334 = 234.
  g_saved_scroll = std::clamp(g_saved_scroll, 0.f, std::max(0.f, entries.size() * kRowH + 8 - list.h));
  gfx::push_clip(list);
  push_hit_clip(list);
  for (size_t k = 0; k < entries.size(); ++k) saved_row(list, k, entries[k]);
  pop_hit_clip();
  gfx::pop_clip();

  const std::string close = T("btn.close");
  const float bc = button_width(close, false, 14);
  button({d.x + d.w - 22 - bc, d.y + d.h - 54, bc, 36}, ids::kSavedClose, close, [] { close_overlay(); },
         Style::normal, true, -1, 14);
}

bool saved_wheel(float dy) {
  if (ctx.ov != Overlay::saved) return false;
  // May leave the range, which draw_saved() corrects at the next painting. The step counts as
  // handled wherever the pointer is.
  g_saved_scroll -= dy * 40;
  ctx.dirty = true;
  return true;
}

}  // namespace ui::core::search
