/*
 * Runs a body in a forked child in which chosen system calls fail or kill the process, and turns
 * the child's end into a result. The filter goes in after the fork because it cannot be removed
 * again.
 */
#include "support/syscall_filter.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace testing_support {
namespace {

// Installs a filter answering every listed call with action; false when the
// kernel refused it.
bool install(const std::vector<long>& calls, unsigned action) {
#if defined(__x86_64__)
  const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  const unsigned arch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  std::vector<sock_filter> f;
  // Call numbers differ between architectures, so this is checked first; a foreign one is allowed
  // through.
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  for (long nr : calls) {
    // A match falls through to action, anything else skips it. Three calls make 4 + 6 + 1 = 11
    // instructions.
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 1));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, action));
  }
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog prog{static_cast<unsigned short>(f.size()), f.data()};
  // Without no_new_privs an unprivileged process may not install a filter, so it is set first.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

int wait_status(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

}  // namespace

int in_child_failing(std::vector<long> calls, int err, const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The low 16 bits carry the errno. 125 reports a refused filter, so body should not return it.
    if (!install(calls, SECCOMP_RET_ERRNO | (static_cast<unsigned>(err) & SECCOMP_RET_DATA))) ::_exit(125);
    ::_exit(body());
  }
  int status = wait_status(pid);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool in_child_killed_at(std::vector<long> calls, const std::function<void()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!install(calls, SECCOMP_RET_KILL_PROCESS)) ::_exit(125);
    body();
    ::_exit(0);
  }
  int status = wait_status(pid);
  // A refused filter or a body that finishes ends in a normal exit and gives false.
  return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
}

std::vector<long> rename_calls() {
  // The older calls do not exist on every architecture, hence the #ifdef.
  std::vector<long> v = {SYS_renameat, SYS_renameat2};
#ifdef SYS_rename
  v.push_back(SYS_rename);
#endif
  return v;
}

std::vector<long> unlink_calls() {
  std::vector<long> v = {SYS_unlinkat};
#ifdef SYS_unlink
  v.push_back(SYS_unlink);
#endif
  return v;
}

}  // namespace testing_support
