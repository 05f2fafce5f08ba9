#include "base/con.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "base/sysio.h"

namespace con {

void print(const std::string& text) {
  // A failed write is given up silently: there is nowhere left to report it.
  sysio::write_all(1, text.data(), text.size());
}

void printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  int len = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (len <= 0) {
    va_end(args);
    return;
  }
  std::string out(static_cast<size_t>(len), '\0');
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  print(out);
}

bool stdout_is_terminal() { return ::isatty(1) == 1; }

std::string terminal_safe(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) c = '?';
  }
  return out;
}

}  // namespace con
