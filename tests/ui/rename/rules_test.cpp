// The rules area: the empty list's chips, the add menu's kinds and
// templates, every editor of every kind writing its own field of its own
// rule, moving, switching off and removing cards, the preview's rule error
// and hit count on a card, the scroll, and the 64 rules the settings keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rename/preview.h"
#include "rules_probe.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/screens/rename/rule_card.h"

namespace rules_test {
namespace {

using i18n::T;
using ui::core::popup_state;

// Every field the cards edit, for comparing whole rules.
std::string dump(const Rule& r) {
  // The three switches stand together without a separator, as 101 for instance, which stays clear
  // because each is one digit. A field missing here would go unchecked in all tests that compare
  // rules through dump.
  return std::to_string(r.type) + "|" + std::to_string(r.enabled) + "|" + r.text + "|" + r.with + "|" +
         std::to_string(r.regex) + std::to_string(r.icase) + std::to_string(r.all) + "|" + std::to_string(r.scope) +
         "|" + std::to_string(r.pos) + "|" + std::to_string(r.first) + "|" + std::to_string(r.count) + "|" +
         std::to_string(r.digits) + "|" + std::to_string(r.mode) + "|" + std::to_string(r.per_folder);
}

// A rule of a kind with the given fields over the defaults of a new rule.
Rule make(renamer::Type type, void (*set)(Rule&) = nullptr) {
  // set runs last and so may override a default as well. As a plain function pointer it takes only
  // lambdas without a capture.
  Rule r;
  r.type = type;
  if (set) set(r);
  return r;
}

TEST_F(RulesTest, AnEmptyListShowsTheExplanationAndTheSevenChipsInRows) {
  const char* chips[] = {"ex.spaces", "ex.number", "ex.date", "ex.lower", "ex.replace", "tpl.date_underscore",
                         "tpl.copy_counter"};
  std::vector<float> lines;  // from the first chip's top to the last one's
  // The full width of the content area first, then a narrow one that cannot hold as many chips
  // side by side.
  for (float width : {kArea.w, 420.0f}) {
    area = {kArea.x, kArea.y, width, 300};
    paint();
    EXPECT_FALSE(p.has(card(0, ".on")));
    // Starts at zero, so the first chip passes the order check by lying below the window's top.
    gfx::Rect last{};
    for (const char* id : chips) {
      ASSERT_TRUE(p.has(id)) << id << " at " << width;
      const gfx::Rect b = p.box(id);
      // Reading order, and never past the area's inner edge.
      EXPECT_TRUE(b.y > last.y || (b.y == last.y && b.x > last.x)) << id << " at " << width;
      // The inner margin is 16, with 2 allowed on top for rounding.
      EXPECT_LE(b.x + b.w, area.x + area.w - 16 + 2) << id << " at " << width;
      last = b;
    }
    // Measured between the tops of the first and last chip, so each further line of chips makes it
    // larger.
    lines.push_back(last.y - p.box(chips[0]).y);
  }
  // The narrow area wraps the chips onto more lines.
  EXPECT_GT(lines[1], lines[0]);
}

TEST_F(RulesTest, EachExampleChipAddsItsRule) {
  struct Case {
    const char* chip;
    Rule want;
    bool advanced;
  };
  // The tidy chip sets the bits 1, 8 and 16, that is 25, the same value the add menu gives. The
  // date chip differs from the menu's entry: it also chooses source 2.
  const Case cases[] = {
      {"ex.spaces", make(renamer::clean, [](Rule& r) { r.mode = 1 | 8 | 16; }), false},
      {"ex.number", make(renamer::number, [](Rule& r) { r.pos = 1, r.digits = 3, r.with = "_"; }), false},
      {"ex.date", make(renamer::date, [](Rule& r) { r.text = "YYYY-MM-DD", r.with = " ", r.mode = 2; }), false},
      {"ex.lower", make(renamer::change_case, [](Rule& r) { r.scope = 2; }), false},
      {"ex.replace", make(renamer::replace), false},
      {"tpl.date_underscore", renamer::template_rule(0), true},
      {"tpl.copy_counter", renamer::template_rule(2), true},
  };
  for (const Case& c : cases) {
    // The chips show only while there is no rule, so the rule of the last round has to go. The
    // advanced switch is turned off too, or a template's true would carry over.
    rules().clear();
    settings.advanced = false;
    click(c.chip);
    ASSERT_EQ(rules().size(), 1u) << c.chip;
    EXPECT_EQ(dump(rules()[0]), dump(c.want)) << c.chip;
    EXPECT_EQ(settings.advanced, c.advanced) << c.chip;
    // The chips give way to the card.
    EXPECT_TRUE(p.has(card(0, ".on"))) << c.chip;
    EXPECT_FALSE(p.has(c.chip)) << c.chip;
  }
}

TEST_F(RulesTest, TheAddMenuListsTheEightKindsAndTheFourTemplates) {
  click(renameui::rule_ids::kAdd);
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup);
  const ui::core::Popup& menu = popup_state();
  // The menu adds something new and shows no current value, so no entry is marked.
  EXPECT_EQ(menu.selected, -1);
  EXPECT_EQ(menu.width, 330);
  const std::vector<std::string> want = {
      "Find and replace", "Insert text", "Remove characters", "Upper/lower case", "Number", "Insert date", "Tidy up",
      "Extension"};
  ASSERT_EQ(menu.items.size(), 12u);
  // One icon for each of the 12 entries; the four templates share theirs.
  const std::vector<int> icons = {6, 2, 3, 10, 22, 24, 12, 1, 11, 11, 11, 11};
  EXPECT_EQ(menu.icons, icons);
  // want holds the eight kinds. The templates follow from index 8 and are compared through their
  // own keys.
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(menu.items[k], want[k]) << k;
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(menu.items[8 + t], ui::core::fmt("tpl.prefix", T(renamer::template_key(t)))) << t;
  // The loop builds its expected text with the same call as the menu may use, so this checks the
  // words themselves once.
  EXPECT_EQ(menu.items[8].rfind("Template: ", 0), 0u);
}

TEST_F(RulesTest, EachMenuEntryAppendsItsRuleAndARegexTemplateSwitchesAdvancedOn) {
  struct Case {
    int entry;
    Rule want;
    bool advanced;
  };
  // The first three templates are replace rules with an expression and need the advanced switch,
  // or their regex chip would stay hidden. The fourth works on plain text and leaves the switch
  // alone.
  const Case cases[] = {
      {0, make(renamer::replace), false},
      {1, make(renamer::insert), false},
      {2, make(renamer::remove), false},
      {3, make(renamer::change_case), false},
      {4, make(renamer::number, [](Rule& r) { r.pos = 1, r.digits = 3, r.with = "_"; }), false},
      {5, make(renamer::date, [](Rule& r) { r.text = "YYYY-MM-DD", r.with = " "; }), false},
      {6, make(renamer::clean, [](Rule& r) { r.mode = 25; }), false},
      {7, make(renamer::extension, [](Rule& r) { r.mode = 1; }), false},
      {8, renamer::template_rule(0), true},
      {9, renamer::template_rule(1), true},
      {10, renamer::template_rule(2), true},
      {11, renamer::template_rule(3), false},  // plain text: spaces to "_"
  };
  // This rule stays at index 0 in each round and shows that an entry is put at the end and touches
  // no other rule.
  rules() = {make(renamer::insert, [](Rule& r) { r.text = "first"; })};
  const std::string first = dump(rules()[0]);
  for (const Case& c : cases) {
    // Drops the rule the last round added.
    rules().resize(1);
    settings.advanced = false;
    pick(renameui::rule_ids::kAdd, c.entry);
    ASSERT_EQ(rules().size(), 2u) << c.entry;
    EXPECT_EQ(dump(rules()[1]), dump(c.want)) << c.entry;
    EXPECT_EQ(dump(rules()[0]), first) << c.entry;
    EXPECT_EQ(settings.advanced, c.advanced) << c.entry;
    // The regex chip needs a replace rule and the advanced switch together, so plain find and
    // replace, entry 0, shows none either.
    EXPECT_EQ(p.has(card(1, ".re")), c.advanced) << c.entry;
  }
}

// One edit through a card's control.
enum class Act { type, pick, click };

// One row of the editor table: the rule before, the part of the card to use, and the whole rule
// expected after. text counts for typing and entry for picking; the other acts ignore them.
struct EditCase {
  const char* what;
  Rule start;
  const char* part;
  Act act;
  std::string text;  // typed
  int entry;         // picked
  Rule want;
};

TEST_F(RulesTest, EveryEditorWritesItsFieldOfItsOwnRule) {
  using renamer::change_case, renamer::clean, renamer::date, renamer::extension, renamer::insert,
      renamer::number, renamer::remove, renamer::replace;
  // With pos at 2 the card shows its position field, which the rounding and clamping cases type
  // into.
  const Rule at2 = make(insert, [](Rule& r) { r.pos = 2; });
  // The values a number rule gets from the menu. Picking a place must change pos and leave digits
  // and separator as they are.
  const Rule num = make(number, [](Rule& r) { r.pos = 1, r.digits = 3, r.with = "_"; });
  // With pos at 3 the number takes the place of the name, and the card then has the field for a
  // base name.
  const Rule base = make(number, [](Rule& r) { r.pos = 3; });
  // All tidy bits off, so that one chip sets exactly one bit.
  const Rule clean0 = make(clean, [](Rule& r) { r.mode = 0; });
  // Numbers round and then clamp: 7.6 becomes 8, 300 becomes 255, -2.5 becomes -3, 2000000 becomes
  // 1000000 and 99 digits become 12. For number and date rules, entry 2 of the place list stores
  // pos 3, while for an insert rule it stores 2. The tidy chips toggle bits, so mode 31 without
  // the 16 of the last chip is 15.
  const EditCase cases[] = {
      {"find text", make(replace), ".find", Act::type, "IMG", 0, make(replace, [](Rule& r) { r.text = "IMG"; })},
      {"replacement", make(replace), ".with", Act::type, "Photo", 0, make(replace, [](Rule& r) { r.with = "Photo"; })},
      {"regex chip", make(replace), ".re", Act::click, "", 0, make(replace, [](Rule& r) { r.regex = 1; })},
      {"case chip", make(replace), ".case", Act::click, "", 0, make(replace, [](Rule& r) { r.icase = 0; })},
      {"every match", make(replace), ".all", Act::click, "", 0, make(replace, [](Rule& r) { r.all = 0; })},
      {"replace scope", make(replace), ".scope", Act::pick, "", 2, make(replace, [](Rule& r) { r.scope = 2; })},
      {"insert text", make(insert), ".text", Act::type, "new_", 0, make(insert, [](Rule& r) { r.text = "new_"; })},
      {"insert at end", make(insert), ".pos", Act::pick, "", 1, make(insert, [](Rule& r) { r.pos = 1; })},
      {"insert at position", make(insert), ".pos", Act::pick, "", 2, at2},
      {"insert position rounds", at2, ".n1", Act::type, "7.6", 0, make(insert, [](Rule& r) { r.pos = 2, r.first = 8; })},
      {"insert position clamps", at2, ".n1", Act::type, "300", 0, make(insert, [](Rule& r) { r.pos = 2, r.first = 255; })},
      {"remove count", make(remove), ".n2", Act::type, "3.4", 0, make(remove, [](Rule& r) { r.count = 3; })},
      {"remove count may be 0", make(remove), ".n2-", Act::click, "", 0, make(remove, [](Rule& r) { r.count = 0; })},
      {"remove from the end", make(remove), ".mode", Act::pick, "", 1, make(remove, [](Rule& r) { r.mode = 1; })},
      {"remove at", make(remove), ".n1+", Act::click, "", 0, make(remove, [](Rule& r) { r.first = 2; })},
      {"remove scope", make(remove), ".scope", Act::pick, "", 1, make(remove, [](Rule& r) { r.scope = 1; })},
      {"case kind", make(change_case), ".mode", Act::pick, "", 3, make(change_case, [](Rule& r) { r.mode = 3; })},
      {"case scope", make(change_case), ".scope", Act::pick, "", 2, make(change_case, [](Rule& r) { r.scope = 2; })},
      {"number at start", num, ".pos", Act::pick, "", 0,
       make(number, [](Rule& r) { r.pos = 0, r.digits = 3, r.with = "_"; })},
      {"number instead of the name", num, ".pos", Act::pick, "", 2,
       make(number, [](Rule& r) { r.pos = 3, r.digits = 3, r.with = "_"; })},
      {"number base", base, ".base", Act::type, "Trip", 0, make(number, [](Rule& r) { r.pos = 3, r.text = "Trip"; })},
      {"number start", base, ".n1", Act::type, "-5", 0, make(number, [](Rule& r) { r.pos = 3, r.first = -5; })},
      {"number start clamps", base, ".n1", Act::type, "2000000", 0,
       make(number, [](Rule& r) { r.pos = 3, r.first = 1000000; })},
      {"number step rounds half away", base, ".n2", Act::type, "-2.5", 0,
       make(number, [](Rule& r) { r.pos = 3, r.count = -3; })},
      {"number digits clamp", base, ".n3", Act::type, "99", 0, make(number, [](Rule& r) { r.pos = 3, r.digits = 12; })},
      {"number digits stay 1", base, ".n3-", Act::click, "", 0, base},
      {"number separator", base, ".sep", Act::type, "-", 0, make(number, [](Rule& r) { r.pos = 3, r.with = "-"; })},
      {"number per folder", base, ".pf", Act::click, "", 0, make(number, [](Rule& r) { r.pos = 3, r.per_folder = 1; })},
      {"date source", make(date), ".src", Act::pick, "", 2, make(date, [](Rule& r) { r.mode = 2; })},
      {"date pattern", make(date), ".fmt", Act::type, "DD.MM.YYYY", 0, make(date, [](Rule& r) { r.text = "DD.MM.YYYY"; })},
      {"date instead of the name", make(date), ".pos", Act::pick, "", 2, make(date, [](Rule& r) { r.pos = 3; })},
      {"date separator", make(date), ".sep", Act::type, "_", 0, make(date, [](Rule& r) { r.with = "_"; })},
      {"tidy spaces", clean0, ".c0", Act::click, "", 0, make(clean, [](Rule& r) { r.mode = 1; })},
      {"tidy accents", clean0, ".c1", Act::click, "", 0, make(clean, [](Rule& r) { r.mode = 2; })},
      {"tidy special", clean0, ".c2", Act::click, "", 0, make(clean, [](Rule& r) { r.mode = 4; })},
      {"tidy doubles", clean0, ".c3", Act::click, "", 0, make(clean, [](Rule& r) { r.mode = 8; })},
      {"tidy edges", make(clean, [](Rule& r) { r.mode = 31; }), ".c4", Act::click, "", 0,
       make(clean, [](Rule& r) { r.mode = 15; })},
      {"tidy scope", clean0, ".scope", Act::pick, "", 1, make(clean, [](Rule& r) { r.mode = 0, r.scope = 1; })},
      {"extension kind", make(extension), ".mode", Act::pick, "", 2, make(extension, [](Rule& r) { r.mode = 2; })},
      {"new extension", make(extension), ".ext", Act::type, "jpg", 0, make(extension, [](Rule& r) { r.text = "jpg"; })},
  };
  // Stands behind the edited rule, and catches an editor that writes to the wrong card.
  const Rule other = make(replace, [](Rule& r) { r.text = "keep", r.with = "me"; });
  // The regex and case chips are among the controls used, and they show only in advanced mode.
  settings.advanced = true;
  for (const EditCase& c : cases) {
    // Before the rules are replaced, since a field in focus works on a text inside the old ones.
    ui::core::release_fields();
    rules() = {c.start, other};
    // The part is the control's suffix. A trailing "+" or "-" names the step button of a number
    // field instead of the field.
    const std::string id = card(0, c.part);
    switch (c.act) {
      case Act::type: type(id, c.text); break;
      case Act::pick: pick(id, c.entry); break;
      case Act::click: click(id); break;
    }
    // Checked before the field loses focus: a typed value is in the rule at once, already rounded
    // and clamped, and does not wait for the blur.
    EXPECT_EQ(dump(rules()[0]), dump(c.want)) << c.what;
    EXPECT_EQ(dump(rules()[1]), dump(other)) << c.what;
    ui::core::blur_field();
  }
}

TEST_F(RulesTest, EditorsShowWhatTheRuleNeeds) {
  struct Case {
    const char* what;
    Rule rule;
    bool advanced;
    std::vector<const char*> shown, hidden;
  };
  using renamer::extension, renamer::insert, renamer::number, renamer::replace;
  // A control shows only where its value is used: the position field for an insert at a position,
  // the base name for a number that replaces the name, the new ending for an extension to set.
  // Rows without a hidden list check presence alone.
  const Case cases[] = {
      {"replace, plain", make(replace), false, {".find", ".with", ".all", ".scope"}, {".re", ".case"}},
      {"replace, advanced", make(replace), true, {".find", ".with", ".re", ".case", ".all", ".scope"}, {}},
      {"insert at the start", make(insert), false, {".text", ".pos"}, {".n1"}},
      {"insert at position", make(insert, [](Rule& r) { r.pos = 2; }), false, {".text", ".pos", ".n1"}, {}},
      {"number at the end", make(number, [](Rule& r) { r.pos = 1; }), false, {".pos", ".n1", ".n2", ".n3", ".sep", ".pf"},
       {".base"}},
      {"number instead of the name", make(number, [](Rule& r) { r.pos = 3; }), false, {".base", ".n1"}, {}},
      {"extension to set", make(extension, [](Rule& r) { r.mode = 0; }), false, {".mode", ".ext"}, {}},
      {"extension to lower case", make(extension, [](Rule& r) { r.mode = 1; }), false, {".mode"}, {".ext"}},
  };
  for (const Case& c : cases) {
    rules() = {c.rule};
    settings.advanced = c.advanced;
    paint();
    for (const char* part : c.shown) EXPECT_TRUE(p.has(card(0, part))) << c.what << " " << part;
    for (const char* part : c.hidden) EXPECT_FALSE(p.has(card(0, part))) << c.what << " " << part;
  }
  // The base name comes before the numbers.
  rules() = {make(number, [](Rule& r) { r.pos = 3; })};
  // In reading order: on a line above, or on the same line further left.
  const gfx::Rect b = box(card(0, ".base")), n1 = box(card(0, ".n1"));
  EXPECT_TRUE(b.y < n1.y || (b.y == n1.y && b.x < n1.x));
}

TEST_F(RulesTest, ChoicesShowTheStoredValueOrTheirLastItem) {
  struct Case {
    const char* what;
    Rule rule;
    const char* part;
    int selected;  // marked in the opened list
  };
  using renamer::change_case, renamer::date, renamer::extension, renamer::insert, renamer::number, renamer::remove;
  // A stored mode past the end of its list marks the last item, so 9 for the case marks item 3.
  // The remove rule is the exception and passes its 4 on, which marks none. The place lists go by
  // meaning: pos 3 of a number rule is item 2.
  const Case cases[] = {
      {"case beyond its items", make(change_case, [](Rule& r) { r.mode = 9; }), ".mode", 3},
      {"date beyond its items", make(date, [](Rule& r) { r.mode = 7; }), ".src", 3},
      {"extension beyond its items", make(extension, [](Rule& r) { r.mode = 5; }), ".mode", 2},
      {"remove beyond its items: none", make(remove, [](Rule& r) { r.mode = 4; }), ".mode", 4},
      {"number instead of the name", make(number, [](Rule& r) { r.pos = 3; }), ".pos", 2},
      {"insert at position", make(insert, [](Rule& r) { r.pos = 2; }), ".pos", 2},
      {"date at the end", make(date, [](Rule& r) { r.pos = 1; }), ".pos", 1},
  };
  for (const Case& c : cases) {
    rules() = {c.rule};
    click(card(0, c.part));
    ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup) << c.what;
    EXPECT_EQ(popup_state().selected, c.selected) << c.what;
    // The open list has to go before the next round clicks on a card.
    ui::core::close_overlay();
  }
}

TEST_F(RulesTest, TheCaseChipIsOnWhenTheRuleDoesNotIgnoreCase) {
  settings.advanced = true;
  // The left edge of a chip's fill, beside its text.
  auto fill = [this](const std::string& id) {
    // Halfway down and 4 in from the left, which misses the chip's text.
    const gfx::Rect b = box(id);
    return p.px(b.x + 4, b.y + b.h / 2);
  };
  // The regex chip is on and serves as the sample for the colour of a chip that is on. Ignoring
  // case is the default, so the case chip starts off.
  rules() = {make(renamer::replace, [](Rule& r) { r.regex = 1; })};
  const uint32_t on = fill(card(0, ".re")), off_case = fill(card(0, ".case"));
  rules()[0].icase = 0;
  // The case chip runs against its field: it lights up when icase is 0.
  EXPECT_EQ(fill(card(0, ".case")), on);
  // Without this the check above would also pass if both states had the same colour.
  EXPECT_NE(off_case, on);
}

TEST_F(RulesTest, CardsMoveSwitchOffAndGoAway) {
  rules() = {make(renamer::insert), make(renamer::insert), make(renamer::insert)};
  rules()[0].text = "a", rules()[1].text = "b", rules()[2].text = "c";
  auto order = [this] {
    std::string s;
    for (const Rule& r : rules()) s += r.text;
    return s;
  };
  paint();
  // The first card cannot go up and the last cannot go down, so those buttons take no press.
  EXPECT_FALSE(p.has(card(0, ".up")));
  EXPECT_TRUE(p.has(card(0, ".down")));
  EXPECT_TRUE(p.has(card(2, ".up")));
  EXPECT_FALSE(p.has(card(2, ".down")));
  EXPECT_FALSE(p.has(card(3, ".on")));

  // Traced from abc: b goes up to give bac, then a, now card 1, goes down to give bca, and
  // deleting card 0 takes b away and leaves ca.
  click(card(1, ".up"));
  EXPECT_EQ(order(), "bac");
  click(card(1, ".down"));
  EXPECT_EQ(order(), "bca");
  click(card(0, ".del"));
  EXPECT_EQ(order(), "ca");
  EXPECT_FALSE(p.has(card(2, ".on")));
  // Card 1 became the last one through the deletion and lost its down button.
  EXPECT_FALSE(p.has(card(1, ".down")));

  click(card(1, ".on"));
  EXPECT_EQ(rules()[1].enabled, 0);
  // The switch acts on its own rule alone.
  EXPECT_EQ(rules()[0].enabled, 1);
  click(card(1, ".on"));
  EXPECT_EQ(rules()[1].enabled, 1);

  // The ids follow the index: the card that moved up is edited as card 0.
  click(card(1, ".up"));
  // The move turned ca into ac, so typing over card 0 replaces the a and gives xc.
  type(card(0, ".text"), "x");
  EXPECT_EQ(order(), "xc");
}

TEST_F(RulesTest, APreviewRuleErrorShowsOnItsCardAlsoWhenTheExpressionIsTooComplex) {
  Rule bad = make(renamer::replace, [](Rule& r) { r.regex = 1, r.text = "(a+)+$"; });
  // One made-up item is enough, as the preview works on the names and this path need not exist.
  std::vector<renamer::Item> items(1);
  // The "!" after the run of a's keeps the expression from matching, so the search tries the ways
  // to split the run until its budget is used up.
  items[0].name = std::string(40, 'a') + "!";
  items[0].path = "/nowhere/" + items[0].name;
  items[0].dir = "/nowhere";
  // A harmless insert rule goes first, so the reported index must be 1 and cannot be mistaken for
  // a default of 0.
  renamer::preview(items, {make(renamer::insert), bad}, &renameui::g_screen.rule_error, &renameui::g_screen.bad_rule);
  ASSERT_EQ(renameui::g_screen.rule_error, "re.err.complex");
  ASSERT_EQ(renameui::g_screen.bad_rule, 1);
  EXPECT_EQ(renameui::rule_error_line("re.err.complex"), "This expression is not valid: The expression is too complex.");
  // The line is the general sentence, a space, and the reason for the key, whichever key it is.
  EXPECT_EQ(renameui::rule_error_line("re.err.paren"), std::string(T("crit.bad")) + " " + T("re.err.paren"));

  const theme::Palette& pal = theme::palette();
  // Pixels of the error colour (as drawn on the light field fill) in a band.
  auto red_in = [this, &pal](float x0, float y0, float x1, float y1) {
    int n = 0;
    for (float y = y0; y < y1; ++y)
      for (float x = x0; x < x1; ++x) {
        const uint32_t c = p.px(x, y);
        auto ch = [](uint32_t v, int s) { return static_cast<int>((v >> s) & 0xff); };
        // Each colour channel may be off by less than 24, because the edges of letters and lines
        // blend with the ground.
        if (std::abs(ch(c, 16) - ch(pal.error, 16)) < 24 && std::abs(ch(c, 8) - ch(pal.error, 8)) < 24 &&
            std::abs(ch(c, 0) - ch(pal.error, 0)) < 24)
          ++n;
      }
    return n;
  };
  // The next card's top; the error line's band right of the summary row
  // above it; the find field's top edge.
  auto measure = [&](float* height, int* line_red, int* field_red) {
    // The rules are the same in both measurements, so a difference can come only from the bad_rule
    // set before the call.
    rules() = {bad, make(renamer::insert)};
    // The distance between the two switches is the height of the first card plus the gap, and the
    // gap cancels out when two measurements are subtracted.
    const float y0 = box(card(0, ".on")).y, y1 = box(card(1, ".on")).y;
    *height = y1 - y0;
    // The switch sits 7 below its card's top and the gap between cards is 8, so this is the lower
    // edge of the first card.
    const float card_x = kArea.x + 16, bottom = y1 - 7 - 8;
    *line_red = red_in(card_x + 200, bottom - 24, card_x + 320, bottom - 8);
    const gfx::Rect f = box(card(0, ".find"));
    *field_red = red_in(f.x + 4, f.y - 2, f.x + f.w - 4, f.y + 2);
  };
  float bad_h = 0, good_h = 0;
  int bad_line = 0, good_line = 0, bad_field = 0, good_field = 0;
  // The preview above found the rule at index 1, but here it is card 0, so the index is set by
  // hand. -1 below means no rule is in error.
  renameui::g_screen.bad_rule = 0;
  measure(&bad_h, &bad_line, &bad_field);
  renameui::g_screen.bad_rule = -1;
  measure(&good_h, &good_line, &good_field);
  // The error line adds 18 to the height of its card.
  EXPECT_EQ(bad_h - good_h, 18);
  EXPECT_GT(bad_line, 10);
  EXPECT_GT(bad_field, 10);
  // Without an error both bands must be free of the colour; otherwise the counts above would prove
  // nothing.
  EXPECT_EQ(good_field, 0);
  EXPECT_EQ(good_line, 0);
}

TEST_F(RulesTest, TheHitBadgeShowsOnceLoadedForRulesWithACount) {
  rules() = {make(renamer::replace, [](Rule& r) { r.text = "a"; }), make(renamer::insert)};
  // A point inside the badge at the card's top right, left of the buttons.
  auto badge_px = [this](size_t i) {
    const gfx::Rect on = box(card(i, ".on"));
    // The row of buttons takes the 100 left of the card's right edge, and 4 more lead into the
    // badge. The switch lies 7 below the card's top, so this is 20 down from that top.
    return p.px(kArea.x + kArea.w - 16 - 100 - 4, on.y - 7 + 20);
  };
  // The card's own colour at both points, taken while there is no badge, for all comparisons
  // below.
  const uint32_t plain0 = badge_px(0), plain1 = badge_px(1);
  renameui::g_screen.rule_hits = {3, -1};
  EXPECT_EQ(badge_px(0), plain0);  // not loaded yet
  renameui::g_screen.loaded = true;
  const uint32_t some = badge_px(0);
  EXPECT_NE(some, plain0);
  EXPECT_EQ(badge_px(1), plain1);  // no count for an insert rule
  renameui::g_screen.rule_hits = {0, -1};
  // No match is still a result and gets a badge, in another colour than a count above zero.
  const uint32_t none = badge_px(0);
  EXPECT_NE(none, plain0);
  EXPECT_NE(none, some);
  // Hits of an older preview with fewer rules than shown now.
  renameui::g_screen.rule_hits = {};
  // The card's index lies past the end of the empty list, so the card is drawn without a badge and
  // nothing is read from the list.
  EXPECT_EQ(badge_px(0), plain0);
}

TEST_F(RulesTest, TheCardListScrollsByTheWheelAndStaysInRange) {
  for (int i = 0; i < 10; ++i) rules().push_back(make(renamer::change_case));
  paint();
  const renameui::Screen& sc = renameui::g_screen;
  // Ten cards must be taller than the view, or there would be nothing to scroll and the checks
  // below would be empty.
  ASSERT_GT(sc.rules_content, sc.rules_view.h);
  const float max = sc.rules_content - sc.rules_view.h;
  const float cx = sc.rules_view.x + 100, cy = sc.rules_view.y + 20;
  // The title above the cards does not belong to the scrolled view, so the wheel is not taken
  // there and the offset stays.
  EXPECT_FALSE(renameui::rules_wheel(cx, sc.rules_view.y - 10, -1));  // over the title
  EXPECT_EQ(sc.rules_scroll, 0);
  EXPECT_TRUE(renameui::rules_wheel(cx, cy, -1));
  // One notch down moves by 48.
  EXPECT_EQ(sc.rules_scroll, 48);
  EXPECT_TRUE(renameui::rules_wheel(cx, cy, 2));
  // Two notches up would lead from 48 to -48, and the offset stops at 0.
  EXPECT_EQ(sc.rules_scroll, 0);
  EXPECT_TRUE(renameui::rules_wheel(cx, cy, -1000));
  // 1000 notches ask for 48000 and end at the content's height less the view's.
  EXPECT_EQ(sc.rules_scroll, max);
  paint();
  // Cards above the view answer no press; the last card is in view.
  EXPECT_FALSE(p.has(card(0, ".on")));
  EXPECT_TRUE(p.has(card(9, ".del")));
  // The bar lies at the right edge of the view, and it answers once the cards are painted.
  EXPECT_TRUE(ui::core::vbar_over(sc.rules_view.x + sc.rules_view.w - 4, sc.rules_view.y + sc.rules_view.h / 2));

  // Fewer rules under the same offset: clamped, and painted again.
  rules().resize(2);
  ui::core::ctx.dirty = false;
  paint();
  // Two cards fit into the view, so the old offset falls back to 0 during the painting.
  EXPECT_EQ(sc.rules_scroll, 0);
  // The offset changed while painting, so another frame is asked for.
  EXPECT_TRUE(ui::core::ctx.dirty);
  ui::core::ctx.dirty = false;
  paint();
  // The second painting finds nothing to correct and asks for none; otherwise the screen would
  // repaint without end.
  EXPECT_FALSE(ui::core::ctx.dirty);
}

TEST_F(RulesTest, AtTheSixtyFourRulesTheSettingsKeepNothingIsAddedAndAToastSaysSo) {
  // One rule below the limit, so the next one still fits.
  rules().assign(settings::kMaxRoots - 1, make(renamer::insert));
  EXPECT_TRUE(renameui::append_rule(make(renamer::remove)));
  ASSERT_EQ(rules().size(), settings::kMaxRoots);
  // Reaching the limit is no reason for a toast; going past it is.
  EXPECT_TRUE(ui::core::ctx.toast.text.empty());

  // Kept to show that a refused rule does not overwrite the last one either.
  const std::string last = dump(rules().back());
  for (int entry : {0, 8}) {  // a kind and a regex template
    // Emptied so that each refused entry has to raise a toast of its own.
    ui::core::ctx.toast = {};
    pick(renameui::rule_ids::kAdd, entry);
    EXPECT_EQ(rules().size(), settings::kMaxRoots) << entry;
    EXPECT_EQ(dump(rules().back()), last) << entry;
    EXPECT_NE(ui::core::ctx.toast.text.find("64"), std::string::npos) << ui::core::ctx.toast.text;
  }
  // Entry 8 would have switched this on, but a template that was refused must not change the mode.
  EXPECT_FALSE(settings.advanced);
  // The return value tells the caller whether the rule went in.
  EXPECT_FALSE(renameui::append_rule(make(renamer::remove)));
  EXPECT_EQ(rules().size(), settings::kMaxRoots);
}

TEST_F(RulesTest, AddingARuleWhileARuleFieldHasFocusReleasesTheField) {
  rules() = {make(renamer::replace)};
  // Asks the vector to give up its spare room, so that the append below has to move the rules to
  // new memory.
  rules().shrink_to_fit();
  click(card(0, ".find"));
  ASSERT_EQ(ui::core::focused_id(), card(0, ".find"));
  // As the regex tester adds one: the list grows and its texts move.
  ASSERT_TRUE(renameui::append_rule(make(renamer::insert)));
  // The field in focus worked on a text inside the rules. After the move that place is gone, so
  // appending lets go of the field.
  EXPECT_EQ(ui::core::focused_id(), "");
  ui::core::field_text("x");
  // With no field in focus the typed x goes nowhere, neither into the old rule nor into the new
  // one.
  EXPECT_EQ(rules()[0].text, "");
  EXPECT_EQ(rules()[1].text, "");
}

}  // namespace
}  // namespace rules_test
