/*
 * Checks how search conditions are compiled into a query and how that query decides whether a
 * directory entry is a hit. Small builders make conditions, a fixture supplies entries with known
 * sizes and times, and most tables pass both through compile and then match with one fixed time as
 * "now". A query has to be compiled before it is matched, and compiling it again replaces its
 * former conditions. The items under test only point at entries and relative paths, so these must
 * stay alive while a query is matched. The later tests cover local dates, categories by extension,
 * text keys and the ready-made presets.
 */
#include "search/criteria.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using criteria::Cond;
using criteria::Field;
using criteria::Item;
using criteria::Op;
using criteria::Query;

constexpr int64_t kNow = 1700000000;  // one fixed "now" for every case
// Used for offsets back from kNow. The day conditions count in the same way, in blocks of 86400
// seconds and not in calendar days.
constexpr int64_t kDay = 86400;

// Starts with case ignored and unit 2, which is MB for sizes. Members not set here keep the
// defaults of Cond, among them kind, which decides between glob and regex.
Cond cond(int32_t field, int32_t op, const std::string& text = "", uint8_t icase = 1) {
  Cond c;
  c.enabled = 1;
  c.field = field;
  c.op = op;
  c.text = text;
  c.icase = icase;
  c.unit = 2;
  return c;
}

// a and b are the bounds of a size, or a is a number of days. unit matters for sizes only: 0 is
// bytes, 1 kB, 2 MB, 3 GB, 4 TB, in steps of 1000.
Cond num(int32_t field, int32_t op, double a, double b = 0, int32_t unit = 2) {
  Cond c = cond(field, op);
  c.a = a;
  c.b = b;
  c.unit = unit;
  return c;
}

// Takes points in time as Unix seconds. db is used by betweendates; after and before look at da
// alone.
Cond dates(int32_t field, int32_t op, int64_t da, int64_t db = 0) {
  Cond c = cond(field, op);
  c.date_a = da;
  c.date_b = db;
  return c;
}

// Works on a copy, so the same condition can stand in a table both plain and negated.
Cond negated(Cond c) {
  c.negate = 1;
  return c;
}

// The mark has an effect only together with Op::matches. With another operator the text stays
// plain, so even "(" compiles there.
Cond regex(Cond c) {
  c.kind = 1;
  return c;
}

// The entries every table case picks from.
struct Fixture {
  // Items hold pointers to these members, so the fixture must outlive every Item made from it.
  fsops::Entry pdf, folder, empty_file, dotfile, link;
  std::string pdf_rel = "docs/Bericht.PDF";
  std::string folder_rel = "a/Fotos";
  std::string empty_rel = "leer.txt";
  std::string dot_rel = ".bashrc";
  std::string link_rel = "verweis";

  // The values sit on the borders the table tests: the pdf has exactly 4 MB and was modified
  // exactly three days ago, so both the inclusive and the exclusive side of a comparison can be
  // checked. Its birth time of 0 stands for unknown.
  Fixture() {
    pdf.name = "Bericht.PDF";
    pdf.is_file = 1;
    pdf.size = 4000000;
    pdf.mtime = kNow - 3 * kDay;
    pdf.btime = 0;  // unknown birth time
    pdf.ctime = kNow - 10 * kDay;
    // The folder has all three times, so it serves as the entry whose creation date is known.
    folder.name = "Fotos";
    folder.is_dir = 1;
    folder.mtime = kNow - kDay;
    folder.ctime = kNow - kDay;
    folder.btime = kNow - 2 * kDay;
    empty_file.name = "leer.txt";
    empty_file.is_file = 1;
    empty_file.mtime = kNow;
    empty_file.ctime = kNow;
    dotfile.name = ".bashrc";
    dotfile.is_file = 1;
    dotfile.hidden = 1;
    dotfile.size = 10;
    dotfile.mtime = kNow;
    // Neither is_file nor is_dir is set, so a link counts as neither in the kind conditions and
    // has no size to compare.
    link.name = "verweis";
    link.is_link = 1;
    link.mtime = kNow;
  }
};

// kFolder and kEmptyFolder use the same entry. Whether a folder is empty is not part of the entry
// but is passed next to it in the Item.
enum Which { kPdf, kFolder, kEmptyFolder, kEmptyFile, kDot, kLink };

// The third member says that a folder is empty, the fourth that folders may be hits even when no
// condition asks for them.
Item item_for(const Fixture& f, Which w, uint8_t include_folders) {
  switch (w) {
    case kPdf: return Item{&f.pdf, &f.pdf_rel, 0, include_folders};
    case kFolder: return Item{&f.folder, &f.folder_rel, 0, include_folders};
    case kEmptyFolder: return Item{&f.folder, &f.folder_rel, 1, include_folders};
    case kEmptyFile: return Item{&f.empty_file, &f.empty_rel, 0, include_folders};
    case kDot: return Item{&f.dotfile, &f.dot_rel, 0, include_folders};
    case kLink: return Item{&f.link, &f.link_rel, 0, include_folders};
  }
  return Item{};
}

// Compiles a fresh query for each call, so no case sees anything of the one before. With a single
// condition "any" and "all" mean the same for the condition itself, but not for the folder rule,
// and false is the stricter choice.
bool match_one(const Cond& c, const Item& item) {
  Query q;
  EXPECT_TRUE(q.compile({c}, false, nullptr, nullptr));
  return q.match(item, kNow);
}

struct Case {
  const char* what;
  Cond c;
  Which entry;
  bool expected;
};

// Folders are tested with include_folders set, so the raw result of the
// condition decides and not the "folders must be wanted" rule.
TEST(CriteriaMatch, EveryFieldAndOperatorAgainstTheTable) {
  Fixture f;
  // Dates between two days are given as local midnights, so the bounds must come from day_start
  // and not from kNow minus whole days. With d0 as both bounds the range covers that whole day.
  const int64_t d0 = criteria::day_start(kNow - 3 * kDay);  // midnight of the pdf's day
  // An operator that does not belong to the field gives false, which negation turns into true; a
  // size condition is the exception and treats it as "between". An unknown date also fails and
  // passes when negated, but a size condition on a folder or link fails either way. A glob with a
  // slash is tested against the relative path, one without against the name, whichever of the two
  // fields it was set for. "after" includes its own second and "before" excludes it, so the two
  // never overlap.
  const std::vector<Case> cases = {
      // name
      {"name glob icase", cond(Field::name, Op::matches, "*.pdf"), kPdf, true},
      {"name glob case kept", cond(Field::name, Op::matches, "*.pdf", 0), kPdf, false},
      {"name glob list second", cond(Field::name, Op::matches, "*.doc; bericht*"), kPdf, true},
      {"name glob with slash tests rel", cond(Field::name, Op::matches, "docs/*.pdf"), kPdf, true},
      {"name glob with slash wrong folder", cond(Field::name, Op::matches, "x/*.pdf"), kPdf, false},
      {"name regex searched", regex(cond(Field::name, Op::matches, "richt\\.")), kPdf, true},
      {"name regex anchored miss", regex(cond(Field::name, Op::matches, "^richt")), kPdf, false},
      {"name contains", cond(Field::name, Op::contains, "richt", 0), kPdf, true},
      {"name contains icase", cond(Field::name, Op::contains, "RICHT"), kPdf, true},
      {"name contains case kept", cond(Field::name, Op::contains, "RICHT", 0), kPdf, false},
      {"name starts", cond(Field::name, Op::starts, "Ber", 0), kPdf, true},
      {"name starts miss", cond(Field::name, Op::starts, "richt", 0), kPdf, false},
      {"name ends", cond(Field::name, Op::ends, ".PDF", 0), kPdf, true},
      {"name ends longer needle", cond(Field::name, Op::ends, "xBericht.PDF", 0), kPdf, false},
      {"name equals icase", cond(Field::name, Op::equals, "bericht.pdf"), kPdf, true},
      {"name equals prefix only", cond(Field::name, Op::equals, "Bericht", 0), kPdf, false},
      {"name needle not trimmed", cond(Field::name, Op::contains, " Bericht"), kPdf, false},
      {"name with a size operator", cond(Field::name, Op::atleast, "x"), kPdf, false},
      {"name with a size operator negated", negated(cond(Field::name, Op::atleast, "x")), kPdf, true},
      {"name negated", negated(cond(Field::name, Op::contains, "richt")), kPdf, false},
      {"name of a folder", cond(Field::name, Op::equals, "Fotos", 0), kFolder, true},
      // path
      {"path glob on rel", cond(Field::path, Op::matches, "docs/**"), kPdf, true},
      {"path glob without slash tests the name", cond(Field::path, Op::matches, "*.PDF", 0), kPdf, true},
      {"path contains", cond(Field::path, Op::contains, "DOCS/"), kPdf, true},
      {"path starts", cond(Field::path, Op::starts, "docs/B", 0), kPdf, true},
      {"path equals", cond(Field::path, Op::equals, "a/fotos"), kFolder, true},
      {"path ends not name", cond(Field::path, Op::ends, "a/Fotos", 0), kFolder, true},
      // ext
      {"ext list icase", cond(Field::ext, Op::matches, "pdf; doc"), kPdf, true},
      {"ext list icase negated", negated(cond(Field::ext, Op::matches, "pdf; doc")), kPdf, false},
      {"ext glob tested against ext alone", cond(Field::ext, Op::matches, "*.pdf"), kPdf, false},
      {"ext case kept", cond(Field::ext, Op::matches, "pdf", 0), kPdf, false},
      {"ext case kept upper", cond(Field::ext, Op::matches, "PDF", 0), kPdf, true},
      {"ext equals", cond(Field::ext, Op::equals, "pdf"), kPdf, true},
      {"ext contains", cond(Field::ext, Op::contains, "d"), kPdf, true},
      {"ext starts", cond(Field::ext, Op::starts, "pd"), kPdf, true},
      {"ext ends", cond(Field::ext, Op::ends, "df"), kPdf, true},
      {"no ext is the empty text", cond(Field::ext, Op::starts, "b"), kDot, false},
      {"no ext matches star", cond(Field::ext, Op::matches, "*"), kDot, true},
      {"no ext negated", negated(cond(Field::ext, Op::equals, "bashrc")), kDot, true},
      // size
      {"size at least 4 MB exactly", num(Field::size, Op::atleast, 4), kPdf, true},
      {"size at least a little more", num(Field::size, Op::atleast, 4.000001), kPdf, false},
      {"size at most 4 MB", num(Field::size, Op::atmost, 4), kPdf, true},
      {"size at most 3.9 MB", num(Field::size, Op::atmost, 3.9), kPdf, false},
      {"size between", num(Field::size, Op::between, 3, 5), kPdf, true},
      {"size between reversed", num(Field::size, Op::between, 5, 3), kPdf, true},
      {"size between bounds inclusive", num(Field::size, Op::between, 4, 4), kPdf, true},
      {"size between misses", num(Field::size, Op::between, 6, 10), kPdf, false},
      {"size invalid op is between", num(Field::size, Op::matches, 5, 3), kPdf, true},
      {"size unit 0 bytes", num(Field::size, Op::atleast, 4000000, 0, 0), kPdf, true},
      {"size unit 1 kB", num(Field::size, Op::atleast, 4001, 0, 1), kPdf, false},
      {"size unit 3 GB", num(Field::size, Op::atmost, 0.004, 0, 3), kPdf, true},
      {"size unit above 4 is TB", num(Field::size, Op::atleast, 1, 0, 9), kPdf, false},
      {"size unit below 0 is bytes", num(Field::size, Op::atleast, 4000000, 0, -3), kPdf, true},
      {"size negated", negated(num(Field::size, Op::atleast, 5)), kPdf, true},
      {"size of a folder", num(Field::size, Op::atmost, 100), kFolder, false},
      {"size of a folder negated", negated(num(Field::size, Op::atmost, 100)), kFolder, false},
      {"size of a link negated", negated(num(Field::size, Op::atleast, 1)), kLink, false},
      {"size of an empty file", num(Field::size, Op::atmost, 0), kEmptyFile, true},
      // modified / created / changed
      {"modified in the last 7 days", num(Field::modified, Op::lastdays, 7), kPdf, true},
      {"modified in the last 2 days", num(Field::modified, Op::lastdays, 2), kPdf, false},
      {"modified in the last 3.5 days", num(Field::modified, Op::lastdays, 3.5), kPdf, true},
      {"modified older than 2 days", num(Field::modified, Op::olderdays, 2), kPdf, true},
      {"modified older than 7 days", num(Field::modified, Op::olderdays, 7), kPdf, false},
      {"modified last 3 days boundary", num(Field::modified, Op::lastdays, 3), kPdf, true},
      {"modified older 3 days boundary", num(Field::modified, Op::olderdays, 3), kPdf, false},
      {"modified after", dates(Field::modified, Op::after, kNow - 3 * kDay), kPdf, true},
      {"modified after later", dates(Field::modified, Op::after, kNow - 3 * kDay + 1), kPdf, false},
      {"modified before", dates(Field::modified, Op::before, kNow - 3 * kDay + 1), kPdf, true},
      {"modified before same second", dates(Field::modified, Op::before, kNow - 3 * kDay), kPdf, false},
      {"modified between dates whole day", dates(Field::modified, Op::betweendates, d0, d0), kPdf, true},
      {"modified between dates reversed", dates(Field::modified, Op::betweendates, d0 + kDay, d0 - kDay), kPdf,
       true},
      {"modified between dates day before", dates(Field::modified, Op::betweendates, d0 - kDay, d0 - kDay), kPdf,
       false},
      {"modified with a kind operator", num(Field::modified, Op::isfile, 0), kPdf, false},
      {"modified with a kind operator negated", negated(num(Field::modified, Op::isfile, 0)), kPdf, true},
      {"created missing fails", num(Field::created, Op::lastdays, 7000), kPdf, false},
      {"created missing passes negated", negated(num(Field::created, Op::lastdays, 7000)), kPdf, true},
      {"created missing older negated", negated(num(Field::created, Op::olderdays, 0)), kPdf, true},
      {"created of a folder", num(Field::created, Op::lastdays, 3), kFolder, true},
      {"changed older than 7 days", num(Field::changed, Op::olderdays, 7), kPdf, true},
      {"changed after", dates(Field::changed, Op::after, kNow - 9 * kDay), kPdf, false},
      {"date negated present", negated(num(Field::modified, Op::lastdays, 7)), kPdf, false},
      // kind
      {"kind isfile file", cond(Field::kind, Op::isfile), kPdf, true},
      {"kind isfile folder", cond(Field::kind, Op::isfile), kFolder, false},
      {"kind isfile link", cond(Field::kind, Op::isfile), kLink, false},
      {"kind isdir folder", cond(Field::kind, Op::isdir), kFolder, true},
      {"kind isdir file", cond(Field::kind, Op::isdir), kPdf, false},
      {"kind isemptyfile empty", cond(Field::kind, Op::isemptyfile), kEmptyFile, true},
      {"kind isemptyfile full", cond(Field::kind, Op::isemptyfile), kPdf, false},
      {"kind isemptydir empty", cond(Field::kind, Op::isemptydir), kEmptyFolder, true},
      {"kind isemptydir not empty", cond(Field::kind, Op::isemptydir), kFolder, false},
      {"kind isdir negated file", negated(cond(Field::kind, Op::isdir)), kPdf, true},
      {"kind with a text operator", cond(Field::kind, Op::matches, "x"), kPdf, false},
      // invalid field
      {"invalid field", cond(42, Op::matches, "x"), kPdf, false},
      {"invalid field negated", negated(cond(42, Op::matches, "x")), kPdf, true},
      {"negative field negated", negated(cond(-1, Op::isfile)), kPdf, true},
  };
  // Passing 1 for include_folders takes the folder rule out of play, which has a test of its own
  // below.
  for (const Case& c : cases) {
    EXPECT_EQ(match_one(c.c, item_for(f, c.entry, 1)), c.expected) << c.what;
  }
}

// The file passes the first condition and fails the second, so each row shows how true and false
// results are joined. The condition that decides stands first in some rows and last in others, so
// the order is seen not to matter.
TEST(CriteriaMatch, OneIsEnoughAgainstAllMustMatch) {
  Fixture f;
  const Item pdf = item_for(f, kPdf, 0);
  const Cond yes = cond(Field::name, Op::contains, "bericht");
  // Unit 2 makes this 100 MB, far above the 4 MB of the pdf.
  const Cond no = num(Field::size, Op::atleast, 100);
  struct Row {
    std::vector<Cond> conds;
    bool any;
    bool expected;
  };
  const std::vector<Row> rows = {
      {{yes, no}, true, true},   {{yes, no}, false, false}, {{no, no}, true, false},
      {{yes, yes}, false, true}, {{no, yes}, true, true},   {{no}, false, false},
  };
  // The index goes into the message because the rows have no text of their own.
  for (size_t i = 0; i < rows.size(); ++i) {
    Query q;
    ASSERT_TRUE(q.compile(rows[i].conds, rows[i].any, nullptr, nullptr));
    EXPECT_EQ(q.match(pdf, kNow), rows[i].expected) << "row " << i;
  }
}

// A condition on the name alone does not make a folder a hit. Either the caller allows folders
// through the item or a kind condition asks for them.
TEST(CriteriaMatch, FoldersAreHitsOnlyWhenWantedOrAllowed) {
  Fixture f;
  const Cond name = cond(Field::name, Op::contains, "foto");
  Query q;
  ASSERT_TRUE(q.compile({name}, false, nullptr, nullptr));
  EXPECT_FALSE(q.match(item_for(f, kFolder, 0), kNow));
  EXPECT_TRUE(q.match(item_for(f, kFolder, 1), kNow));
  // The kind condition makes the query want folders, so the same folder is now a hit although the
  // item does not allow any.
  ASSERT_TRUE(q.compile({name, cond(Field::kind, Op::isdir)}, false, nullptr, nullptr));
  EXPECT_TRUE(q.match(item_for(f, kFolder, 0), kNow));
  // A link passing every condition is no hit unless folders are allowed.
  ASSERT_TRUE(q.compile({cond(Field::name, Op::contains, "verweis")}, false, nullptr, nullptr));
  EXPECT_FALSE(q.match(item_for(f, kLink, 0), kNow));
  // With one is enough the first true condition decides, folder or not.
  ASSERT_TRUE(q.compile({name}, true, nullptr, nullptr));
  // Contrast with the first check of this test: same condition, same folder and no permission, yet
  // a hit, since the folder rule is not applied once one condition is enough.
  EXPECT_TRUE(q.match(item_for(f, kFolder, 0), kNow));
}

TEST(CriteriaMatch, WithoutConditionsEveryRegularFileMatches) {
  Fixture f;
  // Disabled conditions must count as absent. "zzz" is in no name and isdir excludes files, so if
  // either were still tested a file would fail with "all must match".
  Cond off = cond(Field::name, Op::contains, "zzz");
  off.enabled = 0;
  Cond off2 = cond(Field::kind, Op::isdir);
  off2.enabled = 0;
  // An empty list and a list of disabled conditions have to behave alike, and with nothing to test
  // the any flag must make no difference either.
  for (const std::vector<Cond>& conds : {std::vector<Cond>{}, std::vector<Cond>{off, off2}}) {
    for (bool any : {false, true}) {
      Query q;
      ASSERT_TRUE(q.compile(conds, any, nullptr, nullptr));
      EXPECT_TRUE(q.items.empty());
      EXPECT_TRUE(q.match(item_for(f, kPdf, 0), kNow));
      EXPECT_TRUE(q.match(item_for(f, kEmptyFile, 0), kNow));
      // The last member alone decides for folders here. A link is refused even with it set,
      // because without conditions only files and permitted folders are hits.
      EXPECT_FALSE(q.match(item_for(f, kFolder, 0), kNow));
      EXPECT_TRUE(q.match(item_for(f, kFolder, 1), kNow));
      EXPECT_FALSE(q.match(item_for(f, kLink, 1), kNow));
      EXPECT_EQ(q.folders_wanted, 0);
      EXPECT_EQ(q.files_wanted, 1);
    }
  }
}

TEST(CriteriaCompile, TextConditionsWithEmptyTextAreIgnored) {
  Fixture f;
  // Unit 0 makes the size condition "at least 1 byte". It separates the pdf from the empty file,
  // which shows that the one condition left is really applied. The three empty texts are spread
  // around it, so dropping them must not depend on their position.
  const std::vector<Cond> conds = {cond(Field::name, Op::contains, ""), num(Field::size, Op::atleast, 1, 0, 0),
                                   cond(Field::ext, Op::matches, ""), cond(Field::path, Op::equals, "")};
  Query q;
  ASSERT_TRUE(q.compile(conds, false, nullptr, nullptr));
  // Checked with ASSERT because the next line reads items[0].
  ASSERT_EQ(q.items.size(), 1u);
  EXPECT_EQ(q.items[0].field, Field::size);
  EXPECT_TRUE(q.match(item_for(f, kPdf, 0), kNow));
  EXPECT_FALSE(q.match(item_for(f, kEmptyFile, 0), kNow));
  // An empty text on a non-text field is not a reason to drop it.
  ASSERT_TRUE(q.compile({cond(Field::kind, Op::isemptyfile, "")}, false, nullptr, nullptr));
  EXPECT_EQ(q.items.size(), 1u);
}

// The two flags tell which sorts of entry can be hits at all. A kind condition that a folder can
// pass sets folders_wanted, and this includes negated conditions about files. If every kind
// condition is of that sort, files are wanted only with "one is enough", since another condition
// may still accept them.
TEST(CriteriaCompile, WhichKindConditionsSelectFoldersAndFiles) {
  struct Row {
    const char* what;
    std::vector<Cond> conds;
    uint8_t folders_wanted;
    int files_wanted;  // -1: equals the any flag
  };
  // A disabled condition must not affect the flags, so its row expects the same values as the one
  // without conditions.
  Cond off = cond(Field::kind, Op::isdir);
  off.enabled = 0;
  // An operator that is no kind test is false for every entry. Negated it is true for folders too,
  // which is why that row wants them. With isdir and isfile together both flags are 1 regardless
  // of any.
  const std::vector<Row> rows = {
      {"no conditions", {}, 0, 1},
      {"name only", {cond(Field::name, Op::contains, "x")}, 0, 1},
      {"isdir", {cond(Field::kind, Op::isdir)}, 1, -1},
      {"isemptydir", {cond(Field::kind, Op::isemptydir)}, 1, -1},
      {"isdir negated", {negated(cond(Field::kind, Op::isdir))}, 0, 1},
      {"isemptydir negated", {negated(cond(Field::kind, Op::isemptydir))}, 0, 1},
      {"isfile", {cond(Field::kind, Op::isfile)}, 0, 1},
      {"isfile negated", {negated(cond(Field::kind, Op::isfile))}, 1, -1},
      {"isemptyfile negated", {negated(cond(Field::kind, Op::isemptyfile))}, 1, -1},
      {"invalid kind op negated", {negated(cond(Field::kind, Op::matches))}, 1, -1},
      {"isdir and isfile", {cond(Field::kind, Op::isdir), cond(Field::kind, Op::isfile)}, 1, 1},
      {"isdir and a name", {cond(Field::kind, Op::isdir), cond(Field::name, Op::contains, "x")}, 1, -1},
      {"isdir disabled", {off}, 0, 1},
  };
  for (const Row& r : rows) {
    for (bool any : {false, true}) {
      Query q;
      ASSERT_TRUE(q.compile(r.conds, any, nullptr, nullptr)) << r.what;
      EXPECT_EQ(q.any, any ? 1 : 0);
      EXPECT_EQ(q.folders_wanted, r.folders_wanted) << r.what << " any=" << any;
      // -1 stands for the any flag, so one row can serve both passes of the inner loop: 0 when all
      // must match, 1 when one is enough.
      EXPECT_EQ(q.files_wanted, r.files_wanted < 0 ? (any ? 1 : 0) : r.files_wanted) << r.what << " any=" << any;
    }
  }
}

TEST(CriteriaCompile, ABadExpressionNamesItsPositionAndKey) {
  // Broken on purpose although it is disabled. It must neither be compiled nor reported, but it
  // still counts in the position of the next one.
  Cond off = regex(cond(Field::name, Op::matches, "("));
  off.enabled = 0;
  Cond bad = regex(cond(Field::name, Op::matches, "(ab", 0));
  Query q;
  // Fills the query first, so that the empty list after the failed compile shows that old
  // conditions are removed and the good first condition of the new list is not left behind.
  ASSERT_TRUE(q.compile({cond(Field::name, Op::contains, "a")}, false, nullptr, nullptr));
  int32_t index = -1;
  std::string err;
  EXPECT_FALSE(q.compile({cond(Field::name, Op::contains, "a"), off, bad}, true, &index, &err));
  EXPECT_EQ(index, 2);  // the disabled condition is counted
  EXPECT_EQ(err, "re.err.paren");
  EXPECT_TRUE(q.items.empty());
  // Without out-parameters the failure is still reported.
  EXPECT_FALSE(q.compile({regex(cond(Field::path, Op::matches, "[a"))}, false, nullptr, nullptr));
  // Success leaves the out-parameters alone; a broken glob is a plain text.
  index = -7;
  // The out-parameters start with values compile would not write, so any assignment on success
  // becomes visible.
  err = "keep";
  // Neither text is an error: "[ab" is an unclosed set in a glob, and "(" belongs to a contains
  // condition, which does not read its text as an expression.
  EXPECT_TRUE(q.compile({cond(Field::name, Op::matches, "[ab"), regex(cond(Field::name, Op::contains, "("))}, false,
                        &index, &err));
  EXPECT_EQ(index, -7);
  EXPECT_EQ(err, "keep");
  EXPECT_EQ(q.items.size(), 2u);
}

TEST(CriteriaCompile, CopiesShareTheCompiledFilter) {
  Fixture f;
  Query q;
  ASSERT_TRUE(q.compile({regex(cond(Field::name, Op::matches, "^ber"))}, false, nullptr, nullptr));
  Query copy = q;
  // Compares the addresses, so a copy that compiled its expression again would fail although it
  // matched the same names.
  EXPECT_EQ(copy.items[0].filter.get(), q.items[0].filter.get());
  EXPECT_TRUE(copy.match(item_for(f, kPdf, 0), kNow));
}

// Both bounds are the same midnight. The upper one has to reach to the end of its day, or the
// range would hold a single second.
TEST(CriteriaDates, BetweenDatesOnOneMidnightCoversTheWholeDay) {
  const int64_t d = criteria::day_start(kNow);
  const Cond c = dates(Field::modified, Op::betweendates, d, d);
  fsops::Entry e;
  e.name = "x";
  e.is_file = 1;
  const std::string rel = "x";
  // The times lie on either side of both borders: one second before midnight is out, midnight and
  // second 86399 are in, and 86400 already belongs to the next day.
  const std::vector<std::pair<int64_t, bool>> times = {
      {d - 1, false}, {d, true}, {d + 43200, true}, {d + 86399, true}, {d + 86400, false}};
  for (const auto& [t, expected] : times) {
    e.mtime = t;
    EXPECT_EQ(match_one(c, Item{&e, &rel, 0, 0}), expected) << t - d;
  }
}

TEST(CriteriaDates, MissingDatesFailAndPassNegated) {
  fsops::Entry e;
  e.name = "x";
  e.is_file = 1;
  const std::string rel = "x";
  // 0 and negative values both mean that no date is known, for each of the three fields.
  for (int64_t t : {int64_t{0}, int64_t{-5}}) {
    e.mtime = t;
    e.btime = t;
    e.ctime = t;
    for (int32_t field : {Field::modified, Field::created, Field::changed}) {
      // The bounds are so wide that the time would pass if it were compared as a number: -5 is
      // after -100 and before kNow, and with -1e9 days the limit for "older" lies far in the
      // future. A failure therefore shows that the missing date is noticed before any comparison.
      for (const Cond& c : {num(field, Op::lastdays, 1e9), num(field, Op::olderdays, -1e9),
                            dates(field, Op::after, -100), dates(field, Op::before, kNow),
                            dates(field, Op::betweendates, -100, kNow)}) {
        EXPECT_FALSE(match_one(c, Item{&e, &rel, 0, 0})) << field << " op " << c.op << " t " << t;
        EXPECT_TRUE(match_one(negated(c), Item{&e, &rel, 0, 0})) << field << " op " << c.op << " t " << t;
      }
    }
  }
}

TEST(CriteriaDates, DaysCountWholeSecondsBackFromNow) {
  fsops::Entry e;
  e.name = "x";
  e.is_file = 1;
  const std::string rel = "x";
  // 7 days is 604800 s; half a second is truncated away.
  e.mtime = kNow - 604800;
  EXPECT_TRUE(match_one(num(Field::modified, Op::lastdays, 7), Item{&e, &rel, 0, 0}));
  EXPECT_FALSE(match_one(num(Field::modified, Op::olderdays, 7), Item{&e, &rel, 0, 0}));
  e.mtime = kNow - 604801;
  EXPECT_FALSE(match_one(num(Field::modified, Op::lastdays, 7), Item{&e, &rel, 0, 0}));
  EXPECT_TRUE(match_one(num(Field::modified, Op::olderdays, 7), Item{&e, &rel, 0, 0}));
  // Half a second truncates to 0, which puts the limit at kNow itself, and one second earlier is
  // already outside.
  e.mtime = kNow - 1;
  EXPECT_FALSE(match_one(num(Field::modified, Op::lastdays, 0.5 / 86400.0), Item{&e, &rel, 0, 0}));
  // Absurd day counts do not overflow.
  EXPECT_TRUE(match_one(num(Field::modified, Op::lastdays, 1e300), Item{&e, &rel, 0, 0}));
  // 1e300 days do not fit in an int64_t, and converting such a double directly is undefined in
  // C++. The limit has to be capped first and then lies so far back that nothing is older.
  EXPECT_FALSE(match_one(num(Field::modified, Op::olderdays, 1e300), Item{&e, &rel, 0, 0}));
}

// Runs in the time zone of the machine, so it checks properties of the result and no fixed
// numbers.
TEST(CriteriaDates, DayStartIsLocalMidnight) {
  for (int64_t t : {kNow, kNow + 12345, int64_t{1711846800}, int64_t{1729990000}}) {
    const int64_t d = criteria::day_start(t);
    EXPECT_LE(d, t);
    // 25 hours and not 24, because the day on which clocks are set back is an hour longer.
    EXPECT_LT(t - d, 25 * 3600);
    // Going back through localtime_r checks both halves of the claim: the result is 00:00:00 local
    // time, and it falls on the same day of the month as the input.
    std::time_t dt = static_cast<std::time_t>(d);
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm a{}, b{};
    localtime_r(&dt, &a);
    localtime_r(&tt, &b);
    EXPECT_EQ(a.tm_hour, 0);
    EXPECT_EQ(a.tm_min, 0);
    EXPECT_EQ(a.tm_sec, 0);
    EXPECT_EQ(a.tm_mday, b.tm_mday);
    // A midnight must map to itself, since callers pass results of day_start on as bounds.
    EXPECT_EQ(criteria::day_start(d), d);
  }
}

TEST(CriteriaCategory, ByExtensionFolded) {
  // Only the text after the last dot counts, so "c.tar.gz" is judged by "gz". A leading dot or a
  // dot at the end gives no extension. The word has to match as a whole: "docxx" is not taken for
  // "docx" and falls into 5, the number for everything else.
  const std::vector<std::pair<std::string, int>> rows = {
      {"a.JPG", 0},      {"b.ts", 1},   {"c.tar.gz", 4}, {".bashrc", 5}, {"ende.", 5},   {"ohne", 5},
      {"lied.Flac", 2},  {"x.PDF", 3},  {"y.xcf", 0},    {"z.lzma", 4},  {"w.docxx", 5}, {"v.md", 3},
      {"archiv.7z", 4},  {"", 5},       {"a.b.mid", 2},  {"q.ogv", 1},
  };
  for (const auto& [name, cat] : rows) EXPECT_EQ(criteria::category_of(name), cat) << name;
}

TEST(CriteriaKeys, KeysAndOperatorLists) {
  EXPECT_STREQ(criteria::field_key(Field::name), "crit.field.name");
  EXPECT_STREQ(criteria::field_key(Field::changed), "crit.field.changed");
  EXPECT_STREQ(criteria::field_key(Field::kind), "crit.field.kind");
  EXPECT_STREQ(criteria::op_key(Op::matches), "crit.op.matches");
  EXPECT_STREQ(criteria::op_key(Op::betweendates), "crit.op.betweendates");
  EXPECT_STREQ(criteria::op_key(Op::isemptydir), "crit.op.isemptydir");
  // Operators outside the list give an empty text and not a null pointer, so a caller can use the
  // result as a string without a check.
  EXPECT_STREQ(criteria::op_key(17), "");
  EXPECT_STREQ(criteria::op_key(-1), "");
  EXPECT_STREQ(criteria::preset_key(criteria::Preset::images), "preset.images");
  EXPECT_STREQ(criteria::preset_key(criteria::Preset::archives), "preset.archives");

  using V = std::vector<Op>;
  // Vectors compare by order too, so these lists fix the sequence of the operators as well as
  // their choice.
  const V text = {Op::matches, Op::contains, Op::starts, Op::ends, Op::equals};
  const V dates = {Op::lastdays, Op::olderdays, Op::after, Op::before, Op::betweendates};
  EXPECT_EQ(criteria::ops_for(Field::name), text);
  EXPECT_EQ(criteria::ops_for(Field::path), text);
  EXPECT_EQ(criteria::ops_for(Field::ext), text);
  // The extra parentheses are needed: the macro would otherwise split its arguments at the commas
  // inside the braces.
  EXPECT_EQ(criteria::ops_for(Field::size), (V{Op::atleast, Op::atmost, Op::between}));
  EXPECT_EQ(criteria::ops_for(Field::modified), dates);
  EXPECT_EQ(criteria::ops_for(Field::created), dates);
  EXPECT_EQ(criteria::ops_for(Field::changed), dates);
  EXPECT_EQ(criteria::ops_for(Field::kind), (V{Op::isfile, Op::isdir, Op::isemptyfile, Op::isemptydir}));
  // A field number outside the range gives an empty list, so a caller may loop over the result
  // without checking the field first.
  EXPECT_TRUE(criteria::ops_for(8).empty());
  EXPECT_TRUE(criteria::ops_for(-1).empty());
}

TEST(CriteriaPreset, ConditionOfEveryPreset) {
  // Each preset is an ordinary extension condition. All members are checked, because a leftover
  // bound, date or negation would come along when the condition is used or edited.
  for (int32_t p = 0; p < 5; ++p) {
    const Cond c = criteria::preset(p);
    EXPECT_EQ(c.enabled, 1);
    EXPECT_EQ(c.negate, 0);
    EXPECT_EQ(c.field, Field::ext);
    EXPECT_EQ(c.op, Op::matches);
    EXPECT_EQ(c.kind, 0);
    EXPECT_EQ(c.icase, 1);
    EXPECT_EQ(c.a, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.unit, 2);
    EXPECT_EQ(c.date_a, 0);
    EXPECT_EQ(c.date_b, 0);
    // The list with "; " between its words, nothing else changed.
    std::string back;
    // Undoes the formatting: after each ";" exactly one blank must follow and is skipped,
    // everything else is copied. "zip; 7z" thus turns back into "zip;7z", which must equal the
    // table entry.
    for (size_t i = 0; i < c.text.size(); ++i) {
      if (c.text[i] == ';') {
        // Guards the access to the next character and also rules out a list that ends in ";".
        ASSERT_LT(i + 1, c.text.size());
        EXPECT_EQ(c.text[i + 1], ' ');
        back += ';';
        ++i;
      } else {
        back += c.text[i];
      }
    }
    EXPECT_EQ(back, criteria::kExt[p]);
    // A second call must give the same text, so building it may not change the shared list.
    EXPECT_EQ(criteria::preset(p).text, c.text);
  }
  // rfind with position 0 looks only at the start of the text, so this is a test for a prefix.
  EXPECT_EQ(criteria::preset(criteria::Preset::images).text.rfind("jpg; jpeg; png; ", 0), 0u);
  EXPECT_EQ(criteria::preset(criteria::Preset::archives).text.substr(0, 9), "zip; 7z; ");

  // A preset works as a condition: it matches by extension, any case.
  fsops::Entry e;
  e.name = "Urlaub.JPEG";
  e.is_file = 1;
  const std::string rel = "fotos/Urlaub.JPEG";
  // The list is in lower case and the file name in capitals, so the match depends on the preset
  // ignoring case. The music preset on the same file shows that the lists are kept apart.
  EXPECT_TRUE(match_one(criteria::preset(criteria::Preset::images), Item{&e, &rel, 0, 0}));
  EXPECT_FALSE(match_one(criteria::preset(criteria::Preset::music), Item{&e, &rel, 0, 0}));
}

}  // namespace
