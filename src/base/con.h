// Console output for the command-line modes. Writes go straight to fd 1 with
// write(2), so lines keep their order even when stderr is used in between.
#pragma once

#include <string>

namespace con {

// Writes all bytes of text to standard output; gives up silently as soon as
// one write returns 0 or less.
void print(const std::string& text);

// printf-style formatting, then written like print. A format that yields
// nothing, or an encoding error, writes nothing.
void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace con
