// Shared by the notices' files. UI thread only.
#pragma once

#include <string>
#include <vector>

namespace ui::core::notice {

// Replaces the missing-plug list by a fresh probe.
void refresh_missing();
const std::vector<std::string>& missing();
// The command the permission notice shows and copies.
std::string command();
// The command was copied since the permission notice opened.
bool copied();

void draw_safety();
void draw_perm();
// Lines of text at (x, y) across w, a line starting with "• " as a bullet
// with its dot; measures only unless draw. Returns the height used.
float bullets(float x, float y, float w, const std::string& text, bool draw);

}  // namespace ui::core::notice
