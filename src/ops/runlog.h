// Crash record of one running move, rename, hard-link replacement or undo,
// so that a run killed half way (SIGKILL, crash, power loss) is settled at
// the next journal load: every entry parked under a temporary name gets a
// real name back, what the run did becomes a journal batch that matches the
// files on disk, and an undo that brought anything back marks its batch.
//
// File: config_dir() + "/journal.run-<pid>-<n>", mode 0600, held under an
// exclusive flock while its run lives (so a live run's record is never
// settled). Records are appended, each a 4-byte little-endian length and a
// sealed container (savecrypt) of one or more LF-ended lines:
//   "S kind TAB pid TAB time"                      start
//   "I n TAB from TAB to TAB temp TAB dev TAB ino"  about to act on entry n
//   "D n TAB dev TAB ino TAB btime" / "F n"         entry n done (what stands there now) / failed
//   "C id"                                         the run's batch id, before it is stored
//   "U id"                                         an undo's batch, before its first pair
// A hard-link replacement's intent has from the duplicate, to the kept file
// and dev/ino the kept file's.
// Lines wait in memory until runlog_flush (or until 64 KiB have gathered);
// an intent must be flushed before its entry is touched; when it cannot be
// written the run stops before that entry. D and F lines only save work
// when settling: an entry without one is looked up on disk. A write that
// fails is cut off again, so a record reads whole up to its last record.
//
// A record that does not read whole to its end (cut short, tampered with,
// sealed with a key that is gone) is settled as far as it reads and then set
// aside (store/set_aside.h, logged), never removed: what came after the
// damage, such as entries parked under ".qorb-" names, is not guessed. An
// empty record holds nothing and is removed. Only names "journal.run-<pid>-<n>"
// are records; a set-aside one is never read again.
//
// Durability: a rename run's intents are synced before its first entry is
// parked, an undo's before each parking; a move run syncs at most once a
// second (after a power loss the last moves may be missing from the journal,
// their files are whole at the new place). A process kill loses nothing.
//
// Used by one run on its own thread; runlog_settle only under g_jm.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ops/journal.h"
#include "ops/plan.h"

namespace ops {

inline constexpr const char* kRunLogPrefix = "journal.run-";

struct RunLog {
  int fd = -1;  // -1: nothing is recorded (not opened, or the file could not be made)
  int err = 0;  // errno of the first write that failed; nothing is written after it
  std::string path;
  std::string lines;       // not yet written
  uint64_t size = 0;       // bytes of the whole records in the file
  uint64_t next = 0;       // number of the next intent
  int64_t synced_ns = 0;   // steady clock of the last sync
  bool dir_synced = false; // the file's name is on disk
};

// Creates a fresh record for a run of kind move, rename, hardlink or undo.
// False (fd -1, err set, logged) when it cannot be made; the run must then
// not touch anything the record would have covered.
bool runlog_open(RunLog* log, Kind kind);

// Notes the intent to take entry from to `to` (through temp for a rename or
// a parking, "" otherwise); dev/ino identify from when known (0 when not).
// Returns the intent's number. Flush it before touching the entry.
uint64_t runlog_intent(RunLog* log, const std::string& from, const std::string& to,
                       const std::string& temp, uint64_t dev, uint64_t ino);
// Entry n is done and stands as at says now (all 0 when not known).
void runlog_done(RunLog* log, uint64_t n, const Placed& at);
void runlog_failed(RunLog* log, uint64_t n);
// An undo notes the batch it takes back; flush it before the first pair.
void runlog_undoing(RunLog* log, int64_t id);
// Notes the batch id and syncs; false when that could not be written.
bool runlog_commit(RunLog* log, int64_t id);

// Writes the lines noted so far (a process kill no longer loses them).
// False when the record is not open or a write failed, now or before (err
// says why).
bool runlog_flush(RunLog* log);

// Flushes and puts the record on disk; without force only when a second has
// passed since the last time. False as runlog_flush, or when the sync failed.
bool runlog_sync(RunLog* log, bool force);

// Closes the record; removes the file when remove is set.
void runlog_close(RunLog* log, bool remove);

// Sets a damaged record aside under a new name (logged) and closes it; when
// it cannot be moved it stays where it is (logged as an error).
void runlog_set_aside(RunLog* log);

// The run stops because its record cannot take the next intent: the entry it
// stopped at counts as failed, with the record's path and the reason.
void report_unrecorded(Report& report, const RunLog& log);

// What one settled record left.
struct Settled {
  RunLog log;            // still open and locked; close it when handled
  Kind kind = Kind::move;
  int64_t started = 0;   // Unix time of the run's start
  long pid = 0;          // process id of the run
  int64_t commit = 0;    // batch id the run was storing; 0 for none
  int64_t undoing = 0;   // an undo's batch; 0 when not known
  uint64_t seq = 0;      // n of the record's name: its place among its process's runs
  std::vector<std::pair<std::string, std::string>> pairs;  // what is at its new place
  std::vector<Placed> placed;  // one per pair
  bool damaged = false;  // read only up to damage: set it aside, never remove it
};

// Settles the records of runs that ended without closing them: parked entries
// are renamed back to their old name, else on to their new one (else left
// and logged); a move begun across devices loses its temporary copies and is
// finished where both places hold it (finish_move); a hard-link replacement
// loses the temporary links that are provably its own (finish_link); done
// entries and the ones found at their new place become pairs. Records of
// live runs are left alone; empty ones are removed. A damaged record comes
// back with damaged set and what it read up to the damage settled. Oldest
// run first (by start, then by the order of one process's records).
// REQUIRES: g_jm held.
std::vector<Settled> runlog_settle();

}  // namespace ops
