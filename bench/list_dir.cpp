// Lists a folder tree with fsops::list_dir and prints entries per second, to
// compare with `find DIR | wc -l`. Usage: bench_list_dir DIR [PASSES]
// Links are not followed; the first pass warms the cache, the best pass is
// reported.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fsops.h"

namespace {

struct Count {
  unsigned long long entries = 0;
  unsigned long long dirs = 0;
  unsigned long long errors = 0;
};

Count walk(const std::string& root) {
  Count c;
  std::vector<std::string> todo{root};
  std::vector<fsops::Entry> list;
  while (!todo.empty()) {
    std::string dir = std::move(todo.back());
    todo.pop_back();
    if (!fsops::list_dir(dir, &list, nullptr)) {
      ++c.errors;
      continue;
    }
    ++c.dirs;
    c.entries += list.size();
    for (const fsops::Entry& e : list)
      if (e.is_dir) todo.push_back(fsops::join(dir, e.name));
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Aufruf: %s ORDNER [DURCHGAENGE]\n", argv[0]);
    return 2;
  }
  int passes = argc > 2 ? std::atoi(argv[2]) : 3;
  if (passes < 1) passes = 1;
  double best = 0;
  Count c;
  for (int p = 0; p < passes; ++p) {
    auto t0 = std::chrono::steady_clock::now();
    c = walk(argv[1]);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("Durchgang %d: %llu Eintraege, %llu Ordner, %llu unlesbar, %.3f s\n", p + 1, c.entries, c.dirs,
                c.errors, s);
    if (p == 0 || s < best) best = s;
  }
  // find also prints the root itself.
  std::printf("%llu Eintraege (find: %llu Zeilen) in %.3f s: %.0f Eintraege/s\n", c.entries, c.entries + 1, best,
              best > 0 ? static_cast<double>(c.entries) / best : 0.0);
  return 0;
}
