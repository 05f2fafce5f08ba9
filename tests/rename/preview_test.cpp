// The preview over real folders: statuses, conflicts between items, names
// taken on disk, and the match spans of find-and-replace rules.
#include "rename/preview.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using renamer::Item;
using renamer::Rule;
using testing_support::TempDir;
using testing_support::write_file;

constexpr int U = renamer::unchanged, R = renamer::rename, C = renamer::conflict,
              E = renamer::exists, I = renamer::invalid, X = renamer::rule_error;

// Find and replace on the stem, case respected; "^a$" style patterns let one
// list of rules rename every item differently.
Rule rx(const std::string& find, const std::string& with, bool all = true) {
  Rule r;
  r.type = renamer::replace;
  r.text = find;
  r.with = with;
  r.regex = 1;
  r.icase = 0;
  r.all = all;
  return r;
}

// Fills in an item without looking at the disk, so tests can also list files and folders that do
// not exist.
Item item(const std::string& dir, const std::string& name, bool excluded = false) {
  Item it;
  it.dir = dir;
  it.name = name;
  it.path = dir + "/" + name;
  it.excluded = excluded;
  return it;
}

struct Want {
  std::string new_name;
  int status;
};

void expect(const std::vector<Item>& items, const std::vector<Want>& want, const char* what) {
  // The loop indexes want by the position in items, so the sizes must agree first. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  ASSERT_EQ(items.size(), want.size()) << what;
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].new_name, want[i].new_name) << what << ", item " << i;
    EXPECT_EQ(items[i].status, want[i].status) << what << ", item " << i << " " << items[i].name;
  }
}

TEST(Preview, ConflictsSwapsAndChains) {
  TempDir t;
  const std::string d = t.path();
  for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt", "x1.txt", "x2.txt"}) {
    write_file(t.at(f), f);
  }
  write_file(t.at("sub/x3.txt"), "3");
  write_file(t.at("taken.txt"), "on disk, not in the list");
  // A link to nothing still occupies its name, so the check on disk has to look at the link
  // itself, not at its target.
  ASSERT_EQ(symlink("nowhere", t.at("dangling.txt").c_str()), 0);

  struct Case {
    const char* what;
    std::vector<Item> items;
    // Rules run in order on every item, so the order matters. In the swap, a becomes T and then b,
    // while b becomes a after the first rule has already passed. With "^a$" to "b" placed first,
    // both items would end up with the same name.
    std::vector<Rule> rules;
    // A conflict means that two listed items in one folder end with the same name, even if one of
    // them is unchanged or excluded. "Exists" means a file on disk holds the name and will not
    // move away. In the long chain c cannot become "taken" and stays, so b cannot become c, and so
    // a cannot become b.
    std::vector<Want> want;
    // What preview returns: the number of items with status R, not of all items whose name would
    // change.
    uint64_t count;
  } cases[] = {
      {"swap", {item(d, "a.txt"), item(d, "b.txt")},
       {rx("^a$", "T"), rx("^b$", "a"), rx("^T$", "b")},
       {{"b.txt", R}, {"a.txt", R}}, 2},
      {"chain onto a free name", {item(d, "a.txt"), item(d, "b.txt")},
       {rx("^b$", "n"), rx("^a$", "b")}, {{"b.txt", R}, {"n.txt", R}}, 2},
      {"ring of three", {item(d, "a.txt"), item(d, "b.txt"), item(d, "c.txt")},
       {rx("^a$", "T"), rx("^c$", "a"), rx("^b$", "c"), rx("^T$", "b")},
       {{"b.txt", R}, {"c.txt", R}, {"a.txt", R}}, 3},
      {"two items, one name", {item(d, "x1.txt"), item(d, "x2.txt")}, {rx("\\d", "")},
       {{"x.txt", C}, {"x.txt", C}}, 0},
      {"one name in two folders", {item(d, "x1.txt"), item(d + "/sub", "x3.txt")}, {rx("\\d", "")},
       {{"x.txt", R}, {"x.txt", R}}, 2},
      {"onto an unchanged item", {item(d, "a.txt"), item(d, "b.txt")}, {rx("^a$", "b")},
       {{"b.txt", C}, {"b.txt", U}}, 0},
      {"onto an excluded item", {item(d, "a.txt"), item(d, "b.txt", true)}, {rx("^[ab]$", "c")},
       {{"c.txt", E}, {"b.txt", U}}, 0},
      {"onto an excluded item it would free", {item(d, "a.txt"), item(d, "c.txt", true)},
       {rx("^a$", "c")}, {{"c.txt", C}, {"c.txt", U}}, 0},
      {"onto a file outside the list", {item(d, "a.txt")}, {rx("^a$", "taken")},
       {{"taken.txt", E}}, 0},
      {"onto a dangling link", {item(d, "a.txt")}, {rx("^a$", "dangling")}, {{"dangling.txt", E}}, 0},
      // On this case-sensitive disk another spelling leaves the name free;
      // the listing cannot tell, lstat does.
      {"onto another spelling of a name on disk", {item(d, "a.txt")}, {rx("^a$", "TAKEN")},
       {{"TAKEN.txt", R}}, 1},
      {"in a folder that cannot be listed", {item(d + "/a.txt", "x")}, {rx("^x$", "y")}, {{"y", R}}, 1},
      {"names taken in several folders, one listing each",
       {item(d, "x1.txt"), item(d + "/sub", "x3.txt"), item(d + "/sub", "x4.txt")},
       {rx("^x1$", "taken"), rx("^x3$", "x5"), rx("^x4$", "x3")},
       {{"taken.txt", E}, {"x5.txt", R}, {"x3.txt", R}}, 2},
      {"onto an item whose new name is taken", {item(d, "a.txt"), item(d, "b.txt")},
       {rx("^b$", "taken"), rx("^a$", "b")}, {{"b.txt", E}, {"taken.txt", E}}, 0},
      {"onto an item with an invalid name", {item(d, "a.txt"), item(d, "b.txt")},
       {rx("^b$", "x/y"), rx("^a$", "b")}, {{"b.txt", E}, {"x/y.txt", I}}, 0},
      {"onto an item in conflict", {item(d, "a.txt"), item(d, "b.txt"), item(d, "d.txt")},
       {rx("^[bd]$", "n"), rx("^a$", "b")}, {{"b.txt", E}, {"n.txt", C}, {"n.txt", C}}, 0},
      {"a chain that ends on a taken name falls back along its length",
       {item(d, "a.txt"), item(d, "b.txt"), item(d, "c.txt")},
       {rx("^c$", "taken"), rx("^b$", "c"), rx("^a$", "b")},
       {{"b.txt", E}, {"c.txt", E}, {"taken.txt", E}}, 0},
      {"the same file listed twice", {item(d, "a.txt"), item(d, "a.txt")},
       {[] {
         // Numbering gives the two entries different names, a1 and a2, yet both are conflicts,
         // since one file cannot be renamed twice.
         Rule n;
         n.type = renamer::number;
         n.pos = 1;
         return n;
       }()},
       {{"a1.txt", C}, {"a2.txt", C}}, 0},
  };
  // Not const, because preview writes the new name and status into the items.
  for (Case& c : cases) {
    EXPECT_EQ(renamer::preview(c.items, c.rules), c.count) << c.what;
    expect(c.items, c.want, c.what);
  }
}

TEST(Preview, CaseOnlyChanges) {
  TempDir t;
  const std::string d = t.path();
  write_file(t.at("photo.JPG"), "1");
  write_file(t.at("a.txt"), "lower");
  write_file(t.at("A.txt"), "upper, a different file on this case-sensitive disk");
  write_file(t.at("h.txt"), "hard link");
  // Both names now share one inode, so a check that compared inodes alone would take them for the
  // same file and allow the rename.
  ASSERT_EQ(link(t.at("h.txt").c_str(), t.at("H.txt").c_str()), 0);

  Rule lower_ext;
  lower_ext.type = renamer::extension;
  // Mode 1 turns the extension to lower case, JPG to jpg.
  lower_ext.mode = 1;
  std::vector<Item> items = {item(d, "photo.JPG")};
  EXPECT_EQ(renamer::preview(items, {lower_ext}), 1u);
  expect(items, {{"photo.jpg", R}}, "target free");

  // a.txt -> A.txt while A.txt is another file: it stays there, so the
  // rename cannot happen.
  items = {item(d, "a.txt")};
  EXPECT_EQ(renamer::preview(items, {rx("^a$", "A")}), 0u);
  expect(items, {{"A.txt", E}}, "other file holds the name");

  // The same, but A.txt is renamed away in the same run.
  items = {item(d, "a.txt"), item(d, "A.txt")};
  // "^A$" has to come first. The other way round a.txt would become A and then B, and both items
  // would want B.txt.
  EXPECT_EQ(renamer::preview(items, {rx("^A$", "B"), rx("^a$", "A")}), 2u);
  expect(items, {{"A.txt", R}, {"B.txt", R}}, "other file moves away");

  // Two hard links of one inode are still two names on this disk.
  items = {item(d, "h.txt")};
  EXPECT_EQ(renamer::preview(items, {rx("^h$", "H")}), 0u);
  expect(items, {{"H.txt", E}}, "hard link holds the name");
}

TEST(Preview, InvalidNames) {
  TempDir t;
  const std::string d = t.path();
  auto one = [&](const std::string& name, const std::vector<Rule>& rules, const Want& want) {
    std::vector<Item> items = {item(d, name)};
    renamer::preview(items, rules);
    expect(items, {want}, name.c_str());
  };
  Rule cut_all;
  cut_all.type = renamer::remove;
  // More than the stem holds, so the whole name goes and an empty one is left.
  cut_all.count = 1000;
  one("abc", {cut_all}, {"", I});
  one("x", {rx("x", ".")}, {".", I});
  one("x", {rx("x", "..")}, {"..", I});
  one("x", {rx("x", "a/b")}, {"a/b", I});
  one("x", {rx("x", std::string(256, 'n'))}, {std::string(256, 'n'), I});
  // 255 bytes is the longest name accepted; the case above is one byte over.
  one("x", {rx("x", std::string(255, 'n'))}, {std::string(255, 'n'), R});
  // Only the exact names "." and ".." are refused. Here the stem "..." and ".txt" give four dots
  // and txt, an ordinary name.
  one("x.txt", {rx("x", "...")}, {"....txt", R});
}

TEST(Preview, RuleErrorsMarkEveryIncludedItem) {
  TempDir t;
  const std::string d = t.path();
  // This pattern would not compile either, but a disabled rule must not raise an error.
  Rule off = rx("[", "");
  off.enabled = 0;
  std::vector<Item> items = {item(d, "a.txt"), item(d, "b.txt", true), item(d, "c.txt")};
  // Both outputs start with wrong values, so the checks show that preview really sets them.
  std::string key = "stale";
  int bad = 99;
  EXPECT_EQ(renamer::preview(items, {off, rx("^a", "z"), rx("(", "")}, &key, &bad), 0u);
  // The valid rule before the bad one would make z.txt, but one error keeps all names as they
  // were. The excluded item stays unchanged instead of being marked.
  expect(items, {{"a.txt", X}, {"b.txt", U}, {"c.txt", X}}, "bad expression");
  EXPECT_EQ(key, "re.err.paren");
  EXPECT_EQ(bad, 2) << "counted over all rules, the disabled one included";

  // A clean run resets the error outputs.
  EXPECT_EQ(renamer::preview(items, {rx("^a", "z")}, &key, &bad), 1u);
  EXPECT_EQ(key, "");
  // With no bad rule the index is -1, since 0 would point at the first rule.
  EXPECT_EQ(bad, -1);
}

TEST(Preview, NumberingSkipsExcludedItemsAndCountsPerFolder) {
  TempDir t;
  // Neither folder is created, so no name on disk can get in the way of the numbering.
  const std::string a = t.at("A"), b = t.at("B");
  Rule over_list;
  over_list.type = renamer::number;
  // At position 3 the number takes the place of the stem, with the text before it and "_" between:
  // p.jpg becomes n_1.jpg.
  over_list.pos = 3;
  over_list.text = "n";
  over_list.with = "_";
  Rule per_folder = over_list;
  per_folder.per_folder = 1;

  // The excluded item uses up no number, so the third item gets 2, not 3.
  std::vector<Item> items = {item(a, "p.jpg"), item(a, "q.jpg", true), item(a, "r.jpg")};
  EXPECT_EQ(renamer::preview(items, {over_list}), 2u);
  expect(items, {{"n_1.jpg", R}, {"q.jpg", U}, {"n_2.jpg", R}}, "excluded item");

  // The folders alternate, so each needs a counter that survives the change: A gets 1, 2, 3 and B
  // gets 1, 2. The two n_1.jpg do not clash, as they lie in different folders.
  items = {item(a, "1.jpg"), item(b, "2.jpg"), item(a, "3.jpg"), item(b, "4.jpg"),
           item(a, "5.jpg")};
  EXPECT_EQ(renamer::preview(items, {per_folder}), 5u);
  expect(items, {{"n_1.jpg", R}, {"n_1.jpg", R}, {"n_2.jpg", R}, {"n_2.jpg", R}, {"n_3.jpg", R}},
         "per folder");
  // The items still hold the names from the run before, but preview starts again from the original
  // name.
  renamer::preview(items, {over_list});
  expect(items, {{"n_1.jpg", R}, {"n_2.jpg", R}, {"n_3.jpg", R}, {"n_4.jpg", R}, {"n_5.jpg", R}},
         "over the list");
}

TEST(MatchSpans, WhereAFindAndReplaceRuleMatches) {
  using Spans = std::vector<renamer::Span>;
  // Leaves type and icase at the defaults of Rule, which are find and replace with case ignored,
  // as the cases below show.
  auto lit = [](const std::string& text, int scope = 0, bool all = true) {
    Rule r;
    r.text = text;
    // Scope 0 searches the stem, 1 the extension without its dot and 2 the whole name.
    r.scope = scope;
    r.all = all;
    return r;
  };
  auto re = [&](const std::string& text, int scope = 0, bool all = true) {
    Rule r = lit(text, scope, all);
    r.regex = 1;
    return r;
  };
  Rule disabled = lit("o");
  disabled.enabled = 0;
  Rule not_replace = lit("o");
  not_replace.type = renamer::insert;
  Rule exact_case = lit("FOO");
  exact_case.icase = 0;
  Item dir = item("/", "a.b");
  dir.is_dir = 1;

  // A span is a byte offset into the whole name and a length, whatever the scope. In a.png the n
  // is at 1 within "png", which starts at 2, so the span begins at 3. In bär.txt the ä takes two
  // bytes, which puts the r at 3. Empty matches are passed over: in axbxx the first span is the x
  // at 1, not the empty match at 0.
  struct Case {
    const char* what;
    Rule rule;
    Item it;
    Spans want;
  } cases[] = {
      {"every match in the stem", lit("o"), item("/", "foo.jpg"), {{1, 1}, {2, 1}}},
      {"first match only", lit("o", 0, false), item("/", "foo.jpg"), {{1, 1}}},
      {"stem only", lit("g"), item("/", "gag.jpg"), {{0, 1}, {2, 1}}},
      {"extension, shifted past the dot", lit("n", 1), item("/", "a.png"), {{3, 1}}},
      {"no extension, no spans", lit("a", 1), item("/", "abc"), {}},
      {"whole name", re("\\.", 2), item("/", "a.b.c"), {{1, 1}, {3, 1}}},
      {"empty matches give nothing", re("x*"), item("/", "abc"), {}},
      {"empty matches do not end the search", re("x*", 0, false), item("/", "axbxx"), {{1, 1}}},
      {"a folder's whole name is its stem", lit("b"), dir, {{2, 1}}},
      {"a folder has no extension", lit("b", 1), dir, {}},
      {"ignoring case", lit("FOO"), item("/", "foo.txt"), {{0, 3}}},
      {"respecting case", exact_case, item("/", "foo.txt"), {}},
      {"literal special characters", lit("(1)"), item("/", "Foto (1).jpg"), {{5, 3}}},
      {"byte offsets in UTF-8", lit("r"), item("/", "bär.txt"), {{3, 1}}},
      {"groups", re("(\\d+)-(\\d+)"), item("/", "x 12-3 y 4-56"), {{2, 4}, {9, 4}}},
      {"bad expression", re("("), item("/", "(a)"), {}},
      {"disabled rule", disabled, item("/", "foo"), {}},
      {"not a replace rule", not_replace, item("/", "foo"), {}},
      {"empty find text", lit(""), item("/", "foo"), {}},
  };
  // A rule that cannot match, even one with a bad expression, yields an empty list here; preview
  // is what reports the error.
  for (const Case& c : cases) EXPECT_EQ(renamer::match_spans(c.rule, c.it), c.want) << c.what;
}

}  // namespace
