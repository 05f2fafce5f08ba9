// "--render-icon <size> <file.png>": the application icon as a PNG file.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Draws the logo into a transparent size x size image and writes it as PNG.
// The size follows the first "--render-icon", the file name is the second
// argument after the last one. Returns 0 written, 1 not written, 2 bad usage
// (no size or file name, size outside 8..4096); prints nothing in any case.
int render_icon(const std::vector<std::string>& args);

}  // namespace cli
