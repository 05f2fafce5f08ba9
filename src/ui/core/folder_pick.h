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

// Asks for a folder, starting at start (the home folder when empty): drops
// the text focus and replaces the callback of any earlier request; done runs
// later from folder_frame or the type-a-path dialog with the chosen folder,
// never on cancel. A non-empty QORB_FOLDER answers at once without a dialog
// (and says so in the log). While a chooser is open no second one starts:
// its answer goes to the newest callback.
void pick_folder(const std::string& start, std::function<void(const std::string&)> done);
// Once per frame: polls the chooser; on failure opens the type-a-path dialog
// with start in its field. True while a request is still pending.
bool folder_frame();
// The type-a-path dialog (overlay 8): a prompt, the field "path.field" bound
// to g_path_text (focused and selected at its first painting) and "path.ok"
// (or Enter), which delivers the text without trailing '/' ("/" stays) when
// it names a folder, closes on an empty text, and otherwise stays open and
// says why below the field. Escape closes it without a delivery.
void draw_path();
// The toolkit's own overlays by g_ov: message, confirm, path, problems.
void draw_common_overlay();

}  // namespace ui::core
