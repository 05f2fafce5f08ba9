/*
 * Finds missing snap permissions by trying what each one allows: opening /media for removable
 * media, and reading a block device's size from sysfs for hardware. probe_missing() feeds the
 * candidates from device_ids() to any_device_size(), which stops at the first readable one.
 * Separately, command_for() turns a plug list and the name from snap_name() into the shell text.
 */
#include "ui/screens/notice/probe.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>

#include "base/fsops.h"
#include "base/paths.h"

namespace ui::core::notice {
namespace {

constexpr size_t kMaxSnapName = 40;
// Tried after the devices of this machine: NVMe, device mapper, zram,
// SCSI/SATA, virtio, MMC.
constexpr const char* kUsualDisks[] = {"259:0", "253:0", "252:0", "8:0", "254:0", "179:0"};

std::string id_of(unsigned maj, unsigned min) { return std::to_string(maj) + ":" + std::to_string(min); }

bool simulated() {
  const char* v = std::getenv("QORB_SIM_SNAP");
  return v && v[0] == '1';
}

bool in_snap() { return std::string_view(paths::package_kind()) == "snap"; }

bool media_readable() {
  DIR* d = opendir("/media");
  if (!d) return false;
  closedir(d);
  return true;
}

}  // namespace

std::vector<std::string> device_ids(const std::string& home, const std::string& partitions) {
  std::vector<std::string> ids;
  struct stat st {};
  // Major 0 marks file systems without a block device of their own, such as tmpfs, which have no
  // entry under /sys/dev/block.
  if (!home.empty() && stat(home.c_str(), &st) == 0 && major(st.st_dev) != 0)
    ids.push_back(id_of(major(st.st_dev), minor(st.st_dev)));
  if (std::FILE* f = fsops::open_read(partitions)) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      unsigned maj = 0, min = 0;
      unsigned long long blocks = 0;
      char name[64];
      // The table's heading and its blank line fail the four conversions and are skipped. A line
      // "259 0 500107608 nvme0n1" yields "259:0"; %63s leaves room in name for the end mark.
      if (std::sscanf(line, "%u %u %llu %63s", &maj, &min, &blocks, name) != 4) continue;
      if (maj == 1 || maj == 7) continue;  // RAM disks and loop devices
      ids.push_back(id_of(maj, min));
    }
    std::fclose(f);
  }
  // These may repeat earlier ids; a repeat costs at most another open.
  for (const char* id : kUsualDisks) ids.push_back(id);
  return ids;
}

bool any_device_size(const std::vector<std::string>& ids, const std::string& sys_block) {
  for (const std::string& id : ids) {
    std::FILE* f = fsops::open_read(sys_block + id + "/size");
    if (!f) continue;
    char line[64];
    const bool read = std::fgets(line, sizeof line, f) && line[0] != '\n' && line[0] != '\0';
    std::fclose(f);
    if (read) return true;
  }
  return false;
}

std::vector<std::string> probe_missing() {
  // Comes before the snap check, so the simulation also works outside a snap.
  if (simulated()) return {kRemovable, kHardware};
  if (!in_snap()) return {};
  std::vector<std::string> missing;
  if (!media_readable()) missing.push_back(kRemovable);
  if (!any_device_size(device_ids(paths::home_dir(), "/proc/partitions"), "/sys/dev/block/"))
    missing.push_back(kHardware);
  return missing;
}

bool valid_snap_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxSnapName || name.front() == '-' || name.back() == '-') return false;
  bool letter = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c >= 'a' && c <= 'z')
      letter = true;
    else if (c == '-' ? name[i - 1] == '-' : !(c >= '0' && c <= '9'))
      return false;
  }
  return letter;
}

std::string snap_name() {
  const char* v = std::getenv("SNAP_NAME");
  return v && valid_snap_name(v) ? v : "pallmoor";
}

std::string command_for(const std::vector<std::string>& plugs, const std::string& name) {
  const std::vector<std::string> list = plugs.empty() ? std::vector<std::string>{kRemovable, kHardware} : plugs;
  if (list.size() == 1) return "sudo snap connect " + name + ":" + list[0];
  std::string joined;
  for (const std::string& p : list) joined += (joined.empty() ? "" : " ") + p;
  // The single quotes keep $i from the user's own shell, so the inner sh expands it, and one sudo
  // covers both plugs. Neither the name nor the plugs are escaped: a quote in them would end the
  // script early.
  return "sudo sh -c 'for i in " + joined + "; do snap connect " + name + ":$i; done'";
}

}  // namespace ui::core::notice
