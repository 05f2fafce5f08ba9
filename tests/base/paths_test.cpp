/*
 * Drives the paths functions through the environment variables they read and compares the returned
 * text and the folders left on disk. Each test starts with those variables unset and the self-test
 * override off, then sets its own through isolate_home or apply before calling paths. The folder
 * tests work in a TempDir and follow config_dir through choosing the path, moving a legacy folder
 * and creating what is missing with mode 0700. The last two tests are tables for the language, the
 * package kind, the sandbox flag and the home folder. Environment and current folder are
 * process-wide, so tests that change them cannot run side by side in one process.
 */
#include "base/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testing_support::isolate_home;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// SetUp and apply unset exactly these names. A variable that paths starts to read has to be added
// here, or the value set on the machine leaks into the cases.
const char* const kVars[] = {"XDG_CONFIG_HOME", "HOME",        "SNAP",   "SNAP_REAL_HOME",
                             "FLATPAK_ID",      "APPDIR",      "QORB_LANG", "LANGUAGE",
                             "LC_ALL",          "LC_MESSAGES", "LANG"};

// Every case starts from an environment without any of the variables read
// here, whatever the machine running the tests has set.
class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVars) ::unsetenv(v);
    // An empty path switches the override off, in case an earlier test stopped while it was set.
    paths::set_config_dir_for_selftest("");
  }
  // Unset variables for names missing from env; "" is set but empty.
  static void apply(const std::map<std::string, std::string>& env) {
    // Clearing first keeps a row from inheriting what the row before it had set.
    for (const char* v : kVars) ::unsetenv(v);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
  }
};

bool is_dir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

unsigned mode_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  // The mask drops the file type and keeps the permission, set-id and sticky bits. A missing path
  // gives 0, which fails any comparison with 0700.
  return st.st_mode & 07777;
}

// Runs body with the current folder set to dir, then goes back.
template <typename F>
void in_folder(const std::string& dir, F body) {
  std::string back = std::filesystem::current_path().string();
  // A failed ASSERT returns from this helper before body runs. EXPECT failures inside body do not,
  // so the old folder is still restored.
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  body();
  ASSERT_EQ(::chdir(back.c_str()), 0);
}

TEST_F(Paths, ConfigDirFollowsXdgThenHome) {
  TempDir t;
  isolate_home(t.path());
  const std::string xdg = t.at("config"), home = t.at("home");
  struct Case {
    std::map<std::string, std::string> env;
    std::string want;
  };
  // An XDG_CONFIG_HOME that is set but empty counts as unset and lets HOME decide.
  const std::vector<Case> cases = {
      {{{"XDG_CONFIG_HOME", xdg}, {"HOME", home}}, xdg + "/Pallmoor"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", home}}, home + "/.config/Pallmoor"},
      {{{"HOME", home}}, home + "/.config/Pallmoor"},
      // Inside a Snap too, the real HOME decides, not SNAP_REAL_HOME.
      {{{"HOME", home}, {"SNAP", "/snap/x"}, {"SNAP_REAL_HOME", xdg}}, home + "/.config/Pallmoor"},
  };
  for (const Case& c : cases) {
    apply(c.env);
    std::string got = paths::config_dir();
    EXPECT_EQ(got, c.want);
    EXPECT_TRUE(is_dir(got)) << got;
    EXPECT_EQ(mode_of(got), 0700u) << got;
  }
}

TEST_F(Paths, WithoutXdgAndHomeTheFolderIsRelativeToTheCurrentFolder) {
  TempDir t;
  for (const auto& env : std::vector<std::map<std::string, std::string>>{
           {}, {{"XDG_CONFIG_HOME", ""}, {"HOME", ""}}}) {
    apply(env);
    in_folder(t.path(), [&] { EXPECT_EQ(paths::config_dir(), ".Pallmoor"); });
    // The returned path is relative, so the folder is looked up through t once in_folder has gone
    // back.
    EXPECT_TRUE(is_dir(t.at(".Pallmoor")));
    EXPECT_EQ(mode_of(t.at(".Pallmoor")), 0700u);
  }
}

TEST_F(Paths, MissingAncestorsAreCreatedPrivateAndExistingOnesKeepTheirMode) {
  TempDir t;
  make_dirs(t.at("home"));
  ::chmod(t.at("home").c_str(), 0755);
  apply({{"HOME", t.at("home")}});
  EXPECT_EQ(paths::config_dir(), t.at("home/.config/Pallmoor"));
  // Just the folders config_dir has to create become private; the existing home keeps 0755.
  EXPECT_EQ(mode_of(t.at("home")), 0755u);
  EXPECT_EQ(mode_of(t.at("home/.config")), 0700u);
  EXPECT_EQ(mode_of(t.at("home/.config/Pallmoor")), 0700u);

  apply({{"XDG_CONFIG_HOME", t.at("a/b/c")}});
  EXPECT_EQ(paths::config_dir(), t.at("a/b/c/Pallmoor"));
  for (const char* rel : {"a", "a/b", "a/b/c", "a/b/c/Pallmoor"}) {
    EXPECT_EQ(mode_of(t.at(rel)), 0700u) << rel;
  }
}

TEST_F(Paths, FolderDeletedWhileRunningIsCreatedAgain) {
  TempDir t;
  isolate_home(t.path());
  std::string dir = paths::config_dir();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  ASSERT_FALSE(is_dir(dir));
  // The second call must look at the disk again: a path remembered from the first call would be
  // right, but its folder would be gone.
  EXPECT_EQ(paths::config_dir(), dir);
  EXPECT_TRUE(is_dir(dir));
}

TEST_F(Paths, LegacyFolderIsMovedOnlyWhenTheNewOneIsMissing) {
  TempDir t;
  const std::string cfg = t.at("home/.config");
  apply({{"HOME", t.at("home")}});

  // Only the legacy folder exists at this point, so the whole folder moves and its file turns up
  // under the new name.
  write_file(cfg + "/Hartvell/settings.dat", "alt");
  EXPECT_EQ(paths::config_dir(), cfg + "/Pallmoor");
  EXPECT_EQ(read_file(cfg + "/Pallmoor/settings.dat"), "alt");
  EXPECT_FALSE(std::filesystem::exists(cfg + "/Hartvell"));

  // Both present: neither is touched, an empty new folder included.
  std::filesystem::remove_all(cfg + "/Pallmoor");
  make_dirs(cfg + "/Pallmoor");
  write_file(cfg + "/Hartvell/settings.dat", "alt");
  paths::config_dir();
  EXPECT_EQ(read_file(cfg + "/Hartvell/settings.dat"), "alt");
  EXPECT_TRUE(std::filesystem::is_empty(cfg + "/Pallmoor"));
}

TEST_F(Paths, LegacyRegularFileIsNotMoved) {
  TempDir t;
  apply({{"XDG_CONFIG_HOME", t.path()}});
  write_file(t.at("Hartvell"), "keine Einstellungen");
  // A file with the legacy name does not count as a legacy folder: it keeps its place and a fresh
  // folder is made beside it.
  EXPECT_EQ(paths::config_dir(), t.at("Pallmoor"));
  EXPECT_TRUE(is_dir(t.at("Pallmoor")));
  EXPECT_EQ(read_file(t.at("Hartvell")), "keine Einstellungen");
}

TEST_F(Paths, LegacyFolderUnderXdgAndRelativeFallbackIsMoved) {
  TempDir t;
  apply({{"XDG_CONFIG_HOME", t.at("x")}});
  write_file(t.at("x/Hartvell/journal.dat"), "j");
  EXPECT_EQ(paths::config_dir(), t.at("x/Pallmoor"));
  EXPECT_EQ(read_file(t.at("x/Pallmoor/journal.dat")), "j");

  // With no variables set, the relative fallback applies, and there both the old and the new name
  // begin with a dot.
  apply({});
  write_file(t.at("cwd/.Hartvell/settings.dat"), "s");
  in_folder(t.at("cwd"), [&] { EXPECT_EQ(paths::config_dir(), ".Pallmoor"); });
  EXPECT_EQ(read_file(t.at("cwd/.Pallmoor/settings.dat")), "s");
  EXPECT_FALSE(std::filesystem::exists(t.at("cwd/.Hartvell")));
}

TEST_F(Paths, SelftestOverrideIsReturnedAsIsUntilSwitchedOff) {
  TempDir t;
  isolate_home(t.path());
  write_file(t.at("config/Hartvell/settings.dat"), "alt");
  paths::set_config_dir_for_selftest(t.at("throwaway/config"));
  EXPECT_EQ(paths::config_dir(), t.at("throwaway/config"));
  // With the override set, config_dir neither creates the folder nor, as the next check shows,
  // moves the legacy one.
  EXPECT_FALSE(std::filesystem::exists(t.at("throwaway")));
  EXPECT_TRUE(std::filesystem::exists(t.at("config/Hartvell")));

  paths::set_config_dir_for_selftest("");
  EXPECT_EQ(paths::config_dir(), t.at("config/Pallmoor"));
}

TEST_F(Paths, ManyThreadsAtOnceGetOneFolderAndTheLegacyOneIsMovedOnce) {
  TempDir t;
  // The environment is set before the threads start, because setenv is not safe while other
  // threads call getenv.
  apply({{"HOME", t.at("home")}});
  write_file(t.at("home/.config/Hartvell/journal.dat"), "alt");
  constexpr int kThreads = 8;
  std::vector<std::string> got(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&got, i] {
      for (int k = 0; k < 50; ++k) got[i] = paths::config_dir();
    });
  // The self-test's switch may come while others ask.
  paths::set_config_dir_for_selftest(t.at("throwaway"));
  paths::set_config_dir_for_selftest("");
  for (std::thread& th : threads) th.join();
  // A thread's last answer may fall before, during or after the switch, so either path is right,
  // but not a mixture of the two.
  for (const std::string& g : got) EXPECT_TRUE(g == t.at("home/.config/Pallmoor") || g == t.at("throwaway")) << g;
  EXPECT_EQ(paths::config_dir(), t.at("home/.config/Pallmoor"));
  EXPECT_EQ(read_file(t.at("home/.config/Pallmoor/journal.dat")), "alt");
  EXPECT_FALSE(std::filesystem::exists(t.at("home/.config/Hartvell")));
}

TEST_F(Paths, SystemLanguageFromTheFirstUsableVariable) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string want;
  };
  // The value is cut at the first ":", "." or "@", so "sr_RS.UTF-8@latin" gives "sr_RS". An empty
  // result, C, POSIX or the single letter "x" sends the search on to the next variable, and "en"
  // is the last resort. With ":de" nothing is left before the colon, so LANG decides, not the
  // second entry of the list.
  const std::vector<Case> cases = {
      {{}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
      {{{"LANG", "pt_BR"}}, "pt_BR"},
      {{{"LANG", "C.UTF-8"}}, "en"},
      {{{"LANG", "POSIX"}}, "en"},
      {{{"LANG", "C"}}, "en"},
      {{{"LANGUAGE", "fr:de"}, {"LANG", "it_IT.UTF-8"}}, "fr"},
      {{{"LC_ALL", "sr_RS@latin"}}, "sr_RS"},
      {{{"LC_ALL", "sr_RS.UTF-8@latin"}}, "sr_RS"},
      {{{"LANGUAGE", "x"}, {"LC_MESSAGES", "nl_NL"}}, "nl_NL"},
      {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "es"}}, "es"},
      {{{"LANGUAGE", ":de"}, {"LANG", "ja_JP"}}, "ja_JP"},
      {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "de_DE"},
      {{{"QORB_LANG", "he"},
        {"LANGUAGE", "fr"},
        {"LC_ALL", "de_DE"},
        {"LC_MESSAGES", "it"},
        {"LANG", "es"}},
       "he"},
      {{{"QORB_LANG", "POSIX"}, {"LANGUAGE", "fr"}}, "fr"},
      // No case change, no mapping.
      {{{"LANG", "ZH_tw.big5"}}, "ZH_tw"},
  };
  for (const Case& c : cases) {
    apply(c.env);
    std::string label;
    for (const auto& [k, v] : c.env) label += k + "=" + v + " ";
    EXPECT_EQ(paths::system_language(), c.want) << label;
  }
}

TEST_F(Paths, PackageKindSandboxAndHome) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string kind;
    bool sandboxed;
    std::string home;
  };
  // SNAP wins over FLATPAK_ID and that over APPDIR, and an empty value counts as unset. An
  // AppImage is a package but not a sandbox. Inside a Snap HOME points into the package's own
  // folder, so home_dir prefers SNAP_REAL_HOME, whereas config_dir stays with HOME.
  const std::vector<Case> cases = {
      {{}, "plain", false, ""},
      {{{"HOME", "/home/ann"}}, "plain", false, "/home/ann"},
      {{{"HOME", ""}}, "plain", false, ""},
      {{{"APPDIR", "/tmp/.mount_x"}, {"HOME", "/h"}}, "appimage", false, "/h"},
      {{{"FLATPAK_ID", "org.x.Y"}}, "flatpak", true, ""},
      {{{"FLATPAK_ID", "org.x.Y"}, {"APPDIR", "/a"}}, "flatpak", true, ""},
      {{{"SNAP", "/snap/p/1"}, {"FLATPAK_ID", "org.x.Y"}}, "snap", true, ""},
      {{{"SNAP", "/snap/p/1"}, {"SNAP_REAL_HOME", "/home/ann"}, {"HOME", "/home/ann/snap/p/1"}},
       "snap", true, "/home/ann"},
      {{{"SNAP_REAL_HOME", ""}, {"HOME", "/h"}}, "plain", false, "/h"},
      {{{"SNAP", ""}, {"FLATPAK_ID", ""}, {"APPDIR", ""}}, "plain", false, ""},
  };
  for (const Case& c : cases) {
    apply(c.env);
    std::string label;
    for (const auto& [k, v] : c.env) label += k + "=" + v + " ";
    EXPECT_STREQ(paths::package_kind(), c.kind.c_str()) << label;
    EXPECT_EQ(paths::is_sandboxed(), c.sandboxed) << label;
    EXPECT_EQ(paths::home_dir(), c.home) << label;
  }
}

}  // namespace
