// Number and date fields through their edit callbacks (decimal comma,
// clamping with the typed text kept, partial numbers, step buttons, both
// date forms and their limits, the error frame) and the drop-down.
#include "ui/core/number_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ui/core/dialogs.h"
#include "ui/core/keys.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;
using probe::Probe;

time_t local_midnight(int y, int m, int d) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

struct NumberDateTest : probe::ToolkitTest {
  double value = 0;
  time_t date = 0;
  int changes = 0;
  const gfx::Rect nr{100, 100, 200, 32};
  const gfx::Rect dr{100, 200, 200, 32};
  void draw(Probe& p) {
    p.base([&] {
      number_field(nr, "n", &value, 0, 10, 1, 1, [&] { ++changes; });
      date_field(dr, "d", &date, [&] { ++changes; });
    });
  }
  // What the field shows: the buffer it is bound to.
  std::string shown(const std::string& id) {
    FieldReg* reg = field_reg(id);
    return reg && reg->text ? *reg->text : "<unbound>";
  }
  // Focuses id by a click (all selected) and types text over it.
  void type(Probe& p, const std::string& id, const std::string& text) {
    draw(p);
    if (focused_id() != id) p.click(id);
    if (all_selected()) field_key(ui::key_backspace, 0);
    field_text(text);
  }
};

TEST_F(NumberDateTest, NumberFieldParsesClampsAndKeepsTheTypedText) {
  struct Case {
    const char* typed;
    double start, stored;
    int changes;
    std::string after_blur;
  } cases[] = {
      {"2,5", 0, 2.5, 1, "2.5"},
      {"15", 3, 10, 1, "10.0"},
      {"-4", 3, 0, 1, "0.0"},
      {"7x", 3, 7, 1, "7.0"},
      {"abc", 3, 3, 0, "3.0"},
      {"inf", 3, 3, 0, "3.0"},
      {"nan", 3, 3, 0, "3.0"},
  };
  for (float scale : {1.f, 2.f}) {
    Probe p(1280, 720, scale);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      value = c.start;
      changes = 0;
      type(p, "n", c.typed);
      EXPECT_DOUBLE_EQ(value, c.stored);
      EXPECT_EQ(changes, c.changes);
      draw(p);
      EXPECT_EQ(shown("n"), c.typed) << "the typed text stays while focused";
      blur_field();
      draw(p);
      EXPECT_EQ(shown("n"), c.after_blur);
    }
  }
}

TEST_F(NumberDateTest, EmptyingANumberFieldChangesNothingAndShowsNoError) {
  Probe p;
  value = 4;
  draw(p);
  p.click("n");
  field_key(ui::key_backspace, 0);
  EXPECT_DOUBLE_EQ(value, 4);
  EXPECT_EQ(changes, 0);
  draw(p);
  EXPECT_EQ(p.px(nr.x + 26 + 0.5f, nr.y + 16), accent()) << "focused frame, not the error frame";
}

TEST_F(NumberDateTest, StepButtonsClampEraseTheBufferAndBlur) {
  Probe p;
  value = 9.5;
  draw(p);
  p.click("n+");
  EXPECT_DOUBLE_EQ(value, 10);
  EXPECT_EQ(changes, 1);
  value = 0;
  draw(p);
  p.click("n-");
  EXPECT_DOUBLE_EQ(value, 0);
  EXPECT_EQ(changes, 2) << "changed runs even when the value stays";

  // A step erases the focused field's buffer; the registration bound to it
  // is unbound, so a key before the next painting touches nothing.
  draw(p);
  p.click("n");
  field_text("3");
  ASSERT_DOUBLE_EQ(value, 3);
  FieldReg* reg = field_reg("n");
  ASSERT_NE(reg, nullptr);
  // Run the step's callback straight from the old regions (no repaint).
  const Hit* plus = hit_at(nr.x + nr.w - 12, nr.y + 16);
  ASSERT_NE(plus, nullptr);
  std::function<void()> fn = plus->fn;
  fn();
  EXPECT_DOUBLE_EQ(value, 4);
  EXPECT_EQ(focused_id(), "");
  EXPECT_EQ(reg->text, nullptr);
  focus_field("n");  // a click on the old text part region
  field_text("9");
  field_key(ui::key_backspace, 0);
  EXPECT_DOUBLE_EQ(value, 4);
  draw(p);
  EXPECT_EQ(shown("n"), "") << "focused again: a new, empty buffer";
  EXPECT_DOUBLE_EQ(value, 4);
}

TEST_F(NumberDateTest, ClickingFromFieldToFieldKeepsTheBuffer) {
  Probe p;
  draw(p);
  p.click("n");
  field_text("12");  // clamped to 10, shows 12
  draw(p);
  p.click("d");  // focus moves without a blur
  draw(p);
  EXPECT_EQ(shown("n"), "10.0") << "not focused: rewritten from the value";
  EXPECT_DOUBLE_EQ(value, 10);
}

TEST_F(NumberDateTest, DateFormsLimitsAndTheErrorFrame) {
  struct Case {
    const char* typed;
    bool valid;
    time_t stored;
  } cases[] = {
      {"2024-03-05", true, local_midnight(2024, 3, 5)},
      {"5.3.2024", true, local_midnight(2024, 3, 5)},
      {"2024-02-31", true, local_midnight(2024, 3, 2)},
      {"2024-03-05 trailing", true, local_midnight(2024, 3, 5)},
      {"2200-12-31", true, local_midnight(2200, 12, 31)},
      {"1969-12-31", false, 0},
      {"2024-13-01", false, 0},
      {"2024-00-10", false, 0},
      {"2024-01-32", false, 0},
      {"2201-01-01", false, 0},
      {"99999999999999999999-01-01", false, 0},
      {"2024-1", false, 0},
      {"abc", false, 0},
  };
  Probe p;
  const uint32_t error = theme::colors()[26];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    date = 0;
    changes = 0;
    blur_field();
    type(p, "d", c.typed);
    EXPECT_EQ(date, c.stored);
    EXPECT_EQ(changes, c.valid ? 1 : 0);
    draw(p);
    EXPECT_EQ(p.px(dr.x + 0.5f, dr.y + 16) == error, !c.valid);
  }
  // Not focused: no error frame, and the stored date is shown again.
  date = local_midnight(2024, 3, 5);
  type(p, "d", "2024-13-01");
  blur_field();
  draw(p);
  EXPECT_NE(p.px(dr.x + 0.5f, dr.y + 16), error);
  EXPECT_EQ(shown("d"), "2024-03-05");
}

TEST_F(NumberDateTest, TypingADateCharacterByCharacter) {
  Probe p;
  draw(p);
  p.click("d");
  std::vector<std::pair<size_t, time_t>> stores;
  const std::string text = "2024-01-15";
  for (size_t i = 0; i < text.size(); ++i) {
    const time_t before = date;
    const int n = changes;
    field_text(text.substr(i, 1));
    if (changes != n) {
      stores.push_back({i + 1, date});
    } else {
      EXPECT_EQ(date, before);
    }
  }
  ASSERT_EQ(stores.size(), 2u);
  EXPECT_EQ(stores[0].first, 9u);
  EXPECT_EQ(stores[0].second, local_midnight(2024, 1, 1));
  EXPECT_EQ(stores[1].first, 10u);
  EXPECT_EQ(stores[1].second, local_midnight(2024, 1, 15));
}

TEST_F(NumberDateTest, MidnightAtTheEpochEastOfUtcIsNoDate) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "JST-9", 1);
  tzset();
  time_t t = 123;
  EXPECT_FALSE(parse_date("1970-01-01", &t));
  EXPECT_EQ(t, 123);
  EXPECT_TRUE(parse_date("1970-01-02", &t));
  EXPECT_EQ(t, 86400 - 9 * 3600);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(NumberDateTest, DateBoundToZeroShowsThePlaceholder) {
  Probe p;
  date = 0;
  draw(p);
  EXPECT_EQ(shown("d"), "");
  bool ink = false;
  for (float x = dr.x + 10; x < dr.x + 80 && !ink; ++x)
    for (float y = dr.y + 8; y < dr.y + 24 && !ink; ++y) ink = p.px(x, y) != theme::colors()[24];
  EXPECT_TRUE(ink);
}

TEST_F(NumberDateTest, DropDownWithNothingSelected) {
  Probe p;
  std::vector<int> picks;
  const gfx::Rect r{100, 300, 220, 30};
  p.base([&] { dropdown(r, "dd", {"Alpha", "Beta"}, -1, [&](int i) { picks.push_back(i); }, 12); });
  // No text inside the box left of the triangle.
  for (float x = r.x + 10; x < r.x + r.w - 32; x += 1)
    ASSERT_EQ(p.px(x, r.y + 15), theme::colors()[22]) << x;
  p.click("dd");
  EXPECT_EQ(ctx.ov, Overlay::popup);
  EXPECT_EQ(popup_state().selected, -1);
  p.over([] { draw_popup(); });
  // No row carries the check mark: the check's cell stays the list colour.
  const float list_y = r.y + r.h + 4;
  for (int i = 0; i < 2; ++i)
    for (float x = r.x + 11; x < r.x + 25; x += 1)
      EXPECT_EQ(p.px(x, list_y + 5 + 30 * i + 14), theme::colors()[24]);
  p.click("popup#1");
  EXPECT_EQ(picks, std::vector<int>{1});
  EXPECT_EQ(ctx.ov, Overlay::none);
}

}  // namespace
