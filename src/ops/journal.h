// The undo journal: one batch of (old path, new path) pairs per move or
// rename run, newest first, kept in memory and in the sealed file
// "journal.dat" of the configuration folder, read lazily on first use. A
// batch is undone at most once, by run_undo on the operations worker.
//
// File text, one LF after every line, batches newest first:
//   "B " id " " kind " " undone(0|1)
//   "M " esc(old) TAB esc(new)          one per pair, in pair order
// At most 30 batches are kept; the file holds at most kMaxPairs pairs and
// kMaxTextBytes bytes, so it always stays readable by the sealed store. What
// each batch placed is kept beside it in "journal.ids" (ops/journal_ids.h),
// written, pruned and cleared with the journal.
//
// A running move, rename, hard-link replacement or undo also keeps a crash
// record beside the journal (ops/runlog.h); the next load of the journal
// settles what a killed run left: parked names are restored, a move across
// devices is finished or its part copy removed (ops/finish_move.h), a
// temporary link removed, what was done is added, and a killed undo marks
// its batch.
//
// g_jm guards the list and the files; it is never taken while g_m is held.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ops/plan.h"

namespace ops {

struct RunLog;

// Device and inode of an entry at its new path (ino 0 when not known), and
// its birth time (0 when not known), which tells a reused inode number.
struct Placed {
  uint64_t dev = 0;
  uint64_t ino = 0;
  int64_t btime = 0;
};

// Where the entry at path stands now; ino 0 when it cannot be examined.
Placed placed_at(const std::string& path);

struct Batch {
  int64_t id = 0;  // creation time in ms, raised above every id in use
  Kind kind = Kind::move;  // move or rename
  uint8_t undone = 0;
  std::vector<std::pair<std::string, std::string>> pairs;  // (old, new), in the order done
  // One per pair, or empty when not known (kept in the identity file, not
  // in the journal's). The undo moves back only what still is the entry
  // the batch moved.
  std::vector<Placed> placed;
};

inline constexpr const char* kJournalFile = "journal.dat";
inline constexpr std::size_t kMaxBatches = 30;
inline constexpr std::size_t kMaxPairs = 400000;
// The sealed file must stay within the store's read limit.
inline constexpr std::size_t kMaxTextBytes = 64ull * 1024 * 1024 - 45;

// A deep copy of the journal, newest first; loads the file on first use.
std::vector<Batch> journal();

// What a list of the batches shows, without the pairs: a summary per batch,
// newest first; loads the file on first use.
struct BatchSummary {
  int64_t id = 0;
  Kind kind = Kind::move;
  uint8_t undone = 0;
  std::size_t pairs = 0;
  std::string first_old;  // the first pair's old path; "" without pairs
};
std::vector<BatchSummary> journal_summary();

// Empties the journal and stores the empty file.
void clear_journal();

// Forgets the in-memory journal and reads the file again at once.
void reload_journal();

// Loads the journal on a thread of its own, with what killed runs left
// settled (which may copy or compare large files), so that the interface
// never waits for it: with again, the file is read anew as reload_journal
// does, else only unless loaded (nothing to do then). Returns at once; a request made while a
// load runs is carried out after it. Nothing after shutdown(). Interface
// thread.
void load_journal_async(bool again);

// False from load_journal_async until that load is done: until then
// journal(), journal_summary(), start_undo() and clear_journal() wait for
// it. Any thread.
bool journal_ready();

// Starts run_undo(id) on the worker with the batch's pair count as total (0
// for an unknown id). False while a run is active. A missing or undone batch
// starts a run that does nothing.
bool start_undo(int64_t id);

// --- Internal to the ops module (and its tests) ---

// Records pairs as a new batch at the front and stores the journal; 0 and
// nothing stored when pairs is empty. Takes g_jm.
int64_t journal_add(Kind kind, std::vector<std::pair<std::string, std::string>> pairs);

// Loads the file unless loaded, then settles the crash records of runs that
// were killed. REQUIRES: g_jm held.
void journal_load_locked();

// Loads the journal unless loaded (a run calls it first, so whatever a killed
// run left is settled before anything else is touched). Takes g_jm.
void journal_ensure_loaded();

// What a store of the journal did not get onto disk.
struct Unsaved {
  bool journal = false;  // the journal file (or the batch, too large for it)
  bool ids = false;      // only the identity file: after a restart those
                         // batches are undone unchecked
  std::string path;      // the file that failed first
  std::string problem;   // its problem text ("key|detail")
  bool any() const { return journal || ids; }
};

// journal_add for a run with a crash record: the batch id goes into the
// record before the journal is stored, and the record is removed once the
// batch is stored (kept, to be settled later, when storing failed). With no
// pairs only the record is removed. *unsaved: what of the batch is not in
// the files (also a batch too large to store, which is logged). Takes g_jm.
int64_t journal_add_run(Kind kind, std::vector<std::pair<std::string, std::string>> pairs,
                        std::vector<Placed> placed, RunLog* log, Unsaved* unsaved);

// A run whose journal batch (or undone mark), or their identities, could not
// be stored lists the file that failed as a problem and logs it, so it never
// reads as a clean success.
void report_unsaved(Report& report, int64_t id, const Unsaved& unsaved);

// Stores the list within the pair and byte budget: a batch too large on its
// own is left out (and logged), older ones are kept; the first batch that no
// longer fits ends the text. Then the identities of the stored batches. The
// stores log why they failed. REQUIRES: g_jm held.
Unsaved journal_save_locked();

// Moves or renames every pair of batch id back, newest pair first, then marks
// the batch undone, whatever the outcome. A pair already back (nothing at its
// new path, the entry the batch placed at its old one) counts as done: an
// earlier undo was killed or its mark was lost. The undo's crash record names
// the batch and stays until the mark is stored, so a killed undo that brought
// anything back is marked undone at the next load. Where the batch knows what
// it placed, an entry that is another object now fails with
// "err.fs_changed". Where it does not, the pair is moved back by its path
// (never onto anything) and listed with "err.fs_other|" + the identity
// file's path, and the log says how many were. A move back across devices is
// recorded like a move (ops/runlog.h); when the record cannot be written the
// undo stops before the next pair and the batch stays undoable.
// Report::kind is undo.
void run_undo(int64_t id, Ctx& ctx, Report& report);

// Backslash, TAB, LF and CR as "\\", "\t", "\n", "\r"; every other byte kept.
std::string esc(const std::string& text);
// The reverse; a backslash before any other byte gives that byte, a lone
// trailing backslash stays.
std::string unesc(const std::string& text);

}  // namespace ops
