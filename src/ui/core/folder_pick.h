// Asking the user for one folder: the desktop's chooser on its own thread,
// polled each frame, with a type-a-path dialog when no chooser is available.
// The request lives in ctx.folder (context.h). UI thread only.
#pragma once

#include <functional>
#include <string>

namespace ui::core {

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
// The type-a-path dialog (Overlay::path): a prompt, the field "path.field"
// bound to ctx.folder.path_text (focused and selected at its first painting) and "path.ok"
// (or Enter), which delivers the text without trailing '/' ("/" stays) when
// it names a folder, closes on an empty text, and otherwise stays open and
// says why below the field. Escape closes it without a delivery.
void draw_path();
// The toolkit's own overlays by ctx.ov: message, confirm, path, problems.
void draw_common_overlay();

}  // namespace ui::core
