#include "base/crash_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/sysio.h"
#include "base/version.h"

namespace crash_handler {
namespace {

constexpr std::size_t kPathSize = 1024;
constexpr std::size_t kTempSize = 4096;
constexpr int kMaxFrames = 48;
constexpr std::size_t kReadLimit = 262144;
constexpr std::size_t kChunk = 4096;
// Generous: backtrace_symbols_fd and the unwinder run on it.
constexpr std::size_t kAltStackSize = 64 * 1024;

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGTRAP};

struct SignalText {
  int sig;
  const char* text;
};
constexpr SignalText kSignalTexts[] = {
    {4, "SIGILL (Illegal instruction)"},
    {5, "SIGTRAP (Trap - usually a fatal GLib/GTK error)"},
    {6, "SIGABRT (Abort)"},
    {7, "SIGBUS (Bus error)"},
    {8, "SIGFPE (Floating point exception)"},
    {11, "SIGSEGV (Segmentation fault)"},
};

// Filled before any crash, read-only afterwards; the handler only reads.
char g_report_path[kPathSize];
char g_prev_report_path[kPathSize];
char g_log_path[kPathSize];
char g_temp_file[kTempSize];

// Environment values for the report, taken at install(): getenv inside the
// handler could race with a setenv that reallocates the environment.
const char* g_snap_revision = nullptr;
const char* g_desktop = nullptr;
const char* g_session = nullptr;

alignas(16) char g_alt_stack[kAltStackSize];

// A worker thread's own alternate stack, freed when the thread ends.
struct ThreadStack {
  void* mem = nullptr;
  ~ThreadStack() {
    if (!mem) return;
    stack_t cur {};
    if (::sigaltstack(nullptr, &cur) == 0 && cur.ss_sp == mem) {
      stack_t off {};
      off.ss_flags = SS_DISABLE;
      ::sigaltstack(&off, nullptr);
    }
    ::munmap(mem, kAltStackSize);
  }
};
thread_local ThreadStack g_thread_stack;

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

// --- used by the handler: async-signal-safe calls only ---------------------

void put(int fd, const char* text) { sysio::write_all(fd, text, std::strlen(text)); }

void put_number(int fd, long long value) {
  char buf[24];
  char* p = buf + sizeof buf;
  *--p = '\0';
  // Unsigned, so the most negative value has a magnitude too.
  unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value);
  do {
    *--p = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag > 0);
  if (value < 0) *--p = '-';
  put(fd, p);
}

void put_line(int fd, const char* label, const char* value) {
  if (!value) return;
  put(fd, label);
  put(fd, value);
  put(fd, "\n");
}

// Opens the report for writing, or -1. Only a regular file of ours with a
// single name is written; a planted link, device, FIFO or a second name of
// another file is left untouched (hence no O_TRUNC before the check).
int open_report() {
  int fd = ::open(g_report_path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      st.st_nlink != 1 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void write_report(int fd, int sig) {
  put(fd, "=== Pallmoor crash report ===\n");
  put(fd, "Version: ");
  put(fd, version::kVersion);
  put(fd, " (Build ");
  put(fd, version::kBuild);
  put(fd, ")\n");
  put_line(fd, "Snap revision: ", g_snap_revision);
  put(fd, "Signal: ");
  put(fd, signal_text(sig));
  put(fd, "\nTime (unix): ");
  put_number(fd, static_cast<long long>(std::time(nullptr)));
  put(fd, "\n");
  struct utsname u {};
  if (::uname(&u) == 0) {
    put(fd, "System: ");
    put(fd, u.sysname);
    put(fd, " ");
    put(fd, u.release);
    put(fd, " ");
    put(fd, u.machine);
    put(fd, "\n");
  }
  put_line(fd, "Desktop: ", g_desktop);
  put_line(fd, "Session: ", g_session);
  put(fd, "\nBacktrace:\n");
  void* frames[kMaxFrames];
  int n = ::backtrace(frames, kMaxFrames);
  ::backtrace_symbols_fd(frames, n, fd);
  put(fd, "\nLog (written up to the crash):\n  ");
  put(fd, g_log_path[0] ? g_log_path : "(unknown)");
  put(fd, "\n=== end of report ===\n");
}

// --- start-up side ----------------------------------------------------------

// The move across file systems: copy into a fresh file, then remove the
// original. On any failure the original stays and no partial copy is left.
void copy_then_unlink(const char* from, const char* to) {
  int in = ::open(from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return;
  }
  // rename would replace a report already there; so does the copy.
  ::unlink(to);
  int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return;
  }
  bool ok = true;
  char buf[kChunk];
  for (;;) {
    ssize_t n = sysio::read_full(in, buf, sizeof buf);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!sysio::write_all(out, buf, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  if (::close(out) != 0) ok = false;
  ::close(in);
  if (ok) {
    ::unlink(from);
  } else {
    ::unlink(to);
  }
}

}  // namespace

const char* signal_text(int sig) {
  for (const SignalText& s : kSignalTexts) {
    if (s.sig == sig) return s.text;
  }
  return "unknown signal";
}

void on_crash(int sig) {
  if (g_temp_file[0]) ::unlink(g_temp_file);
  int fd = open_report();
  if (fd >= 0) {
    write_report(fd, sig);
    ::close(fd);
  }
  // The action was reset on entry, so this ends the process as the signal
  // would have without us.
  ::raise(sig);
}

void install() {
  const char* dir = env("XDG_RUNTIME_DIR");
  if (!dir) dir = env("TMPDIR");
  if (!dir) dir = "/tmp";
  std::snprintf(g_report_path, sizeof g_report_path, "%s/%s_crash.txt", dir, "Pallmoor");

  g_snap_revision = env("SNAP_REVISION");
  g_desktop = env("XDG_CURRENT_DESKTOP");
  g_session = env("XDG_SESSION_TYPE");

  // The first backtrace loads the unwinder (and allocates); not in the handler.
  void* frame[1];
  ::backtrace(frame, 1);

  stack_t ss {};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof g_alt_stack;
  ::sigaltstack(&ss, nullptr);

  struct sigaction sa {};
  sa.sa_handler = on_crash;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
}

void install_thread_stack() {
  stack_t cur {};
  if (::sigaltstack(nullptr, &cur) == 0 && !(cur.ss_flags & SS_DISABLE)) return;
  void* mem = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mem == MAP_FAILED) return;
  stack_t ss {};
  ss.ss_sp = mem;
  ss.ss_size = kAltStackSize;
  if (::sigaltstack(&ss, nullptr) != 0) {
    ::munmap(mem, kAltStackSize);
    return;
  }
  g_thread_stack.mem = mem;
}

void set_log_path(const std::string& path) {
  std::snprintf(g_log_path, sizeof g_log_path, "%s", path.c_str());
}

void set_report_path(const std::string& path) {
  std::snprintf(g_prev_report_path, sizeof g_prev_report_path, "%s", g_report_path);
  std::snprintf(g_report_path, sizeof g_report_path, "%s", path.c_str());
  if (std::strcmp(g_prev_report_path, g_report_path) == 0) return;
  struct stat st {};
  if (::lstat(g_prev_report_path, &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (std::rename(g_prev_report_path, g_report_path) == 0) return;
  if (errno == EXDEV) copy_then_unlink(g_prev_report_path, g_report_path);
}

std::string report_path() { return g_report_path; }

bool pending_report(std::string* out) {
  // O_NOFOLLOW and fstat refuse a link or a non-regular file without a race
  // between check and open; O_NONBLOCK keeps a FIFO from blocking us.
  int fd = ::open(g_report_path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    return false;
  }
  std::string text;
  char buf[kChunk];
  while (text.size() < kReadLimit) {
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n == 0) break;
    text.append(buf, n);
  }
  std::fclose(f);
  if (text.empty()) return false;
  if (out) *out = std::move(text);
  return true;
}

void clear_report() { std::remove(g_report_path); }

void set_temp_file(const std::string& path) {
  if (path.size() >= kTempSize) {
    g_temp_file[0] = '\0';
    return;
  }
  std::snprintf(g_temp_file, sizeof g_temp_file, "%s", path.c_str());
}

}  // namespace crash_handler
