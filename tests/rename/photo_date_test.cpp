// Photo dates from JPEG and TIFF files that each test builds byte by byte.
#include "rename/photo_date.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

constexpr int64_t k2019 = 1561898096;  // 2019-06-30 12:34:56 UTC
constexpr int64_t k2020 = 1577872800;  // 2020-01-01 10:00:00 UTC

// Exif date texts carry no time zone, so the expected seconds hold only with the zone pinned to
// UTC.
void utc() {
  setenv("TZ", "UTC", 1);
  tzset();
}

// One directory entry of 12 bytes. A date is declared as 20 bytes, the usual 19 characters plus a
// NUL, which do not fit the 4-byte value field, so the entry stores an offset to the text instead.
struct Entry {
  uint16_t tag;
  std::string date;    // a date text to store, or
  uint32_t value = 0;  // the raw value when date is empty
};

// A TIFF block in either byte order: header, IFD0, an optional Exif
// directory (linked from IFD0 by tag 0x8769) and the date texts behind them.
class TiffBuilder {
 public:
  explicit TiffBuilder(bool big_endian) : be_(big_endian) {}

  // All offsets are worked out before anything is written. With two entries in each list, IFD0 has
  // three including the link: it starts at 8 and takes 42 bytes, the Exif directory starts at 50
  // and takes 30, and the texts start at 80.
  std::string build(const std::vector<Entry>& ifd0, const std::vector<Entry>* exif) {
    const uint32_t ifd0_at = 8;
    const uint32_t exif_at = ifd0_at + dir_size(ifd0.size() + (exif ? 1 : 0));
    uint32_t data_at = exif_at + (exif ? dir_size(exif->size()) : 0);
    std::string out;
    out += be_ ? "MM" : "II";
    put16(out, 42);
    put32(out, ifd0_at);
    // Both directories append to this one string, so the offsets of the second continue behind the
    // texts of the first.
    std::string data;
    std::vector<Entry> first = ifd0;
    // The link goes last, after the caller's entries, which fixes its position for tests that
    // patch it by offset.
    if (exif) first.push_back({0x8769, "", exif_at});
    write_dir(out, first, data_at, data);
    if (exif) write_dir(out, *exif, data_at, data);
    return out + data;
  }

  void put16(std::string& s, uint16_t v) const {
    if (be_) s += {char(v >> 8), char(v & 0xFF)};
    else s += {char(v & 0xFF), char(v >> 8)};
  }
  void put32(std::string& s, uint32_t v) const {
    for (int i = 0; i < 4; ++i) {
      // For the value 8, big-endian shifts by 24, 16, 8, 0 and gives 00 00 00 08; little-endian
      // shifts the other way and gives 08 00 00 00.
      const int shift = be_ ? 24 - 8 * i : 8 * i;
      s += char((v >> shift) & 0xFF);
    }
  }

 private:
  // Two bytes for the count, 12 per entry and four for the next directory's offset, so three
  // entries take 42 bytes.
  static uint32_t dir_size(size_t n) { return uint32_t(2 + 12 * n + 4); }

  void write_dir(std::string& out, const std::vector<Entry>& es, uint32_t& data_at,
                 std::string& data) const {
    put16(out, uint16_t(es.size()));
    for (const Entry& e : es) {
      put16(out, e.tag);
      // Raw values and the Exif link get this type too, so the tests expect the link to be
      // followed whatever type it declares.
      put16(out, 2);  // ASCII
      put32(out, e.date.empty() ? 1 : 20);
      if (e.date.empty()) {
        put32(out, e.value);
      } else {
        // Offsets count from the start of the TIFF block, not of the file, so the same block works
        // bare and inside a JPEG segment.
        put32(out, data_at + uint32_t(data.size()));
        data += e.date;
        data += '\0';
      }
    }
    put32(out, 0);  // no next directory
  }

  bool be_;
};

std::string segment(unsigned char marker, const std::string& body) {
  // The length field counts its own two bytes but not the marker, and is big-endian whatever the
  // TIFF order. It has 16 bits, so a body may hold at most 65533 bytes.
  const size_t len = body.size() + 2;
  std::string s = {char(0xFF), char(marker), char(len >> 8), char(len & 0xFF)};
  return s + body;
}

std::string exif_app1(const std::string& tiff) {
  // The explicit length keeps both NULs; without it the string would end after "Exif".
  return segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

// SOI, the given segments, then start of scan with a little image data.
std::string jpeg(const std::string& segments) {
  return std::string("\xFF\xD8", 2) + segments + segment(0xDA, std::string(8, '\x11')) +
         std::string(64, '\x22') + "\xFF\xD9";
}

// The two dates differ, so the result tells which one was used: 2019 is the original in the Exif
// directory, 2020 the DateTime in IFD0. The whole block is 120 bytes, the last 40 of them the two
// texts.
std::string standard_tiff(bool be) {
  std::vector<Entry> exif = {{0x9000, "", 0x30323330}, {0x9003, "2019:06:30 12:34:56"}};
  return TiffBuilder(be).build({{0x010F, "", 7}, {0x0132, "2020:01:01 10:00:00"}}, &exif);
}

// Goes round the cache, so a test can reuse one file name for many contents.
int64_t date_of(const TempDir& dir, const std::string& name, const std::string& bytes) {
  const std::string p = dir.at(name);
  write_file(p, bytes);
  return renamer::photo_date_uncached(p);
}

TEST(PhotoDate, ExifDatesInBothByteOrdersAndTheirFallbacks) {
  utc();
  TempDir dir;
  std::vector<Entry> zero_original = {{0x9003, "0000:00:00 00:00:00"}};
  std::vector<Entry> only_original = {{0x9003, "2019:06:30 12:34:56"}};
  std::vector<Entry> no_original = {{0x9000, "", 1}};
  // The second original is readable, yet the expected date is the 2020 DateTime: a first original
  // without a usable date ends the search among originals.
  std::vector<Entry> two_originals = {{0x9003, "0000:00:00 00:00:00"},
                                      {0x9003, "2019:06:30 12:34:56"}};
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "big-endian" : "little-endian");
    TiffBuilder b(be);
    // 0 means no date, while a date before 1970 is a negative number and still valid. Day 0 of
    // March 2021 rolls back to 28 February, which is 1614470400.
    struct Case {
      const char* what;
      std::string tiff;
      int64_t want;
    } cases[] = {
        {"original wins over DateTime", standard_tiff(be), k2019},
        {"unknown original falls back", b.build({{0x0132, "2020:01:01 10:00:00"}}, &zero_original),
         k2020},
        {"no Exif directory", b.build({{0x0132, "2020:01:01 10:00:00"}}, nullptr), k2020},
        {"Exif directory without original",
         b.build({{0x0132, "2020:01:01 10:00:00"}}, &no_original), k2020},
        {"first original decides",
         b.build({{0x0132, "2020:01:01 10:00:00"}}, &two_originals), k2020},
        {"only the original", b.build({{0x0100, "", 640}}, &only_original), k2019},
        {"no dates at all", b.build({{0x0100, "", 640}}, nullptr), 0},
        {"last DateTime counts",
         b.build({{0x0132, "2019:06:30 12:34:56"}, {0x0132, "2020:01:01 10:00:00"}}, nullptr),
         k2020},
        {"before 1970", b.build({{0x0132, "1965:03:01 10:00:00"}}, nullptr), -152632800},
        {"month 13 is no date", b.build({{0x0132, "2020:13:01 10:00:00"}}, nullptr), 0},
        {"day 0 is the month's eve", b.build({{0x0132, "2021:03:00 00:00:00"}}, nullptr),
         1614470400},
        {"text that is no date", b.build({{0x0132, "gestern abend, ca."}}, nullptr), 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(date_of(dir, "a.jpg", jpeg(exif_app1(c.tiff))), c.want);
      // The same block again as a bare TIFF. The padding goes behind it, so no offset changes.
      EXPECT_EQ(date_of(dir, "a.tif", c.tiff + std::string(16, '\0')), c.want);
    }
  }
}

TEST(PhotoDate, JpegSegmentWalk) {
  utc();
  TempDir dir;
  const std::string tiff = standard_tiff(false);
  // This segment has the same marker as Exif, 0xE1, so the walk must tell them apart by the text
  // at the start of the body and go on past this one.
  const std::string xmp = segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
  const std::string app0 = segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  const std::string big(70000, 'p');
  std::string far;  // comment segments pushing the Exif block past 256 KiB
  // Each comment takes 60004 bytes in the file, so five make 300020, beyond 262144; four would
  // make only 240016.
  for (int i = 0; i < 5; ++i) far += segment(0xFE, std::string(60000, 'c'));

  // The walk goes from segment to segment by length and ends at start of scan, at a byte that is
  // no marker, or at a length below 2, which could not even cover the length field. The first Exif
  // segment settles the result, even when it holds no date and a later one does.
  struct Case {
    const char* what;
    std::string bytes;
    int64_t want;
  } cases[] = {
      {"XMP first, Exif later", jpeg(app0 + xmp + exif_app1(tiff)), k2019},
      {"Exif after large segments", jpeg(segment(0xFE, big.substr(0, 65000)) + exif_app1(tiff)),
       k2019},
      {"Exif beyond the bytes read", jpeg(far + exif_app1(tiff)), 0},
      {"Exif after start of scan",
       std::string("\xFF\xD8", 2) + segment(0xDA, "xx") + exif_app1(tiff) + std::string(16, 0), 0},
      {"no Exif at all", jpeg(app0 + xmp), 0},
      {"first Exif segment decides",
       jpeg(exif_app1(TiffBuilder(false).build({{0x0100, "", 1}}, nullptr)) + exif_app1(tiff)), 0},
      {"garbage where a marker belongs",
       std::string("\xFF\xD8", 2) + "nonsense, no segments here", 0},
      {"segment length 1 stops",
       std::string("\xFF\xD8\xFF\xE0\x00\x01", 6) + exif_app1(tiff) + std::string(16, 0), 0},
      {"neither JPEG nor TIFF", "GIF89a and something longer", 0},
      {"I followed by another byte", "IM" + tiff.substr(2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(date_of(dir, "x.jpg", c.bytes), c.want);
  }
}

// Damaged and hostile structures: every one must end in "no date" without
// reading outside the data (the sanitizer build checks the reads).
TEST(PhotoDate, TruncatedAndHostileStructuresGiveNoDate) {
  utc();
  TempDir dir;
  const std::string tiff = standard_tiff(true);
  const TiffBuilder be(true);
  // Takes the string by value, so the shared block stays intact for the next case. The patch must
  // lie within the string, since nothing here extends it.
  auto overwrite = [](std::string s, size_t at, const std::string& w) {
    for (size_t i = 0; i < w.size(); ++i) s[at + i] = w[i];
    return s;
  };
  auto with32 = [&](const std::string& s, size_t at, uint32_t v) {
    std::string w;
    be.put32(w, v);
    return overwrite(s, at, w);
  };
  auto with16 = [&](const std::string& s, size_t at, uint16_t v) {
    std::string w;
    be.put16(w, v);
    return overwrite(s, at, w);
  };
  // IFD0 at 8 holds 3 entries (0x010F, 0x0132, 0x8769); entry k at 10 + 12k.
  const size_t date_value = 10 + 12 * 1 + 8;
  // The value field follows tag, type and count, 8 bytes into an entry, so date_value is 30 and
  // exif_value is 42.
  const size_t exif_value = 10 + 12 * 2 + 8;
  const std::string app1 = exif_app1(tiff);

  // Damage to one part must not cost a date found elsewhere: with the DateTime offset broken the
  // original still gives 2019, and with the Exif link broken DateTime gives 2020. A link back to
  // IFD0 finds no original there and must not loop. The 40 bytes kept of app1 hold 10 of headers
  // and 30 of the 120 TIFF bytes.
  struct Case {
    const char* what;
    std::string bytes;
    int64_t want;
  } cases[] = {
      {"IFD0 offset far outside", jpeg(exif_app1(with32(tiff, 4, 0xFFFFFFF0u))), 0},
      {"IFD0 offset at the last byte", jpeg(exif_app1(with32(tiff, 4, uint32_t(tiff.size() - 1)))),
       0},
      {"entry count zero", jpeg(exif_app1(with16(tiff, 8, 0))), 0},
      {"date offset outside", jpeg(exif_app1(with32(tiff, date_value, 0xFFFFFFFFu))), k2019},
      {"Exif offset outside keeps DateTime",
       jpeg(exif_app1(with32(tiff, exif_value, 0x7FFFFFFFu))), k2020},
      {"Exif offset pointing back at IFD0", jpeg(exif_app1(with32(tiff, exif_value, 8))), k2020},
      {"segment length beyond the file", std::string("\xFF\xD8", 2) + app1.substr(0, 40), 0},
      {"Exif segment cut inside the header",
       std::string("\xFF\xD8", 2) + app1.substr(0, 12) + std::string(2, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(date_of(dir, "h.jpg", c.bytes), c.want);
  }

  // Counts claiming more entries than the bytes hold: walked as far as whole
  // entries fit, so the DateTime entry is still found, the Exif one is not.
  std::string cut = with16(tiff, 8, 0xFFFF).substr(0, 10 + 12 * 2);
  // The two whole entries end at 34. The zeros make room for a date text at 40, and the third
  // entry now reads as tag 0 instead of the Exif link.
  std::string cut_with_date = cut + std::string(64, '\0');
  const std::string date = "2020:01:01 10:00:00";
  cut_with_date = overwrite(cut_with_date, 40, date);
  cut_with_date = with32(cut_with_date, date_value, 40);
  EXPECT_EQ(date_of(dir, "c.tif", cut_with_date), k2020);
  // The same IFD cut so that only the first entry fits.
  EXPECT_EQ(date_of(dir, "d.tif", with16(tiff, 8, 0xFFFF).substr(0, 10 + 12 + 6)), 0);
  // A date text whose 19 bytes run past the end of the data.
  std::string tail = TiffBuilder(false).build({{0x0132, "2020:01:01 10:00:00"}}, nullptr);
  // The text starts at 26 and needs 19 bytes, up to 45, but the cut leaves only 43.
  EXPECT_EQ(date_of(dir, "e.tif", tail.substr(0, tail.size() - 3)), 0);
}

TEST(PhotoDate, FilesThatAreNoPhotos) {
  TempDir dir;
  // A complete 8-byte header whose directory offset is 8, with just three bytes behind it.
  EXPECT_EQ(date_of(dir, "eleven", std::string("MM\0*\0\0\0\x08\0\0\0", 11)), 0);
  EXPECT_EQ(renamer::photo_date_uncached(dir.at("missing.jpg")), 0);
  EXPECT_EQ(renamer::photo_date_uncached(dir.path()), 0);
  write_file(dir.at("real.jpg"), jpeg(exif_app1(standard_tiff(false))));
  ASSERT_EQ(symlink("real.jpg", dir.at("link.jpg").c_str()), 0);
  // Shows that the target itself has a date, so the 0 for the link below comes from its being a
  // link.
  EXPECT_NE(renamer::photo_date_uncached(dir.at("real.jpg")), 0);
  EXPECT_EQ(renamer::photo_date_uncached(dir.at("link.jpg")), 0);
}

// The counts below need a cache that starts empty. The tests above use only the uncached call, but
// the thread test leaves 16001 entries behind, so in one process it has to run after this one.
TEST(PhotoDate, CacheReadsOncePerPathAndClearsWhenFull) {
  utc();
  TempDir dir;
  const std::string a = dir.at("a.jpg");
  write_file(a, jpeg(exif_app1(standard_tiff(false))));
  ASSERT_EQ(renamer::photo_date(a), k2019);
  // The cache goes by path alone, so a changed file keeps its old date until a clear.
  write_file(a, "no longer a photo");
  EXPECT_EQ(renamer::photo_date(a), k2019) << "second lookup must come from the cache";

  // A missing file's 0 is cached too.
  const std::string late = dir.at("late.jpg");
  EXPECT_EQ(renamer::photo_date(late), 0);
  write_file(late, jpeg(exif_app1(standard_tiff(false))));
  EXPECT_EQ(renamer::photo_date(late), 0);

  // Two entries so far; fill up to exactly 200001 without a clear.
  const std::string none = dir.at("none/");
  // The folder does not exist, so each lookup stores a 0 without a file being made: 2 + 199999 =
  // 200001 entries.
  for (int i = 0; i < 199999; ++i) renamer::photo_date(none + std::to_string(i));
  EXPECT_EQ(renamer::photo_date(a), k2019) << "200001 entries are still kept";
  // The next new path clears the cache before it is stored.
  renamer::photo_date(none + "one more");
  EXPECT_EQ(renamer::photo_date(a), 0) << "after the clear the changed file is read anew";
  // The cached 0 went with the clear, so the photo written since is found.
  EXPECT_EQ(renamer::photo_date(late), k2019);
}

TEST(PhotoDate, CacheServesSeveralThreads) {
  // The zone is set before the threads start, because setenv must not run while other threads may
  // read the environment.
  utc();
  TempDir dir;
  write_file(dir.at("p.jpg"), jpeg(exif_app1(standard_tiff(true))));
  std::vector<std::thread> threads;
  // One slot per thread, read only after the joins, so the counters need no lock.
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // One shared path and many new ones, so lookups and stores interleave.
        if (renamer::photo_date(dir.at("p.jpg")) != k2019) ++wrong[t];
        // Thread t uses the numbers from t * 2000 to t * 2000 + 1999, so no two threads ask for
        // the same new path.
        if (renamer::photo_date(dir.at("n" + std::to_string(t * 2000 + i))) != 0) ++wrong[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

}  // namespace
