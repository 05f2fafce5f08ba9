/*
 * Keeps a list of live entries in step with the stored job records. init() rebuilds the entries
 * from the records; later changes to an entry are copied to its record by id. start() hands the
 * scan to the entry's scan::Job, and frame() picks up the ended run, reduces it to figures and
 * stores them. The list and the settings pointer are shared without a lock, and add() refuses
 * until init() has bound a record.
 */
#include "store/jobs.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <string>

#include "base/fsops.h"
#include "base/logger.h"
#include "rename/item.h"
#include "rename/preview.h"
#include "store/settings_file.h"

namespace jobs {
namespace {

std::vector<Entry> g_jobs;
Settings* S = nullptr;

// Copies the stored fields of e into every record with its id.
void mirror(const Entry& e) {
  if (!S) return;
  for (JobRecord& r : S->jobs) {
    if (r.id != e.id) continue;
    r.cfg = e.cfg;
    r.state = e.state;
    r.started = e.started;
    r.seconds = e.seconds;
    r.res_a = e.res_a;
    r.res_b = e.res_b;
    r.res_c = e.res_c;
  }
}

// "%f" in the C locale whatever the process locale.
std::string fixed6(double v) {
  // The largest double needs 309 digits, a sign, the point and 6 decimals, 317 characters, so the
  // conversion always fits and r.ec needs no check.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

// The meaning of the figures depends on the mode. Mode 1: items and what the preview returns; mode
// 3: entries and their bytes, folders counting 0; otherwise groups, surplus bytes and empty
// folders. They are zeroed first because res_b is summed up.
void figures(Entry& e, const scan::Result& r) {
  e.res_a = e.res_b = e.res_c = 0;
  if (e.cfg.mode == 1) {
    std::vector<renamer::Item> items;
    items.reserve(r.found.size());
    for (const scan::Found& f : r.found) {
      renamer::Item it;
      it.path = f.path;
      it.dir = fsops::parent(f.path);
      it.name = f.entry.name;
      it.is_dir = f.entry.is_dir;
      it.mtime = f.entry.mtime;
      it.btime = f.entry.btime;
      items.push_back(std::move(it));
    }
    e.res_a = items.size();
    e.res_b = renamer::preview(items, e.cfg.rules);
  } else if (e.cfg.mode == 3) {
    e.res_a = r.found.size();
    for (const scan::Found& f : r.found) e.res_b += f.entry.is_dir ? 0 : f.entry.size;
  } else {
    e.res_a = r.groups.size();
    // One copy per group is not counted: a total of 300 with size 100 adds 200. The test keeps the
    // difference from dropping below zero.
    for (const scan::Group& g : r.groups) e.res_b += g.total > g.size ? g.total - g.size : 0;
    e.res_c = r.empty_dirs.size();
  }
}

}  // namespace

scan::Options options_of(const SavedSearch& ss) {
  scan::Options o;
  // The last branch below leaves recursive at 1 whatever ss holds.
  o.recursive = 1;
  o.name_fold = 1;
  o.empty_dirs = 1;
  o.roots = ss.roots;
  o.conds = ss.conds;
  o.any = ss.any;
  o.skip = ss.skip;
  o.hidden = ss.hidden;
  // The clamp keeps a stored value inside the table: 7 picks step 4, -1 picks step 0.
  o.max_hits = settings::kHitSteps[std::clamp(ss.hits, 0, 4)];
  if (ss.mode == 1) {
    o.mode = 1;
    o.recursive = ss.recursive;
    o.include_folders = ss.dirs;
  } else if (ss.mode == 3) {
    // Same scan mode as above; figures() later tells the two apart by cfg.mode.
    o.mode = 1;
    o.recursive = ss.recursive;
  } else {
    o.mode = 0;
    o.verify = ss.verify;
    o.empty_dirs = ss.empty_dirs;
    o.compare = std::clamp(ss.compare, 0, 2);
  }
  return o;
}

void init(Settings* s) {
  S = s;
  g_jobs.clear();
  if (!S) return;
  for (const JobRecord& r : S->jobs) {
    Entry e;
    e.id = r.id;
    e.cfg = r.cfg;
    // No scan outlives the program, so a stored run would never be collected. A stored 2 is
    // possible because update_cfg() copies live into state.
    e.state = (r.state == running || r.state == paused) ? int32_t{cancelled} : r.state;
    e.live = e.state;
    e.started = r.started;
    e.seconds = r.seconds;
    e.res_a = r.res_a;
    e.res_b = r.res_b;
    e.res_c = r.res_c;
    g_jobs.push_back(std::move(e));
  }
}

const std::vector<Entry>& all() { return g_jobs; }

Entry* find(int64_t id) {
  for (Entry& e : g_jobs)
    if (e.id == id) return &e;
  return nullptr;
}

int64_t add(const SavedSearch& ss) {
  if (!S || S->jobs.size() >= kMaxJobs) return 0;
  int64_t id = static_cast<int64_t>(std::time(nullptr)) * 1000;
  // Jobs added within one second would share an id: with 1700000000000 taken, the next becomes
  // 1700000000001. This also covers a clock set back.
  for (const Entry& e : g_jobs) id = std::max(id, e.id + 1);
  JobRecord r;
  r.id = id;
  r.cfg = ss;
  // The settings file drops a job whose name is longer.
  r.cfg.name = settings::cut_utf8(ss.name, settings::kMaxName);
  S->jobs.push_back(r);
  Entry e;
  e.id = id;
  e.cfg = r.cfg;
  g_jobs.push_back(std::move(e));
  return id;
}

bool start(int64_t id) {
  Entry* e = find(id);
  if (!e || (e->job && e->job->running())) return false;
  if (!e->job) e->job = std::make_shared<scan::Job>();
  if (!e->job->start(options_of(e->cfg))) {
    e->live = e->state = failed;
    mirror(*e);
    return false;
  }
  // Only a started run drops the old result; the old figures stay until frame() replaces them.
  e->result.reset();
  e->live = e->state = running;
  e->started = static_cast<int64_t>(std::time(nullptr));
  mirror(*e);
  logger::info("Auftrag gestartet: " + e->cfg.name + " (" + std::to_string(scan::active_runs()) + " laufen, " +
               std::to_string(scan::cores()) + " Kerne)");
  return true;
}

void set_paused(int64_t id, bool p) {
  Entry* e = find(id);
  if (!e || !e->job || !e->job->running()) return;
  e->job->set_paused(p);
  e->live = p ? paused : running;
}

void cancel(int64_t id) {
  Entry* e = find(id);
  if (e && e->job) e->job->cancel();
}

void remove(int64_t id) {
  Entry* e = find(id);
  if (!e) return;
  if (e->job) {
    e->job->cancel();
    e->job->join();
  }
  // Erasing shifts the later entries, so e must not be used from here on.
  std::erase_if(g_jobs, [id](const Entry& x) { return x.id == id; });
  if (S) std::erase_if(S->jobs, [id](const JobRecord& r) { return r.id == id; });
}

void update_cfg(int64_t id, const SavedSearch& ss) {
  Entry* e = find(id);
  if (!e) return;
  // A run of the old setup must not be collected as the new setup's result;
  // a new name alone keeps it.
  if ((e->live == running || e->live == paused) && e->job &&
      settings::signature(ss) != settings::signature(e->cfg)) {
    e->job->cancel();
    e->job->join();
    e->job->take_result();
    e->live = cancelled;
  }
  // An empty or overlong name would make the settings file drop the job.
  std::string name = settings::cut_utf8(ss.name, settings::kMaxName);
  // The old name has to be read before cfg is overwritten.
  if (name.empty()) name = e->cfg.name;
  e->cfg = ss;
  e->cfg.name = std::move(name);
  e->result.reset();
  if (e->live == done) e->live = ready;
  e->state = e->live;
  mirror(*e);
}

bool frame() {
  bool any = false;
  for (Entry& e : g_jobs) {
    if (!e.job || (e.live != running && e.live != paused) || e.job->running()) continue;
    std::shared_ptr<scan::Result> r = e.job->take_result();
    // Without a result live stays as it is, so the next call looks again.
    if (!r) continue;
    e.result = r;
    e.live = r->cancelled ? cancelled : done;
    e.seconds = r->seconds;
    figures(e, *r);
    // Has to precede mirror(), which copies state and not live.
    e.state = e.live;
    mirror(e);
    logger::info("Auftrag fertig: " + e.cfg.name + ", " + std::to_string(e.res_a) + " / " + std::to_string(e.res_b) +
                 ", " + fixed6(r->seconds) + " s");
    any = true;
  }
  return any;
}

unsigned running_count() {
  unsigned n = 0;
  for (const Entry& e : g_jobs)
    if (e.job && e.job->running()) ++n;
  return n;
}

void shutdown() {
  // Cancelling all before the first join lets the scans wind down side by side instead of one
  // after another.
  for (Entry& e : g_jobs)
    if (e.job) e.job->cancel();
  for (Entry& e : g_jobs)
    if (e.job) e.job->join();
}

}  // namespace jobs
