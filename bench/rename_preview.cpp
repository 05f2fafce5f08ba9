// Previews 100,000 generated names through each ready-made template, all
// four together, and one regular-expression rule, and prints names per
// second. The items live in 100 real (empty) folders, so the existence test
// of every rename costs a real lstat.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rename/preview.h"
#include "rename/rules.h"

namespace {

constexpr int kNames = 100000;
constexpr int kFolders = 100;

std::vector<renamer::Item> make_items(const std::string& root) {
  std::vector<renamer::Item> items;
  items.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    // Five shapes, one per template and one for the regex rule; unique per
    // folder, so the figures are not about conflicts.
    char name[128];
    const int y = 2000 + i % 25, m = 1 + i % 12, d = 1 + i % 28;
    switch (i % 5) {
      case 0: std::snprintf(name, sizeof name, "%04d-%02d-%02dabendspazieren %d.jpg", y, m, d, i); break;
      case 1: std::snprintf(name, sizeof name, "%02d.%02d.%04d Urlaub %d.jpg", d, m, y, i); break;
      case 2: std::snprintf(name, sizeof name, "Foto %d (%d).jpg", i, 1 + i % 7); break;
      case 3: std::snprintf(name, sizeof name, "mein foto vom see %d.jpg", i); break;
      default: std::snprintf(name, sizeof name, "IMG_%04d%02d%02d_%d.JPG", y, m, d, i); break;
    }
    renamer::Item it;
    it.dir = root + "/d" + std::to_string(i % kFolders);
    it.name = name;
    it.path = it.dir + "/" + it.name;
    it.mtime = 1700000000 + i;
    items.push_back(std::move(it));
  }
  return items;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void run(const char* what, std::vector<renamer::Item> items, const std::vector<renamer::Rule>& rules) {
  const auto t0 = std::chrono::steady_clock::now();
  const uint64_t changed = renamer::preview(items, rules);
  const double s = seconds_since(t0);
  std::printf("%-34s %7d names  %8.3f s  %10.0f names/s  (%llu renamed)\n", what, kNames, s,
              kNames / s, static_cast<unsigned long long>(changed));
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/bench-rename-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = tmpl;
  for (int f = 0; f < kFolders; ++f) mkdir((root + "/d" + std::to_string(f)).c_str(), 0700);
  const std::vector<renamer::Item> items = make_items(root);

  for (int t = 0; t < 4; ++t) {
    const std::string what = std::string("template ") + std::to_string(t) + " (" +
                             renamer::template_key(t) + ")";
    run(what.c_str(), items, {renamer::template_rule(t)});
  }
  std::vector<renamer::Rule> four;
  for (int t = 0; t < 4; ++t) four.push_back(renamer::template_rule(t));
  run("all four templates", items, four);

  renamer::Rule re;
  re.type = renamer::replace;
  re.regex = 1;
  re.text = "^IMG_(\\d{4})(\\d{2})(\\d{2})_(\\d+)$";
  re.with = "$1-$2-$3 Bild $4";
  run("one regex rule", items, {re});

  // The same rule through apply() one name at a time, which compiles the
  // expression on every call (a tenth of the names: it is that slow).
  const int n = kNames / 10;
  const auto t0 = std::chrono::steady_clock::now();
  size_t sink = 0;
  for (int i = 0; i < n; ++i) sink += renamer::apply({re}, items[i], 0, 0).size();
  const double s = seconds_since(t0);
  std::printf("%-34s %7d names  %8.3f s  %10.0f names/s  (%zu bytes)\n",
              "one regex rule, apply() per name", n, s, n / s, sink);

  for (int f = 0; f < kFolders; ++f) rmdir((root + "/d" + std::to_string(f)).c_str());
  rmdir(root.c_str());
  return 0;
}
