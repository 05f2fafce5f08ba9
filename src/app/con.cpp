/*
 * Writes text straight to file descriptor 1, past stdio's buffer; printf formats into a string of
 * measured length and leaves the writing to print.
 */
#include "app/con.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace con {

void print(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(1, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  // Measuring uses up a va_list, so it gets a copy and args stays fresh for the second pass.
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
