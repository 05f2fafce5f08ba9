// Entry point: the arguments alone decide what the process does.
#include <string>
#include <vector>

#include "app/cli.h"
#include "base/crash_handler.h"
#include "ops/plan.h"

int main(int argc, char** argv) {
  // First of all, so a crash in any mode leaves a report.
  crash_handler::install();
  std::vector<std::string> args(argv + 1, argv + argc);
  int rc = cli::dispatch(args);
  // In order, before static destruction takes the modules a run still uses.
  ops::shutdown();
  return rc;
}
