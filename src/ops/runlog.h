// Crash record of one running move, rename or undo, so that a run killed half
// way (SIGKILL, crash, power loss) is settled at the next journal load: every
// entry parked under a temporary name gets a real name back, and what the run
// did becomes a journal batch that matches the files on disk.
//
// File: config_dir() + "/journal.run-<pid>-<n>", mode 0600, held under an
// exclusive flock while its run lives (so a live run's record is never
// settled). Records are appended, each a 4-byte little-endian length and a
// sealed container (savecrypt) of one or more LF-ended lines:
//   "S kind TAB pid TAB time"                      start
//   "I n TAB from TAB to TAB temp TAB dev TAB ino"  about to act on entry n
//   "D n" / "F n"                                  entry n done / failed
//   "C id"                                         the run's batch id, before it is stored
// Lines wait in memory until runlog_flush (or until 64 KiB have gathered);
// an intent must be flushed before its entry is touched. D and F lines only
// save work when settling: an entry without one is looked up on disk. A
// torn or damaged record ends the reading; what came before is used.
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

#include "ops/plan.h"

namespace ops {

inline constexpr const char* kRunLogPrefix = "journal.run-";

struct RunLog {
  int fd = -1;  // -1: nothing is recorded (the file could not be made)
  std::string path;
  std::string lines;       // not yet written
  uint64_t next = 0;       // number of the next intent
  int64_t synced_ns = 0;   // steady clock of the last sync
  bool dir_synced = false; // the file's name is on disk
};

// Creates a fresh record for a run of kind move, rename or undo. False (and
// fd -1, logged) when it cannot be made; the run then goes on unrecorded.
bool runlog_open(RunLog* log, Kind kind);

// Notes the intent to take entry from to `to` (through temp for a rename or
// a parking, "" otherwise); dev/ino identify from when known (0 when not).
// Returns the intent's number. Flush it before touching the entry.
uint64_t runlog_intent(RunLog* log, const std::string& from, const std::string& to,
                       const std::string& temp, uint64_t dev, uint64_t ino);
void runlog_done(RunLog* log, uint64_t n);
void runlog_failed(RunLog* log, uint64_t n);
// Notes the batch id and syncs.
void runlog_commit(RunLog* log, int64_t id);

// Writes the lines noted so far (a process kill no longer loses them).
void runlog_flush(RunLog* log);

// Flushes and puts the record on disk; without force only when a second has
// passed since the last time.
void runlog_sync(RunLog* log, bool force);

// Closes the record; removes the file when remove is set.
void runlog_close(RunLog* log, bool remove);

// What one settled record left.
struct Settled {
  RunLog log;            // still open and locked; close it when handled
  Kind kind = Kind::move;
  int64_t started = 0;   // Unix time of the run's start
  int64_t commit = 0;    // batch id the run was storing; 0 for none
  std::vector<std::pair<std::string, std::string>> pairs;  // what is at its new place
};

// Settles the records of runs that ended without closing them: parked entries
// are renamed back to their old name, else on to their new one (else left
// and logged); done entries and the ones found at their new place become
// pairs. Records of live runs are left alone. Oldest run first.
// REQUIRES: g_jm held.
std::vector<Settled> runlog_settle();

}  // namespace ops
