/*
 * Checks the generated language tables first and then the lookup functions that work on them. The
 * table cases read KEYS and LANGS directly, and the lookup cases use those rows as the expected
 * results. Selected language and environment variables are shared by the whole process, so the
 * lookup cases run in a fixture that resets both. A test that changes the environment must call
 * set_language again before it looks at the result. The state before any selection is checked in a
 * child process.
 */
#include "i18n/i18n.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "i18n/i18n_data.h"
#include "support/temp_dir.h"

namespace {

const char* const kLangVars[] = {"QORB_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the system language as paths::system_language() reads it; "" leaves
// every language variable unset.
void set_system_language(const char* value) {
  // Clearing all of them first matters: a QORB_LANG left by an earlier step would win over the
  // LANG set next. The value is read at once, so it must not be null.
  for (const char* v : kLangVars) ::unsetenv(v);
  if (*value) ::setenv("LANG", value, 1);
}

// Compares whole codes, so "zh" does not match the zh_TW row. The result points into the static
// table and is null for an unknown code.
const i18n_data::Lang* row_of(const std::string& code) {
  for (const i18n_data::Lang& l : i18n_data::LANGS) {
    if (code == l.code) return &l;
  }
  return nullptr;
}

// area.name with lower-case ASCII parts, some with a second dot.
bool key_form(const std::string& k) {
  // The search for a dot comes first and also guards front() and back(), since an empty string has
  // no dot and returns here. "btn.ok" passes; "ok", ".ok" and "btn." do not.
  if (k.find('.') == std::string::npos || k.front() == '.' || k.back() == '.') return false;
  if (k.find("..") != std::string::npos) return false;
  for (char c : k) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.')) return false;
  }
  return true;
}

// The "{digits}" placeholders of a text.
std::set<std::string> placeholders(const std::string& s) {
  std::set<std::string> out;
  for (std::size_t i = s.find('{'); i != std::string::npos; i = s.find('{', i + 1)) {
    std::size_t j = i + 1;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    // Needs at least one digit and a closing brace, so "{}" and "{12" are skipped. The search goes
    // on right after the opening brace, so "{{1}" still yields "{1}".
    if (j > i + 1 && j < s.size() && s[j] == '}') out.insert(s.substr(i, j - i + 1));
  }
  return out;
}

// Scans the whole list instead of using a binary search, so the result does not depend on the sort
// order that is itself under test.
int index_of(const char* key) {
  for (int i = 0; i < i18n_data::kKeyCount; ++i) {
    if (std::strcmp(i18n_data::KEYS[i], key) == 0) return i;
  }
  return -1;
}

class I18n : public ::testing::Test {
 protected:
  void SetUp() override { set_system_language(""); }
  void TearDown() override {
    set_system_language("");
    i18n::set_language("en");
  }
};

// Adding or removing a key means changing the count here and perhaps the named positions.
TEST(I18nTable, KeysAreTheSortedListWithItsNamedFirstMiddleAndLast) {
  ASSERT_EQ(sizeof(i18n_data::KEYS) / sizeof(i18n_data::KEYS[0]), 506u);
  EXPECT_STREQ(i18n_data::KEYS[0], "about.disclaimer");
  EXPECT_STREQ(i18n_data::KEYS[253], "lic.group2");
  EXPECT_STREQ(i18n_data::KEYS[505], "unit.tb_short");
  for (int i = 0; i < i18n_data::kKeyCount; ++i) {
    EXPECT_TRUE(key_form(i18n_data::KEYS[i])) << i18n_data::KEYS[i];
    if (i > 0) {
      // Strictly less, so a duplicate key fails as well as a wrong order.
      EXPECT_LT(std::strcmp(i18n_data::KEYS[i - 1], i18n_data::KEYS[i]), 0)
          << i18n_data::KEYS[i - 1] << " before " << i18n_data::KEYS[i];
    }
  }
  // A few keys the engine and the toolkit name, with a second dot among them.
  for (const char* k : {"crit.op.between", "btn.ok", "err.fs_notfound", "re.err.other",
                        "help.b.keys", "confirm.more"}) {
    EXPECT_GE(index_of(k), 0) << k;
  }
}

TEST(I18nTable, LanguagesComeInTableOrderWithExactlyFiveWrittenRightToLeft) {
  // zh_TW stands before zh, which is not byte order, so the list must be kept by hand in the order
  // of the table.
  const char* const codes[] = {"am", "ar", "bg", "bn", "ca", "cs", "da", "de", "el", "en",
                               "es", "fa", "fi", "fr", "ha", "he", "hi", "hr", "hu", "id",
                               "it", "ja", "ko", "lt", "lv", "ms", "nb", "ne", "nl", "pl",
                               "ps", "pt", "ro", "ru", "sk", "sl", "sr", "sv", "sw", "th",
                               "tl", "tr", "uk", "ur", "vi", "zh_TW", "zh"};
  // Stops the test on a wrong count before the loop uses table positions to index the 47 codes
  // above.
  ASSERT_EQ(sizeof(i18n_data::LANGS) / sizeof(i18n_data::LANGS[0]), 47u);
  const std::set<std::string> rtl = {"ar", "fa", "he", "ps", "ur"};
  for (int i = 0; i < i18n_data::kLangCount; ++i) {
    const i18n_data::Lang& l = i18n_data::LANGS[i];
    EXPECT_STREQ(l.code, codes[i]);
    EXPECT_EQ(l.rtl != 0, rtl.count(l.code) == 1) << l.code;
    EXPECT_GT(std::strlen(l.name), 0u) << l.code;
  }
  EXPECT_STREQ(row_of("en")->name, "English");
  EXPECT_STREQ(row_of("de")->name, "Deutsch");
  EXPECT_STREQ(row_of("zh_TW")->name, "正體中文");
  EXPECT_STREQ(row_of("he")->name, "עברית");
}

// Every language keeps the English placeholders, so fmt fills every text.
TEST(I18nTable, EveryLanguageHasEveryTextWithTheEnglishPlaceholders) {
  const i18n_data::Lang* en = row_of("en");
  ASSERT_NE(en, nullptr);
  EXPECT_STREQ(en->values[index_of("btn.ok")], "OK");
  EXPECT_EQ(placeholders(en->values[index_of("ren.counts")]),
            (std::set<std::string>{"{1}", "{2}", "{3}"}));
  for (const i18n_data::Lang& l : i18n_data::LANGS) {
    ASSERT_NE(l.values, nullptr) << l.code;
    for (int i = 0; i < i18n_data::kKeyCount; ++i) {
      ASSERT_NE(l.values[i], nullptr) << l.code << " " << i18n_data::KEYS[i];
      EXPECT_GT(std::strlen(l.values[i]), 0u) << l.code << " " << i18n_data::KEYS[i];
      // Compares sets, so only a lost, added or renumbered placeholder fails.
      EXPECT_EQ(placeholders(l.values[i]), placeholders(en->values[i])) << l.code << " " << i18n_data::KEYS[i];
    }
  }
}

TEST_F(I18n, LookupFindsEveryKeyAndPassesUnknownKeysThrough) {
  i18n::set_language("en");
  EXPECT_STREQ(i18n::T("btn.ok"), "OK");
  EXPECT_STREQ(i18n::T(nullptr), "");
  const i18n_data::Lang* en = row_of("en");
  // Every key, also when the caller's copy is not the table's pointer.
  for (int i = 0; i < i18n_data::kKeyCount; ++i) {
    // The copy has the same text at another address, so a lookup comparing pointers would fail.
    // The result is compared by pointer: T must hand out the table's own text.
    std::string copy = i18n_data::KEYS[i];
    EXPECT_EQ(i18n::T(copy.c_str()), en->values[i]) << copy;
  }
  // Before the first key, after the last, between neighbours, a prefix.
  for (const char* unknown : {"", "a", "aaa", "zzz", "btn", "btn.ok2", "btn.o", "BTN.OK",
                              "unit.tb_shorter", "about.disclaimer "}) {
    // Both sides are const char*, so this compares addresses: an unknown key comes back as the
    // caller's own pointer, not as a copy. "btn.o" and "btn.ok2" rule out prefix matches, and
    // "BTN.OK" rules out ignoring case.
    EXPECT_EQ(i18n::T(unknown), unknown) << '"' << unknown << '"';
  }
}

TEST_F(I18n, SettingsResolveToTheirLanguage) {
  struct Case {
    const char* setting;
    const char* code;
  };
  // A hyphen counts as an underscore, and a full match goes before the bare language: "zh-TW"
  // gives zh_TW, while "zh_CN" has no row and falls back to zh. Case matters, so "DE" ends at
  // English, as does "-de" with nothing before its separator.
  const Case cases[] = {
      {"de", "de"},       {"de-AT", "de"},   {"de_AT", "de"},      {"zh-TW", "zh_TW"},
      {"zh_TW", "zh_TW"}, {"zh_CN", "zh"},   {"zh-Hans", "zh"},    {"pt_BR", "pt"},
      {"xx", "en"},       {"C", "en"},       {"DE", "en"},         {"-de", "en"},
      {"_", "en"},        {"he_IL", "he"},   {"zh", "zh"},         {"sr_RS_latin", "sr"},
  };
  for (const Case& c : cases) {
    i18n::set_language(c.setting);
    EXPECT_EQ(i18n::effective_language(), c.code) << c.setting;
    // The setting is reported as it was given, "de-AT" and not "de"; only effective_language()
    // shows the resolved code.
    EXPECT_EQ(i18n::language(), c.setting);
    EXPECT_EQ(i18n::T("btn.ok"), row_of(c.code)->values[index_of("btn.ok")]) << c.setting;
  }
}

TEST_F(I18n, AutoAndEmptyFollowTheSystemLanguage) {
  set_system_language("de_DE.UTF-8");
  i18n::set_language("auto");
  EXPECT_EQ(i18n::language(), "auto");
  EXPECT_EQ(i18n::effective_language(), "de");
  EXPECT_EQ(i18n::T("mode.rename"), row_of("de")->values[index_of("mode.rename")]);

  set_system_language("zh_TW.UTF-8");
  i18n::set_language("");
  // An empty setting is reported as "auto", so callers see one name for both.
  EXPECT_EQ(i18n::language(), "auto");
  EXPECT_EQ(i18n::effective_language(), "zh_TW");

  ::setenv("QORB_LANG", "fa", 1);  // wins over LANG
  i18n::set_language("auto");
  EXPECT_EQ(i18n::effective_language(), "fa");
  EXPECT_TRUE(i18n::rtl());

  set_system_language("C.UTF-8");  // not usable: English
  i18n::set_language("auto");
  EXPECT_EQ(i18n::effective_language(), "en");
  // Also clears the QORB_LANG set above. A well-formed name of a language without a row ends at
  // English too.
  set_system_language("xx_YY");
  i18n::set_language("auto");
  EXPECT_EQ(i18n::effective_language(), "en");
}

TEST_F(I18n, RightToLeftExactlyForArabicPersianHebrewPashtoAndUrdu) {
  const std::set<std::string> rtl = {"ar", "fa", "he", "ps", "ur"};
  for (const i18n::Language& l : i18n::languages()) {
    i18n::set_language(l.code);
    EXPECT_EQ(i18n::rtl(), rtl.count(l.code) == 1) << l.code;
  }
  i18n::set_language("he");
  EXPECT_TRUE(i18n::rtl());
  // After Hebrew the direction must switch back, so it cannot stick once set.
  i18n::set_language("zh_TW");
  EXPECT_FALSE(i18n::rtl());
  i18n::set_language("ur-PK");
  EXPECT_TRUE(i18n::rtl());
}

TEST(I18nLanguages, ListMirrorsTheTableAndIsBuiltOnce) {
  const std::vector<i18n::Language>& list = i18n::languages();
  ASSERT_EQ(list.size(), 47u);
  // The same address on both calls shows one shared list, not a new one for each caller.
  EXPECT_EQ(&list, &i18n::languages());
  for (int i = 0; i < i18n_data::kLangCount; ++i) {
    EXPECT_EQ(list[i].code, i18n_data::LANGS[i].code);
    EXPECT_EQ(list[i].name, i18n_data::LANGS[i].name);
    EXPECT_EQ(list[i].rtl, i18n_data::LANGS[i].rtl != 0);
  }
  EXPECT_EQ(list[9].code, "en");
  EXPECT_EQ(list[46].code, "zh");
}

// The state before any set_language can only be seen in a fresh process, so
// the case runs itself again as a child with this variable set.
const char* const kFreshChild = "PALLMOOR_I18N_FRESH_CHILD";

TEST(I18nFresh, BeforeAnyLanguageReportsAutoEnglishAndTheFirstLookupPicksAuto) {
  // Without the variable this is the parent: it starts the child, takes its exit code as the
  // result and returns. With it, the checks further down run.
  if (!std::getenv(kFreshChild)) {
    char self[4096] = {};
    // readlink writes no terminator, so the zeroed buffer keeps one byte back to end the path.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string out;
    // The filter keeps other suites out of the child, where they could select a language first.
    // QORB_LANG=he makes the automatic choice differ from the English reported before it.
    int rc = testing_support::run_capture(
        std::string("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG QORB_LANG=he ") + kFreshChild +
            "=1 '" + self + "' --gtest_filter=I18nFresh.* 2>&1",
        &out);
    EXPECT_EQ(rc, 0) << out;
    return;
  }
  // The order of these checks counts: the lookup of btn.ok changes the state, so everything about
  // the untouched state must come before it. Until then English is reported although the
  // environment asks for Hebrew.
  EXPECT_EQ(i18n::language(), "auto");
  EXPECT_EQ(i18n::effective_language(), "en");
  EXPECT_FALSE(i18n::rtl());
  EXPECT_STREQ(i18n::T(nullptr), "");  // a null key selects nothing yet
  EXPECT_EQ(i18n::effective_language(), "en");
  EXPECT_EQ(i18n::T("btn.ok"), row_of("he")->values[index_of("btn.ok")]);
  EXPECT_EQ(i18n::language(), "auto");
  EXPECT_EQ(i18n::effective_language(), "he");
  EXPECT_TRUE(i18n::rtl());
}

}  // namespace
