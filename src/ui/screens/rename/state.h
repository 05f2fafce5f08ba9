// The rename screen's state, shared by its files: the loaded list, the
// preview of the rules over it and the list area. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "rename/item.h"

namespace ui::core::renameui {

struct Screen {
  std::vector<renamer::Item> items;  // the loaded list, sorted
  std::vector<uint32_t> visible;     // indices into items of the rows shown
  bool loaded = false;               // a list was taken over at least once
  bool loading = false;              // the list scan runs
  bool truncated = false;            // the list came from a scan stopped at its hit limit
  bool limited = false;              // the display cap cut the shown rows
  uint64_t changes = 0;              // items the preview renames
  uint64_t conflicts = 0;            // items in conflict, existing or invalid
  std::string rule_error;            // key of the first rule error, "" none
  int bad_rule = -1;                 // index of the rule that caused it
  std::vector<int> rule_hits;        // per rule: items a find-and-replace rule matches, else -1
  uint64_t gen = 0;                  // raised by every recomputation; part of row tile keys
  uint64_t preview_at = 1;           // ctx.now at which the preview is recomputed, 0 none
  std::string filter;
  gfx::Rect list{};                  // list area of the last base paint
  // The rules area (rules.cpp)
  gfx::Rect rules_view{};            // visible part of the card list, as last painted
  float rules_content = 0;           // height of the card list
  float rules_scroll = 0;            // offset into it, no easing
};

inline Screen g_screen;

// Recomputes the preview now; shown rows and counts follow.
void recompute();
// Rebuilds the shown rows from the filter and the display cap.
void rebuild_visible();

}  // namespace ui::core::renameui
