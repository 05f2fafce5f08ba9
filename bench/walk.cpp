// Walks one folder tree in list mode, as "--list DIR --name GLOB" does, and
// prints the counts and the speed, for comparison with
//   find DIR -name GLOB | wc -l
// Usage: bench_walk DIR [GLOB] [--hidden] [--case] [--repeat N]
//   --hidden  also enter hidden entries (find always does)
//   --case    match the glob with case (find -name does; the command line does not)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/scan.h"
#include "search/walk.h"

int main(int argc, char** argv) {
  std::string dir;
  std::string glob;
  bool hidden = false;
  bool icase = true;
  int repeat = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hidden") == 0) {
      hidden = true;
    } else if (std::strcmp(argv[i], "--case") == 0) {
      icase = false;
    } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (dir.empty()) {
      dir = argv[i];
    } else if (glob.empty()) {
      glob = argv[i];
    } else {
      std::fprintf(stderr, "usage: %s DIR [GLOB] [--hidden] [--case] [--repeat N]\n", argv[0]);
      return 2;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: %s DIR [GLOB] [--hidden] [--case] [--repeat N]\n", argv[0]);
    return 2;
  }

  scan::Options o;
  o.roots = scan::normalize_roots({dir});
  o.mode = 1;
  o.hidden = hidden ? 1 : 0;
  if (!glob.empty()) {
    criteria::Cond c;
    c.field = criteria::Field::name;
    c.op = criteria::Op::matches;
    c.text = glob;
    c.icase = icase ? 1 : 0;
    o.conds.push_back(c);
  }

  double best = 0;
  for (int run = 0; run < repeat; ++run) {
    scan::Shared shared;
    scan::Result result;
    std::vector<scan::Found> hits;
    scan::Walker w;
    const auto t0 = std::chrono::steady_clock::now();
    scan::setup_walker(w, o, nullptr, shared, result, hits);
    shared.set_phase(scan::Phase::walk);
    scan::walk_roots(w);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (run == 0 || s < best) best = s;
    const unsigned long long entries = shared.entries.load();
    std::printf("folders %llu  entries %llu  hits %zu  unreadable %llu  %.3f s  %.0f entries/s\n",
                static_cast<unsigned long long>(result.dirs), entries, hits.size(),
                static_cast<unsigned long long>(result.unreadable), s, s > 0 ? entries / s : 0.0);
  }
  if (repeat > 1) std::printf("best %.3f s\n", best);
  return 0;
}
