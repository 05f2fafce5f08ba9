// Stand-in for "pallmoor --find" in the duplicate benchmark: runs the same
// blocking duplicate search and prints the groups in the command line's
// format ("── N × SIZE", then "   path" per member).
//
// usage: bench_dupes_run [--threads N] [--verify] --find ROOT [ROOT ...]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "search/job.h"
#include "search/scan.h"

int main(int argc, char** argv) {
  scan::Options o;
  bool roots = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--find") {
      roots = true;
    } else if (a == "--verify") {
      o.verify = 1;
    } else if (a == "--threads" && i + 1 < argc) {
      o.threads = std::atoi(argv[++i]);
    } else if (roots && a.rfind("--", 0) != 0) {
      o.roots.push_back(a);
    }
  }
  if (o.roots.empty()) {
    std::fprintf(stderr, "usage: %s [--threads N] [--verify] --find ROOT...\n", argv[0]);
    return 2;
  }
  // With BENCH_PHASES set, each phase change goes to standard error with the
  // time it was seen (to within the reporter's 250 ms).
  std::function<void(const scan::Progress&)> report;
  if (std::getenv("BENCH_PHASES")) {
    report = [last = -1](const scan::Progress& p) mutable {
      if (p.phase == last) return;
      last = p.phase;
      std::fprintf(stderr, "%6.2f s  phase %d\n", p.elapsed_s, p.phase);
    };
  }
  std::string failure;
  scan::Result r = scan::run_blocking(o, nullptr, report, &failure);
  uint64_t wasted = 0;
  for (const auto& g : r.groups) {
    std::printf("\u2500\u2500 %zu \u00d7 %llu B\n", g.members.size(), static_cast<unsigned long long>(g.size));
    for (uint32_t m : g.members) std::printf("   %s\n", r.found[m].path.c_str());
    wasted += g.total - g.size;
  }
  std::printf("\n%zu Gruppen, %llu B doppelt belegt, %llu Dateien in %llu Ordnern geprueft, %.2f s\n", r.groups.size(),
              static_cast<unsigned long long>(wasted), static_cast<unsigned long long>(r.files),
              static_cast<unsigned long long>(r.dirs), r.seconds);
  if (!failure.empty()) {
    std::fprintf(stderr, "Suche abgebrochen: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
