/*
 * Builds the surroundings a test needs: scoped folders and environment variables, fixture files,
 * and child processes with lowered rights. Folder creation, file writing and time setting abort
 * the whole test program on an error, while the process runners report one as -1. TempDir and
 * ScopedEnv undo their work in their destructors, so their scope must enclose whatever depends on
 * it. Environment changes apply to the whole process, and children started later inherit them.
 */
#include "support/temp_dir.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

TempDir::TempDir(const std::string& base) {
  std::string root = base;
  if (root.empty()) {
    const char* t = std::getenv("TMPDIR");
    root = (t && *t) ? t : "/tmp";
  }
  // mkdtemp replaces the six X in place, which is why it gets the string's own buffer. It creates
  // only this last folder, so root must already exist.
  std::string templ = root + "/pallmoor-test-XXXXXX";
  if (!::mkdtemp(templ.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = templ;
}

TempDir::~TempDir() {
  // Tests may leave folders without permissions behind; open them up first.
  std::error_code ec;
  // The chmod happens while the iterator stands on a folder, and increment enters it only
  // afterwards. A folder of mode 0 is therefore readable by the time the walk goes into it.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // is_directory and chmod both follow links, so without the symlink test a link could change
    // the mode of a folder outside the temp folder.
    if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
  }
  ::chmod(path_.c_str(), 0700);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::at(const std::string& rel) const { return path_ + "/" + rel; }

void make_dirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    std::fprintf(stderr, "make_dirs %s: %s\n", path.c_str(), ec.message().c_str());
    std::abort();
  }
}

void write_file(const std::string& path, const std::string& bytes) {
  auto slash = path.rfind('/');
  // "/a" has its slash at 0 and "a" has none, so neither has a parent to create.
  if (slash != std::string::npos && slash > 0) make_dirs(path.substr(0, slash));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) {
    std::fprintf(stderr, "write_file %s failed\n", path.c_str());
    std::abort();
  }
}

void set_mtime(const std::string& path, int64_t secs) {
  const struct timespec t[2] = {{secs, 0}, {secs, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW) != 0) {
    std::fprintf(stderr, "set_mtime %s failed\n", path.c_str());
    std::abort();
  }
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    // "a\n\nb" gives "a", "" and "b". For "a\n" start becomes 2, the size, so no empty line
    // follows.
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void isolate_home(const std::string& root) {
  make_dirs(root + "/home");
  make_dirs(root + "/config");
  make_dirs(root + "/run");
  ::chmod((root + "/run").c_str(), 0700);
  ::setenv("HOME", (root + "/home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
}

int run_as_nobody(const std::string& command) {
  // The command sits inside single quotes, so it must not contain one itself.
  std::string cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh -c '" +
                    command + "'";
  int rc = std::system(cmd.c_str());
  if (rc == -1 || !WIFEXITED(rc)) return -1;
  return WEXITSTATUS(rc);
}

int in_child_as_nobody(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Groups go first and the user last, because a process that has given up root may no longer
    // change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(125);
    ::_exit(body());
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* o = std::getenv(name);
  // had_ tells an unset variable from an empty one, so the destructor knows whether to set or
  // unset.
  had_ = o != nullptr;
  if (had_) old_ = o;
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

int run_capture(const std::string& command, std::string* out) {
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int rc = ::pclose(p);
  if (out) *out = text;
  if (rc == -1 || !WIFEXITED(rc)) return -1;
  return WEXITSTATUS(rc);
}

}  // namespace testing_support
