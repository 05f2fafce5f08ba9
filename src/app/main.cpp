// Entry point: the arguments alone decide what the process does.
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/con.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return cli::dispatch(args);
}
