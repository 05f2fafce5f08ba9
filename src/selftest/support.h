// What the self-test sections share: the report line, small file helpers and
// the state handed from one section to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "search/scan.h"

namespace selftest_support {

// Prints "  ok    text" or "  FEHLER text" and counts a failure.
void check(bool ok, const std::string& text);
// Number of failed checks so far.
int failures();
// Prints a section title on its own line.
void section(const char* title);

// Writes content to path, creating the parent folders; mtime 0 leaves the
// file's time as written. Throws std::filesystem::filesystem_error when the
// parent cannot be created.
void put(const std::string& path, const std::string& content, int64_t mtime);
// The whole file, "" when it cannot be opened.
std::string slurp(const std::string& path);
// True when the path exists (links followed).
bool file_exists(const std::string& path);

struct Context {
  std::string d;                          // the throw-away folder
  std::string b;                          // d + "/baum", the duplicate tree
  int64_t now = 0;                        // taken when the tree was built
  int64_t t400 = 0, t300 = 0;             // file ages of the tree
  scan::Options options;                  // the duplicate search over b
  std::shared_ptr<scan::Result> result;   // its result, for the selection checks
};

}  // namespace selftest_support

namespace selftest_sections {

void patterns(selftest_support::Context& ctx);
void conditions(selftest_support::Context& ctx);
void duplicates(selftest_support::Context& ctx);
void jobs(selftest_support::Context& ctx);
void selection(selftest_support::Context& ctx);
void actions(selftest_support::Context& ctx);
void folders(selftest_support::Context& ctx);
void renaming(selftest_support::Context& ctx);
void settings(selftest_support::Context& ctx);
void languages(selftest_support::Context& ctx);

}  // namespace selftest_sections
