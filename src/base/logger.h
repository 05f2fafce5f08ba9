// The program's log: one line per message ("HH:MM:SS LABEL text"), written
// and flushed to the log file while one is open, and the last 500 lines kept
// in memory. Every function may be called from any thread at any time, also
// before init and after shutdown; never from a signal handler.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace logger {

// Opens folder + "/" + name + ".log", truncated, unless a log file is open
// already (then nothing changes). A file that cannot be opened is not
// reported: the path is kept and lines reach only the tail. The folder must
// exist.
void init(const std::string& folder, const std::string& name);

// Closes the log file, if open. Later lines reach only the tail.
void shutdown();

// The path set by the last effective init(); "" before the first one. Kept
// after shutdown().
std::string file_path();

// One line at level "INFO ", "WARN " or "FEHLER"; the text is written as is.
void info(const std::string& text);
void warn(const std::string& text);
void error(const std::string& text);

// The last n lines kept in memory (at most 500), oldest first.
std::vector<std::string> tail(std::size_t n);

// Closes the log file, forgets the path and empties the tail: the state
// before the first init. For tests that share one process.
void reset();

}  // namespace logger
