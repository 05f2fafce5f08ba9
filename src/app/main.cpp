// Entry point: the arguments alone decide what the process does.
#include <csignal>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/switches.h"
#include "app/window_run.h"
#include "base/crash_handler.h"
#include "ops/plan.h"

int main(int argc, char** argv) {
  // First of all, so a crash in any mode leaves a report.
  crash_handler::install();
  // A closed pipe makes writes fail instead of ending the process before it
  // has cleaned up (pallmoor --selftest | head).
  std::signal(SIGPIPE, SIG_IGN);
  app::read_switches();
  std::vector<std::string> args(argv + 1, argv + argc);
  int rc = args.empty() ? app::window_run() : cli::dispatch(args);
  // In order, before static destruction takes the modules a run still uses.
  ops::shutdown();
  return rc;
}
