// The tester's cheat sheet: each symbol and the key of what it means.
#pragma once

#include <cstddef>

namespace ui::core::regexui {

struct Symbol {
  const char* text;  // inserted as is
  const char* key;   // its explanation
};

inline constexpr Symbol kSyms[] = {
    {"^", "help.re.start"},    {"$", "help.re.end"},    {"\\d", "help.re.digit"}, {"\\s", "help.re.space"},
    {".", "help.re.any"},      {"\\.", "help.re.dot"},  {"*", "help.re.star"},    {"+", "help.re.plus"},
    {"{4}", "help.re.count"},  {"[abc]", "help.re.set"}, {"[^_]", "help.re.notset"}, {"()", "help.re.group"},
};
inline constexpr size_t kSymCount = sizeof(kSyms) / sizeof(kSyms[0]);

}  // namespace ui::core::regexui
