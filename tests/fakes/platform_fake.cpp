/*
 * Answers the platform calls from plain variables in fake_platform, so a test sets what a call
 * returns and reads afterwards what was asked for.
 */
#include "fakes/platform_fake.h"

#include "shell/platform.h"
#include "shell/portal_dialog.h"

namespace platform {

uint64_t ticks_ms() { return fake_platform::now_ms; }
void quit() { ++fake_platform::quits; }
void hide_window() { ++fake_platform::hides; }
void set_clipboard(const std::string& text) { fake_platform::clipboard = text; }
std::string get_clipboard() { return fake_platform::clipboard; }
bool open_uri(const std::string& uri) {
  fake_platform::opened.push_back(uri);
  return !fake_platform::open_fails;
}
std::string parent_window() { return fake_platform::parent_window; }

void startFolderDialog(const std::string& title, const std::string& folder) {
  fake_platform::folder_dialogs.push_back({title, folder});
}

DialogState pollDialog(std::vector<std::string>* paths) {
  // A forced result wins over dialog_state and is used up by one poll, even when paths is null.
  if (fake_platform::has_forced) {
    fake_platform::has_forced = false;
    if (paths) *paths = fake_platform::forced;
    return DialogState::chosen;
  }
  const DialogState s = fake_platform::dialog_state;
  if (s == DialogState::chosen && paths) *paths = fake_platform::dialog_paths;
  // An open dialog can be polled again and again, so it keeps its state until the test changes it.
  if (s != DialogState::open) fake_platform::dialog_state = DialogState::idle;
  return s;
}

void setForcedDialogResult(const std::vector<std::string>& paths) {
  fake_platform::forced = paths;
  fake_platform::has_forced = true;
}

// Naming the vector type picks the overload above; passing the string on would call this one
// without end.
void setForcedDialogResult(const std::string& path) { setForcedDialogResult(std::vector<std::string>{path}); }

}  // namespace platform
