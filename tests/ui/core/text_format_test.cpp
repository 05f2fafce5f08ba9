// Display texts: sizes, counts and decimals per language, the isolates of
// right-to-left languages, one-pass templates, safe text, home and root
// shortening, dates under fixed time zones.
#include "ui/core/text_format.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "support/temp_dir.h"

namespace {

using namespace ui::core;

// U+2068 and U+2069 in UTF-8, the invisible marks that open and close an isolate; spelled as bytes
// so that they can be seen in the source.
const std::string kFsi = "\xE2\x81\xA8", kPdi = "\xE2\x81\xA9";
// U+202F, the narrow no-break space that the French cases expect between groups of digits.
const std::string kNnbsp = "\xE2\x80\xAF";
// U+FFFD, the replacement character expected in place of malformed UTF-8.
const std::string kRepl = "\xEF\xBF\xBD";

using EnvGuard = testing_support::ScopedEnv;

struct TextFormat : ::testing::Test {
  // Being a member, the guard is built before SetUp and destroyed after TearDown, so it covers the
  // whole test body.
  EnvGuard snap{"SNAP_REAL_HOME", nullptr};
  void SetUp() override { i18n::set_language("en"); }
  // The language is global state, and some tests end in another one (the right-to-left test ends
  // in "fa"), so it is put back here.
  void TearDown() override { i18n::set_language("en"); }
};

TEST_F(TextFormat, BytesTextAtEveryThreshold) {
  // Units step by 1000, and the unit is chosen before rounding: 999999999 stays in MB and reads
  // "1000 MB", not "1.00 GB". MB shows one decimal at 1.2 and none at 12; GB shows two at 1.23 and
  // one at 12.3. TB is the last unit, so UINT64_MAX runs to 18446744.07 without grouping.
  struct Case { const char* lang; uint64_t n; const char* want; } cases[] = {
      {"en", 0, "0 B"},
      {"en", 999, "999 B"},
      {"en", 1000, "1 KB"},
      {"en", 999499, "999 KB"},
      {"en", 1234567, "1.2 MB"},
      {"de", 1234567, "1,2 MB"},
      {"en", 12345678, "12 MB"},
      {"en", 999999999, "1000 MB"},
      {"en", 1234567890, "1.23 GB"},
      {"en", 12345678901, "12.3 GB"},
      {"en", 1000000000000, "1.00 TB"},
      {"en", UINT64_MAX, "18446744.07 TB"},
  };
  for (const auto& c : cases) {
    i18n::set_language(c.lang);
    EXPECT_EQ(bytes_text(c.n), c.want) << c.lang << " " << c.n;
  }
}

TEST_F(TextFormat, CountGroupsOnlyAboveFourDigitsWithTheLanguagesSeparator) {
  // Grouping starts at five digits, so 9999 and the German 1234 stay plain, while "pt" expects no
  // separator even at seven. The expected text is a std::string because the French one is joined
  // from kNnbsp at run time.
  struct Case { const char* lang; uint64_t n; std::string want; } cases[] = {
      {"en", 0, "0"},
      {"en", 9999, "9999"},
      {"de", 1234, "1234"},
      {"en", 10000, "10,000"},
      {"en", 1234567, "1,234,567"},
      {"en", 123456, "123,456"},
      {"de", 1234567, "1.234.567"},
      {"fr", 1234567, "1" + kNnbsp + "234" + kNnbsp + "567"},
      {"pt", 1234567, "1234567"},
      {"zh_TW", 1234567, "1,234,567"},
      {"ja", 1234567, "1,234,567"},
      {"en", UINT64_MAX, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) {
    i18n::set_language(c.lang);
    // Proves that the requested language took effect; after a silent fallback the check below
    // would test another language's separator.
    ASSERT_EQ(i18n::effective_language(), c.lang);
    EXPECT_EQ(count(c.n), c.want) << c.lang << " " << c.n;
  }
}

// With zero decimals no separator appears, so German 3 is "3". The closing check formats 1e300
// with two decimals, which in full is 301 digits, a point and two more, 304 characters, and
// expects 63 back.
TEST_F(TextFormat, NumUsesADecimalCommaOnlyInCommaLanguages) {
  struct Case { const char* lang; double v; int d; const char* want; } cases[] = {
      {"en", 2.5, 1, "2.5"}, {"de", 2.5, 1, "2,5"}, {"fr", 2.5, 1, "2,5"}, {"vi", 2.5, 1, "2,5"},
      {"zh_TW", 2.5, 1, "2.5"}, {"ja", 2.5, 1, "2.5"}, {"de", 3, 0, "3"}, {"en", -1.25, 2, "-1.25"},
  };
  for (const auto& c : cases) {
    i18n::set_language(c.lang);
    EXPECT_EQ(num(c.v, c.d), c.want) << c.lang;
  }
  // Longer output is cut, never overflows.
  EXPECT_EQ(num(1e300, 2).size(), 63u);
}

TEST_F(TextFormat, RightToLeftLanguagesIsolateEveryInsertedValue) {
  i18n::set_language("en");
  EXPECT_EQ(iso("abc"), "abc");
  for (const char* lang : {"ar", "he", "fa"}) {
    i18n::set_language(lang);
    ASSERT_TRUE(i18n::rtl()) << lang;
    EXPECT_EQ(iso("abc"), kFsi + "abc" + kPdi);
    EXPECT_EQ(iso(""), kFsi + kPdi) << "an empty value is wrapped too";
    // The number alone is isolated and the unit stays outside. A search is used because the unit's
    // text and place depend on the language.
    EXPECT_EQ(bytes_text(999).find(kFsi + "999" + kPdi) != std::string::npos, true) << lang;
    // An empty argument leaves the two marks side by side, wherever the translation puts its
    // placeholder.
    const std::string s = fmt("sum.folders", "");
    EXPECT_NE(s.find(kFsi + kPdi), std::string::npos) << lang;
  }
}

// Runs in the fixture's English, where inserted values get no isolates, so results compare byte
// for byte.
TEST_F(TextFormat, FmtReplacesTheFirstOfEachPlaceholderInOnePass) {
  // An unknown key is its own template.
  EXPECT_EQ(fmt("{1} and {1}", "a"), "a and {1}");
  EXPECT_EQ(fmt("{2} before {1}", "a", "b"), "b before a");
  // A value holding a placeholder never pulls in another argument.
  EXPECT_EQ(fmt("Delete {1}? {2} items", "x{2}.txt", "3"), "Delete x{2}.txt? 3 items");
  // {3} becomes "{1}", {2} becomes "{3}" and {1} becomes "{2}". Scanning the inserted values again
  // would replace them a second time.
  EXPECT_EQ(fmt("{3}{2}{1}", "{2}", "{3}", "{1}"), "{1}{3}{2}");
  EXPECT_EQ(fmt("no placeholders", "a", "b", "c"), "no placeholders");
  // A brace that is never closed is ordinary text and is copied as it stands.
  EXPECT_EQ(fmt("{1", "a"), "{1");
}

TEST_F(TextFormat, SafeReplacesControlsAndBadSequencesOnly) {
  // Control bytes below 0x20 become "?", 0x7F stays, and malformed UTF-8 becomes U+FFFD. The NUL
  // case passes its length because a plain literal would end at the NUL. "a\xFF" and "b" are
  // separate literals because b is a hex digit and would join the escape.
  struct Case { std::string in, want; } cases[] = {
      {"a\tb", "a?b"},
      {std::string("a\0b", 3), "a?b"},
      {"x\x7fy", "x\x7fy"},
      {"\xFF", kRepl},
      {"a\xFF" "b", "a" + kRepl + "b"},
      {kRepl, kRepl},
      {"\xC3", kRepl},                          // cut at the end
      {"\xC3\xA9\xE6\x97\xA5", "\xC3\xA9\xE6\x97\xA5"},  // é日 unchanged
      {"\xC2\x85", "\xC2\x85"},                 // a C1 control stays
      {"\xE2\x80\xAE", "\xE2\x80\xAE"},         // a bidi override stays
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(safe(c.in), c.want) << c.in;
}

TEST_F(TextFormat, SetupSummaryChoosesSingularAndNone) {
  EXPECT_EQ(setup_summary(1, 3, 2, true), "1 folder \xC2\xB7 3 conditions \xC2\xB7 2 rules");
  EXPECT_EQ(setup_summary(2, 1, 1, true), "2 folders \xC2\xB7 1 condition \xC2\xB7 1 rule");
  // Zero conditions turn into words, while zero folders and rules keep their digit and take the
  // plural.
  EXPECT_EQ(setup_summary(0, 0, 0, true), "0 folders \xC2\xB7 no conditions \xC2\xB7 0 rules");
  // The false flag drops the rules part although 9 rules are passed.
  EXPECT_EQ(setup_summary(12345, 0, 9, false), "12,345 folders \xC2\xB7 no conditions");
}

TEST_F(TextFormat, DispPathShortensTheHomeFolderAtAWholeStepOnly) {
  // The home folder must be followed by a slash or the end of the path: "/home/anna" starts with
  // "/home/ann" but stays whole. An empty HOME shortens nothing, and the tab shows that the result
  // also has its control characters replaced.
  struct Case { const char* home; const char* path; const char* want; } cases[] = {
      {"/home/ann", "/home/ann/x", "~/x"},
      {"/home/ann", "/home/ann", "~"},
      {"/home/ann", "/home/anna", "/home/anna"},
      {"/home/ann", "/srv/home/ann", "/srv/home/ann"},
      {"", "/home/ann/x", "/home/ann/x"},
      {"/home/ann", "/home/ann/a\tb", "~/a?b"},
  };
  for (const auto& c : cases) {
    EnvGuard home("HOME", c.home);
    EXPECT_EQ(disp_path(c.path), c.want) << c.home << " " << c.path;
  }
}

TEST_F(TextFormat, RelToRootsUsesTheLongestRootAndFallsBackToDispPath) {
  EnvGuard home("HOME", "/home/ann");
  using V = std::vector<std::string>;
  // A match keeps the root's last step, so "/data/Photos" gives "Photos/...". The longest root
  // wins in either list order. The roots "/" and "/data/" leave the path whole, an empty root is
  // passed over, and a root equal to the home folder yields "~/x" rather than "ann/x".
  struct Case { V roots; const char* path; const char* want; } cases[] = {
      {{"/data/Photos"}, "/data/Photos/2020/a.jpg", "Photos/2020/a.jpg"},
      {{"/data/Photos"}, "/data/Photos", "Photos"},
      {{"/a", "/a/b"}, "/a/b/c", "b/c"},
      {{"/a/b", "/a"}, "/a/b/c", "b/c"},
      {{"/a"}, "/ab", "/ab"},
      {{"/"}, "/etc/x", "/etc/x"},
      {{"/data/"}, "/data/x", "/data/x"},
      {{"/home/ann"}, "/home/ann/x", "~/x"},
      {{"/home/ann/"}, "/home/ann/x", "~/x"},
      {{"/home/ann"}, "/home/anna/x", "/home/anna/x"},
      {{}, "/home/ann/x", "~/x"},
      {{"", "/q"}, "/q/z", "q/z"},
      {{"/q"}, "/q/a\tb", "q/a?b"},
  };
  for (const auto& c : cases) EXPECT_EQ(rel_to_roots(c.path, c.roots), c.want) << c.path;
}

TEST_F(TextFormat, DateTextUnderTwoFixedTimeZones) {
  // 2021-03-04 05:06:07 UTC.
  const int64_t t = 1614834367;
  // Tokyo is 9 hours ahead, so 05:06 becomes 14:06; Los Angeles is 8 behind in early March, which
  // moves the date back to the 3rd even when no time is shown. The 7 seconds are dropped.
  struct Case { const char* tz; bool with_time; const char* want; } cases[] = {
      {"UTC", false, "2021-03-04"},
      {"UTC", true, "2021-03-04 05:06"},
      {"Asia/Tokyo", true, "2021-03-04 14:06"},
      {"America/Los_Angeles", true, "2021-03-03 21:06"},
      {"America/Los_Angeles", false, "2021-03-03"},
  };
  for (const auto& c : cases) {
    EnvGuard tz("TZ", c.tz);
    // localtime_r need not look at TZ again by itself, so the C library is told of each change.
    tzset();
    EXPECT_EQ(date_text(t, c.with_time), c.want) << c.tz;
  }
  // The last guard is gone by now; this stops the last case's zone from lingering in the C
  // library.
  tzset();
  // Zero and negative times count as no date and give an em dash, with or without the time.
  EXPECT_EQ(date_text(0, true), "\xE2\x80\x94");
  EXPECT_EQ(date_text(-5, false), "\xE2\x80\x94");
  // Far beyond what struct tm's year holds: localtime_r fails.
  EXPECT_EQ(date_text(INT64_MAX, true), "");
}

}  // namespace
