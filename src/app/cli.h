// The command line: switch dispatch, the text-mode search and the usage text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// Runs the mode the arguments choose and returns the process exit code
// (0 done, 1 failed, 2 bad usage). The window run (no arguments) is main's.
int dispatch(const std::vector<std::string>& args);

// The argument right after the first occurrence of sw; "" when sw is absent
// or its first occurrence is the last argument.
std::string arg_after(const std::vector<std::string>& args, const std::string& sw);

// "--find" (list_mode false) or "--list": searches the folders named after
// the mode switch and prints the groups or hits; returns the exit code.
int cmd_find(const std::vector<std::string>& args, bool list_mode);

// Writes the usage text to standard output.
void usage();

// A size in decimal units for the console ("999 B", "1.0 KB", "1.00 GB").
std::string human(uint64_t bytes);

}  // namespace cli
