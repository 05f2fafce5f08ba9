#include "base/con.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdint>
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

namespace {

// Length of the well-formed UTF-8 sequence starting at s[i] (2 to 4 bytes)
// with its code point in *cp; 0 when the bytes there are none: a stray
// continuation byte, a lead byte cut short, an overlong form, a surrogate or
// a value above U+10FFFF.
size_t utf8_sequence(const std::string& s, size_t i, uint32_t* cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  uint32_t min = 0;
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    len = 2;
    min = 0x80;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    len = 3;
    min = 0x800;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    len = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - i < len) return 0;
  *cp = b0 & (0x7fu >> len);
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xc0) != 0x80) return 0;
    *cp = (*cp << 6) | (b & 0x3fu);
  }
  if (*cp < min || *cp > 0x10ffff || (*cp >= 0xd800 && *cp <= 0xdfff)) return 0;
  return len;
}

}  // namespace

std::string terminal_safe(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x80) {
      out += b < 0x20 || b == 0x7f ? '?' : name[i];
      ++i;
      continue;
    }
    uint32_t cp = 0;
    const size_t len = utf8_sequence(name, i, &cp);
    if (len == 0) {
      // A terminal would read a broken sequence in its own way, possibly
      // together with the bytes after it; each byte shows as one mark.
      out += '?';
      ++i;
    } else if (cp <= 0x9f) {
      out += '?';  // C1 controls: some terminals act on them as on ESC sequences
      i += len;
    } else {
      out.append(name, i, len);
      i += len;
    }
  }
  return out;
}

}  // namespace con
