// Condition cards: fields, operators and value editors, negation, the error
// of a condition that does not compile, the note on opposite conditions, the
// demo cards, and the compile cache.
#include <algorithm>
#include <ctime>

#include "i18n/theme.h"
#include "panel_probe.h"
#include "ui/core/number_date.h"
#include "ui/frame/demo.h"

namespace panel_test {
namespace {

using criteria::Cond;
using Cards = PanelTest;

// Field and operator stay at Cond's defaults. Kind 1 makes text a regular expression, as "(a" and
// "^a" further down rely on; a click on .re sets the same value.
Cond name_cond(const std::string& text, uint8_t kind = 0) {
  Cond c;
  c.text = text;
  c.kind = kind;
  return c;
}

// The editors a card shows for each operator of each field.
TEST_F(Cards, EveryFieldAndOperatorHasItsEditors) {
  s.dup_root = {"/x"};
  s.advanced = true;
  struct Case {
    int field;
    std::vector<std::vector<std::string>> editors;  // per operator in menu order
  } cases[] = {
      {criteria::name, {{".text", ".re", ".case"}, {".text", ".case"}, {".text"}, {".text"}, {".text"}}},
      {criteria::path, {{".text", ".re"}, {".text"}, {".text"}, {".text"}, {".text"}}},
      {criteria::ext, {{".text", ".re"}, {".text"}, {".text"}, {".text"}, {".text"}}},
      {criteria::size, {{".a", ".unit"}, {".a", ".unit"}, {".a", ".b", ".unit"}}},
      {criteria::modified, {{".a"}, {".a"}, {".t0"}, {".t0"}, {".t0", ".t1"}}},
      {criteria::created, {{".a"}, {".a"}, {".t0"}, {".t0"}, {".t0", ".t1"}}},
      {criteria::changed, {{".a"}, {".a"}, {".t0"}, {".t0"}, {".t0", ".t1"}}},
      {criteria::kind, {{}, {}, {}, {}}},
  };
  // The list is emptied each round, so the card under test is at index 0. The menu entry is picked
  // by the field's own value, which also pins the add menu to the order of the field constants.
  for (const Case& c : cases) {
    s.dup_cond.clear();
    pick(ids::kCondAdd, c.field);
    ASSERT_EQ(s.dup_cond.size(), 1u) << c.field;
    EXPECT_EQ(s.dup_cond[0].field, c.field);
    const std::vector<criteria::Op> ops = criteria::ops_for(c.field);
    // Has to stop the test: the loop indexes the expected editors by operator, and a longer
    // operator list would read past their end.
    ASSERT_EQ(ops.size(), c.editors.size()) << c.field;
    for (size_t j = 0; j < ops.size(); ++j) {
      // pick() ends with a paint, so the has() checks below see the card as it looks with the new
      // operator.
      pick(ids::cond(0, ".op"), static_cast<int>(j));
      EXPECT_EQ(s.dup_cond[0].op, ops[j]) << c.field;
      for (const std::string& e : c.editors[j]) EXPECT_TRUE(p.has(ids::cond(0, e.c_str()))) << c.field << " " << j << e;
      // The other direction: an editor that is not expected must have no region. For size with its
      // third operator, .a, .b and .unit may show, while .text, .t0 and .t1 may not.
      for (const char* e : {".text", ".a", ".b", ".unit", ".t0", ".t1"}) {
        if (std::find(c.editors[j].begin(), c.editors[j].end(), e) == c.editors[j].end()) {
          EXPECT_FALSE(p.has(ids::cond(0, e))) << c.field << " " << j << e;
        }
      }
    }
  }
}

TEST_F(Cards, ChoosingAFieldSetsItsStartValues) {
  s.dup_root = {"/x"};
  pick(ids::kCondAdd, criteria::kind);
  EXPECT_EQ(s.dup_cond[0].op, criteria::Op::isemptydir);
  // A value other than the default, so that the field change below would show if it rebuilt the
  // whole condition instead of its field, operator and values.
  s.dup_cond[0].negate = 1;
  pick(ids::cond(0, ".field"), criteria::size);
  const Cond& c = s.dup_cond[0];
  EXPECT_EQ(c.op, criteria::Op::atleast);
  EXPECT_EQ(c.a, 10);
  EXPECT_EQ(c.b, 100);
  EXPECT_EQ(c.unit, 2);
  EXPECT_EQ(c.negate, 1);  // kept
  pick(ids::cond(0, ".field"), criteria::modified);
  const int64_t today = criteria::day_start(std::time(nullptr));
  EXPECT_EQ(s.dup_cond[0].a, 30);
  // 2592000 seconds are 30 days of 86400, the same span as the 30 in a.
  EXPECT_EQ(s.dup_cond[0].date_a, today - 2592000);
  EXPECT_EQ(s.dup_cond[0].date_b, today);
  // between -> at least keeps b; back to between shows it again.
  pick(ids::cond(0, ".field"), criteria::size);
  pick(ids::cond(0, ".op"), 2);
  // 77 is not the start value 100, so an operator change that reset the values would be noticed.
  s.dup_cond[0].b = 77;
  pick(ids::cond(0, ".op"), 0);
  pick(ids::cond(0, ".op"), 2);
  EXPECT_EQ(s.dup_cond[0].b, 77);
}

TEST_F(Cards, ValuesAreEditedInPlace) {
  s.dup_root = {"/x"};
  s.advanced = true;
  Cond size;
  size.field = criteria::size;
  size.op = criteria::Op::between;
  Cond dates;
  dates.field = criteria::modified;
  dates.op = criteria::Op::betweendates;
  // The index in each editor id is the place in this list: 0 the name, 1 the size, 2 the dates.
  s.dup_cond = {name_cond("a"), size, dates};
  type(ids::cond(0, ".text"), "IMG_*");
  EXPECT_EQ(s.dup_cond[0].text, "IMG_*");
  click(ids::cond(0, ".re"));
  EXPECT_EQ(s.dup_cond[0].kind, 1);
  click(ids::cond(0, ".case"));
  EXPECT_EQ(s.dup_cond[0].icase, 0);
  click(ids::cond(0, ".not"));
  EXPECT_EQ(s.dup_cond[0].negate, 1);
  click(ids::cond(0, ".on"));
  EXPECT_EQ(s.dup_cond[0].enabled, 0);
  type(ids::cond(1, ".a"), "25");
  type(ids::cond(1, ".b"), "300");
  EXPECT_EQ(s.dup_cond[1].a, 25);
  EXPECT_EQ(s.dup_cond[1].b, 300);
  pick(ids::cond(1, ".unit"), 3);
  EXPECT_EQ(s.dup_cond[1].unit, 3);
  // The typed 25 becomes 26: the button steps by one, and the change of unit before it did not
  // convert the number.
  click(ids::cond(1, ".a+"));
  EXPECT_EQ(s.dup_cond[1].a, 26);
  type(ids::cond(2, ".t0"), "2024-05-06");
  // Both notations have to work, year first and day first: 7.5.2024 is compared with 2024-05-07
  // below, so it is the 7th of May and not the 5th of July.
  type(ids::cond(2, ".t1"), "7.5.2024");
  time_t may6 = 0, may7 = 0;
  ASSERT_TRUE(ui::core::parse_date("2024-05-06", &may6));
  ASSERT_TRUE(ui::core::parse_date("2024-05-07", &may7));
  EXPECT_EQ(s.dup_cond[2].date_a, may6);
  EXPECT_EQ(s.dup_cond[2].date_b, may7);
}

TEST_F(Cards, AnInvalidExpressionMarksItsCardAndDisablesTheStartButtons) {
  s.dup_root = {"/x"};
  s.dup_cond = {name_cond("ok"), name_cond("x")};
  paint();
  // The distance between two delete buttons is the first card's height plus the space below it, so
  // only a change of that card's height alters it.
  const float good_h = p.box(ids::cond(1, ".del")).y - p.box(ids::cond(0, ".del")).y;
  EXPECT_TRUE(p.has(ids::kGo));
  s.dup_cond[0] = name_cond("(a", 1);
  paint();
  EXPECT_EQ(p.box(ids::cond(1, ".del")).y - p.box(ids::cond(0, ".del")).y, good_h + 18);
  // The outline at the card's left edge is the error colour, and so is the
  // line under the editor.
  const gfx::Rect del = p.box(ids::cond(0, ".del"));
  const uint32_t red = theme::colors()[26];
  EXPECT_EQ(p.px(kPanel.x + 18, del.y + 30), red);
  // Counts the pixels that are not white in a strip of 248 x 16 where the error line stands; the
  // mask leaves out the top byte. The strip starts right of the outline, so the outline adds
  // nothing to the count.
  int red_px = 0;
  for (float x = kPanel.x + 52; x < kPanel.x + 300; ++x)
    for (float y = del.y + 64; y < del.y + 80; ++y) red_px += (p.px(x, y) & 0xffffff) != 0xffffff;
  EXPECT_GT(red_px, 100);
  std::string err;
  EXPECT_FALSE(search::valid(&err));
  EXPECT_EQ(err, "re.err.paren");
  // A disabled button puts no region on the hit map, so a missing id is how these tests recognise
  // one.
  for (const char* id : {ids::kGo, ids::kTest, ids::kAsJob}) EXPECT_FALSE(p.has(id)) << id;
  // A click where the button is starts nothing.
  p.press(kPanel.x + 100, kPanel.y + kPanel.h - 108 + 30);
  EXPECT_TRUE(screens_fake::calls.empty());
  // Negated, the outline keeps the error colour.
  s.dup_cond[0].negate = 1;
  paint();
  EXPECT_EQ(p.px(kPanel.x + 18, del.y + 30), red);
  // Disabled conditions are never compiled.
  s.dup_cond[0].enabled = 0;
  paint();
  EXPECT_TRUE(p.has(ids::kGo));
}

TEST_F(Cards, OppositeConditionsGetOneNote) {
  // Mode 3 works on find_root and find_cond, not on the dup_ members used by the tests above.
  s.mode = 3;
  s.find_root = {"/x"};
  Cond x = name_cond("x");
  x.op = criteria::Op::contains;
  Cond not_x = x;
  not_x.negate = 1;
  // From the last card's delete button to the add button: the note's room.
  auto gap = [&] {
    // Needs at least one condition, as size() - 1 wraps round on an empty list.
    const std::string last = ids::cond(s.find_cond.size() - 1, ".del");
    // Brings the add button into view and paints. Both boxes are then read from that same paint,
    // so the scroll offset cancels out in their difference.
    EXPECT_TRUE(reveal(ids::kCondAdd));
    return p.box(ids::kCondAdd).y - p.box(last).y;
  };
  // Two equal conditions are no opposites, so this is the distance without a note.
  s.find_cond = {x, x};
  const float plain = gap();
  s.find_cond = {x, not_x};
  const float noted = gap();
  EXPECT_GT(noted, plain + 20);
  // x now has two opposites, yet the room must not grow with the number of pairs.
  s.find_cond.push_back(not_x);  // still one note
  EXPECT_EQ(gap(), noted);
  s.find_cond = {x, not_x};
  s.find_cond[1].text = "X";  // bytes differ, even with ignore case
  EXPECT_EQ(gap(), plain);
  s.find_cond[1].text = "x";
  // A disabled condition takes no part in the search for opposites, although its text matches
  // again.
  s.find_cond[1].enabled = 0;
  EXPECT_EQ(gap(), plain);
}

TEST_F(Cards, RemovingACardDropsTheFocusAndShiftsTheRest) {
  s.dup_root = {"/x"};
  s.dup_cond = {name_cond("a"), name_cond("b"), name_cond("c")};
  // The focused card stands behind the one to be deleted, so its text moves from index 2 to index
  // 1 while a field is bound to it.
  click(ids::cond(2, ".text"));
  ASSERT_EQ(ui::core::focused_id(), ids::cond(2, ".text"));
  click(ids::cond(1, ".del"));
  ASSERT_EQ(s.dup_cond.size(), 2u);
  EXPECT_EQ(s.dup_cond[1].text, "c");
  EXPECT_EQ(ui::core::focused_id(), "");
  // A field still bound to the old place would write into an element that has been moved or
  // destroyed.
  ui::core::field_text("zz");  // reaches no moved string
  EXPECT_EQ(s.dup_cond[1].text, "c");
  type(ids::cond(1, ".text"), "d");
  EXPECT_EQ(s.dup_cond[1].text, "d");
  // Adding one (which may move every text) drops the focus too.
  click(ids::cond(0, ".text"));
  pick(ids::kCondAdd, criteria::name);
  EXPECT_EQ(ui::core::focused_id(), "");
  EXPECT_EQ(s.dup_cond.size(), 3u);
}

TEST_F(Cards, TheListIsCompiledOncePerChange) {
  s.dup_root = {"/x"};
  s.dup_cond = {name_cond("*.jpg"), name_cond("^a", 1)};
  paint();
  // The paint before this has compiled the new list; from here on the count may rise only with an
  // edit.
  const uint64_t before = search::compile_count();
  for (int i = 0; i < 5; ++i) paint();
  EXPECT_EQ(search::compile_count(), before);
  type(ids::cond(0, ".text"), "*.png");
  EXPECT_LE(search::compile_count(), before + 2);  // the emptied text, then the typed one
  const uint64_t typed = search::compile_count();
  // The typed text was already compiled by the end of type(), so one more paint must reuse that
  // result.
  paint();
  EXPECT_EQ(search::compile_count(), typed);
}

TEST_F(Cards, TheCondsDemoShowsThreeCardsWithAdvancedOptions) {
  s.dup_root = {"/x"};
  ui::apply_demo("conds", s);
  EXPECT_TRUE(s.advanced);
  paint();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(reveal(ids::cond(i, ".del"))) << i;
  // Together with the loop above this proves exactly three cards, not just three or more.
  EXPECT_FALSE(reveal(ids::cond(3, ".del")));
  EXPECT_TRUE(reveal(ids::cond(0, ".re")));   // the images preset matches
  EXPECT_TRUE(reveal(ids::cond(2, ".case")));  // path contains "Backup"
  EXPECT_TRUE(reveal(ids::cond(1, ".unit")));
  EXPECT_TRUE(reveal(ids::kVerify));
}

}  // namespace
}  // namespace panel_test
