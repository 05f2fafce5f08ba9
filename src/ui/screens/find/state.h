// The find screen's state in one record, shared by its files: the search,
// the shown result with its marks, and the result list. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "search/scan.h"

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
};

inline Screen g_screen;

}  // namespace ui::core::findui
