// The find screen's state in one record, shared by its files: the search,
// the shown result with its marks, and the result list. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "search/scan.h"
#include "ui/core/list.h"

namespace ui::core::findui {

enum State : int32_t { st_intro = 0, st_scanning = 1, st_result = 2 };

struct Screen {
  int32_t state = st_intro;
  // The result shown: always replaced as a whole, never changed in place,
  // because a background job may hold the same result.
  std::shared_ptr<scan::Result> res;
  // One per entry of res->found, 1 = marked; marks belong to entries, so a
  // filter that hides rows keeps them.
  std::vector<uint8_t> mark;
  bool rows_dirty = true;  // the list's rows are rebuilt before the next paint
  std::string filter;
  scan::Progress prog;
  gfx::Rect area{};

  // The result list: its rows (item: the found index), scrolls, rectangle,
  // header band and divider drag.
  List list;
  float wname = 160, wdir = 200;  // automatic widths of the name and folder columns
  // What is worked out once per result object: its identity in tile keys,
  // the summary figures and the folded paths the filter searches.
  std::shared_ptr<scan::Result> known;  // held, so no later result can share its address
  uint64_t res_id = 0, next_id = 0;
  uint64_t total_bytes = 0, folders = 0;
  std::vector<std::string> folded;     // per found entry its folded rel; filled on the first filter
  // Per found entry the rank of its name and of its folder in natural order;
  // filled on the first sort that needs them.
  std::vector<uint32_t> name_rank, folder_rank;
};

inline Screen g_screen;

// Takes over a result: marks cleared, list at the top, filter emptied,
// state result. Sort and column widths stay.
void take_over(std::shared_ptr<scan::Result> r);
// Brings the per-result figures up to date with res (a new or pruned result).
void refresh_known();
// A text whose byte order (std::string::compare) is pattern::natural_less's
// order, with its ties as equal keys: sorting compares keys, not texts.
std::string natural_key(const std::string& text);
// Rebuilds the rows from res, the filter and the sort, and the automatic widths.
void rebuild_rows();
// Rebuilds the rows when they are out of date: a result pruned between a
// paint and a press must not be read through the old rows' indices.
void fresh_rows();
// Resets the whole screen to its start (tests only use it between cases).
void reset();

}  // namespace ui::core::findui
