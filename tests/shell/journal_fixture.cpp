// Makes the history the window tours undo: in <folder>, a.txt and b.txt are
// moved into moved/ (one batch), then moved/a.txt is renamed to c.txt (a
// second batch), through the file operations and into the journal of the
// configuration folder the environment names. Exit 0 when both ran whole.
// With --count it prints how many batches the journal holds.
//   journal_fixture <folder> | --count
#include <cstdio>
#include <string>

#include "ops/ops_fixture.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: journal_fixture <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (dir == "--count") {
    std::printf("%zu\n", ops::journal().size());
    return 0;
  }
  testing_support::write_file(dir + "/a.txt", "alpha");
  testing_support::write_file(dir + "/b.txt", "beta");
  testing_support::make_dirs(dir + "/moved");
  ops::Plan move;
  move.kind = ops::Kind::move;
  move.dest = dir + "/moved";
  move.items = {ops_fixture::file_item(dir + "/a.txt"), ops_fixture::file_item(dir + "/b.txt")};
  const ops::Report moved = ops::run_blocking(move);
  ops::Plan rename;
  rename.kind = ops::Kind::rename;
  rename.items = {ops_fixture::rename_item(dir + "/moved/a.txt", dir + "/moved/c.txt")};
  const ops::Report renamed = ops::run_blocking(rename);
  std::printf("moved %llu, renamed %llu\n", static_cast<unsigned long long>(moved.ok),
              static_cast<unsigned long long>(renamed.ok));
  return moved.ok == 2 && renamed.ok == 1 && moved.batch != 0 && renamed.batch != 0 ? 0 : 1;
}
