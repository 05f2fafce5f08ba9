// The permission probe's pieces: the snap-name check, the command for the
// missing plugs, the block devices tried and their size files.
#include "ui/screens/notice/probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace notice = ui::core::notice;
using testing_support::TempDir;

TEST(PermProbe, SnapNamesFollowTheStoreRules) {
  // The rows mark the limits: 40 characters pass and 41 fail, "1a" passes but "123" has no letter.
  // A hyphen may stand neither at an end nor next to another one, and capitals and non-ASCII
  // letters fail.
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"pallmoor", true},       {"pallmoor-beta", true}, {"a1", true},         {"1a", true},
      {std::string(40, 'a'), true},
      {"", false},              {std::string(41, 'a'), false}, {"123", false},  {"-a", false},
      {"a-", false},            {"a--b", false},         {"Pallmoor", false},  {"a_b", false},
      {"a b", false},           {"a;b", false},          {"a'b", false},       {"a:b", false},
      {"ä", false},
  };
  // The quotes in the message make an empty name or one with a space visible.
  for (const Case& c : cases) EXPECT_EQ(notice::valid_snap_name(c.name), c.ok) << "'" << c.name << "'";
}

TEST(PermProbe, SnapNameFallsBackForAMissingOrBadValue) {
  struct Case {
    const char* env;  // null: unset
    const char* name;
  } cases[] = {{nullptr, "pallmoor"}, {"", "pallmoor"}, {"mine", "mine"}, {"mine && reboot", "pallmoor"}};
  // "mine && reboot" shows that a bad value is dropped as a whole, not cut down to its valid
  // beginning.
  for (const Case& c : cases) {
    // setenv needs a string, so the null row has to go through unsetenv.
    if (c.env)
      setenv("SNAP_NAME", c.env, 1);
    else
      unsetenv("SNAP_NAME");
    EXPECT_EQ(notice::snap_name(), c.name);
  }
  // These tests have no fixture to clean up after them, and the environment is shared by the whole
  // process.
  unsetenv("SNAP_NAME");
}

TEST(PermProbe, OnePlugConnectsDirectlyAndSeveralInALoop) {
  using V = std::vector<std::string>;
  const std::string loop = "sudo sh -c 'for i in removable-media hardware-observe; do snap connect app:$i; done'";
  // A single plug needs neither a loop nor an inner shell, so the name and the plug are written
  // straight into the command.
  EXPECT_EQ(notice::command_for(V{"hardware-observe"}, "app"), "sudo snap connect app:hardware-observe");
  EXPECT_EQ(notice::command_for(V{"removable-media"}, "app"), "sudo snap connect app:removable-media");
  EXPECT_EQ(notice::command_for(V{"removable-media", "hardware-observe"}, "app"), loop);
  EXPECT_EQ(notice::command_for(V{}, "app"), loop) << "nothing missing: both";
}

TEST(PermProbe, OutsideASnapNothingIsMissingAndTheSimulationMissesBoth) {
  // SNAP is unset too, since the tests may themselves be started from within a snap.
  for (const char* v : {"QORB_SIM_SNAP", "SNAP"}) unsetenv(v);
  EXPECT_TRUE(notice::probe_missing().empty());
  setenv("QORB_SIM_SNAP", "1", 1);
  EXPECT_EQ(notice::probe_missing(), (std::vector<std::string>{"removable-media", "hardware-observe"}));
  // The value counts and not just the presence of the variable: "0" switches the simulation off.
  setenv("QORB_SIM_SNAP", "0", 1);
  EXPECT_TRUE(notice::probe_missing().empty());
  unsetenv("QORB_SIM_SNAP");
}

TEST(PermProbe, DevicesAreTheHomeOnesThenThePartitionsThenTheUsualDisks) {
  TempDir d;
  // Three kinds of rows must give no device: the header and the blank line, the ram and loop
  // devices, and the last row, which has no name. That leaves 8:16 and 259:1, in the order of the
  // table.
  testing_support::write_file(d.at("partitions"),
                              "major minor  #blocks  name\n"
                              "\n"
                              "   1        0      4096 ram0\n"
                              "   7        3     56704 loop3\n"
                              "   8       16 976762584 sdb\n"
                              " 259        1   1048576 nvme0n1p1\n"
                              "   9        0\n");
  struct stat st {};
  ASSERT_EQ(stat(d.path().c_str(), &st), 0);
  const std::string home = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::vector<std::string> want;
  // Major 0 means a file system without a block device of its own, such as tmpfs. The temp
  // directory then adds no entry, so the expected list depends on the machine.
  if (major(st.st_dev) != 0) want.push_back(home);
  for (const char* id : {"8:16", "259:1", "259:0", "253:0", "252:0", "8:0", "254:0", "179:0"}) want.push_back(id);
  EXPECT_EQ(notice::device_ids(d.path(), d.at("partitions")), want);
  // Nothing readable: the usual disks alone.
  EXPECT_EQ(notice::device_ids(d.at("none"), d.at("none")),
            (std::vector<std::string>{"259:0", "253:0", "252:0", "8:0", "254:0", "179:0"}));
}

TEST(PermProbe, ADeviceCountsWhenItsSizeFileHasAFirstLine) {
  TempDir d;
  // The slash at the end is needed, as the id is joined directly to this prefix: "8:0" leads to
  // the file 8:0/size in the temp directory.
  const std::string sys = d.path() + "/";
  testing_support::write_file(d.at("8:0/size"), "\n");
  testing_support::write_file(d.at("8:16/size"), "1953525168\n");
  EXPECT_FALSE(notice::any_device_size({"8:0", "9:9"}, sys)) << "an empty line or no file";
  // The one device that counts stands last, so the search has to go on past a missing file and an
  // empty line.
  EXPECT_TRUE(notice::any_device_size({"9:9", "8:0", "8:16"}, sys));
  EXPECT_FALSE(notice::any_device_size({}, sys));
}

}  // namespace
