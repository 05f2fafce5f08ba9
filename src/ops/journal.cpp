#include "ops/journal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "base/fschange.h"
#include "base/fsops.h"
#include "base/logger.h"
#include "base/paths.h"
#include "ops/journal_ids.h"
#include "ops/problems.h"
#include "ops/runlog.h"
#include "ops/state.h"
#include "store/savecrypt.h"

namespace ops {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Now in ms since 1970, raised above every id in the list.
int64_t next_id_locked() {
  int64_t id = static_cast<int64_t>(std::time(nullptr)) * 1000;
  for (const Batch& b : g_journal)
    if (b.id + 1 > id) id = b.id + 1;
  return id;
}

bool has_id_locked(int64_t id) {
  for (const Batch& b : g_journal)
    if (b.id == id) return true;
  return false;
}

// In id order, newest first: a settled batch that kept the id of a failed
// store lands among its contemporaries, not at the front.
void insert_locked(Kind kind, int64_t id, Pairs pairs, std::vector<Placed> placed) {
  Batch b;
  b.id = id;
  b.kind = kind;
  b.pairs = std::move(pairs);
  b.placed = std::move(placed);
  auto at = std::find_if(g_journal.begin(), g_journal.end(), [id](const Batch& o) { return o.id < id; });
  g_journal.insert(at, std::move(b));
  if (g_journal.size() > kMaxBatches) g_journal.resize(kMaxBatches);
}

// What the batch placed at pair k is not known: it was stored before its
// identities were kept, or their file is gone.
bool placed_unknown(const std::vector<Placed>& placed, std::size_t k) {
  return k >= placed.size() || placed[k].ino == 0;
}

// The entry at path is not what the batch placed there.
bool placed_other(const fsops::Entry& st, const std::vector<Placed>& placed, std::size_t k) {
  if (placed_unknown(placed, k)) return false;
  const Placed& p = placed[k];
  return st.dev != p.dev || st.ino != p.ino || (p.btime != 0 && st.btime != 0 && st.btime != p.btime);
}

// Pair k is back where an undo puts it: nothing at its new path, and at its
// old path the entry the batch placed. On the device the batch placed it on
// that is its inode; on another one a move back across devices made a new
// file, and where the identity is not known the path alone tells.
bool already_back(const Pairs& pairs, const std::vector<Placed>& placed, std::size_t k) {
  fsops::Entry at;
  if (fsops::exists(pairs[k].second) || !fsops::stat_path(pairs[k].first, &at)) return false;
  if (placed_unknown(placed, k) || at.dev != placed[k].dev) return true;
  return !placed_other(at, placed, k);
}

// A killed undo of batch id: marked undone, as a stopped one is, when it
// brought anything back. False when nothing changed.
bool settle_undo_locked(int64_t id) {
  for (Batch& b : g_journal) {
    if (b.id != id) continue;
    if (b.undone) return false;
    std::size_t back = 0;
    for (std::size_t k = 0; k < b.pairs.size(); ++k) back += already_back(b.pairs, b.placed, k) ? 1 : 0;
    if (back == 0) return false;
    b.undone = 1;
    logger::warn("Abgebrochene Ruecknahme nachgetragen: Stapel " + std::to_string(static_cast<long long>(id)) +
                 ", " + std::to_string(back) + " von " + std::to_string(b.pairs.size()) + " Paaren zurueck");
    return true;
  }
  return false;
}

std::string batch_text(const Batch& b) {
  std::string t = "B " + std::to_string(static_cast<long long>(b.id)) + " " +
                  std::to_string(static_cast<int>(b.kind)) + " " + (b.undone ? "1" : "0") + "\n";
  for (const auto& p : b.pairs) t += "M " + esc(p.first) + "\t" + esc(p.second) + "\n";
  return t;
}

// A batch larger than the file may hold on its own is never stored.
bool too_large(const Batch& b, const std::string& text) {
  return b.pairs.size() > kMaxPairs || text.size() > kMaxTextBytes;
}

// Runs that were killed left crash records; what they did joins the journal.
void settle_runs_locked() {
  std::vector<Settled> settled = runlog_settle();
  if (settled.empty()) return;
  // A record that already names its batch id keeps it: a batch whose store
  // failed must not get a new id at every start. New ids rise above those.
  int64_t above = 0;
  for (const Settled& s : settled) above = std::max(above, s.commit);
  bool added = false;
  for (Settled& s : settled) {
    if (s.kind == Kind::undo) {
      s.commit = 0;
      if (s.undoing != 0 && settle_undo_locked(s.undoing)) added = true;
    } else if ((s.kind == Kind::move || s.kind == Kind::rename) && !s.pairs.empty() &&
               !(s.commit != 0 && has_id_locked(s.commit))) {
      logger::warn("Abgebrochene Aktion nachgetragen: " + std::to_string(s.pairs.size()) + " Paare");
      if (s.commit == 0) {
        s.commit = std::max(next_id_locked(), above + 1);
        above = s.commit;
      }
      insert_locked(s.kind, s.commit, std::move(s.pairs), std::move(s.placed));
      added = true;
    } else {
      s.commit = 0;
    }
  }
  // Stored: the records go. Not stored: each keeps the id its batch now has,
  // so a later store that carries it is recognised and nothing is added twice.
  // A damaged record is never removed: what it held past the damage is
  // unknown, so it is kept aside for a person to look at.
  bool stored = !added || !journal_save_locked().journal;
  for (Settled& s : settled) {
    if (s.damaged) {
      if (stored) runlog_set_aside(&s.log);
      else runlog_close(&s.log, false);
      continue;
    }
    if (!stored && s.commit != 0) runlog_commit(&s.log, s.commit);
    runlog_close(&s.log, stored);
  }
}

}  // namespace

Placed placed_at(const std::string& path) {
  fsops::Entry e;
  if (!fsops::stat_path(path, &e)) return Placed();
  return {e.dev, e.ino, e.btime};
}

std::string esc(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string unesc(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char n = text[++i];
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}

Unsaved journal_save_locked() {
  std::string text, ids;
  std::size_t pairs = 0;
  for (const Batch& b : g_journal) {
    std::string t = batch_text(b);
    if (too_large(b, t)) {
      logger::warn("Protokoll: Stapel " + std::to_string(static_cast<long long>(b.id)) +
                   " zu gross, nicht gespeichert");
      continue;
    }
    if (pairs + b.pairs.size() > kMaxPairs || text.size() + t.size() > kMaxTextBytes) break;
    pairs += b.pairs.size();
    text += t;
    append_ids(b, &ids);
  }
  Unsaved out;
  settings::StoreFailure why;
  out.journal = !settings::store_sealed(kJournalFile, text, &why);
  // Without it an undo after a restart cannot check what it moves back.
  if (!settings::store_sealed(kIdsFile, ids, out.journal ? nullptr : &why)) out.ids = true;
  if (out.any()) {
    out.path = why.path;
    out.problem = why.problem;
  }
  return out;
}

void journal_load_locked() {
  if (g_journal_loaded) return;
  g_journal_loaded = true;
  g_journal.clear();
  std::string text;
  if (settings::load_sealed(kJournalFile, text)) {
    Batch* current = nullptr;
    std::size_t pairs = 0;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t lf = text.find('\n', at);
      if (lf == std::string::npos) lf = text.size();
      std::string line = text.substr(at, lf - at);
      at = lf + 1;
      if (line.size() < 3) continue;
      if (line.compare(0, 2, "B ") == 0) {
        long long id = 0;
        int kind = 0, undone = 0;
        current = nullptr;
        if (std::sscanf(line.c_str() + 2, "%lld %d %d", &id, &kind, &undone) == 3 &&
            (kind == static_cast<int>(Kind::move) || kind == static_cast<int>(Kind::rename))) {
          Batch b;
          b.id = id;
          b.kind = static_cast<Kind>(kind);
          b.undone = undone != 0 ? 1 : 0;
          g_journal.push_back(std::move(b));
          current = &g_journal.back();
        }
      } else if (line.compare(0, 2, "M ") == 0 && current) {
        std::size_t tab = line.find('\t', 2);
        if (tab == std::string::npos) continue;
        if (pairs >= kMaxPairs) continue;
        ++pairs;
        current->pairs.emplace_back(unesc(line.substr(2, tab - 2)), unesc(line.substr(tab + 1)));
      }
    }
  }
  std::string ids;
  if (settings::load_sealed(kIdsFile, ids)) apply_ids(ids, &g_journal);
  settle_runs_locked();
}

std::vector<Batch> journal() {
  std::lock_guard<std::mutex> lock(g_jm);
  journal_load_locked();
  return g_journal;
}

std::vector<BatchSummary> journal_summary() {
  std::lock_guard<std::mutex> lock(g_jm);
  journal_load_locked();
  std::vector<BatchSummary> rows;
  rows.reserve(g_journal.size());
  for (const Batch& b : g_journal)
    rows.push_back({b.id, b.kind, b.undone, b.pairs.size(), b.pairs.empty() ? "" : b.pairs.front().first});
  return rows;
}

void clear_journal() {
  std::lock_guard<std::mutex> lock(g_jm);
  g_journal.clear();
  g_journal_loaded = true;
  journal_save_locked();
}

void reload_journal() {
  std::lock_guard<std::mutex> lock(g_jm);
  g_journal_loaded = false;
  journal_load_locked();
}

int64_t journal_add(Kind kind, Pairs pairs) {
  if (pairs.empty()) return 0;
  std::lock_guard<std::mutex> lock(g_jm);
  journal_load_locked();
  int64_t id = next_id_locked();
  insert_locked(kind, id, std::move(pairs), {});
  journal_save_locked();
  return id;
}

void journal_ensure_loaded() {
  std::lock_guard<std::mutex> lock(g_jm);
  journal_load_locked();
}

int64_t journal_add_run(Kind kind, Pairs pairs, std::vector<Placed> placed, RunLog* log, Unsaved* unsaved) {
  *unsaved = Unsaved();
  if (pairs.empty()) {
    runlog_close(log, true);
    return 0;
  }
  std::lock_guard<std::mutex> lock(g_jm);
  journal_load_locked();
  int64_t id = next_id_locked();
  runlog_commit(log, id);
  insert_locked(kind, id, std::move(pairs), std::move(placed));
  *unsaved = journal_save_locked();
  // Kept when the journal's store failed: the next load settles the batch
  // from it.
  runlog_close(log, !unsaved->journal);
  if (!unsaved->journal && too_large(g_journal.front(), batch_text(g_journal.front()))) {
    unsaved->journal = true;
    unsaved->path = paths::config_dir() + "/" + kJournalFile;
    unsaved->problem = fsops::err_key(fsops::Err::other);
  }
  return id;
}

void report_unsaved(Report& report, int64_t id, const Unsaved& unsaved) {
  const std::string what = unsaved.journal ? " nicht gespeichert" : ": Identitaeten nicht gespeichert";
  logger::error("Protokoll: Stapel " + std::to_string(static_cast<long long>(id)) + what);
  add_problem(report, unsaved.path, unsaved.problem);
}

bool start_undo(int64_t id) {
  uint64_t total = 0;
  {
    std::lock_guard<std::mutex> lock(g_jm);
    journal_load_locked();
    for (const Batch& b : g_journal)
      if (b.id == id) {
        total = b.pairs.size();
        break;
      }
  }
  return launch(total, [id](Ctx& ctx, Report& report) { run_undo(id, ctx, report); });
}

namespace {

void tick(Ctx& ctx) {
  if (ctx.done) ctx.done->fetch_add(1);
}

struct Parked {
  std::string temp;
  std::string old;
  std::string at;  // the pair's new path
  bool unchecked = false;
};

// A pair moved back by its path alone is listed, so the report never reads
// as checked: the generic key, with the identity file as its detail.
struct Unchecked {
  std::string text = err_text(fsops::Err::other, paths::config_dir() + "/" + kIdsFile);
  uint64_t count = 0;
  void note(Report& report, const std::string& path) {
    add_problem(report, path, text);
    ++count;
  }
};

}  // namespace

void run_undo(int64_t id, Ctx& ctx, Report& report) {
  report.kind = Kind::undo;
  Kind kind = Kind::move;
  Pairs pairs;
  std::vector<Placed> placed;
  {
    std::lock_guard<std::mutex> lock(g_jm);
    journal_load_locked();
    const Batch* batch = nullptr;
    for (const Batch& b : g_journal)
      if (b.id == id) {
        batch = &b;
        break;
      }
    if (!batch || batch->undone) return;
    kind = batch->kind;
    pairs = batch->pairs;
    if (batch->placed.size() == pairs.size()) placed = batch->placed;
  }

  const std::string prefix = ".qorb-undo-" + std::to_string(::getpid()) + "-";
  uint64_t n = 0;
  std::vector<Parked> parked;
  Unchecked unchecked;
  // The record names the batch, so a killed undo is marked at the next load.
  // A move back may copy across devices and must be recorded; a rename back
  // goes on without a record until it has to park an entry.
  RunLog log;
  bool recorded = !pairs.empty() && runlog_open(&log, Kind::undo);
  if (recorded) {
    runlog_undoing(&log, id);
    recorded = runlog_flush(&log);
  }
  bool unrecorded = kind == Kind::move && !pairs.empty() && !recorded;
  if (unrecorded) {
    report_unrecorded(report, log);
    tick(ctx);
  }

  for (std::size_t k = pairs.size(); k-- > 0 && !unrecorded;) {
    if (pause_point(ctx)) {
      report.cancelled = 1;
      break;
    }
    const std::string& old_path = pairs[k].first;
    const std::string& new_path = pairs[k].second;
    if (ctx.status) ctx.status(new_path);
    uint64_t number = n++;
    fsops::Err e = fsops::Err::ok;
    std::string detail;
    fsops::Entry st;
    if (!fsops::stat_path(new_path, &st)) {
      // Back already: an undo before this one was killed, or its mark lost.
      e = already_back(pairs, placed, k) ? fsops::Err::ok : fsops::Err::notfound;
    } else if (placed_other(st, placed, k)) {
      e = fsops::Err::changed;
    } else if (kind == Kind::move) {
      if (fsops::exists(old_path)) {
        e = fsops::Err::exists;
      } else {
        uint64_t intent = runlog_intent(&log, new_path, old_path, "", st.dev, st.ino);
        if (!runlog_flush(&log)) {
          unrecorded = true;
          report_unrecorded(report, log);
          tick(ctx);
          break;
        }
        fsops::mkdirs(fsops::parent(old_path));
        e = move_any(new_path, old_path, &detail, 0);
        if (e == fsops::Err::ok) runlog_done(&log, intent, Placed());
        else runlog_failed(&log, intent);
        runlog_sync(&log, false);
      }
    } else {
      e = fsops::rename_noreplace(new_path, old_path, &detail);
      if (e == fsops::Err::exists) {
        // The old name is held by another entry of the batch not yet back.
        std::string temp = fsops::join(fsops::parent(new_path), prefix + std::to_string(number) + ".tmp");
        uint64_t intent = runlog_intent(&log, new_path, old_path, temp, st.dev, st.ino);
        if (!runlog_sync(&log, true)) {
          unrecorded = true;
          report_unrecorded(report, log);
          tick(ctx);
          break;
        }
        std::string why;
        if (fsops::rename_noreplace(new_path, temp, &why) == fsops::Err::ok) {
          parked.push_back({temp, old_path, new_path, placed_unknown(placed, k)});
          tick(ctx);
          continue;
        }
        runlog_failed(&log, intent);
        e = fsops::Err::exists;
        detail = why;
      }
    }
    if (e == fsops::Err::ok) {
      ++report.ok;
      if (placed_unknown(placed, k)) unchecked.note(report, new_path);
    } else {
      ++report.failed;
      add_problem(report, new_path, err_text(e, detail));
    }
    tick(ctx);
  }

  // Parked entries in passes, as long as a pass brings one back.
  bool progress = true;
  while (!parked.empty() && progress) {
    progress = false;
    for (std::size_t i = 0; i < parked.size();) {
      if (fsops::rename_noreplace(parked[i].temp, parked[i].old) == fsops::Err::ok) {
        ++report.ok;
        if (parked[i].unchecked) unchecked.note(report, parked[i].at);
        parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
        progress = true;
      } else {
        ++i;
      }
    }
  }
  for (const Parked& p : parked) {
    ++report.failed;
    add_problem(report, p.temp, kRenameParked);
  }
  if (unchecked.count != 0)
    logger::warn("Stapel " + std::to_string(static_cast<long long>(id)) + ": " + std::to_string(unchecked.count) +
                 " Paare nur nach Pfad zurueckgenommen, Identitaet unbekannt");
  // Stopped by its record, not by the user: the rest may be undone later.
  if (unrecorded) {
    runlog_close(&log, true);
    return;
  }

  std::lock_guard<std::mutex> lock(g_jm);
  for (Batch& b : g_journal)
    if (b.id == id) b.undone = 1;
  Unsaved unsaved = journal_save_locked();
  if (unsaved.any()) report_unsaved(report, id, unsaved);
  // Kept while the mark is not on disk: the next load marks the batch again.
  runlog_close(&log, !unsaved.journal);
}

}  // namespace ops
