// Where the program keeps its files and what kind of installation it runs
// in. Every answer is read from the environment at each call, except the
// configuration folder, which is looked up once per environment.
#pragma once

#include <string>

namespace paths {

// The configuration folder (no trailing "/"): the override when one is set,
// else $XDG_CONFIG_HOME/Pallmoor, $HOME/.config/Pallmoor or ./.Pallmoor.
// Looked up (and a legacy folder moved into place) at the first call and
// again only when XDG_CONFIG_HOME or HOME changed; every call creates it and
// its missing ancestors with mode 0700. Never fails: the path is returned
// even when it could not be created. Any thread.
std::string config_dir();

// While folder is non-empty, config_dir() returns it unchanged (no lookup,
// no creation); "" switches the override off and makes the next call look
// the folder up again. Any thread; a run still using the old folder finishes
// there.
void set_config_dir_for_selftest(const std::string& folder);

// "snap", "flatpak", "appimage" or "plain", by SNAP, FLATPAK_ID, APPDIR
// (each counted only when non-empty). Static texts; never null.
const char* package_kind();

// True inside a Snap or a Flatpak; an AppImage is not sandboxed.
bool is_sandboxed();

// $SNAP_REAL_HOME, else $HOME, else "" (each counted only when non-empty).
std::string home_dir();

// The text shown to the user for a path: the path itself.
std::string display(const std::string& path);

// The user's language code from QORB_LANG, LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG (first usable one, cut at ":", "." and "@"); "en" when none is.
std::string system_language();

}  // namespace paths
