// Forked children in which chosen system calls fail or end the process, so
// a change can be stopped exactly at one step (a seccomp filter; the test
// program itself is untouched).
#pragma once

#include <functional>
#include <vector>

namespace testing_support {

// Runs body in a forked child in which the listed system calls fail with
// err; returns the child's exit code (body's result), -1 when it did not
// exit, 124/125 when the filter could not be set.
int in_child_failing(std::vector<long> calls, int err, const std::function<int()>& body);

// Runs body in a forked child that is killed (SIGSYS) at its first call of
// any listed system call; true when it died that way, false when it exited.
bool in_child_killed_at(std::vector<long> calls, const std::function<void()>& body);

// The system calls that rename or unlink, with and without "at".
std::vector<long> rename_calls();
std::vector<long> unlink_calls();

}  // namespace testing_support
