// Setting a damaged or unusable file aside: the settings, the journal, their
// backups and the key file all go through this one helper, so a file that
// cannot be used is kept under a new name and never overwritten or deleted.
// No state; any thread.
#pragma once

#include <string>

namespace settings {

inline constexpr const char* kAsideSuffix = ".manipuliert";
// Names tried per file; a folder holding more set-aside files is not ours.
inline constexpr int kMaxAsideNames = 1000;

// Moves whatever is at path (file, folder, link, FIFO) to the first free name
// of path + ".manipuliert", ".manipuliert.2" ... ".manipuliert.1000", never
// replacing one, and logs the warning label + " beschaedigt — beiseitegelegt
// als " + that name. Returns the name; "" when nothing could be moved (logged
// as an error naming path; the file then stays where it is), with *problem
// (when given) the reason as a problem text: fsops::err_key + "|" + the
// system's text.
std::string set_aside(const std::string& path, const std::string& label, std::string* problem = nullptr);

}  // namespace settings
