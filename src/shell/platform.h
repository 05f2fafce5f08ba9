// Window-system services the interface uses without knowing SDL: the clock,
// ending the main loop, hiding the window, the clipboard and opening links.
// The window shell implements them (platform.cpp); tests link a recording
// stand-in instead. UI thread only.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Milliseconds since the window system started; never goes backwards.
uint64_t ticks_ms();
// Ends the main loop after its current pass.
void quit();
// Hides the main window; nothing without one.
void hide_window();
// Puts text on the system clipboard; a failure is ignored.
void set_clipboard(const std::string& text);
// The clipboard text, or "" when there is none.
std::string get_clipboard();
// Opens an "http://", "https://", "mailto:" or "file://" address with
// xdg-open, detached, and returns at once; any other address is refused and
// logged. File addresses come from uri::from_path (base/uri.h). With
// QORB_NO_BROWSER only the log line "Testlauf: nicht geoeffnet: <uri>".
// False when the address was refused or xdg-open could not be started (both
// logged); what the opened program then does is not known here.
bool open_uri(const std::string& uri);
// The window for the desktop's dialogs to sit on ("x11:<hex id>"), or ""
// when there is none or it is not an X11 window.
std::string parent_window();

}  // namespace platform
