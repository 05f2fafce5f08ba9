// Test fixtures shared by every test program: scoped temp folders, small
// file helpers and running a command as an unprivileged user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under $TMPDIR (or /tmp, or base when given), removed with
// everything in it when the object goes away.
class TempDir {
 public:
  explicit TempDir(const std::string& base = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + rel
  std::string at(const std::string& rel) const;

 private:
  std::string path_;
};

// Writes bytes to path, creating missing parent folders. Aborts the test
// program on failure (a broken fixture is not a test result).
void write_file(const std::string& path, const std::string& bytes);
// Creates the folder and its missing parents.
void make_dirs(const std::string& path);
// The whole content of a file; "" when it cannot be read.
std::string read_file(const std::string& path);
// The lines of text without their line feeds; a last line without one
// counts too, an empty text has none.
std::vector<std::string> lines_of(const std::string& text);
// True when anything is at path, a dangling symbolic link too (lstat).
bool exists(const std::string& path);
// Sets the access and modification time of path itself (a link is not
// followed) to secs since the epoch. Aborts on failure, as write_file.
void set_mtime(const std::string& path, int64_t secs);

// Sets (value given) or removes (null) an environment variable for the
// object's lifetime, then restores what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_;
};

// Points HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR into folders below root,
// so a test never touches the real user's files.
void isolate_home(const std::string& root);

// Runs /bin/sh -c command as uid/gid 65534 (nobody) and returns its exit
// status, or -1 when it could not be run.
int run_as_nobody(const std::string& command);

// Forks; the child drops to uid/gid 65534 (nobody), runs body and exits with
// its result. Returns that exit code, or -1 when the child failed otherwise.
// Needed because the tests run as root, where permission checks never fail.
int in_child_as_nobody(const std::function<int()>& body);

// Runs /bin/sh -c command, returns the exit status; stdout goes to *out.
int run_capture(const std::string& command, std::string* out);

}  // namespace testing_support
