// A recording stand-in for the window shell's platform services, linked into
// toolkit and frame tests instead of the SDL shell: a clock the test sets,
// and lists of what the interface asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/portal_dialog.h"

namespace fake_platform {

inline uint64_t now_ms = 0;            // what platform::ticks_ms returns
inline std::string clipboard;          // set_clipboard / get_clipboard
inline std::vector<std::string> opened;  // every open_uri address
inline bool open_fails = false;          // open_uri reports a failed hand-over
inline int quits = 0;
inline int hides = 0;
inline std::string parent_window;  // what platform::parent_window returns
// The file dialog: each startFolderDialog as {title, folder}; the state the
// next poll reports (chosen, cancelled and failed once, then idle) with its
// paths; a forced result comes first, as the real one does.
inline std::vector<std::vector<std::string>> folder_dialogs;
inline platform::DialogState dialog_state = platform::DialogState::idle;
inline std::vector<std::string> dialog_paths;
inline std::vector<std::string> forced;
inline bool has_forced = false;

inline void reset() {
  now_ms = 0;
  clipboard.clear();
  opened.clear();
  open_fails = false;
  quits = hides = 0;
  parent_window.clear();
  folder_dialogs.clear();
  dialog_state = platform::DialogState::idle;
  dialog_paths.clear();
  forced.clear();
  has_forced = false;
}

}  // namespace fake_platform
