// Pruning the duplicate result after a file action, at real sizes: a result
// of 200,001 files in groups of three and one of a single group of 80,000 is
// installed, the trash plan of its marks built, and the result pruned by a
// report that says every item was done, then by one that says every other
// item was done (the survivors are copied into the new result). Prints the
// best and the worst of five prunes per case; the marks are computed afresh
// each time, as after a real action. Nothing touches the disk.
// Usage: bench_dupes_prune [--runs N]
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/frame_bench.h"
#include "ops/plan.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/state.h"

namespace {

namespace dupesui = ui::core::dupesui;
using bench::Clock;
using bench::ms_since;

std::shared_ptr<scan::Result> make_result(size_t groups, size_t per_group) {
  auto res = std::make_shared<scan::Result>();
  res->options.roots = {"/data"};
  res->found.reserve(groups * per_group);
  for (size_t g = 0; g < groups; ++g) {
    scan::Group grp;
    grp.size = 1000 + g;
    for (size_t m = 0; m < per_group; ++m) {
      scan::Found f;
      const std::string dir = "/data/photos/" + std::to_string((g * per_group + m) / 150) + "/set" + std::to_string(m % 7);
      f.entry.name = "IMG_" + std::to_string(g) + "_copy" + std::to_string(m) + ".jpg";
      f.path = dir + "/" + f.entry.name;
      f.rel = f.path.substr(6);
      f.entry.size = grp.size;
      f.entry.mtime = 1600000000 + static_cast<int64_t>(m);
      f.entry.is_file = 1;
      grp.members.push_back(static_cast<uint32_t>(res->found.size()));
      grp.total += grp.size;
      res->found.push_back(std::move(f));
    }
    res->groups.push_back(std::move(grp));
  }
  res->files = groups * per_group;
  return res;
}

void run(const char* shape, size_t groups, size_t per_group, int runs) {
  const std::shared_ptr<scan::Result> res = make_result(groups, per_group);
  for (size_t step : {size_t{1}, size_t{2}}) {
    std::vector<double> times;
    size_t items = 0, left = 0;
    for (int r = 0; r < runs; ++r) {
      dupesui::reset();
      dupesui::show_result(res);
      const dupesui::Planned planned = dupesui::plan_marked(ops::Kind::trash, false);
      const ops::Plan& plan = planned.plan;
      ops::Report report;
      for (size_t i = 0; i < plan.items.size(); i += step) report.done_items.push_back(static_cast<uint32_t>(i));
      items = plan.items.size();
      const auto t0 = Clock::now();
      dupesui::prune(planned, report);
      times.push_back(ms_since(t0));
      left = dupesui::g_screen.model.result->found.size();
    }
    const bench::Times t = bench::summarise(times);
    std::printf("%s: %zu files, %zu in the plan, %s done: prune best %.1f ms, worst %.1f ms (%zu files left)\n", shape,
                groups * per_group, items, step == 1 ? "all" : "every other one", t.best, t.worst, left);
  }
  dupesui::reset();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::count_arg(argc, argv, "--runs", 5);
  Settings s;
  ui::core::S = &s;
  run("groups of 3", 66667, 3, runs);
  run("one group", 1, 80000, runs);
  return 0;
}
