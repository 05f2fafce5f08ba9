// The rename screen's state, shared by its files: the loaded list, the
// preview of the rules over it and the list area. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "rename/item.h"
#include "rename/rules.h"
#include "ui/core/list.h"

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
  // The list of the shown rows: one row per entry of visible (its item the
  // index into items), the scrolls, the divider drag; rect is list.
  List table;
  float auto_old = 160, auto_new = 160, auto_dir = 200;  // automatic widths (text only)
  bool any_badge = false;  // a measured row has a status badge
  // The rules of the last recomputation, compiled once: the rows' match
  // highlights come from them, never from rules edited since.
  std::shared_ptr<const renamer::Prepared> shown_rules;
  std::vector<uint8_t> gave_up;  // per rule: a search ran out of its budget; no highlights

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
// The match spans of every enabled find-and-replace rule of shown_rules
// over the item, in rule order; none for a rule whose search gave up.
std::vector<std::pair<size_t, size_t>> rule_spans(const renamer::Item& item);
// Indices into items of the rows a rename takes now: shown, included, status rename.
std::vector<uint32_t> rows_to_rename();
// Back to the start state, settings untouched (tests, between cases).
void reset();

}  // namespace ui::core::renameui
