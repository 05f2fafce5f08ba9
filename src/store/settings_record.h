// The record of everything the interface keeps between runs, the saved
// searches and the stored form of background jobs. Plain values with their
// defaults; the settings file stores every field under the key of its name.
// Used on the UI thread only (and by the self-test); no lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rename/rules.h"
#include "search/criteria.h"

namespace settings {

// Hit limits by index (dup_hits, ren_hits, find_hits, SavedSearch::hits);
// 0 is no limit, not "stop at once".
inline constexpr uint64_t kHitSteps[5] = {0, 10, 100, 1000, 10000};

// What the file reader accepts; a record read from the file never exceeds it.
inline constexpr std::size_t kMaxRoots = 64;      // each root, condition and rule list
inline constexpr std::size_t kMaxSamples = 200;
inline constexpr std::size_t kMaxSampleBytes = 1000;
inline constexpr std::size_t kMaxSaved = 100;
inline constexpr std::size_t kMaxJobs = 100;
inline constexpr std::size_t kMaxText = 4096;     // every other string and list entry
inline constexpr std::size_t kMaxLanguage = 8;
inline constexpr std::size_t kMaxName = 200;      // a saved search's name, 1..200 bytes

}  // namespace settings

// A named snapshot of one screen's search setup. Fields that do not belong
// to its mode keep these fresh values.
struct SavedSearch {
  std::string name;
  int32_t mode = 0;        // 0 duplicates, 1 rename, 3 find
  int64_t created = 0;     // seconds since 1970
  std::vector<std::string> roots;
  std::vector<criteria::Cond> conds;
  bool any = false;        // one condition is enough
  std::string skip;        // "; "-separated globs of folders to skip
  bool hidden = false;
  int32_t compare = 0;     // duplicates: 0 content, 1 name and size, 2 name
  bool verify = false;     // duplicates: byte-by-byte check
  bool empty_dirs = true;  // duplicates: collect empty folders
  int32_t hits = 0;        // index into settings::kHitSteps
  bool recursive = true;   // rename and find
  bool dirs = false;       // rename: folders too
  std::vector<renamer::Rule> rules;  // rename only
};

// The stored form of one background job; the jobs module keeps it in step
// with its live entry.
struct JobRecord {
  int64_t id = 0;          // creation time in ms since 1970, unique, > 0
  SavedSearch cfg;
  int32_t state = 0;       // a jobs::State 0..5
  int64_t started = 0;     // seconds since 1970 of the last start
  double seconds = 0;      // duration of the last run
  uint64_t res_a = 0;      // rename: entries; find: hits; duplicates: groups
  uint64_t res_b = 0;      // rename: names to change; find: bytes; duplicates: bytes of extra copies
  uint64_t res_c = 0;      // duplicates: empty folders; else 0
};

// Field names are the settings file's keys.
struct Settings {
  std::string language = "auto";  // a language code or "auto"; "" reads as "auto"
  std::string theme = "light";    // "light" or "dark"
  int32_t win_x = -1;             // -1: no position saved
  int32_t win_y = -1;
  int32_t win_w = 0;              // 0: no size saved
  int32_t win_h = 0;
  bool win_max = false;
  int32_t mode = 0;               // 0 duplicates, 1 rename, 2 jobs, 3 find, 4 regex tester

  std::vector<std::string> dup_root;
  std::vector<criteria::Cond> dup_cond;
  bool dup_any = false;
  std::string dup_skip = ".git; node_modules; .cache; .Trash*; lost+found";
  bool dup_hidden = false;
  int32_t dup_compare = 0;        // 0 content, 1 name and size, 2 name
  bool dup_verify = false;
  bool dup_empty_dirs = true;
  int32_t dup_keep = 0;           // a dupes::Keep 0..4
  int32_t dup_hits = 0;           // index into settings::kHitSteps
  int32_t dup_action = 0;         // 0 trash, 1 move, 2 delete, 3 hard link
  std::string move_dir;
  bool move_structure = true;     // a move recreates the folders below the root

  std::vector<std::string> ren_root;
  std::vector<criteria::Cond> ren_cond;
  bool ren_any = false;
  std::string ren_skip = ".git; node_modules";
  bool ren_hidden = false;
  bool ren_recursive = true;
  bool ren_dirs = false;
  int32_t ren_hits = 0;
  std::vector<renamer::Rule> rule;  // in order of application

  // Column widths in logical units; 0 is automatic.
  float ren_col_a = 0;
  float ren_col_b = 0;
  float dup_col_a = 0;
  float dup_col_b = 0;

  std::vector<std::string> find_root;
  std::vector<criteria::Cond> find_cond;
  bool find_any = false;
  std::string find_skip = ".git; node_modules; .cache; .Trash*; lost+found";
  bool find_hidden = false;
  bool find_recursive = true;
  int32_t find_hits = 0;
  int32_t find_action = 0;        // 0 trash, 1 move, 2 delete
  int32_t find_sort = 0;          // 0 name, 1 folder, 2 date, 3 size
  bool find_desc = false;
  float find_col_a = 0;
  float find_col_b = 0;
  std::string find_active;        // saved search last applied ("" none)

  std::string rx_expr = "^(\\d{4}-\\d{2}-\\d{2})\\s*([^_\\s])";
  std::string rx_with = "$1_$2";
  bool safety_seen = false;
  bool rx_case = false;           // match case
  bool rx_all = true;             // replace every match
  bool rx_ext = false;            // the whole name, extension included
  std::vector<std::string> rx_sample = {
      "2011-11-20abendspazieren.jpg", "2011-11-20_schon_richtig.jpg", "20.11.2011 Urlaub.jpg",
      "Foto (1).jpg",                 "mein foto vom see.jpg",        "IMG_0042.JPG"};
  bool advanced = false;

  std::vector<SavedSearch> saved;
  std::string dup_active;
  std::string ren_active;
  std::vector<JobRecord> jobs;
};
