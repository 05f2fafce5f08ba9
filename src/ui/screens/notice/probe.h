// Which of the snap's two permissions ("plugs") are missing, and the one
// terminal command that connects them. The probe reads the file system
// directly (opendir, stat, /proc and sysfs); every failure counts as a
// missing permission. Any thread; no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui::core::notice {

inline constexpr const char* kRemovable = "removable-media";
inline constexpr const char* kHardware = "hardware-observe";
inline constexpr const char* kPlugs[2] = {kRemovable, kHardware};

// The plugs missing now, in kPlugs order: both under QORB_SIM_SNAP=1, none
// outside a snap.
std::vector<std::string> probe_missing();

// Block devices ("major:minor") whose size file proves the hardware plug:
// the home folder's device (major 0 left out), every /proc/partitions line
// of the file at partitions except RAM disks (1) and loop devices (7), then
// the usual first disks. Unreadable inputs only shorten the list.
std::vector<std::string> device_ids(const std::string& home, const std::string& partitions);
// True when sys_block + id + "/size" opens and has a non-empty first line
// for one of ids.
bool any_device_size(const std::vector<std::string>& ids, const std::string& sys_block);

// True for a name the snap store accepts: 1 to 40 bytes of a-z, 0-9 and
// single hyphens, at least one letter, no hyphen at either end.
bool valid_snap_name(std::string_view name);
// The snap's name for the command: SNAP_NAME when it is a valid snap name,
// else "pallmoor", so nothing else can reach a root shell through it.
std::string snap_name();
// The command that connects plugs (both kPlugs when plugs is empty) for the
// snap name; never run by the program, only shown and copied.
std::string command_for(const std::vector<std::string>& plugs, const std::string& name);

}  // namespace ui::core::notice
