// Small date patterns such as "YYYY-MM-DD" for the date rule.
#pragma once

#include <cstdint>
#include <string>

namespace renamer {

// pattern with the tokens YYYY, YY, MM, DD, hh, mm, ss (case-sensitive, tried
// in that order at each byte) replaced by the local date and time of t
// (seconds since the epoch); every other byte is copied. Never fails.
std::string format_date(int64_t t, const std::string& pattern);

}  // namespace renamer
