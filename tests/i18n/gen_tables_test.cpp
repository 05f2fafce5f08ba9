// The table generator run on small PO files in a temp folder: what it accepts,
// what stops the build, and that the template in po/ matches po/en.po.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::read_file;
using testing_support::run_capture;
using testing_support::TempDir;
using testing_support::write_file;

// The script is taken from the source tree through a macro that the build must define, so the
// tests do not depend on the working directory.
const std::string kGen = std::string(PALLMOOR_SOURCE_DIR) + "/tools/i18n/gen_tables.py";

// Pastes its arguments in unescaped, so they must already be in PO form: the C++ literal
// "Line\\nnext" reaches the file as a backslash and an n. A flags text goes before msgctxt and has
// to bring its own newline. The blank line at the end lets entries be joined with plain +.
std::string entry(const std::string& key, const std::string& id, const std::string& str,
                  const std::string& flags = "") {
  return flags + "msgctxt \"" + key + "\"\nmsgid \"" + id + "\"\nmsgstr \"" + str + "\"\n\n";
}

// The usual PO header: an entry with an empty msgid and no msgctxt. The good files start with it
// too, so the generator must accept it while still refusing a real entry that has no msgctxt.
const std::string kHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Three keys; English "{1} of {2}" has two placeholders.
std::string pot() {
  // b.two stands before a.one on purpose, so sorted keys in the output cannot simply be the order
  // of the input. The msgstr texts are empty, as this is a template.
  return kHeader + entry("b.two", "{1} of {2}", "") + entry("a.one", "Cancel", "") +
         entry("c.multi.dot", "Line\\nnext", "");
}

std::string english() {
  return kHeader + entry("b.two", "{1} of {2}", "{1} of {2}") + entry("a.one", "Cancel", "Cancel") +
         entry("c.multi.dot", "Line\\nnext", "Line\\nnext");
}

// A valid file the failing cases build on by appending one bad entry. Its keys come in another
// order than in the template, and its last text holds an escaped newline and escaped quotes.
std::string german_ok() {
  return kHeader + entry("a.one", "Cancel", "Abbrechen") +
         entry("b.two", "{1} of {2}", "{2} von {1}") +  // order may change
         entry("c.multi.dot", "Line\\nnext", "Zeile\\n\\\"weiter\\\"");
}

struct GenRun {
  int rc;
  std::string out;   // stdout and stderr
  std::string cpp;   // the generated file, "" when none
};

// Writes the fixture files (an empty text leaves a file out) and runs the
// generator on them.
GenRun generate(const TempDir& t, const std::string& de, bool allow_missing = true,
             const std::string& en = english(), const std::string& tmpl = pot()) {
  write_file(t.at("po/pallmoor.pot"), tmpl);
  // Files already in the folder are left alone, which lets a test put an extra po file there
  // before the call.
  if (!en.empty()) write_file(t.at("po/en.po"), en);
  if (!de.empty()) write_file(t.at("po/de.po"), de);
  GenRun r;
  // Messages on stderr are joined to stdout, so one search of r.out covers both. The option is on
  // by default because the fixtures hold at most German and English, and the other languages would
  // otherwise be errors.
  r.rc = run_capture("python3 '" + kGen + "' --pot '" + t.at("po/pallmoor.pot") + "' --po-dir '" +
                         t.at("po") + "' --out '" + t.at("out/i18n_data.cpp") + "'" +
                         (allow_missing ? " --allow-missing" : "") + " 2>&1",
                     &r.out);
  r.cpp = read_file(t.at("out/i18n_data.cpp"));
  return r;
}

TEST(GenTables, GoodFilesGiveSortedKeysAndOneArrayPerLanguage) {
  TempDir t;
  GenRun r = generate(t, german_ok());
  ASSERT_EQ(r.rc, 0) << r.out;
  // Keys in byte order, whatever the order of the files.
  std::size_t a = r.cpp.find("\"a.one\""), b = r.cpp.find("\"b.two\""),
              c = r.cpp.find("\"c.multi.dot\"");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(r.cpp.find("\"Abbrechen\""), std::string::npos);
  EXPECT_NE(r.cpp.find("\"Zeile\\n\\\"weiter\\\"\""), std::string::npos);  // escapes survive
  // Only de and en have files here, so the arrays of the other four show that a missing language
  // still gets one. The "[]" keeps VALUES_zh from being found inside VALUES_zh_TW.
  for (const char* code : {"am", "de", "en", "he", "zh_TW", "zh"}) {
    EXPECT_NE(r.cpp.find(std::string("VALUES_") + code + "[]"), std::string::npos) << code;
  }
  EXPECT_NE(r.cpp.find("{\"he\", "), std::string::npos);
  // The languages still missing are named, English stands in for them.
  EXPECT_NE(r.out.find("45 languages"), std::string::npos) << r.out;
}

// Each case gives a German file with one fault next to a correct template and English file, so the
// message can only come from that fault.
TEST(GenTables, BadTranslationsStopTheBuildAndWriteNothing) {
  struct Case {
    const char* what;
    std::string de;
    const char* message;
  };
  // Several entries have an empty msgid, yet the expected messages still quote the English
  // placeholders: "{1} von vielen" has {1} where English has {1} {2}. The comparison therefore has
  // to use the English text and not the msgid beside the translation.
  const Case cases[] = {
      {"missing entry", kHeader + entry("a.one", "Cancel", "Abbrechen") +
                            entry("c.multi.dot", "Line\\nnext", "Zeile"),
       "key \"b.two\" is missing"},
      {"empty entry", kHeader + entry("a.one", "Cancel", "") + entry("b.two", "", "{1} von {2}") +
                          entry("c.multi.dot", "", "Zeile"),
       "key \"a.one\": translation is empty"},
      {"fuzzy entry", kHeader + entry("a.one", "Cancel", "Abbrechen", "#, fuzzy\n") +
                          entry("b.two", "", "{1} von {2}") + entry("c.multi.dot", "", "Zeile"),
       "key \"a.one\": translation is marked fuzzy"},
      {"placeholder lost", kHeader + entry("a.one", "", "Abbrechen") +
                               entry("b.two", "", "{1} von vielen") + entry("c.multi.dot", "", "Z"),
       "key \"b.two\": placeholders {1} differ from English {1} {2}"},
      {"placeholder added", kHeader + entry("a.one", "", "Abbrechen {1}") +
                                entry("b.two", "", "{1} von {2}") + entry("c.multi.dot", "", "Z"),
       "key \"a.one\": placeholders {1} differ from English (none)"},
      {"placeholder renumbered", kHeader + entry("a.one", "", "Abbrechen") +
                                     entry("b.two", "", "{1} von {3}") + entry("c.multi.dot", "", "Z"),
       "key \"b.two\": placeholders {1} {3} differ"},
      {"unknown key", german_ok() + entry("d.extra", "", "Mehr"),
       "key \"d.extra\" is not in the template"},
      {"key twice", german_ok() + entry("a.one", "", "Nochmal"), "key \"a.one\" appears twice"},
      {"no key", german_ok() + "msgid \"Cancel\"\nmsgstr \"Abbrechen\"\n",
       "entry without msgctxt"},
      {"broken string", german_ok() + "msgctxt \"e.x\"\nmsgid \"x\nmsgstr \"y\"\n",
       "expected a quoted string"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so output or po files of an earlier one cannot be picked up.
    TempDir t;
    GenRun r = generate(t, c.de);
    // Python also exits with 1 on an uncaught exception, so the message and the file name are
    // checked as well.
    EXPECT_EQ(r.rc, 1) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("de.po:"), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(r.cpp, "") << c.what;
  }
}

TEST(GenTables, TheSetOfFilesMustFitTheLanguagesAndTheTemplate) {
  {
    TempDir t;  // a file for a code the table does not know
    // Written before generate(), which adds its own files beside it. The content is valid German,
    // so only the code in the file name can be refused.
    write_file(t.at("po/xx.po"), german_ok());
    GenRun r = generate(t, german_ok());
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("xx.po: no language with the code \"xx\""), std::string::npos) << r.out;
  }
  {
    TempDir t;  // without the option every language needs its file
    GenRun r = generate(t, german_ok(), false);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("fr.po: no translation for fr"), std::string::npos) << r.out;
    // A language whose file is present must not be listed among the missing ones.
    EXPECT_EQ(r.out.find("de.po: no translation"), std::string::npos) << r.out;
    EXPECT_EQ(r.cpp, "");
  }
  {
    TempDir t;  // English must be complete too
    // The missing-language option is on, but it excuses only absent files: an English file with
    // one of the three keys still fails.
    GenRun r = generate(t, "", true, kHeader + entry("a.one", "Cancel", "Cancel"));
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("en.po: key \"b.two\" is missing"), std::string::npos) << r.out;
  }
  {
    TempDir t;  // a template whose English lags behind po/en.po
    // Differs from pot() in one text only, "Stop" where en.po has "Cancel", so a.one is the key
    // that must be named.
    std::string stale = kHeader + entry("b.two", "{1} of {2}", "") + entry("a.one", "Stop", "") +
                        entry("c.multi.dot", "Line\\nnext", "");
    GenRun r = generate(t, "", true, english(), stale);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("key \"a.one\": English text differs"), std::string::npos) << r.out;
  }
  {
    TempDir t;  // keys must have the form area.name
    std::string tmpl = pot() + entry("Upper.Case", "x", "");
    GenRun r = generate(t, "", true, english(), tmpl);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("\"Upper.Case\" is not a key"), std::string::npos) << r.out;
  }
}

// Writes a new template from en.po into the temp folder and compares it byte for byte with the
// checked-in one, so the source tree stays untouched and even a change of order or spacing fails.
TEST(GenTables, CheckedInTemplateMatchesTheEnglishFile) {
  TempDir t;
  std::string src = PALLMOOR_SOURCE_DIR;
  std::string out;
  ASSERT_EQ(run_capture("python3 '" + kGen + "' --write-pot '" + src + "/po/en.po' '" +
                            t.at("pallmoor.pot") + "' 2>&1",
                        &out),
            0)
      << out;
  EXPECT_EQ(read_file(t.at("pallmoor.pot")), read_file(src + "/po/pallmoor.pot"))
      << "refresh po/pallmoor.pot with tools/i18n/gen_tables.py --write-pot po/en.po po/pallmoor.pot";
}

}  // namespace
