// Problem texts of the file actions and the recursive folder-tree helpers
// shared by the actions and the undo. The tree helpers call only the fsops
// primitives, run on the operations worker (or the caller of run_blocking),
// and keep what they removed or moved before a failure removed or moved.
#pragma once

#include <string>

#include "base/fsops.h"

namespace ops {

// Problem keys that are not an fsops::Err.
inline constexpr const char* kKeepMissing = "err.keep_missing";    // kept file gone
inline constexpr const char* kKeepChanged = "err.keep_changed";    // kept file edited since the search
inline constexpr const char* kRenameParked = "err.rename_parked";  // left under a temp name

// Folders nested deeper than this below the starting folder are refused.
inline constexpr int kMaxTreeDepth = 256;

// fsops::err_key(e), or that key + "|" + detail when detail is not empty.
std::string err_text(fsops::Err e, const std::string& detail);

// True when path is a folder holding nothing but folders (no links) that
// hold nothing, recursively; false when a folder cannot be listed or lies
// deeper than kMaxTreeDepth. Callers pass depth 0.
bool still_empty_tree(const std::string& path, int depth);

// Deletes the folder and everything below it; links are removed, never
// followed. Stops at the first failure with its Err; *message is then the
// system's text or, when there is none, the failing entry's path. A folder
// that cannot be listed gives Err::permission. message may be null.
fsops::Err delete_tree(const std::string& path, std::string* message, int depth);

// Removes a tree of empty folders; Err::changed (no detail) at the first
// entry that is not a folder or is a link, Err::permission when a folder
// cannot be listed. Folders removed before a failure stay removed.
fsops::Err rmdir_tree(const std::string& path, std::string* message, int depth);

// Moves a file, link or folder. Folders are renamed; across devices they are
// rebuilt at target entry by entry (each file moved whole by fsops::move)
// and the emptied source folders removed. An existing target at depth 0 is
// Err::exists; a link inside a folder stops the move with Err::other and its
// path as detail. A failure leaves what was moved at target, the rest at
// source.
fsops::Err move_any(const std::string& source, const std::string& target, std::string* message,
                    int depth);

}  // namespace ops
