// The jobs screen's actions: adding a job of a panel's setup under a name of
// its own, sending one from the search panel, starting them all and opening
// a result in its screen.
#include <ctime>
#include <memory>
#include <string>

#include "i18n/i18n.h"
#include "store/settings_file.h"
#include "ui/core/field.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/find/find.h"
#include "ui/screens/jobs/internal.h"
#include "ui/screens/jobs/jobs.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/search/search.h"

namespace ui::core::jobsui {
namespace {

Mode screen_of(int job_mode) {
  if (job_mode == 1) return Mode::rename;
  if (job_mode == 3) return Mode::find;
  return Mode::dupes;
}

bool taken(const std::string& name, const std::vector<jobs::Entry>& list) {
  for (const jobs::Entry& e : list)
    if (e.cfg.name == name) return true;
  return false;
}

// The mode's active saved search, else its default name with the time.
std::string base_name(int mode) {
  const std::string& active = mode == 1 ? S->ren_active : mode == 3 ? S->find_active : S->dup_active;
  if (!active.empty()) return active;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char hhmm[16] = "";
  if (localtime_r(&now, &local)) std::strftime(hhmm, sizeof hhmm, "%H:%M", &local);
  const char* key = mode == 1 ? "jobs.default_rename" : mode == 3 ? "jobs.default_find" : "jobs.default_dupes";
  return fmt(key, hhmm);
}

}  // namespace

std::string unique_name(const std::string& base, const std::vector<jobs::Entry>& list) {
  const std::string whole = settings::cut_utf8(base, settings::kMaxName);
  if (!taken(whole, list)) return whole;
  // At most list.size() names are taken, so this ends.
  for (size_t n = 2;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::string name = settings::cut_utf8(base, settings::kMaxName - suffix.size()) + suffix;
    if (!taken(name, list)) return name;
  }
}

int64_t add_job(int mode) {
  const std::string name = unique_name(base_name(mode), jobs::all());
  const int64_t id = jobs::add(search::capture_for(screen_of(mode), name));
  if (id != 0) {
    changed();
    ctx.dirty = true;
  }
  return id;
}

void send_from_tab(int mode) {
  blur_field();
  const int64_t id = add_job(mode);
  if (id == 0) return;
  // A scan that cannot start leaves a failed card; nothing to say here.
  jobs::start(id);
  if (const jobs::Entry* e = jobs::find(id)) {
    toast(fmt("toast.job_started", safe(e->cfg.name)), i18n::T("toast.to_jobs"), [] {
      set_mode(Mode::jobs);
      changed();
      ctx.dirty = true;
    });
  }
  ctx.dirty = true;
}

void start_all() {
  std::vector<int64_t> ids;
  for (const jobs::Entry& e : jobs::all())
    if (e.live != jobs::running && e.live != jobs::paused) ids.push_back(e.id);
  for (int64_t id : ids) jobs::start(id);
  changed();
  ctx.dirty = true;
}

void open_result(int64_t id) {
  const jobs::Entry* e = jobs::find(id);
  if (!e || !e->result) return;
  blur_field();
  // Copies: the job keeps its result and can be opened again.
  const SavedSearch cfg = e->cfg;
  std::shared_ptr<scan::Result> result = e->result;
  search::apply_saved(cfg);
  const Mode target = screen_of(cfg.mode);
  if (target == Mode::rename)
    renameui::show_result(result);
  else if (target == Mode::find)
    findui::show_result(result);
  else
    dupesui::show_result(result);
  set_mode(target);
  changed();
  ctx.dirty = true;
}

}  // namespace ui::core::jobsui
