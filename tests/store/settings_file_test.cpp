/*
 * Pins down the text form of the settings record: which keys are written, in which order, and how
 * the reader treats good, odd and damaged values. Tests pass hand-made text to deserialize, often
 * through read(), or write a record with serialize and pick out single values with value_of(). The
 * sample_ functions build the nested conditions, rules and searches that full_record() joins into
 * one record for the round trip and the damage test. The case tables show where the reader mends a
 * value, where it keeps the old one and where it drops a whole entry.
 */
#include "store/settings_file.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using settings::deserialize;
using settings::serialize;

// The text of a default record, written out by hand.
const char* const kDefaultText =
    "language=auto\n"
    "theme=light\n"
    "win_x=-1\n"
    "win_y=-1\n"
    "win_w=0\n"
    "win_h=0\n"
    "win_max=0\n"
    "mode=0\n"
    "advanced=0\n"
    "dup_any=0\n"
    "dup_skip=.git; node_modules; .cache; .Trash*; lost+found\n"
    "dup_hidden=0\n"
    "dup_compare=0\n"
    "dup_verify=0\n"
    "dup_empty_dirs=1\n"
    "dup_keep=0\n"
    "dup_hits=0\n"
    "dup_action=0\n"
    "move_dir=\n"
    "move_structure=1\n"
    "ren_any=0\n"
    "ren_skip=.git; node_modules\n"
    "ren_hidden=0\n"
    "ren_recursive=1\n"
    "ren_dirs=0\n"
    "ren_hits=0\n"
    "ren_col_a=0\n"
    "ren_col_b=0\n"
    "dup_col_a=0\n"
    "dup_col_b=0\n"
    "find_any=0\n"
    "find_skip=.git; node_modules; .cache; .Trash*; lost+found\n"
    "find_hidden=0\n"
    "find_recursive=1\n"
    "find_hits=0\n"
    "find_action=0\n"
    "find_sort=0\n"
    "find_desc=0\n"
    "find_col_a=0\n"
    "find_col_b=0\n"
    "rx_expr=^(\\d{4}-\\d{2}-\\d{2})\\s*([^_\\s])\n"
    "rx_with=$1_$2\n"
    "rx_case=0\n"
    "rx_all=1\n"
    "rx_ext=0\n"
    "safety_seen=0\n"
    "dup_root=0\n"
    "ren_root=0\n"
    "find_root=0\n"
    "rx_sample=6\n"
    "rx_sample0=2011-11-20abendspazieren.jpg\n"
    "rx_sample1=2011-11-20_schon_richtig.jpg\n"
    "rx_sample2=20.11.2011 Urlaub.jpg\n"
    "rx_sample3=Foto (1).jpg\n"
    "rx_sample4=mein foto vom see.jpg\n"
    "rx_sample5=IMG_0042.JPG\n"
    "dup_cond=0\n"
    "ren_cond=0\n"
    "find_cond=0\n"
    "rule=0\n"
    "dup_active=\n"
    "ren_active=\n"
    "find_active=\n"
    "saved=0\n"
    "jobs=0\n";

// The value of key in text ("<absent>" when no line has it).
std::string value_of(const std::string& text, const std::string& key) {
  // The newline put in front of both strings ties the key to the start of a line, the first line
  // included, and the equals sign ends it, so s0 does not hit s0_skip. The first match counts,
  // although the reader goes by the last line of a key.
  std::string probe = "\n" + key + "=";
  std::string all = "\n" + text;
  std::size_t at = all.find(probe);
  if (at == std::string::npos) return "<absent>";
  at += probe.size();
  // When the last line has no newline, find gives npos and substr cuts the huge length down to the
  // rest of the string.
  return all.substr(at, all.find('\n', at) - at);
}

Settings read(const std::string& text) {
  // A key absent from the text shows up with its default, apart from language, which the reader
  // empties when no line names it.
  Settings s;
  deserialize(text, &s);
  return s;
}

// The text holds the field separator, the equals sign, the escape character and a newline, so it
// would break its line if written raw. 1234567 would come back as 1234570 from a text with six
// significant digits, and date_a shows that a sign is kept.
criteria::Cond sample_cond() {
  criteria::Cond c;
  c.field = criteria::Field::size;
  c.op = criteria::Op::between;
  c.a = 1234567;
  c.b = 0.1;
  c.unit = 0;
  c.negate = 1;
  c.text = "x|y=%\n";
  c.date_a = -5;
  c.date_b = 1760000000;
  return c;
}

// Several numbers sit at the edge of what the rule reader accepts: one step further, scope 3 and
// mode 32 would come back as 0 and digits 13 as 1.
renamer::Rule sample_rule() {
  renamer::Rule r;
  r.type = renamer::Type::date;
  r.text = "%Y|%m";
  r.with = "=";
  r.regex = 1;
  r.icase = 0;
  r.all = 0;
  r.scope = 2;
  r.pos = 3;
  r.first = -1000000;
  r.count = 1000000;
  r.digits = 12;
  r.mode = 31;
  r.per_folder = 1;
  return r;
}

// Callers pass mode 0, 1 or 3. The reader turns 2 into 0, so a search with that mode would not
// survive a round trip.
SavedSearch sample_search(const std::string& name, int32_t mode) {
  SavedSearch ss;
  ss.name = name;
  ss.mode = mode;
  ss.created = 1700000000;
  ss.roots = {"/a b", "/c|d"};
  ss.conds = {sample_cond()};
  ss.any = true;
  ss.skip = ".git; x=y";
  ss.hidden = true;
  ss.compare = 2;
  ss.verify = true;
  ss.empty_dirs = false;
  ss.hits = 4;
  ss.recursive = false;
  ss.dirs = true;
  ss.rules = {sample_rule()};
  return ss;
}

// Every field away from its default.
Settings full_record() {
  Settings s;
  s.language = "pt-BR";
  s.theme = "dark";
  s.win_x = -300;
  s.win_y = 20;
  s.win_w = 1600;
  s.win_h = 900;
  s.win_max = true;
  s.mode = 3;
  s.advanced = true;
  // The second root must come back as typed and not as /home/u/A. The writer turns its percent
  // sign into %25, so the text holds %2541, and a single decoding pass gives %41 again.
  s.dup_root = {"/media/Prüfstand", "/home/u/%41"};
  s.dup_cond = {sample_cond()};
  s.dup_any = true;
  s.dup_skip = "";
  s.dup_hidden = true;
  s.dup_compare = 1;
  s.dup_verify = true;
  s.dup_empty_dirs = false;
  s.dup_keep = 4;
  s.dup_hits = 3;
  s.dup_action = 3;
  s.move_dir = "/ziel mit = und |";
  s.move_structure = false;
  s.ren_root = {"/r"};
  s.ren_cond = {sample_cond(), sample_cond()};
  s.ren_any = true;
  s.ren_skip = "a;b";
  s.ren_hidden = true;
  s.ren_recursive = false;
  s.ren_dirs = true;
  s.ren_hits = 2;
  s.rule = {sample_rule(), renamer::Rule()};
  s.ren_col_a = 222.5f;
  s.ren_col_b = 3000;
  s.dup_col_a = 50;
  s.dup_col_b = 1234.56f;
  s.find_root = {"/f"};
  s.find_cond = {sample_cond()};
  s.find_any = true;
  s.find_skip = "%";
  s.find_hidden = true;
  s.find_recursive = false;
  s.find_hits = 1;
  s.find_action = 2;
  s.find_sort = 3;
  s.find_desc = true;
  s.find_col_a = 0.1f * 1000;
  s.find_col_b = 77;
  s.find_active = "suche";
  s.rx_expr = "(a|b)=\\d";
  s.rx_with = "$1\t";
  s.safety_seen = true;
  s.rx_case = true;
  s.rx_all = false;
  s.rx_ext = true;
  // An empty sample is a real entry and may contain a newline, unlike the roots, where both are
  // dropped.
  s.rx_sample = {"", "zeile\nzwei", "%"};
  s.saved = {sample_search("eins", 1), sample_search("zwei | drei", 3), sample_search("null", 0)};
  s.dup_active = "null";
  s.ren_active = "eins";
  JobRecord j;
  // The id does not fit into 32 bits, and res_c is the largest 64-bit value, which a detour
  // through double would change.
  j.id = 1760000000123;
  j.cfg = sample_search("auftrag", 1);
  j.state = 4;
  j.started = 1760000001;
  j.seconds = 12.345678901;
  j.res_a = 42;
  j.res_b = 4200000000ull;
  j.res_c = UINT64_MAX;
  s.jobs = {j};
  return s;
}

TEST(SettingsText, DefaultRecordIsWrittenInTheFixedKeyOrder) {
  // The comparison covers the whole output, so a new, renamed or moved key fails here until the
  // text above is changed as well.
  EXPECT_EQ(serialize(Settings()), kDefaultText);
}

TEST(SettingsText, EveryFieldSurvivesARoundTripAndTheTextIsStable) {
  const Settings s = full_record();
  const std::string first = serialize(s);
  Settings back = read(first);
  // Equal texts say nothing about a field the writer leaves out, as both would lack it. The
  // comparisons below close that gap for the fields they name.
  EXPECT_EQ(serialize(back), first);

  // Spot checks that the reader filled the fields, not just echoed text.
  EXPECT_EQ(back.language, "pt-BR");
  EXPECT_EQ(back.win_x, -300);
  EXPECT_EQ(back.dup_root, s.dup_root);
  ASSERT_EQ(back.dup_cond.size(), 1u);
  EXPECT_EQ(back.dup_cond[0].text, "x|y=%\n");
  EXPECT_EQ(back.dup_cond[0].a, 1234567.0);
  EXPECT_EQ(back.dup_cond[0].b, 0.1);
  EXPECT_EQ(back.dup_cond[0].date_a, -5);
  ASSERT_EQ(back.rule.size(), 2u);
  EXPECT_EQ(back.rule[0].first, -1000000);
  EXPECT_EQ(back.rule[0].per_folder, 1);
  EXPECT_EQ(back.ren_col_a, 222.5f);
  EXPECT_EQ(back.dup_col_b, 1234.56f);
  EXPECT_EQ(back.rx_sample, s.rx_sample);
  ASSERT_EQ(back.saved.size(), 3u);
  // The signature leaves out the name and the creation time, so these two are compared on their
  // own.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.saved[i].name, s.saved[i].name);
    EXPECT_EQ(back.saved[i].created, 1700000000);
    EXPECT_EQ(settings::signature(back.saved[i]), settings::signature(s.saved[i]));
  }
  ASSERT_EQ(back.jobs.size(), 1u);
  EXPECT_EQ(back.jobs[0].id, 1760000000123);
  EXPECT_EQ(back.jobs[0].state, 4);
  EXPECT_EQ(back.jobs[0].seconds, 12.345678901);
  EXPECT_EQ(back.jobs[0].res_c, UINT64_MAX);
  EXPECT_EQ(settings::signature(back.jobs[0].cfg), settings::signature(s.jobs[0].cfg));

  // A default record reads back equal.
  EXPECT_EQ(serialize(read(kDefaultText)), kDefaultText);
}

TEST(SettingsText, TopLevelValuesFollowTheirRules) {
  // Applied over a base whose fields differ from the defaults, so that
  // "unchanged" is visible; expected is the value written afterwards.
  Settings base;
  base.mode = 2;
  base.win_x = 7;
  base.win_w = 800;
  base.win_max = true;
  // Widths are clamped where mode and window positions are refused: 1 and -20 become 0, 1.5 and 49
  // become 50, 9000 becomes 3000. Text that is no number gives 0, but an empty value leaves the
  // 300 alone.
  base.dup_col_a = 300;
  base.theme = "dark";
  base.language = "de";
  // A decoded line break empties the directory instead of keeping this one, so /a%0Ab does not
  // leave /ziel behind.
  base.move_dir = "/ziel";
  // A refused number keeps the value of base. The fraction is cut after the lower bound is tested:
  // -0.5 is refused for win_w, which starts at 0, but becomes 0 for win_x, whose range reaches
  // down to -100000. At the upper end mode=4.9 still gives 4 while 5 is refused. A value longer
  // than 32 bytes is no number at all, even if its leading zeros add nothing.
  struct Case {
    // A flag is off for the exact value 0 and on for the other values tried, so win_max=0 with a
    // trailing CR turns it on.
    std::string line;
    const char* key;
    // This is the written form, so a%3Bb%7c comes out as a;b%7C: both escapes are decoded, then
    // the semicolon stays plain and the separator is escaped again in upper case.
    const char* expected;
  } cases[] = {
      {"mode=4.9", "mode", "4"},
      {"mode=5", "mode", "2"},
      {"mode=x", "mode", "2"},
      {"mode=", "mode", "2"},
      {"mode=-1", "mode", "2"},
      {"mode=4.99", "mode", "4"},
      {"mode= 3", "mode", "3"},          // leading white space
      {"mode=3abc", "mode", "3"},        // the longest number prefix
      {"mode=+1", "mode", "1"},
      {"mode=+-1", "mode", "2"},
      {"mode=1e0", "mode", "1"},
      {"mode=" + std::string(31, '0') + "3", "mode", "3"},  // 32 bytes
      {"mode=" + std::string(32, '0') + "3", "mode", "2"},  // 33 bytes
      {"mode=inf", "mode", "2"},
      {"mode=nan", "mode", "2"},
      {"mode=1\r", "mode", "1"},         // the CR is part of the value, after the number
      {"win_x=-0.5", "win_x", "0"},
      {"win_x=-100000", "win_x", "-100000"},
      {"win_x=100001", "win_x", "7"},
      {"win_x=1e-400", "win_x", "0"},    // underflow reads as zero
      {"win_x=1e400", "win_x", "7"},     // overflow is no number
      {"win_w=-0.5", "win_w", "800"},
      {"win_w=100000", "win_w", "100000"},
      {"win_max=true", "win_max", "1"},
      {"win_max=0", "win_max", "0"},
      {"win_max=0\r", "win_max", "1"},
      {"dup_col_a=1", "dup_col_a", "0"},
      {"dup_col_a=-20", "dup_col_a", "0"},
      {"dup_col_a=1.5", "dup_col_a", "50"},
      {"dup_col_a=49", "dup_col_a", "50"},
      {"dup_col_a=9000", "dup_col_a", "3000"},
      {"dup_col_a=abc", "dup_col_a", "0"},
      {"dup_col_a=", "dup_col_a", "300"},
      {"dup_col_a=123.25", "dup_col_a", "123.25"},
      {"theme=Dark", "theme", "dark"},
      {"theme=light", "theme", "light"},
      {"language=123456789", "language", "de"},
      {"language=12345678", "language", "12345678"},
      {"language=en\r", "language", "de"},
      {"language=", "language", ""},
      {"dup_skip=", "dup_skip", ""},
      {"dup_skip=a%3Bb%7c", "dup_skip", "a;b%7C"},
      {"move_dir=/a%0Ab", "move_dir", ""},
      {"move_dir=/neu", "move_dir", "/neu"},
      {"dup_hits=4", "dup_hits", "4"},
      {"dup_hits=5", "dup_hits", "0"},
      {"dup_action=3", "dup_action", "3"},
      {"find_action=3", "find_action", "0"},
      {"find_sort=3", "find_sort", "3"},
      {"mode=1\nmode=4", "mode", "4"},   // the last line of a key counts
      {"unknown=1\nno equals sign", "mode", "2"},
  };
  for (const Case& c : cases) {
    Settings s = base;
    // Text without a language line would empty the language, so a valid one comes first. A refused
    // second line then leaves de standing.
    deserialize("language=de\n" + c.line + "\n", &s);
    EXPECT_EQ(value_of(serialize(s), c.key), c.expected) << c.line;
  }
}

TEST(SettingsText, MissingKeysKeepTheirValuesButTheLanguageEmpties) {
  Settings s;
  s.mode = 3;
  deserialize("win_x=5\n", &s);
  EXPECT_EQ(s.mode, 3);
  EXPECT_EQ(s.win_x, 5);
  EXPECT_EQ(s.language, "");
  EXPECT_EQ(s.dup_skip, Settings().dup_skip);
  EXPECT_EQ(s.rx_sample.size(), 6u);

  Settings t;
  // Empty text changes nothing but the language, so putting auto back is enough to get the default
  // text again.
  deserialize("", &t);
  EXPECT_EQ(t.language, "");
  t.language = "auto";
  EXPECT_EQ(serialize(t), kDefaultText);
}

TEST(SettingsText, EscapesCoverControlBytesAndSeparatorsOnly) {
  // Of these twelve bytes the control bytes, the percent sign, the equals sign and the separator
  // are escaped. The two bytes of the accented letter pass unchanged, as do the space and the
  // tilde.
  EXPECT_EQ(settings::enc(std::string("a\n%=|\x7f\x01\x1f" "\xc3\xa9 ~", 12)), "a%0A%25%3D%7C%7F%01%1F\xc3\xa9 ~");
  EXPECT_EQ(settings::enc(std::string(1, '\0')), "%00");
  // Decoding is one pass that leaves a broken escape as it stands. In %%41 the first percent sign
  // has no two hex digits behind it and stays, then %41 gives A, so the result is %A.
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"%7c", "|"},  {"%7C", "|"},   {"%7", "%7"},     {"a%", "a%"},  {"%zz", "%zz"},
      {"%%41", "%A"}, {"%41%4", "A%4"}, {"%0a%0D", "\n\r"}, {"%00", std::string(1, '\0')}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(settings::dec(c.in), c.out) << c.in;
  // Runs through all 256 byte values, NUL included, so that a byte written one way and read
  // another shows up.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(settings::dec(settings::enc(all)), all);
}

TEST(SettingsText, FieldsKeepEmptyParts) {
  using V = std::vector<std::string_view>;
  // The number of parts is one more than the number of separators, also at the ends. This is why a
  // trailing separator makes 13 fields of a 12-field condition and gets it dropped.
  EXPECT_EQ(settings::fields(""), V({""}));
  EXPECT_EQ(settings::fields("a|"), V({"a", ""}));
  EXPECT_EQ(settings::fields("|"), V({"", ""}));
  EXPECT_EQ(settings::fields("a||b"), V({"a", "", "b"}));
}

TEST(SettingsText, CountRuleGivesTheDefaultOutsideItsRange) {
  // The second argument is the highest value accepted, the third the fallback. 3.9 is cut to 3,
  // while 5, -1, a letter and empty text give 2. A mode line differs: it keeps the old value
  // instead.
  EXPECT_EQ(settings::int_in("3", 4, 2), 3);
  EXPECT_EQ(settings::int_in("3.9", 4, 2), 3);
  EXPECT_EQ(settings::int_in("4", 4, 2), 4);
  EXPECT_EQ(settings::int_in("5", 4, 2), 2);
  EXPECT_EQ(settings::int_in("-1", 4, 2), 2);
  EXPECT_EQ(settings::int_in("x", 4, 2), 2);
  EXPECT_EQ(settings::int_in("", 4, 2), 2);
}

TEST(SettingsText, ListsReadTheirEntriesAndDropBadOnes) {
  // This root is 4097 bytes long, one over the limit. Without its slash it is 4096 and accepted,
  // so a leading slash is not demanded.
  std::string long_root = "/" + std::string(4096, 'a');
  // The count decides which indexes are looked up, and a count with a value replaces the old list:
  // x and -3 give an empty one, 1.9 reads index 0 alone. An empty or missing count keeps /kept.
  // Entries that are missing, empty, too long or hold control bytes are dropped, and later ones
  // move up.
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"dup_root=2\ndup_root1=/b\n", {"/b"}},
      {"dup_root=3\ndup_root0=/a%0Ab\ndup_root1=\ndup_root2=/c\n", {"/c"}},
      {"dup_root=2\ndup_root0=/a\x7f\ndup_root1=/ok\n", {"/ok"}},
      {"dup_root=1\ndup_root0=" + long_root + "\n", {}},
      {"dup_root=1\ndup_root0=" + long_root.substr(1) + "\n", {long_root.substr(1)}},
      {"dup_root=x\ndup_root0=/a\n", {}},
      {"dup_root=-3\ndup_root0=/a\n", {}},
      {"dup_root=1.9\ndup_root0=/a\ndup_root1=/b\n", {"/a"}},
      {"dup_root=\ndup_root0=/a\n", {"/kept"}},
      {"dup_root0=/a\n", {"/kept"}},
  };
  for (const Case& c : cases) {
    Settings s;
    s.dup_root = {"/kept"};
    deserialize(c.text, &s);
    EXPECT_EQ(s.dup_root, c.expected) << c.text;
  }

  // Samples follow other rules than roots: index 2 has no line and still becomes an empty sample,
  // and the newline is accepted. A sample over 1000 bytes is dropped.
  Settings s = read("rx_sample=3\nrx_sample0=a\nrx_sample1=%0A\n");
  EXPECT_EQ(s.rx_sample, std::vector<std::string>({"a", "\n", ""}));
  s = read("rx_sample=2\nrx_sample0=" + std::string(1001, 'x') + "\nrx_sample1=" + std::string(1000, 'y') + "\n");
  EXPECT_EQ(s.rx_sample, std::vector<std::string>({std::string(1000, 'y')}));
}

TEST(SettingsText, ACountAboveTheLimitKeepsTheFirstEntries) {
  struct Case {
    const char* key;
    int limit;
  } cases[] = {{"find_root", 64}, {"rx_sample", 200}};
  for (const Case& c : cases) {
    // The count is capped, not refused. For find_root it says 74, the reader stops after 64
    // entries, and the last one is /63.
    std::string text = std::string(c.key) + "=" + std::to_string(c.limit + 10) + "\n";
    for (int i = 0; i < c.limit + 10; ++i) text += c.key + std::to_string(i) + "=/" + std::to_string(i) + "\n";
    Settings s = read(text);
    const std::vector<std::string>& list = std::string(c.key) == "find_root" ? s.find_root : s.rx_sample;
    ASSERT_EQ(list.size(), static_cast<std::size_t>(c.limit)) << c.key;
    EXPECT_EQ(list.back(), "/" + std::to_string(c.limit - 1));
  }
  std::string text = "saved=150\n";
  // The header needs its eleven fields, or the sections would be skipped and the limit of 100
  // would not be reached.
  for (int i = 0; i < 150; ++i) text += "s" + std::to_string(i) + "=n" + std::to_string(i) + "|0|0|0|0|0|0|1|0|1|0\n";
  EXPECT_EQ(read(text).saved.size(), 100u);
}

TEST(SettingsText, ConditionLinesAreCheckedFieldByField) {
  // A line holds enabled, negate, field, op, text, kind, icase, a, b, unit, date_a and date_b. A
  // wrong number of fields, or a field or op out of range, drops the line. Smaller faults are
  // mended: an op that does not suit the field is replaced, a is clamped to 0 and 1e12, and a unit
  // of 7 or x becomes 2.
  struct Case {
    const char* line;
    bool kept;
    int32_t op;
    double a;
    int32_t unit;
  } cases[] = {
      {"1|0|3|5|t|0|1|4|0|2|0|0", true, criteria::Op::atleast, 4, 2},
      {"1|0|3|5|t|0|1|4|0|2|0", false, 0, 0, 0},           // 11 fields
      {"1|0|3|5|t|0|1|4|0|2|0|0|", false, 0, 0, 0},        // 13 fields
      {"1|0|8|0|t|0|1|0|0|2|0|0", false, 0, 0, 0},         // field 8
      {"1|0|0|17|t|0|1|0|0|2|0|0", false, 0, 0, 0},        // op 17
      {"1|0|x|0|t|0|1|0|0|2|0|0", false, 0, 0, 0},
      {"1|0|-0.5|0|t|0|1|0|0|2|0|0", false, 0, 0, 0},
      {"1|0|3.9|5.5|t|0|1|0|0|2|0|0", true, criteria::Op::atleast, 0, 2},
      {"1|0|3|0|t|0|1|0|0|2|0|0", true, criteria::Op::atleast, 0, 2},  // op not offered for size
      {"1|0|7|16|t|0|1|0|0|2|0|0", true, criteria::Op::isemptydir, 0, 2},
      {"1|0|3|5|t|0|1|-5|0|2|0|0", true, criteria::Op::atleast, 0, 2},
      {"1|0|3|5|t|0|1|2e12|0|2|0|0", true, criteria::Op::atleast, 1e12, 2},
      {"1|0|3|5|t|0|1|x|0|2|0|0", true, criteria::Op::atleast, 0, 2},
      {"1|0|3|5|t|0|1|1234567|0|7|0|0", true, criteria::Op::atleast, 1234567, 2},
      {"1|0|3|5|t|0|1|1.23457e+06|0|4|0|0", true, criteria::Op::atleast, 1234570, 4},  // six-digit files
      {"1|0|3|5|t|0|1|0.1|0|x|0|0", true, criteria::Op::atleast, 0.1, 2},
  };
  for (const Case& c : cases) {
    Settings s = read(std::string("dup_cond=1\ndup_cond0=") + c.line + "\n");
    ASSERT_EQ(s.dup_cond.size(), c.kept ? 1u : 0u) << c.line;
    // A dropped line leaves no entry to look at, and the rest of its table row is filler.
    if (!c.kept) continue;
    EXPECT_EQ(s.dup_cond[0].op, c.op) << c.line;
    EXPECT_EQ(s.dup_cond[0].a, c.a) << c.line;
    EXPECT_EQ(s.dup_cond[0].unit, c.unit) << c.line;
  }

  // Flags inside a record differ from win_max: x reads as 0 here, not as on. Dates may be negative
  // or have a space in front, and an overflowing one stops at the largest value.
  Settings s = read("dup_cond=1\ndup_cond0=x|1|0|4|a%7Cb|1|x|0|0|0| -12|99999999999999999999\n");
  ASSERT_EQ(s.dup_cond.size(), 1u);
  const criteria::Cond& c = s.dup_cond[0];
  EXPECT_EQ(c.enabled, 0);
  EXPECT_EQ(c.negate, 1);
  EXPECT_EQ(c.text, "a|b");
  EXPECT_EQ(c.kind, 1);
  EXPECT_EQ(c.icase, 0);
  EXPECT_EQ(c.date_a, -12);
  EXPECT_EQ(c.date_b, INT64_MAX);
  // An overlong text costs the whole condition, not just the text.
  s = read("dup_cond=1\ndup_cond0=1|0|0|0|" + std::string(4097, 't') + "|0|1|0|0|2|0|0\n");
  EXPECT_TRUE(s.dup_cond.empty());
}

TEST(SettingsText, RuleLinesAreCheckedFieldByField) {
  // Scope is the eighth of fifteen fields, and first, count, digits and mode are the tenth to
  // thirteenth. A bad type or field count drops the rule, while a bad number falls back: in the
  // fifth row scope 3 gives 0, count x gives 1, digits 13 gives 1 and mode 32 gives 0, yet first
  // keeps -1000000, which is still in range.
  struct Case {
    const char* line;
    bool kept;
    int32_t first, count, digits, scope, mode;
  } cases[] = {
      {"4|1|t|w|0|1|1|0|0|7|1|3|0|0|0", true, 7, 1, 3, 0, 0},
      {"9|1|t|w|0|1|1|0|0|7|1|3|0|0|0", false, 0, 0, 0, 0, 0},     // type 9
      {"4|1|t|w|0|1|1|0|0|7|1|3|0|0", false, 0, 0, 0, 0, 0},       // 14 fields
      {"4|1|t|w|0|1|1|0|0|2000000|1|0|0|0|0", true, 1, 1, 0, 0, 0},  // first out of range; digits 0 stays
      {"4|1|t|w|0|1|1|3|0|-1000000|x|13|32|0|x", true, -1000000, 1, 1, 0, 0},
      {"4|1|t|w|0|1|1|2|0|5.7|-3.2|12|31|0|0", true, 5, -3, 12, 2, 31},
  };
  for (const Case& c : cases) {
    Settings s = read(std::string("rule=1\nrule0=") + c.line + "\n");
    ASSERT_EQ(s.rule.size(), c.kept ? 1u : 0u) << c.line;
    if (!c.kept) continue;
    const renamer::Rule& r = s.rule[0];
    EXPECT_EQ(r.first, c.first) << c.line;
    EXPECT_EQ(r.count, c.count) << c.line;
    EXPECT_EQ(r.digits, c.digits) << c.line;
    EXPECT_EQ(r.scope, c.scope) << c.line;
    EXPECT_EQ(r.mode, c.mode) << c.line;
  }
  Settings s = read("rule=1\nrule0=0|1|" + std::string(4097, 't') + "||0|1|1|0|0|1|1|1|0|0|0\n");
  EXPECT_TRUE(s.rule.empty());
}

TEST(SettingsText, SavedSearchSectionsAreAcceptedOrSkippedWhole) {
  // The longest name accepted. The row that adds one more n loses its section.
  const std::string name200(200, 'n');
  // The header order is name, mode, created, any, hidden, compare, verify, empty_dirs, hits,
  // recursive, dirs. The name and the field count decide about the section, while an unsuitable
  // mode merely becomes 0.
  struct Case {
    std::string header;
    bool kept;
    int32_t mode;
  } cases[] = {
      {"a|1|5|0|0|0|0|1|0|1|0", true, 1},
      {"a|1|5|0|0|0|0|1|0|1", false, 0},   // 10 fields
      {"|1|5|0|0|0|0|1|0|1|0", false, 0},  // empty name
      {name200 + "|3|5|0|0|0|0|1|0|1|0", true, 3},
      {name200 + "n|3|5|0|0|0|0|1|0|1|0", false, 0},
      {"a|2|5|0|0|0|0|1|0|1|0", true, 0},  // the jobs screen is not a search mode
      {"a|9|5|0|0|0|0|1|0|1|0", true, 0},
  };
  for (const Case& c : cases) {
    Settings s = read("saved=1\ns0=" + c.header + "\n");
    ASSERT_EQ(s.saved.size(), c.kept ? 1u : 0u) << c.header;
    if (c.kept) {
      EXPECT_EQ(s.saved[0].mode, c.mode) << c.header;
    }
  }

  // s0 has two fields and is skipped, so the search under s1 ends up at index 0 of the list. Its
  // sub-keys must still be looked up under s1, the number in the text, not under the place in the
  // list.
  Settings s = read(
      "saved=2\n"
      "s0=bad|1\n"
      "s1=gut%7C|1|-7|1|1|2|1|0|4|0|1\n"
      "s1_skip=x%3Dy\n"
      "s1_root=2\ns1_root0=/a\ns1_root1=\n"
      "s1_rule=1\ns1_rule0=4|1|t|w|0|1|1|0|0|7|1|3|0|0|0\n");
  ASSERT_EQ(s.saved.size(), 1u);
  const SavedSearch& ss = s.saved[0];
  EXPECT_EQ(ss.name, "gut|");
  EXPECT_EQ(ss.created, -7);
  EXPECT_TRUE(ss.any && ss.hidden && ss.verify && ss.dirs);
  EXPECT_FALSE(ss.empty_dirs || ss.recursive);
  EXPECT_EQ(ss.compare, 2);
  EXPECT_EQ(ss.hits, 4);
  EXPECT_EQ(ss.skip, "x=y");
  EXPECT_EQ(ss.roots, std::vector<std::string>({"/a"}));
  EXPECT_TRUE(ss.conds.empty());  // no count line
  ASSERT_EQ(ss.rules.size(), 1u);
  EXPECT_EQ(ss.rules[0].first, 7);

  // Here an overlong value costs just itself: skip is emptied and the search stays, in contrast to
  // conditions and rules.
  s = read("saved=1\ns0=a|1|5|0|0|0|0|1|0|1|0\ns0_skip=" + std::string(4097, 's') + "\n");
  ASSERT_EQ(s.saved.size(), 1u);
  EXPECT_EQ(s.saved[0].skip, "");
}

TEST(SettingsText, SectionKeysAreNumberedByPrefix) {
  Settings s;
  s.saved = {sample_search("a", 1)};
  JobRecord j;
  j.id = 5;
  // A job carries a whole search, written as a section under j0c with the same sub-keys as s0,
  // while j0 holds the job's own figures.
  j.cfg = sample_search("b", 0);
  s.jobs = {j};
  const std::string text = serialize(s);
  for (const char* key : {"s0", "s0_skip", "s0_root", "s0_root0", "s0_root1", "s0_cond", "s0_cond0", "s0_rule",
                          "s0_rule0", "j0", "j0c", "j0c_skip", "j0c_root", "j0c_root0", "j0c_cond0", "j0c_rule0"})
    EXPECT_NE(value_of(text, key), "<absent>") << key;
  EXPECT_EQ(value_of(text, "s0"), "a|1|1700000000|1|1|2|1|0|4|0|1");
  EXPECT_EQ(value_of(text, "j0"), "5|0|0|0|0|0|0");
  // Field 3 is size and op 7 is between. The large number keeps its seven digits, and the four
  // special characters of the text are escaped.
  EXPECT_EQ(value_of(text, "s0_cond0"), "1|1|3|7|x%7Cy%3D%25%0A|0|1|1.234567e+06|0.1|0|-5|1760000000");
  EXPECT_EQ(value_of(text, "s0_rule0"), "5|1|%25Y%7C%25m|%3D|1|0|0|2|3|-1000000|1000000|12|31|1|0");
}

TEST(SettingsText, JobLinesAreCheckedAndNeedAnAcceptedSection) {
  // A header with its name missing in front: with an a before it the section is valid, with
  // nothing before it the name is empty.
  const std::string sec = "|0|0|0|0|0|0|1|0|1|0\n";
  struct Case {
    std::string text;
    bool kept;
  } cases[] = {
      {"jobs=1\nj0=7|3|9|1.5|1|2|3\nj0c=a" + sec, true},
      {"jobs=1\nj0=0|3|9|1.5|1|2|3\nj0c=a" + sec, false},   // id 0
      {"jobs=1\nj0=-4|3|9|1.5|1|2|3\nj0c=a" + sec, false},
      {"jobs=1\nj0=7|3|9|1.5|1|2\nj0c=a" + sec, false},      // 6 fields
      {"jobs=1\nj0=7|3|9|1.5|1|2|3\nj0c=" + sec, false},     // empty name
      {"jobs=1\nj0=7|3|9|1.5|1|2|3\n", false},               // no section
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text).jobs.size(), c.kept ? 1u : 0u) << c.text;

  // Bad figures do not cost the job. State 9 and negative values give 0, 2e9 seconds are capped at
  // 1e9, 2 to the power of 64 stops at the largest value, and 12abc gives its leading 12.
  struct Fig {
    const char* line;
    int32_t state;
    double seconds;
    uint64_t res_a;
  } figs[] = {
      {"7|9|0|-1|-5", 0, 0, 0},
      {"7|5|0|2e9|18446744073709551616", 5, 1e9, UINT64_MAX},
      {"7|4.5|0|x|12abc", 4, 0, 12},
      {"7|1|0|0.25| 9", 1, 0.25, 9},
  };
  for (const Fig& f : figs) {
    Settings s = read(std::string("jobs=1\nj0=") + f.line + "|0|0\nj0c=a" + sec);
    ASSERT_EQ(s.jobs.size(), 1u) << f.line;
    EXPECT_EQ(s.jobs[0].state, f.state) << f.line;
    EXPECT_EQ(s.jobs[0].seconds, f.seconds) << f.line;
    EXPECT_EQ(s.jobs[0].res_a, f.res_a) << f.line;
  }
}

TEST(SettingsText, TheWriterWritesOnlyWhatTheReaderTakesBack) {
  Settings s;
  // Four roots go in and one is written. The writer has to count and number the survivors from 0:
  // with a count of 1 the reader looks up find_root0 alone, so /ok would be lost under its old
  // index 1.
  s.find_root = {"", "/ok", "/bad\nroot", std::string(4097, 'r')};
  criteria::Cond bad_field;
  bad_field.field = 9;
  criteria::Cond long_text;
  long_text.text = std::string(4097, 't');
  s.find_cond = {bad_field, criteria::Cond(), long_text};
  renamer::Rule bad_rule;
  bad_rule.type = 8;
  s.rule = {bad_rule, renamer::Rule()};
  s.rx_sample = {std::string(1001, 'x'), "ok"};
  for (int i = 0; i < 70; ++i) s.ren_root.push_back("/r" + std::to_string(i));
  // 199 ASCII bytes and a two-byte character that would cross byte 200.
  const std::string long_name = std::string(199, 'n') + "\xc3\xa4" + "rest";
  SavedSearch unnamed = sample_search("", 1);
  s.saved = {unnamed, sample_search(long_name, 1), sample_search("b", 3)};
  // The active name must be cut exactly like the saved one, or it would no longer match it. Both
  // come back as 199 letters.
  s.ren_active = long_name;
  JobRecord no_name;
  no_name.id = 3;
  JobRecord no_id;
  no_id.cfg.name = "x";
  JobRecord fine;
  fine.id = 4;
  fine.cfg.name = "ok";
  s.jobs = {no_name, no_id, fine};
  // Written raw, this would put a line mode=4 ahead of the real mode line, and value_of would find
  // it first and return 4. The theme does the same to win_x.
  s.language = "de\nmode=4";
  s.theme = "dark\nwin_x=9";

  const std::string text = serialize(s);
  EXPECT_EQ(value_of(text, "find_root"), "1");
  EXPECT_EQ(value_of(text, "find_cond"), "1");
  EXPECT_EQ(value_of(text, "rule"), "1");
  EXPECT_EQ(value_of(text, "rx_sample"), "1");
  EXPECT_EQ(value_of(text, "ren_root"), "64");
  EXPECT_EQ(value_of(text, "saved"), "2");
  EXPECT_EQ(value_of(text, "jobs"), "1");
  EXPECT_EQ(value_of(text, "mode"), "0");
  EXPECT_EQ(value_of(text, "win_x"), "-1");

  Settings back = read(text);
  EXPECT_EQ(back.find_root, std::vector<std::string>({"/ok"}));
  EXPECT_EQ(back.ren_root.size(), 64u);
  ASSERT_EQ(back.saved.size(), 2u);
  EXPECT_EQ(back.saved[0].name, std::string(199, 'n'));
  EXPECT_EQ(back.ren_active, back.saved[0].name);
  EXPECT_EQ(back.saved[1].name, "b");
  ASSERT_EQ(back.jobs.size(), 1u);
  EXPECT_EQ(back.jobs[0].id, 4);
  EXPECT_EQ(back.language, "");
  EXPECT_EQ(back.theme, "light");
}

TEST(SettingsText, NumbersKeepTheNotationAndReadBackExactly) {
  // An exponent appears from 1e6 upwards and below 0.0001, so 999999 stays plain and 1234567 does
  // not. The digits are not cut to six, because the text has to read back as the same number.
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0, "0"},           {250, "250"},          {312.5, "312.5"},        {1e6, "1e+06"},
      {1e12, "1e+12"},    {1234567, "1.234567e+06"}, {123456.5, "123456.5"}, {0.0001, "0.0001"},
      {0.00001, "1e-05"}, {0.1, "0.1"},          {-2.5, "-2.5"},          {999999, "999999"},
      {1.0 / 3, "0.3333333333333333"}, {5e9, "5e+09"}, {123456789.125, "1.23456789125e+08"},
  };
  for (const Case& c : cases) EXPECT_EQ(settings::real_text(c.v), c.text) << c.text;
  // Widths are floats and get the shortest text for a float. Widened to double, 0.1f would need
  // 0.10000000149011612.
  EXPECT_EQ(settings::width_text(0.1f), "0.1");
  EXPECT_EQ(settings::width_text(222.25f), "222.25");
  EXPECT_EQ(settings::width_text(1234.56f), "1234.56");

  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000; ++i) {
    // The shift leaves 53 bits, which a double holds exactly, and the exponent runs from -80 to
    // 39.
    double v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 80);
    std::string t = settings::real_text(v);
    // v is not negative, so a failed parse leaves -1 and cannot pass for a match.
    double back = -1;
    std::from_chars(t.data(), t.data() + t.size(), back);
    ASSERT_EQ(back, v) << t;
  }
}

TEST(SettingsText, SignatureIsTheCanonicalSetupText) {
  SavedSearch ss;
  ss.mode = 1;
  ss.any = true;
  ss.hits = 3;
  ss.skip = "a|b";
  ss.roots = {"/x=y"};
  criteria::Cond c;
  c.text = "t";
  ss.conds = {c};
  ss.rules = {renamer::Rule()};
  ss.name = "n";
  ss.created = 5;
  // The eight digits follow the order of the saved header: any 1, hidden, compare and verify 0,
  // empty_dirs 1, hits 3, recursive 1, dirs 0. Roots, conditions and rules follow on lines
  // starting with R, C and U.
  EXPECT_EQ(settings::signature(ss),
            "1|10001310|a%7Cb\n"
            "R/x%3Dy\n"
            "C1|0|0|0|t|0|1|0|0|2|0|0\n"
            "U0|1|||0|1|1|0|0|1|1|1|0|0|0\n");
  // Renaming a search must leave its signature alone, while a changed setup flag must show in it.
  SavedSearch renamed = ss;
  renamed.name = "other";
  renamed.created = 99;
  EXPECT_EQ(settings::signature(renamed), settings::signature(ss));
  renamed.dirs = true;
  EXPECT_NE(settings::signature(renamed), settings::signature(ss));
}

TEST(SettingsText, DamagedTextNeverBreaksTheReaderOrItsLimits) {
  const std::string good = serialize(full_record());
  // The fixed seed repeats the same edits, so a failing round can be run again.
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::string t = good;
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = rng() % t.size();
      switch (rng() % 4) {
        case 0: t[at] = static_cast<char>(rng()); break;
        case 1: t.erase(at, rng() % 40); break;
        // The string has eight characters, matching the modulus, and each means something to the
        // reader: a separator, an escape, a line end or a part of a number.
        case 2: t.insert(at, 1, "|=%\n9-e."[rng() % 8]); break;
        default: t.insert(at, "99999999999"); break;
      }
      // The next position is taken modulo the size, so the text must not be empty.
      if (t.empty()) t = "x";
    }
    Settings s;
    deserialize(t, &s);
    ASSERT_LE(s.dup_cond.size(), 64u);
    ASSERT_LE(s.rx_sample.size(), 200u);
    ASSERT_LE(s.language.size(), 8u);
    ASSERT_TRUE(s.mode >= 0 && s.mode <= 4);
    for (const SavedSearch& ss : s.saved) ASSERT_TRUE(!ss.name.empty() && ss.name.size() <= 200);
    for (const JobRecord& j : s.jobs) ASSERT_GT(j.id, 0);
    // What was read is written so that it reads back the same.
    std::string again = serialize(s);
    ASSERT_EQ(serialize(read(again)), again);
  }
}

}  // namespace
