// Fatal-signal handler that writes a plain-text crash report with raw system
// calls, then lets the signal end the process as it would have anyway; and
// the next start's side: moving, reading and deleting that report.
//
// The path setters run on the UI thread during start-up, before any other
// thread exists; afterwards the buffers are read-only (the handler reads
// them from whatever thread faults).
#pragma once

#include <string>

namespace crash_handler {

// Sets the early report path ($XDG_RUNTIME_DIR, else $TMPDIR, else /tmp,
// + "/Pallmoor_crash.txt"), gives the calling thread an alternate signal
// stack and installs the handler for SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL
// and SIGTRAP. Call once, first thing in main.
void install();

// Gives the calling thread its own alternate signal stack, so a stack
// overflow on it still writes a report. Worker threads call it once at
// their start; a thread that has one already (the main thread after
// install()) keeps it. The stack is freed when the thread ends.
void install_thread_stack();

// The log file named in the report (cut to 1023 bytes); "" names none.
void set_log_path(const std::string& path);

// Makes path (cut to 1023 bytes) the report path. A report at the previous
// path (a regular file, never a link) is moved there, replacing one already
// there; across file systems it is copied and the old one removed. A failed
// move leaves it where it was.
void set_report_path(const std::string& path);

// The current report path.
std::string report_path();

// Reads the report at the current path (a regular file; a link is refused),
// at most its first 262144 bytes. False when there is none or it is empty;
// else true, with the text in *out when out is given.
bool pending_report(std::string* out);

// Deletes the report at the current path; a missing one is no error.
void clear_report();

// Registers one file the handler deletes before it writes the report; a
// path of 4096 bytes or more clears the registration.
void set_temp_file(const std::string& path);

// The handler itself: writes the report for signal sig, then raises sig.
// Async-signal-safe. Exposed so a test can pass it any number.
void on_crash(int sig);

// The report's text for a signal number; "unknown signal" for the ones
// without a text. Static texts; async-signal-safe.
const char* signal_text(int sig);

}  // namespace crash_handler
