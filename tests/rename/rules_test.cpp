// Rename rules, one table per rule kind; names and rules as a user would type
// them. Dates run in UTC.
#include "rename/rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "rename/date_format.h"
#include "support/temp_dir.h"

namespace {

using renamer::Item;
using renamer::Rule;

// Sets only the kind. Whatever a helper below does not assign keeps the default of Rule, so the
// expected names in the tables also rest on those defaults.
Rule rule(int type) {
  Rule r;
  r.type = type;
  return r;
}
// The defaults make a literal rule that replaces every match, ignores case and works on the stem.
// Scope 0 is the stem, 1 the extension and 2 the whole name; the other helpers use the same
// numbers. The default for icase matters when adding a case: rep("foo", "bar") also changes "FOO".
Rule rep(const std::string& find, const std::string& with, bool regex = false, bool all = true,
         int scope = 0, bool icase = true) {
  Rule r = rule(renamer::replace);
  r.text = find;
  r.with = with;
  r.regex = regex;
  r.all = all;
  r.scope = scope;
  r.icase = icase;
  return r;
}
// pos chooses the place: 0 is the start, 1 the end, 2 the position in first, 3 replaces the name.
// first is read for pos 2, counts from 1 and names the character the text goes in front of, so
// ins("-", 2, 2) turns "äöü" into "ä-öü".
Rule ins(const std::string& text, int pos, int first = 1, int scope = 0) {
  Rule r = rule(renamer::insert);
  r.text = text;
  r.pos = pos;
  r.first = first;
  r.scope = scope;
  return r;
}
// Mode 0 counts first from the start, other modes from the end, and in both directions 1 is the
// outermost character. With rem(3, 2, 1) on "IMG1234" the last two characters are skipped and the
// two before them go, which leaves "IMG34".
Rule rem(int first, int count, int mode, int scope = 0) {
  Rule r = rule(renamer::remove);
  r.first = first;
  r.count = count;
  r.mode = mode;
  r.scope = scope;
  return r;
}
// Mode 0 is lower case, 1 upper case, 2 a capital for every word, and 3 or more a capital for the
// first letter only.
Rule cas(int mode, int scope = 0) {
  Rule r = rule(renamer::change_case);
  r.mode = mode;
  r.scope = scope;
  return r;
}
// The step travels in count, the field a remove rule uses for its number of characters. with is
// the separator between number and name, and text is the base name used when pos is 3. The value
// is first + index * step, so first 10, step 5 and index 3 give 25.
Rule num(int pos, const std::string& text, const std::string& with, int digits, int first = 1,
         int step = 1, bool per_folder = false) {
  Rule r = rule(renamer::number);
  r.pos = pos;
  r.text = text;
  r.with = with;
  r.digits = digits;
  r.first = first;
  r.count = step;
  r.per_folder = per_folder;
  return r;
}
// mode picks the source of the date: 0 modified, 1 created, 2 the photo's own date, 3 the current
// time. An empty pattern means YYYY-MM-DD, with separates date and name, and pos has the meaning
// it has for a number rule.
Rule dat(int mode, const std::string& pattern, const std::string& with, int pos) {
  Rule r = rule(renamer::date);
  r.mode = mode;
  r.text = pattern;
  r.with = with;
  r.pos = pos;
  return r;
}
// The bits are added together: 1 turns blanks and tabs into "_", 2 transliterates, 4 drops special
// characters, 8 merges doubled separators, 16 trims the ends. The order of the steps is fixed by
// the rule and not by the caller.
Rule cln(int bits, int scope = 0) {
  Rule r = rule(renamer::clean);
  r.mode = bits;
  r.scope = scope;
  return r;
}
// Mode 0 sets the extension to text, and an empty text removes it. Modes 1 and 2 change the case
// of the extension that is there, so their cases leave text out.
Rule ext(int mode, const std::string& text = "") {
  Rule r = rule(renamer::extension);
  r.mode = mode;
  r.text = text;
  return r;
}
// Takes the rule by value and returns the changed copy, so it can wrap any helper call inside a
// table.
Rule off(Rule r) {
  r.enabled = 0;
  return r;
}

// The folder in path is not created by these tests, so a case built on this helper must depend on
// the name alone. The date cases replace path and dir with a real folder.
Item file(const std::string& name) {
  Item it;
  it.name = name;
  it.path = "/nowhere/" + name;
  it.dir = "/nowhere";
  return it;
}
// The folder flag changes how a name is split: a folder has no extension, so all of "a.b" is its
// stem.
Item folder(const std::string& name) {
  Item it = file(name);
  it.is_dir = 1;
  return it;
}

// index and folder_index stand last with defaults so that the tables that do not number anything
// can leave them out. Both count from 0: index over the whole list, folder_index within the item's
// folder.
struct Case {
  const char* what;
  Item item;
  std::vector<Rule> rules;
  std::string want;
  int index = 0;
  int folder_index = 0;
};

// Runs rules that are expected to succeed. A rule that reports an error cannot be tested here,
// because the checks on key and bad would fail.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Both out-parameters start with values that no rule reports, so the checks below show that a
    // successful run does not write to them at all, not even an empty key or -1.
    std::string key = "untouched";
    int bad = -7;
    EXPECT_EQ(renamer::apply(c.rules, c.item, c.index, c.folder_index, &key, &bad), c.want)
        << c.what << " (" << c.item.name << ")";
    EXPECT_EQ(key, "untouched") << c.what;
    EXPECT_EQ(bad, -7) << c.what;
  }
}

// Literal and regex rules share the table because they treat the same characters differently:
// "$1$&" is plain text in a literal rule, while "$1" inserts a group in a regex rule. A change
// over the whole name can also move the border between stem and extension, which is then found
// anew.
TEST(Rules, Replace) {
  // In the last case "0*" takes both zeros of "0042", the lazy group grows to "42" until a blank
  // follows, and ".*$" takes the rest of the stem, which gives "Bild 42" with ".jpg" untouched. In
  // "ab" the expression "x*" matches the empty text at positions 0, 1 and 2, hence "-a-b-".
  run({
      {"empty find text does nothing", file("abc.txt"), {rep("", "x")}, "abc.txt"},
      {"regex group in the replacement", file("a.txt"), {rep("^([ab])$", "x$1", true)}, "xa.txt"},
      {"regex that does not match", file("c.txt"), {rep("^([ab])$", "x$1", true)}, "c.txt"},
      {"literal text is not an expression", file("Foto (1).jpg"), {rep("(1)", "")}, "Foto .jpg"},
      {"literal $ in the replacement", file("abc"), {rep("b", "$1$&")}, "a$1$&c"},
      {"dot to $ over the whole name", file("a.b.c"), {rep(".", "$", false, true, 2)}, "a$b$c"},
      {"first match only", file("foo.txt"), {rep("o", "0", false, false)}, "f0o.txt"},
      {"every match", file("foo.txt"), {rep("o", "0")}, "f00.txt"},
      {"stem only: the extension is left", file("jpg.jpg"), {rep("jpg", "x")}, "x.jpg"},
      {"extension scope", file("a.jpeg"), {rep("jpeg", "jpg", false, true, 1)}, "a.jpg"},
      {"ignoring case", file("FOO.txt"), {rep("foo", "bar")}, "bar.txt"},
      {"respecting case", file("FOO.txt"), {rep("foo", "bar", false, true, 0, false)}, "FOO.txt"},
      {"ignoring case folds ASCII only", file("ÄRGER.txt"), {rep("ä", "ae")}, "ÄRGER.txt"},
      {"whole-name result is split again", file("a.txt"), {rep("\\.txt$", ".md", true, true, 2)},
       "a.md"},
      {"empty matches of an expression", file("ab"), {rep("x*", "-", true)}, "-a-b-"},
      {"regex lazy quantifier and class", file("IMG_0042 copy.jpg"),
       {rep("^IMG_0*(\\d+?)\\s.*$", "Bild $1", true)}, "Bild 42.jpg"},
  });
}

TEST(Rules, Templates) {
  // Wraps one template in the rule list that a Case expects. The index goes in unchecked, so -3
  // reaches template_rule as it is.
  auto t = [](int i) { return std::vector<Rule>{renamer::template_rule(i)}; };
  run({
      {"0 adds _", file("2011-11-20abendspazieren.jpg"), t(0), "2011-11-20_abendspazieren.jpg"},
      {"0 blank to _", file("2011-11-20 Urlaub.jpg"), t(0), "2011-11-20_Urlaub.jpg"},
      {"0 has one", file("2011-11-20_schon.jpg"), t(0), "2011-11-20_schon.jpg"},
      {"0 blank then _", file("2011-11-20 _x.jpg"), t(0), "2011-11-20 _x.jpg"},
      {"1 flips", file("20.11.2011 Urlaub.jpg"), t(1), "2011-11-20 Urlaub.jpg"},
      {"1 needs the start", file("Urlaub 20.11.2011.jpg"), t(1), "Urlaub 20.11.2011.jpg"},
      {"2 counter", file("Foto (1).jpg"), t(2), "Foto.jpg"},
      {"2 last counter only", file("Foto (12) (3).jpg"), t(2), "Foto (12).jpg"},
      {"2 words stay", file("Kapitel (Teil 2).txt"), t(2), "Kapitel (Teil 2).txt"},
      {"3 spaces", file("mein foto vom see.jpg"), t(3), "mein_foto_vom_see.jpg"},
      {"any other index is 0", file("2011-11-20x.jpg"), t(-3), "2011-11-20_x.jpg"},
  });
  // Keys and rules must fall back alike, or the label shown would not fit the rule applied: 4 and
  // -1 give the date key here, just as -3 gives template 0 above.
  EXPECT_STREQ(renamer::template_key(2), "tpl.copy_counter");
  EXPECT_STREQ(renamer::template_key(4), "tpl.date_underscore");
  EXPECT_STREQ(renamer::template_key(-1), "tpl.date_underscore");
  // Template 3 is a literal rule. That template_rule(9) is a regex shows that an index beyond the
  // end is not clamped to the last template.
  EXPECT_FALSE(renamer::template_rule(3).regex);
  EXPECT_TRUE(renamer::template_rule(9).regex);
  EXPECT_STREQ(renamer::type_key(renamer::change_case), "rule.case");
  EXPECT_STREQ(renamer::type_key(renamer::extension), "rule.ext");
}

// Positions outside the name are clamped and are no error: 100 on "abc" appends, -5 puts the text
// in front. INT_MIN is there because subtracting 1 from it would overflow a signed int, so the
// clamp has to come before any such step.
TEST(Rules, Insert) {
  // The date in the first case has ten characters, so position 11 lies directly behind it. In the
  // last case the broken byte counts as one character and position 2 comes after its U+FFFD. The
  // literal is written "\xFF" "b" because "b" is a hex digit and would otherwise become part of
  // the escape.
  run({
      {"at a position", file("2011-11-20abendspazieren.jpg"), {ins("_", 2, 11)},
       "2011-11-20_abendspazieren.jpg"},
      {"beyond the end", file("abc.txt"), {ins("_", 2, 100)}, "abc_.txt"},
      {"position 0 and below is the start", file("abc.txt"), {ins("X", 2, -5)}, "Xabc.txt"},
      {"lowest position does not overflow", file("abc.txt"), {ins("X", 2, INT_MIN)}, "Xabc.txt"},
      {"positions count code points", file("äöü"), {ins("-", 2, 2)}, "ä-öü"},
      {"start", file("abc.txt"), {ins("X", 0)}, "Xabc.txt"},
      {"end", file("abc.txt"), {ins("X", 1)}, "abcX.txt"},
      {"instead of the name", file("abc.txt"), {ins("X", 3)}, "X.txt"},
      {"unknown position is the start", file("abc"), {ins("X", 9)}, "Xabc"},
      {"empty text does nothing", file("abc.txt"), {ins("", 3)}, "abc.txt"},
      {"into the extension", file("a.jp"), {ins("g", 1, 1, 1)}, "a.jpg"},
      {"whole name, split again", file("a.txt"), {ins(".bak", 1, 1, 2)}, "a.txt.bak"},
      {"invalid UTF-8 becomes U+FFFD", file("\xFF" "b"), {ins("-", 2, 2)}, "\xEF\xBF\xBD-b"},
  });
}

// A range is cut to what the stem has. From the end, first 3 and count 100 on "IMG1234" skip "34"
// and remove all that precedes it. A range that starts outside the name removes nothing. INT_MAX
// for both values would overflow a 32-bit sum of the two.
TEST(Rules, Remove) {
  // An emptied stem comes back as "" without an error, so refusing empty names is not the task of
  // apply. The last case removes nothing, yet the broken byte still becomes U+FFFD, because the
  // name is decoded and encoded again.
  run({
      {"from the start", file("IMG1234.jpg"), {rem(1, 2, 0)}, "G1234.jpg"},
      {"from the end", file("IMG1234.jpg"), {rem(1, 2, 1)}, "IMG12.jpg"},
      {"from the end, skipping 2", file("IMG1234.jpg"), {rem(3, 2, 1)}, "IMG34.jpg"},
      {"from the end, count too large", file("IMG1234.jpg"), {rem(3, 100, 1)}, "34.jpg"},
      {"from the end, beyond the start", file("IMG1234.jpg"), {rem(8, 2, 1)}, "IMG1234.jpg"},
      {"from the start, in the middle", file("IMG1234.jpg"), {rem(4, 2, 0)}, "IMG34.jpg"},
      {"from the start, count too large", file("IMG1234.jpg"), {rem(3, 100, 0)}, "IM.jpg"},
      {"from the start, beyond the end", file("IMG1234.jpg"), {rem(100, 2, 0)}, "IMG1234.jpg"},
      {"position 0 counts as 1", file("abc"), {rem(0, 1, 0)}, "bc"},
      {"negative count removes nothing", file("abc"), {rem(1, -4, 0)}, "abc"},
      {"largest values do not overflow", file("abc"), {rem(INT_MAX, INT_MAX, 0)}, "abc"},
      {"largest count from the end", file("abc"), {rem(1, INT_MAX, 1)}, ""},
      {"code points, not bytes", file("äöüß.txt"), {rem(2, 2, 0)}, "äß.txt"},
      {"other mode values count from the end", file("abcd"), {rem(1, 1, 7)}, "abc"},
      {"the extension", file("a.jpeg"), {rem(2, 1, 1, 1)}, "a.jpg"},
      {"invalid UTF-8 becomes U+FFFD", file("a\xC3"), {rem(1, 0, 0)}, "a\xEF\xBF\xBD"},
  });
}

// Blanks, "-", "_", brackets and dots start a new word, an apostrophe does not. A digit uses up
// the start of its word, so "2024urlaub" keeps its small "u". Upper case may lengthen a name, as
// "ß" becomes "SS", but at the start of a word "ß" stays as it is.
TEST(Rules, ChangeCase) {
  // Some of these names are folders so that the text after a dot belongs to the stem. As a file, "
  // hELLO. world" would have the extension " world".
  run({
      {"lower, whole name", file("ÄBC.TXT"), {cas(0, 2)}, "äbc.txt"},
      {"upper, stem: ß becomes SS", file("straße.txt"), {cas(1)}, "STRASSE.txt"},
      {"upper, extension", file("a.jpg"), {cas(1, 1)}, "a.JPG"},
      {"every word", folder("hello wORLD-foo_bar(baz"), {cas(2, 2)}, "Hello World-Foo_Bar(Baz"},
      {"first letter only", folder("  hELLO. world"), {cas(3, 2)}, "  Hello. world"},
      {"first letter only, mode above 3", file("hELLO wORLD"), {cas(7)}, "Hello world"},
      {"apostrophes do not start words", file("o'neil's pub.txt"), {cas(2)}, "O'neil's Pub.txt"},
      {"non-ASCII letters", file("élan über ÿ"), {cas(2)}, "Élan Über Ÿ"},
      {"Greek and Cyrillic", file("москва αθήνα"), {cas(2)}, "Москва Αθήνα"},
      {"ß has no capital", file("ßtraße"), {cas(2)}, "ßtraße"},
      {"a digit is a word's first letter", file("2024urlaub x"), {cas(2)}, "2024urlaub X"},
      {"brackets and dots", file("[a].b"), {cas(2, 2)}, "[A].B"},
      {"invalid UTF-8 becomes U+FFFD", file("A\xFF"), {cas(0)}, "a\xEF\xBF\xBD"},
  });
}

TEST(Rules, Number) {
  // As a folder "a.b" has no extension, so a number at the end follows the "b". For a file it
  // would go between the stem "a" and ".b".
  Item f = folder("a.b");
  // Digits are limited to 1 to 12 and pad the number without cutting it. The sign is not counted:
  // -10 + 5 is -5, written "-005" behind the separator "-", hence "a--005". The last case computes
  // INT_MAX + INT_MAX * INT_MAX = 4611686016279904256, which needs 64 bits.
  run({
      {"instead of the name", file("x.png"), {num(3, "Bild", "_", 3)}, "Bild_042.png", 41},
      {"instead of the name, no base text", file("x.png"), {num(3, "", "_", 2)}, "08.png", 7},
      {"digits below 1 mean 1", file("a"), {num(1, "", "", 0)}, "a6", 5},
      {"digits above 12 mean 12", file("a"), {num(0, "", "", 40)}, "000000000001a"},
      {"longer numbers are not cut", file("a"), {num(1, "", "-", 3, 12345)}, "a-12345"},
      {"negative numbers", file("a"), {num(1, "", "-", 3, -10)}, "a--005", 5},
      {"start and step", file("a"), {num(0, "", " ", 2, 10, 5)}, "25 a", 3},
      {"per folder", file("a"), {num(1, "", "_", 1, 1, 1, true)}, "a_3", 7, 2},
      {"over the list", file("a"), {num(1, "", "_", 1, 1, 1, false)}, "a_8", 7, 2},
      {"at a position means the start", file("abc"), {num(2, "", "-", 1)}, "1abc"},
      {"a folder keeps its dot", f, {num(1, "", "-", 3)}, "a.b-001"},
      {"64-bit arithmetic", file("a"), {num(1, "", "", 1, INT_MAX, INT_MAX)},
       "a4611686016279904256", INT_MAX},
  });
}

TEST(Rules, DateFromTimesAndPhotos) {
  // The expected dates are UTC wall-clock times, so the zone has to be fixed before the first date
  // is formatted. tzset makes the C library read the variable again.
  setenv("TZ", "UTC", 1);
  tzset();
  // The photo date is read from the file at the item's path, so these cases need real files on
  // disk.
  testing_support::TempDir dir;
  // A JPEG whose IFD0 has DateTime 2019:06:30 12:34:56 (little-endian TIFF).
  std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0\x32\x01\x02\0\x14\0\0\0", 10) +
                     std::string("\x1A\0\0\0", 4) + std::string(4, '\0') + "2019:06:30 12:34:56" +
                     std::string(1, '\0');
  // Offsets inside the TIFF part count from its "II" and not from this prefix. Header, entry
  // count, the one entry and the next-IFD offset take 8 + 2 + 12 + 4 = 26 bytes, which is the 0x1A
  // stored as the place of the date text. Explicit lengths are needed because the literals contain
  // NUL bytes.
  std::string exif = std::string("Exif\0\0", 6) + tiff;
  // The segment length includes its own two bytes and is big-endian, although the TIFF data is
  // little-endian: 6 + 26 + 20 bytes of data plus 2 make 54, stored as 00 36.
  std::string jpeg = std::string("\xFF\xD8\xFF\xE1", 4) + char((exif.size() + 2) >> 8) +
                     char((exif.size() + 2) & 0xFF) + exif + std::string("\xFF\xDA\0\x04xx", 6);
  testing_support::write_file(dir.at("photo.jpg"), jpeg);
  // Same layout with a date from 1965, which the rule must not use.
  std::string old = jpeg;
  // The new date has the same length as the old one, so the offsets and the segment length stay
  // valid.
  old.replace(old.find("2019:06:30"), 10, "1965:03:01");
  testing_support::write_file(dir.at("old.jpg"), old);
  testing_support::write_file(dir.at("plain.jpg"), "not a photo");

  // Points path at the temporary folder whether or not the file exists there; "gone.jpg" is never
  // written. A btime of 0 stands for an unknown creation time.
  auto at = [&](const std::string& name, int64_t mtime, int64_t btime = 0, bool is_dir = false) {
    Item it = is_dir ? folder(name) : file(name);
    it.path = dir.at(name);
    it.dir = dir.path();
    it.mtime = mtime;
    it.btime = btime;
    return it;
  };
  const int64_t m = 1760000000;  // 2025-10-09 08:53:20
  const int64_t b = 1577872800;  // 2020-01-01 10:00:00
  // Each source without a usable date falls back to the modification time. Times before 1970
  // differ by source: a negative mtime is formatted as it is, while a photo date from 1965 is
  // ignored. The folder case reuses the path of the real photo to show that no photo date is read
  // for folders.
  run({
      {"modified, at the start", at("x.png", m), {dat(0, "YYYY-MM-DD", " ", 0)},
       "2025-10-09 x.png"},
      {"empty pattern is YYYY-MM-DD", at("x.png", m), {dat(0, "", "_", 1)}, "x_2025-10-09.png"},
      {"instead of the name", at("x.png", m), {dat(0, "YYYYMMDD_hhmmss", "", 3)},
       "20251009_085320.png"},
      {"before 1970", at("x.png", -152632800), {dat(0, "", "", 3)}, "1965-03-01.png"},
      {"created", at("x.png", m, b), {dat(1, "", "", 3)}, "2020-01-01.png"},
      {"created unknown: modified", at("x.png", m, 0), {dat(1, "", "", 3)}, "2025-10-09.png"},
      {"photo date", at("photo.jpg", m), {dat(2, "YYYY-MM-DD hh.mm", "", 3)},
       "2019-06-30 12.34.jpg"},
      {"photo before 1970: modified", at("old.jpg", m), {dat(2, "", "", 3)}, "2025-10-09.jpg"},
      {"no photo date: modified", at("plain.jpg", m), {dat(2, "", "", 3)}, "2025-10-09.jpg"},
      {"missing file: modified", at("gone.jpg", m), {dat(2, "", "", 3)}, "2025-10-09.jpg"},
      {"folders use modified", at("photo.jpg", m, 0, true), {dat(2, "", "", 3)}, "2025-10-09"},
      {"unknown source: modified", at("x", m, b), {dat(9, "", "", 3)}, "2025-10-09"},
  });
  // Only the year is compared, because the rule reads the clock itself and a finer pattern could
  // change between the two calls.
  const std::string today = renamer::format_date(std::time(nullptr), "YYYY");
  EXPECT_EQ(renamer::apply({dat(3, "YYYY", "", 3)}, at("x", m), 0, 0), today);
}

// The steps run in the order of their bits. With all of them "  Größe -- Ü!" becomes
// "__Größe_--_Ü!", then "__Groesse_--_Ue!", loses the "!", is merged to "_Groesse_-_Ue" and
// trimmed to "Groesse_-_Ue". Were special characters dropped first, the tab in "a\tb" would vanish
// and not become "_".
TEST(Rules, TidyUp) {
  // Merging joins only equal neighbours, so "_-_" survives. Trimming over the whole name removes
  // dots at the end but keeps a leading one, which would otherwise turn a hidden file into a
  // visible one: "_-.x.-_ " becomes ".x".
  run({
      {"spaces, transliteration, doubles, then lower", file("Urlaub  Foto 1.JPG"),
       {cln(1 + 2 + 8), cas(0, 2)}, "urlaub_foto_1.jpg"},
      {"umlauts", file("Ärger mit Ü.txt"), {cln(1 + 2 + 8)}, "Aerger_mit_Ue.txt"},
      {"transliteration tables", file("ÆŒßåøÇñŁódźŸ"), {cln(2)}, "AeOessaoCnLodzY"},
      {"no transliteration keeps the letter", file("Ðð×þ"), {cln(2)}, "Ðð×þ"},
      {"special characters drop ASCII punctuation", file("a&b#c!,d\te;.txt"), {cln(4)},
       "abcde.txt"},
      {"special characters keep letters beyond ASCII", file("Ð×é (1)-x_y"), {cln(2 + 4)},
       "Ð×e (1)-x_y"},
      {"tabs become _ before the special step", file("a\tb"), {cln(1 + 4)}, "a_b"},
      {"special characters drop broken UTF-8", file("a\xFF" "b"), {cln(4)}, "ab"},
      {"broken UTF-8 otherwise becomes U+FFFD", file("a\xFF"), {cln(1)}, "a\xEF\xBF\xBD"},
      {"merge doubles", file("a__b--c._d"), {cln(8, 2)}, "a_b-c._d"},
      {"merge keeps different separators", file("a_-_b  c"), {cln(8)}, "a_-_b c"},
      {"trim, whole name", file("_-.x.-_ "), {cln(16, 2)}, ".x"},
      {"trim, stem only", file("_-.x.-_ "), {cln(16)}, ".x.-_ "},
      {"trim everything", folder("- _ -"), {cln(16)}, ""},
      {"all steps", file("  Größe -- Ü!.JPG"), {cln(31)}, "Groesse_-_Ue.JPG"},
  });
}

// Only the part after the last dot is the extension, so "a.tar.gz" becomes "a.tar.zip". The
// leading dot of ".bashrc" does not start one, so a set extension is appended there.
TEST(Rules, Extension) {
  run({
      {"lower", file("A.JPEG"), {ext(1)}, "A.jpeg"},
      {"upper", file("a.jpg"), {ext(2)}, "a.JPG"},
      {"lower beyond ASCII", file("x.ÄB"), {ext(1)}, "x.äb"},
      {"set, leading dots dropped", file("a"), {ext(0, "..png")}, "a.png"},
      {"set replaces the last one", file("a.tar.gz"), {ext(0, "zip")}, "a.tar.zip"},
      {"set empty removes it", file("a.tar.gz"), {ext(0, "")}, "a.tar"},
      {"only dots remove it", file("a.gz"), {ext(0, "...")}, "a"},
      {"folders are left alone", folder("a.b"), {ext(0, "zip")}, "a.b"},
      {"hidden file without extension", file(".bashrc"), {ext(0, "txt")}, ".bashrc.txt"},
  });
}

TEST(Rules, OrderScopesAndSkippedRules) {
  // A kind that no rule has. The text is filled so that the rule is not passed over merely for
  // being empty.
  Rule bogus = rule(9);
  bogus.text = "x";
  // The first pair gives the same name in both orders, the second does not: inserting "X" and then
  // removing the first character restores "abc". In the folder case "a" first gets the extension
  // "x"; the whole-name rule then makes "b.x" the stem, and the extension must be emptied or the
  // result would be "b.x.x".
  run({
      {"rules run in order", file("IMG_1.jpg"), {rep("IMG_", ""), num(0, "", "-", 3)}, "001-1.jpg"},
      {"the other order", file("IMG_1.jpg"), {num(0, "", "-", 3), rep("IMG_", "")}, "001-1.jpg"},
      {"order matters", file("abc"), {ins("X", 0), rem(1, 1, 0)}, "abc"},
      {"order matters, reversed", file("abc"), {rem(1, 1, 0), ins("X", 0)}, "Xbc"},
      {"disabled rules are skipped", file("a.txt"), {off(cas(1)), ins("_", 1)}, "a_.txt"},
      {"unknown kinds are skipped", file("a.txt"), {bogus}, "a.txt"},
      {"scope 2 may create an extension", file("a_txt"), {rep("_", ".", false, true, 2)},
       "a.txt"},
      {"folder: whole name stays the stem", folder("a.b"), {rep("a.", "c.", false, true, 2)}, "c.b"},
      {"folder: a set extension is not doubled", folder("a"),
       {ins("x", 1, 1, 1), rep("a", "b", false, true, 2)}, "b.x"},
      {"folder: case of the whole name", folder("Ab.CD"), {cas(0, 2)}, "ab.cd"},
  });
}

TEST(Rules, RegexErrorStopsAndReportsTheRule) {
  // The broken rule at index 0 is disabled and must not be reported. The upper-case rule runs
  // before the failure, so getting "a.txt" back and not "A.txt" shows that partial results are
  // thrown away.
  const std::vector<Rule> rules = {off(rep("(", "x", true)), cas(1), rep("(", "x", true),
                                   ins("never", 0)};
  std::string key;
  int bad = -1;
  EXPECT_EQ(renamer::apply(rules, file("a.txt"), 0, 0, &key, &bad), "a.txt");
  EXPECT_EQ(key, "re.err.paren");
  EXPECT_EQ(bad, 2) << "disabled rules count";

  struct Case {
    const char* pattern;
    const char* key;
  } cases[] = {{"[a", "re.err.brack"}, {"a{2", "re.err.brace"}, {"[z-a]", "re.err.range"},
               {"a\\", "re.err.escape"}, {"(a)\\2", "re.err.backref"}};
  for (const Case& c : cases) {
    // Reset for each pattern, so that a call which reports nothing cannot pass with the values of
    // the one before.
    key.clear();
    bad = -1;
    EXPECT_EQ(renamer::apply({rep(c.pattern, "", true)}, file("a"), 0, 0, &key, &bad), "a");
    EXPECT_EQ(key, c.key) << c.pattern;
    EXPECT_EQ(bad, 0);
  }
  // Without out-parameters the old name still comes back.
  EXPECT_EQ(renamer::apply({rep("(", "", true)}, file("a"), 0, 0), "a");
}

TEST(Rules, PreparedRulesGiveTheSameNames) {
  const std::vector<Rule> rules = {rep("(\\d+)", "<$1>", true), cln(31), num(1, "", "_", 2),
                                   rep("[", "", true)};
  // prepare returns no error of its own. The broken fourth rule stays in the prepared list, and
  // each apply reports it with the index 3 it has in the original list.
  const renamer::Prepared p = renamer::prepare(rules);
  for (const char* name : {"a1b22", "x", "  99 "}) {
    std::string k1 = "", k2 = "";
    int i1 = -1, i2 = -1;
    EXPECT_EQ(renamer::apply(rules, file(name), 3, 1, &k1, &i1),
              renamer::apply(p, file(name), 3, 1, &k2, &i2));
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(i1, i2);
    EXPECT_EQ(i2, 3);
  }
  // The rules above always end in an error, which returns the old name. This pair succeeds and so
  // checks a changed name through the prepared path: "a1" becomes "a<1>", and index 4 gives the
  // number 05.
  const std::vector<Rule> fine = {rep("(\\d+)", "<$1>", true), num(1, "", "_", 2)};
  EXPECT_EQ(renamer::apply(renamer::prepare(fine), file("a1.txt"), 4, 0), "a<1>_05.txt");
}

}  // namespace
