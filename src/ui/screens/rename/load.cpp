// Loading the list: the scan of the search panel's setup, taking its result
// (or a rename job's) over, the frame step that follows the scan and the
// debounced preview, and the calls the search panel makes.
#include <algorithm>
#include <string>

#include "base/fsops.h"
#include "base/logger.h"
#include "i18n/i18n.h"
#include "search/job.h"
#include "search/pattern.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/toast.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/state.h"
#include "ui/screens/search/search.h"

namespace ui::core::renameui {

namespace {

// A burst of rule edits recomputes the preview once, this long after the last.
constexpr uint64_t kPreviewDelayMs = 150;

scan::Options options() {
  const Settings& s = *S;
  scan::Options o;
  o.roots = search::roots();
  o.conds = search::conds();
  o.any = s.ren_any;
  o.skip = s.ren_skip;
  o.hidden = s.ren_hidden;
  o.recursive = s.ren_recursive;
  o.include_folders = s.ren_dirs;
  o.mode = 1;
  o.max_hits = 0;
  o.compare = 0;
  o.verify = 0;
  o.name_fold = 1;
  o.empty_dirs = 1;
  o.one_device = 0;
  o.threads = 0;
  return o;
}

void take_items(const std::shared_ptr<scan::Result>& r) {
  Screen& g = g_screen;
  g.loaded = true;
  g.truncated = r->limit_hit != 0;
  g.items.clear();
  g.items.reserve(r->found.size());
  for (const scan::Found& f : r->found) {
    renamer::Item it;
    it.path = f.path;
    it.dir = fsops::parent(f.path);
    it.name = f.entry.name;
    it.rel = f.rel;
    it.is_dir = f.entry.is_dir;
    it.mtime = f.entry.mtime;
    it.btime = f.entry.btime;
    it.size = f.entry.size;
    // The rename touches only what is still the entry listed here.
    it.seen = fsops::identity_of(f.entry);
    g.items.push_back(std::move(it));
  }
  std::stable_sort(g.items.begin(), g.items.end(), [](const renamer::Item& a, const renamer::Item& b) {
    if (a.dir != b.dir) return a.dir < b.dir;
    return pattern::natural_less(a.name, b.name);
  });
  logger::info("Umbenennen: " + std::to_string(g.items.size()) + " Eintraege geladen");
  g.table.scroll = {};
}

}  // namespace

void load_files() {
  blur_field();
  std::string key;
  if (!search::valid(&key)) {
    message(i18n::T("crit.bad_title"), std::string(i18n::T("crit.bad")) + "\n\n" + i18n::T(key.c_str()));
    return;
  }
  if (!scan::start(options())) return;
  g_screen.loading = true;
  ctx.dirty = true;
}

bool frame(double) {
  Screen& g = g_screen;
  bool busy = g.table.scroll.step(1.0 / 60);
  if (g.loading) {
    busy = true;
    if (!scan::running()) {
      // A scan that ended without a result for us (another screen took it)
      // leaves the list as it was instead of loading for ever.
      g.loading = false;
      if (std::shared_ptr<scan::Result> r = scan::take_result()) {
        take_items(r);
        recompute();
      }
      ctx.dirty = true;
    }
  }
  if (g.preview_at != 0) {
    if (!g.loaded) g.preview_at = 0;
    else if (ctx.now >= g.preview_at) recompute();
  }
  return busy || g.preview_at != 0;
}

void show_result(std::shared_ptr<scan::Result> r) {
  if (!r) return;
  take_items(r);
  recompute();
}

bool busy() { return g_screen.loading; }

void cancel() { scan::cancel(); }

void rules_changed() {
  g_screen.preview_at = ctx.now + kPreviewDelayMs;
  changed();
  ctx.dirty = true;
}

}  // namespace ui::core::renameui
