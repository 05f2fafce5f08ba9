// Entry point: the arguments alone decide what the process does.
#include <string>
#include <vector>

#include "app/cli.h"
#include "base/crash_handler.h"

int main(int argc, char** argv) {
  // First of all, so a crash in any mode leaves a report.
  crash_handler::install();
  std::vector<std::string> args(argv + 1, argv + argc);
  return cli::dispatch(args);
}
