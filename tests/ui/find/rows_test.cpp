// The sort keys: comparing two natural keys gives pattern::natural_less's
// order, and its ties (case, leading zeros) are equal keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/pattern.h"
#include "ui/screens/find/state.h"

namespace {

// natural_less answers for one direction, so it is asked both ways: -1 when a goes first, 1 when b
// does, 0 when neither does, which is a tie.
int natural_sign(const std::string& a, const std::string& b) {
  if (pattern::natural_less(a, b)) return -1;
  return pattern::natural_less(b, a) ? 1 : 0;
}

// compare() promises a sign, not a size, so its result is cut down to -1, 0 or 1 to match
// natural_sign.
int key_sign(const std::string& a, const std::string& b) {
  const int c = ui::core::findui::natural_key(a).compare(ui::core::findui::natural_key(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

TEST(NaturalKey, OrdersEveryPairAsNaturalLessDoes) {
  const std::vector<std::string> texts = {
      "", "a", "A", "a2", "a10", "a02", "a007", "a7", "a7b", "a 7", "a.7", "a0", "a00", "a",
      "b", "B1", "b01", "9", "10", "010", "x/y", "x y", "_a", "~a", "a1b2", "a1b10", "a01b2",
      "Z", "\xc3\xa9t\xc3\xa9", "\xc3\x89t\xc3\xa9", "photo 2020-01-05", "photo 2020-1-5", "123456789012345678901",
      "123456789012345678900", "1" + std::string(300, '0'), "0x1F", "0X1f", "a/", "a0b"};
  // Pairs come up in both orders and each text also meets itself, so a lopsided comparison shows
  // too.
  for (const std::string& a : texts)
    for (const std::string& b : texts) EXPECT_EQ(key_sign(a, b), natural_sign(a, b)) << "'" << a << "' '" << b << "'";
}

}  // namespace
