// Reads only the TIFF header, the first image file directory (IFD0) and the
// Exif directory it points to. Every offset comes from the file, so each one
// is checked against the bytes actually read, in 64-bit arithmetic; no
// pointer is followed twice, so a hostile file cannot make the walk loop.
#include "rename/photo_date.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/fsops.h"

namespace renamer {

namespace {

constexpr size_t kReadMax = 0x40000;
constexpr size_t kCacheMax = 200000;

constexpr uint16_t kTagDateTime = 0x0132;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagDateTimeOriginal = 0x9003;

std::mutex g_cache_mutex;
std::unordered_map<std::string, int64_t> g_cache;  // guarded by g_cache_mutex

struct Tiff {
  const unsigned char* data;
  uint64_t len;
  bool big_endian;

  uint16_t u16(uint64_t at) const {
    const unsigned char* p = data + at;
    return big_endian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
  }
  uint32_t u32(uint64_t at) const {
    const unsigned char* p = data + at;
    return big_endian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                      : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  // A directory needs its count and at least one whole entry inside the data.
  bool usable_dir(uint64_t o, uint16_t* count) const {
    if (o + 2 > len) return false;
    *count = u16(o);
    return *count != 0 && o + 14 <= len;
  }
  bool entry_fits(uint64_t o, uint64_t k) const { return o + 2 + 12 * (k + 1) <= len; }
  uint64_t entry(uint64_t o, uint64_t k) const { return o + 2 + 12 * k; }
};

// The 19-character EXIF date text "YYYY:MM:DD hh:mm:ss" at off as a local time.
int64_t exif_time(const unsigned char* data, uint64_t len, uint64_t off) {
  if (off + 19 > len) return 0;
  char text[20];
  std::memcpy(text, data + off, 19);
  text[19] = '\0';
  int y, mo, d, h, mi, s;
  if (std::sscanf(text, "%4d:%2d:%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) < 6) return 0;
  if (y < 1900 || mo < 1 || mo > 12) return 0;  // "0000:00:00 00:00:00" means unknown
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

int64_t tiff_date(const unsigned char* data, uint64_t len) {
  if (len < 8 || (data[0] != 'I' && data[0] != 'M') || data[1] != data[0]) return 0;
  const Tiff t{data, len, data[0] == 'M'};

  const uint64_t o = t.u32(4);
  uint16_t c = 0;
  if (!t.usable_dir(o, &c)) return 0;
  uint64_t exif = 0;
  int64_t d = 0;
  for (uint64_t k = 0; k < c && t.entry_fits(o, k); ++k) {
    const uint64_t e = t.entry(o, k);
    const uint16_t tag = t.u16(e);
    if (tag == kTagExifIfd) exif = t.u32(e + 8);
    if (tag == kTagDateTime) d = exif_time(data, len, t.u32(e + 8));
  }

  uint16_t xc = 0;
  if (exif != 0 && t.usable_dir(exif, &xc)) {
    for (uint64_t k = 0; k < xc && t.entry_fits(exif, k); ++k) {
      const uint64_t e = t.entry(exif, k);
      if (t.u16(e) != kTagDateTimeOriginal) continue;
      const int64_t v = exif_time(data, len, t.u32(e + 8));
      if (v != 0) return v;
      break;
    }
  }
  return d;
}

// JPEG: segments FF xx with a big-endian length that counts itself, up to the
// start of the image data; the first APP1 "Exif\0\0" segment decides.
int64_t jpeg_date(const unsigned char* b, uint64_t n) {
  uint64_t e = 2;
  for (;;) {
    if (b[e] != 0xFF) return 0;
    const unsigned m = b[e + 1];
    const uint64_t len = uint64_t(b[e + 2]) << 8 | b[e + 3];
    if (m == 0xDA || len <= 1) return 0;
    if (m == 0xE1 && e + 10 <= n && std::memcmp(b + e + 4, "Exif\0\0", 6) == 0) {
      const uint64_t s = std::min<uint64_t>(e + 2 + len, n);
      if (e + 10 < s) return tiff_date(b + e + 10, s - (e + 10));
    }
    e += 2 + len;
    if (e + 4 > n) return 0;
  }
}

}  // namespace

int64_t photo_date_uncached(const std::string& path) {
  std::FILE* f = fsops::open_read(path);
  if (!f) return 0;
  std::vector<unsigned char> buf(kReadMax, 0);
  size_t n = 0;
  while (n < buf.size()) {
    const size_t got = std::fread(buf.data() + n, 1, buf.size() - n, f);
    if (got == 0) break;
    n += got;
  }
  std::fclose(f);

  if (n < 12) return 0;
  const unsigned char* b = buf.data();
  if (b[0] == 'I' || b[0] == 'M') return b[1] == b[0] ? tiff_date(b, n) : 0;
  if (b[0] == 0xFF && b[1] == 0xD8) return jpeg_date(b, n);
  return 0;
}

int64_t photo_date(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(g_cache_mutex);
    auto it = g_cache.find(path);
    if (it != g_cache.end()) return it->second;
  }
  // The file is read without the lock; a racing reader stores the same value.
  const int64_t v = photo_date_uncached(path);
  std::lock_guard<std::mutex> lock(g_cache_mutex);
  if (g_cache.size() > kCacheMax) g_cache.clear();
  g_cache[path] = v;
  return v;
}

}  // namespace renamer
