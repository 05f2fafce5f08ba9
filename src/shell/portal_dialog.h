// The desktop's file chooser through the XDG desktop portal
// (org.freedesktop.portal.FileChooser over the session bus). The exchange
// blocks while the user looks at the dialog, so each dialog runs on a worker
// thread of its own with a private GLib main context; the UI thread starts a
// dialog and polls its state once per frame, never waiting. One dialog at a
// time. Every function here is for the UI thread; the worker reads no
// environment (the start copies what it needs) and calls nothing of the
// interface. Log lines begin with "Dateidialog: ".
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FileFilter {
  std::string name;                   // shown by the dialog
  std::vector<std::string> patterns;  // globs
};

// What pollDialog reports. chosen, cancelled and failed are reported once;
// the poll after that returns idle.
enum class DialogState : int {
  idle = 0,       // nothing started, or the result already taken
  open = 1,       // the worker is running
  chosen = 2,     // paths ready
  cancelled = 3,  // the user cancelled, chose nothing local, or no answer came in time
  failed = 4,     // portal switched off (QORB_NO_PORTAL), no session bus, call refused or timed out
};

// Asks for one folder (OpenFile with "directory"); folder is the start
// folder, none when empty. Ignored while a dialog is open.
void startFolderDialog(const std::string& title, const std::string& folder);
// Asks for one file, or several when multiple. Ignored while a dialog is open.
void startOpenDialog(const std::string& title, const std::vector<FileFilter>& filters, const std::string& folder,
                     bool multiple);
// Asks for a file name to save under, proposing name. Ignored while a dialog is open.
void startSaveDialog(const std::string& title, const std::vector<FileFilter>& filters, const std::string& folder,
                     const std::string& name);

// The state of the current dialog; on chosen the paths are copied into *paths
// (when not null). A forced result is reported first, as chosen.
DialogState pollDialog(std::vector<std::string>* paths);
// The same, keeping only the first path.
inline DialogState pollDialog(std::string* path) {
  std::vector<std::string> paths;
  const DialogState s = pollDialog(&paths);
  if (s == DialogState::chosen && path) *path = paths.empty() ? "" : paths.front();
  return s;
}

// The next poll reports chosen with these paths and no dialog is shown; an
// empty list polls as cancelled (failed when the last real dialog failed).
void setForcedDialogResult(const std::vector<std::string>& paths);
void setForcedDialogResult(const std::string& path);

// True once the portal has accepted a request in this process.
bool fileDialogUsesPortal();

// How long the portal may take to accept a request, and the user to answer
// it. Applies to dialogs started afterwards; tests shorten them.
struct DialogTimeouts {
  int call_ms = 10000;
  int response_ms = 180000;
};
void setDialogTimeouts(const DialogTimeouts& timeouts);

}  // namespace platform
