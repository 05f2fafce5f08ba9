// The only places where the program changes the file system for the user:
// delete, rename without replacing, move (copying across devices), replace a
// duplicate by a hard link, create folders, and trash. Each returns an Err
// and, when message is given, a short text on failure (as a rule strerror,
// or a GIO or portal text); message means nothing on Err::ok. None of them
// logs, throws or asks.
//
// No file is ever lost or overwritten: every change re-checks what it is
// about to touch and stops with the file whole at its old or its new place,
// also when it fails or the process dies half way.
//
// Run on the operations worker; no locks. Temporary names are taken afresh
// (a name already there is never touched, the next number is tried).
#pragma once

#include <string>

#include "base/fsops.h"

namespace fsops {

// A cross-device move copies to kMoveTempPrefix + process id + "-" + n +
// ".tmp" beside its target; whoever settles a killed run removes those.
inline constexpr const char* kMoveTempPrefix = ".qorb-move-";
// A hard-link replacement links the kept file to kLinkTempPrefix + process
// id + "-" + n + ".tmp" beside the duplicate, then renames that over it.
inline constexpr const char* kLinkTempPrefix = ".qorb-link-";

// unlink(path).
Err remove_file(const std::string& path, std::string* message = nullptr);

// rmdir(path); a folder that is not empty gives Err::exists.
Err remove_dir(const std::string& path, std::string* message = nullptr);

// Renames from to to, never replacing an existing to (Err::exists). Where the
// kernel lacks RENAME_NOREPLACE, plain rename when to is missing or is the
// same file as from. Across devices Err::crossdevice.
Err rename_noreplace(const std::string& from, const std::string& to,
                     std::string* message = nullptr);

// Like rename_noreplace; across devices the file's bytes, times and mode go
// to a temporary name beside to, synced, checked and renamed into place, and
// only then is from removed. On failure from is intact and nothing is left
// at to, nor a copy in to's folder (also when that folder was renamed or
// replaced meanwhile: then Err::notfound). Owner, extended attributes and
// other hard links are not carried. A source that changed during the copy
// gives Err::changed.
Err move(const std::string& from, const std::string& to, std::string* message = nullptr);

// Makes dup a hard link to keep in one atomic step; Err::ok at once when
// they are already one file, Err::crossdevice (message untouched) across
// devices, Err::changed when either changed under us. dup stays as it was
// on every failure. The link is made under a fresh kLinkTempPrefix name in
// dup's folder; nothing already there is removed, whatever its name.
Err replace_with_hardlink(const std::string& keep, const std::string& dup,
                          std::string* message = nullptr);

// Creates the folder and its missing ancestors (mode 0755); true when path
// is a folder afterwards (following links); false for "". On false, *why
// (when given) says why: Err::notfound when something that is not a folder
// stands on the path (ENOTDIR), else the failing mkdir's error.
bool mkdirs(const std::string& path, Err* why = nullptr);

// Moves a file or folder to the desktop trash: GIO, or inside a Snap or
// Flatpak the Trash portal on the session bus (up to 30 s). Err::readonly
// where the file system has no trash; Err::other when the portal fails,
// refuses, or the file is still there afterwards.
Err trash(const std::string& path, std::string* message = nullptr);

}  // namespace fsops
