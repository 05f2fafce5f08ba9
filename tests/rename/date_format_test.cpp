// Date patterns, in UTC so the expected texts do not depend on the machine.
#include "rename/date_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(FormatDate, TokensAreReplacedLeftToRightAndTheRestCopied) {
  setenv("TZ", "UTC", 1);
  tzset();
  const int64_t t = 1736406303;  // 2025-01-09 07:05:03
  struct Case {
    int64_t t;
    const char* pattern;
    const char* want;
  } cases[] = {
      {t, "YYYYMMDD_hhmmss", "20250109_070503"},
      {t, "YYYY-MM-DD", "2025-01-09"},
      {t, "YYY", "25Y"},
      {t, "MMM", "01M"},
      {t, "yyyy Mm dd HH", "yyyy Mm dd HH"},
      {t, "", ""},
      {t, "Tag DD. März, hh Uhr", "Tag 09. März, 07 Uhr"},
      {t, "YYYYYY", "202525"},
      {-152632800, "YYYY-MM-DD hh:mm", "1965-03-01 10:00"},
      {0, "YYYY-MM-DD hh:mm:ss", "1970-01-01 00:00:00"},
      {-30641760000, "YYYY/YY", "999/99"},  // the year has no leading zeros
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renamer::format_date(c.t, c.pattern), c.want) << c.pattern << " at " << c.t;
  }
}

}  // namespace
