// Asking the user for one folder: the desktop's chooser on its own thread,
// polled each frame, with a type-a-path dialog when no chooser is available.
// UI thread only.
#pragma once

#include <functional>
#include <string>

namespace ui::core {

inline std::function<void(const std::string&)> g_folder_done;  // latest request's callback
inline bool g_folder_pending = false;
inline std::string g_path_text;  // the type-a-path field

// Replaces any pending request; done runs later with the chosen folder
// (never on cancel).
void pick_folder(const std::string& start, std::function<void(const std::string&)> done);
// Polls the chooser; true while a request is still pending.
bool folder_frame();
// The type-a-path dialog (overlay 8).
void draw_path();
// The toolkit's own overlays by g_ov: message, confirm, path, problems.
void draw_common_overlay();

}  // namespace ui::core
