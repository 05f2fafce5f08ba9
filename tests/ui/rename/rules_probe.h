// The rules area of the rename screen painted at its place in a 1280 x 720
// window (the screen's base paints it first, over the content area) into an
// image surface, with the frame's overlay layer over it; driven by hit id
// through the frame's dispatch.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "rename/rules.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/scroll.h"
#include "ui/frame/layout.h"
#include "ui/frame/ui.h"
#include "ui/screen_probe.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/rule_ids.h"
#include "ui/screens/rename/rules.h"
#include "ui/screens/rename/state.h"

namespace rules_test {

namespace renameui = ui::core::renameui;
using renamer::Rule;

// The rules area: the top of the content area, 0.42 of its height but
// leaving the list at least 260.
inline gfx::Rect rules_area(const gfx::Rect& r) {
  const float ph = 0.42f * r.h < 170 ? 170 : std::min(r.h - 260, 0.42f * r.h);
  return {r.x, r.y, r.w, ph};
}
inline const gfx::Rect kArea = rules_area(ui::layout_for(1280, 720).content);

inline std::string card(size_t i, const char* part) { return renameui::rule_ids::card(i, part); }

struct RulesTest : probe::ScreenTest {
  void SetUp() override {
    probe::ScreenTest::SetUp();
    ui::core::ctx.toast = {};
    renameui::g_screen = {};
  }
  // The rules at area, with the base layer's bar list emptied first as the
  // frame does.
  void draw() override {
    ui::core::vbars_begin(0);
    renameui::draw_rules(area);
  }
  void clear() override {
    renameui::g_screen = {};
    ui::core::ctx.toast = {};
  }

  std::vector<Rule>& rules() { return settings.rule; }
  // A fresh rule of a kind with what the test sets on it.
  Rule& add(renamer::Type type) {
    Rule r;
    r.type = type;
    rules().push_back(r);
    return rules().back();
  }

  // Focuses field id by a click (all selected) and types text over it.
  void type(const std::string& id, const std::string& text) {
    click(id);
    ASSERT_EQ(ui::core::focused_id(), id);
    ui::core::field_text(text);
    paint();
  }

  gfx::Rect area = kArea;  // where the rules are painted
};

}  // namespace rules_test
