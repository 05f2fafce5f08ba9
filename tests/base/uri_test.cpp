/*
 * Checks by table how an absolute path becomes a percent-encoded file address and which address
 * strings pass as openable.
 */
#include <gtest/gtest.h>

#include "base/uri.h"

namespace {

// Slashes stay, while '#', '?' and '%' are escaped because they would end the path or start an
// escape. A path that is not absolute gives an empty string.
TEST(Uri, FileAddressesAreEncodedSoEveryNameOpensItsOwnFolder) {
  struct Case {
    const char* path;
    const char* address;
  } cases[] = {
      {"/home/u/Bilder", "file:///home/u/Bilder"},
      {"/tmp/a b/#c?d%e", "file:///tmp/a%20b/%23c%3Fd%25e"},
      {"/tmp/\xc3\xa4rger", "file:///tmp/%C3%A4rger"},
      {"relative/path", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(uri::from_path(c.path), c.address) << c.path;
}

TEST(Uri, OnlyWebMailAndFileAddressesAreOpenable) {
  struct Case {
    const char* address;
    bool ok;
  } cases[] = {
      {"https://example.org/x", true}, {"http://example.org", true}, {"HTTPS://example.org", true},
      {"mailto:a@b.example?subject=x", true}, {"file:///tmp/x", true},
      {"-n", false}, {"--help", false}, {"https://", false}, {"javascript:alert(1)", false},
      {"ftp://example.org", false}, {"/etc/passwd", false}, {"", false}, {" https://x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(uri::openable(c.address), c.ok) << c.address;
}

}  // namespace
