// What a file name looks like on a terminal: control characters and bytes
// that are not UTF-8 show as '?', everything printable stays.
#include "base/con.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalSafe, MasksControlsAndBrokenUtf8AndKeepsText) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "a b.txt", "a b.txt"},
      {"C0 and DEL", "a\x1b[2J\n\t\x7f" "b", "a?[2J???b"},
      {"letters in UTF-8", "\xc3\xa9t\xc3\xa9 \xd8\xb9 \xe5\x86\x99 \xf0\x9f\x98\x80", "\xc3\xa9t\xc3\xa9 \xd8\xb9 \xe5\x86\x99 \xf0\x9f\x98\x80"},
      {"first and last C1 (U+0080, U+009F)", "a\xc2\x80" "b\xc2\x9f" "c", "a?b?c"},
      {"CSI as C1 (U+009B)", "\xc2\x9b" "2J", "?2J"},
      {"first after C1 (U+00A0)", "\xc2\xa0", "\xc2\xa0"},
      {"bare C1 bytes", "a\x9b" "2J\x85", "a?2J?"},
      {"two invalid bytes", "\xff\xfe", "??"},
      {"lone lead byte at the end", "x\xc2", "x?"},
      {"lead byte before ASCII", "\xc2" "a", "?a"},
      {"three-byte form cut short", "\xe2\x82" "a", "??a"},
      {"overlong slash", "\xc0\xaf", "??"},
      {"overlong three-byte NUL", "\xe0\x80\x80", "???"},
      {"surrogate", "\xed\xa0\x80", "???"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "????"},
      {"highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
      {"empty", "", ""},
  };
  // The row's name identifies a failure whose raw bytes may be unreadable.
  for (const Case& c : cases) EXPECT_EQ(con::terminal_safe(c.in), c.out) << c.what;
}

}  // namespace
