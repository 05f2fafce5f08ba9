// Console output for the command-line modes and the self-test. Writes go
// straight to fd 1 with write(2), so lines keep their order even when stderr
// is used in between.
#pragma once

#include <string>

namespace con {

// Writes all bytes of text to standard output; gives up silently as soon as
// one write returns 0 or less.
void print(const std::string& text);

// printf-style formatting, then written like print. A format that yields
// nothing, or an encoding error, writes nothing.
void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when standard output is a terminal, asked anew at every call.
bool stdout_is_terminal();

// name with each control character (bytes below 0x20, 0x7f, and U+0080 to
// U+009F as UTF-8) replaced by one '?' and each byte that is not part of
// well-formed UTF-8 by one '?', so a file name shown on a terminal cannot
// move the cursor, set the title or forge lines. All other text stays as is.
std::string terminal_safe(const std::string& name);

}  // namespace con
