// Addresses handed to the desktop's link handler: which ones may be opened,
// and file addresses built from paths.
#pragma once

#include <string>

namespace uri {

// The "file://" address of an absolute path, percent-encoded so that "#",
// "?", "%" and spaces in names name the right file; "" for a relative path
// or one that is not a valid file name. Every "open folder" goes through
// this.
std::string from_path(const std::string& path);

// True for "http://", "https://", "mailto:" and "file://" addresses (scheme
// compared without case); anything else, an option-like "-..." included, is
// not opened.
bool openable(const std::string& address);

}  // namespace uri
