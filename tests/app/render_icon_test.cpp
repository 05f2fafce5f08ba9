// "--render-icon" as a user meets it: the program runs as a child, must stay
// silent, and the PNG it leaves is read back.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/root.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

// Each test puts a command line together, runs it through run_icon, which keeps the exit code and
// the two output streams apart, and then looks at the path the program was told to write. png_size
// reads the dimensions straight from the header bytes with be32, so the size checks need no image
// decoder; the transparency test decodes the picture with cairo instead. The tests expect 0 for a
// written icon, 2 for refused arguments and 1 for a path that cannot be written. Folders are never
// shared between tests, and the table makes a new one for each row.
struct IconRun {
  int code;
  std::string out;
  std::string err;
};

IconRun run_icon(const std::string& args) {
  TempDir errdir;
  const std::string errfile = errdir.at("stderr");
  IconRun r;
  // args goes into the command line as it is, so a caller must quote its paths. The redirection
  // keeps error text out of r.out.
  r.code = testing_support::run_capture(std::string(PALLMOOR_BIN) + " " + args + " 2>" + errfile, &r.out);
  r.err = testing_support::read_file(errfile);
  return r;
}

uint32_t be32(const std::string& s, size_t at) {
  // The step through unsigned char stops a byte of 0x80 or more from being sign-extended over the
  // higher bytes. 00 00 01 00 gives 256.
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Width and height from the PNG header; false when it is not a PNG.
bool png_size(const std::string& bytes, uint32_t* w, uint32_t* h) {
  // 24 bytes are the signature (8), chunk length (4), chunk type (4), width (4) and height (4).
  // The size test must come first, as compare() throws when its start lies past the end.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return false;
  *w = be32(bytes, 16);
  *h = be32(bytes, 20);
  return true;
}

}  // namespace

TEST(RenderIcon, SizesAndArgumentsTable) {
  struct Case {
    const char* args;  // FILE stands for the output path
    int code;
    uint32_t size;  // 0: no file must appear
  } cases[] = {
      {"--render-icon 256 FILE", 0, 256},
      {"--render-icon 8 FILE", 0, 8},
      {"--render-icon 4096 FILE", 0, 4096},
      {"--render-icon 256px FILE", 0, 256},
      {"--render-icon 48 FILE extra", 0, 48},
      {"--render-icon 16 --render-icon 32 FILE", 0, 16},  // size after the first, file after the last
      {"--render-icon 7 FILE", 2, 0},
      {"--render-icon 4097 FILE", 2, 0},
      {"--render-icon abc FILE", 2, 0},
      {"--render-icon -256 FILE", 2, 0},
      {"--render-icon '' FILE", 2, 0},
      {"--render-icon 256", 2, 0},
      {"--render-icon", 2, 0},
      {"--render-icon 64 FILE --render-icon", 2, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = dir.at("icon.png");
    std::string args = c.args;
    const size_t at = args.find("FILE");
    // Rows without FILE run with no path at all, and the check for a missing file still applies to
    // them.
    if (at != std::string::npos) args.replace(at, 4, "'" + file + "'");
    IconRun r = run_icon(args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, "") << c.args;
    struct stat st;
    if (c.size == 0) {
      EXPECT_NE(::stat(file.c_str(), &st), 0) << c.args;
      continue;
    }
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(png_size(testing_support::read_file(file), &w, &h)) << c.args;
    EXPECT_EQ(w, c.size) << c.args;
    EXPECT_EQ(h, c.size) << c.args;
  }
}

TEST(RenderIcon, TheFileHoldsTheLogoOnATransparentGround) {
  TempDir dir;
  const std::string file = dir.at("icon.png");
  ASSERT_EQ(run_icon("--render-icon 256 '" + file + "'").code, 0);
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(s);
  // cairo keeps a pixel as one native-endian 32-bit value with alpha in the top byte, so the shift
  // works on either byte order. Rows are stride bytes apart, which may be more than 4 * width.
  auto alpha = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, 4);
    return static_cast<int>(v >> 24);
  };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(255, 255), 0);
  EXPECT_EQ(alpha(128, 128), 255);
  // 20 pixels in from the left edge at mid-height: the logo must nearly fill the width.
  EXPECT_EQ(alpha(20, 128), 255);
  cairo_surface_destroy(s);
}

TEST(RenderIcon, UnwritableFileNameFailsSilently) {
  TempDir dir;
  testing_support::make_dirs(dir.at("folder"));
  for (const std::string& target : {dir.at("missing/icon.png"), dir.at("folder"), std::string("")}) {
    IconRun r = run_icon("--render-icon 64 '" + target + "'");
    EXPECT_EQ(r.code, 1) << target;
    EXPECT_EQ(r.out, "") << target;
    EXPECT_EQ(r.err, "") << target;
  }
}

TEST(RenderIcon, ReadOnlyFolderFailsForAnUnprivilegedUser) {
  // Root is needed to change user, and root itself would write into the folder despite mode 0555.
  SKIP_UNLESS_ROOT("to run the program as another user");
  TempDir dir;
  const std::string ro = dir.at("ro");
  testing_support::make_dirs(ro);
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(ro.c_str(), 0555);
  // Without this probe a program that nobody cannot reach would fail for a reason unrelated to the
  // folder.
  if (testing_support::run_as_nobody(std::string("test -x ") + PALLMOOR_BIN) != 0)
    GTEST_SKIP() << "the program is not runnable as nobody here";
  // run_as_nobody quotes the command itself, so the path goes in bare.
  int code = testing_support::run_as_nobody(std::string(PALLMOOR_BIN) + " --render-icon 64 " + ro +
                                            "/icon.png >/dev/null 2>&1");
  EXPECT_EQ(code, 1);
  struct stat st;
  EXPECT_NE(::stat((ro + "/icon.png").c_str(), &st), 0);
}
