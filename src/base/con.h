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

// name with every byte below 0x20 and 0x7f replaced by '?', so a file name
// shown on a terminal cannot move the cursor, set the title or forge lines.
// Every other byte, invalid UTF-8 included, stays as it is.
std::string terminal_safe(const std::string& name);

}  // namespace con
