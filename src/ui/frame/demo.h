// Fixed demo data for screenshots and tours (QORB_SHOT): fills one screen's
// part of the settings record. UI thread only.
#pragma once

#include <string>

struct Settings;

namespace ui {

// "conds", "regex", "spaces" or "rename" fill their screen's fields of s;
// any other name changes nothing.
void apply_demo(const std::string& name, Settings& s);

}  // namespace ui
