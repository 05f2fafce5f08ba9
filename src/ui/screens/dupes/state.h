// The duplicates screen's whole state in one record, and the small helpers
// over it that several of its files share. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "ops/dupes_model.h"
#include "search/scan.h"
#include "ui/core/list.h"
#include "ui/core/ring.h"

namespace ui::core::dupesui {

enum Tab : int32_t { tab_dupes = 0, tab_empty = 1, tab_hits = 2 };
enum State : int32_t { st_intro = 0, st_scanning = 1, st_result = 2 };
enum RowKind : int32_t { row_header = 0, row_file = 1, row_empty = 2, row_match = 3 };
// How the search behind a shown result ended.
enum class Outcome : int32_t { done = 0, cancelled = 1, failed = 2 };

// A row's kind is a RowKind; group is set for headers and files; item is
// the found index of files and matches and the index of an empty folder.
using Row = ListRow;

struct Screen {
  // search, progress and result
  int32_t state = st_intro;
  bool filter_test = false;  // the scan started last lists hits only
  int32_t tab = tab_dupes;
  dupes::Model model;                   // its result is shown on tabs 0 and 1
  std::shared_ptr<scan::Result> hits;   // the last filter test, tab 2
  Outcome dup_outcome = Outcome::done;  // of model.result
  Outcome hits_outcome = Outcome::done;  // of hits
  scan::Progress prog;
  float spin = 0;  // degrees
  uint64_t max_wasted = 1;
  // identities of the shown results in tile keys; never reused in a run
  uint64_t res_id = 0, hits_id = 0, next_id = 0;
  // the list: its rows, scrolls, rectangle and divider drag
  List list;
  bool rows_dirty = true;
  std::vector<uint8_t> collapsed;  // per group, 1 folded
  std::string search_text;
  float wname = 160, wdir = 200;  // automatic widths of the name and folder columns
  gfx::Rect area{};
  RingClock fx;  // spark clock of the scanning view
};

inline Screen g_screen;

// The result whose rows and status the screen shows: the filter test's on
// tab 2 when there is one, else the duplicate result; may be null.
const scan::Result* shown_result();
// The next result identity for tile keys.
uint64_t new_result_id();
// Builds the rows of the current tab and the automatic widths.
void rebuild_rows();
// Installs a duplicate result: model, folds, largest waste, tab. The empty
// folders of a search that did not finish are left out.
void install(std::shared_ptr<scan::Result> res, Outcome outcome);
// How the search behind the shown result ended.
Outcome shown_outcome();
// True when the search could read none of its roots (each is among its
// unreadable paths); false without roots.
bool no_root_read(const scan::Result& res);
// Resets the whole screen to its start (tests only use it between cases).
void reset();

}  // namespace ui::core::dupesui
