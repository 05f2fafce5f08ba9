#include "app/con.h"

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

}  // namespace con
