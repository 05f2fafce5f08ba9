/*
 * Checks, on real files in a temporary home, how sealed settings are saved, loaded, backed up and
 * set aside. A test builds Config before it touches a settings path, then saves, damages or blocks
 * files and compares what the store returns, logs and leaves on disk. with_mode gives the saves
 * different contents, so a loaded mode tells which save it came from. LogMark has to be created
 * just before the step under test, because it sees only lines logged after it.
 */
#include "store/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/logger.h"
#include "base/paths.h"
#include "store/savecrypt.h"
#include "support/root.h"
#include "store/store_wedge.h"
#include "support/temp_dir.h"

namespace {

namespace ts = testing_support;
using ts::exists;

// Only the start of the message: the tests append the full path the file was moved to. Both texts
// begin with the word LogMark cuts at, so they compare equal to its lines.
const char* const kDamaged = "Einstellungen beschaedigt \u2014 beiseitegelegt als ";
const char* const kFromBackup = "Einstellungen aus der Sicherung geladen";

// Every test gets its own home and configuration folder.
struct Config {
  ts::TempDir tmp;
  std::string dir;
  std::string file;
  // The home has to be redirected before the two paths are asked for, or they would be worked out
  // from the home of whoever runs the tests.
  Config() {
    ts::isolate_home(tmp.path());
    dir = paths::config_dir();
    file = settings::file_path();
  }
};

// The settings lines logged since mark, oldest first, without time and level.
struct LogMark {
  // Used as an index into a later tail(500), so the log has to stay below 500 lines for the new
  // ones to start at this position.
  std::size_t before = logger::tail(500).size();
  std::vector<std::string> lines() const {
    std::vector<std::string> all = logger::tail(500);
    std::vector<std::string> out;
    for (std::size_t i = before; i < all.size(); ++i) {
      // Lines without this word come from elsewhere and are dropped, so a test can compare the
      // whole list.
      std::size_t at = all[i].find("Einstellungen");
      if (at != std::string::npos) out.push_back(all[i].substr(at));
    }
    return out;
  }
};

// The mode is repeated in a path, e.g. with_mode(1) gives "/daten 1", so a list value can be
// checked along with the number.
Settings with_mode(int32_t mode) {
  Settings s;
  s.mode = mode;
  s.dup_root = {"/daten " + std::to_string(mode)};
  return s;
}

// Flips one bit and keeps the length, so only the content can give the damage away. A failed
// ASSERT_LT leaves just this helper; the calling test goes on.
void damage(const std::string& path, std::size_t at) {
  std::string bytes = ts::read_file(path);
  ASSERT_LT(at, bytes.size());
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  ts::write_file(path, bytes);
}

TEST(SettingsStore, NoFileGivesTheDefaultsSilently) {
  Config c;
  LogMark mark;
  Settings s = settings::load();
  // Comparing the serialized texts covers every field that gets stored, without naming them here.
  EXPECT_EQ(settings::serialize(s), settings::serialize(Settings()));
  EXPECT_TRUE(mark.lines().empty());
  EXPECT_FALSE(exists(c.file));
  EXPECT_EQ(c.file, c.dir + "/settings.dat");
}

TEST(SettingsStore, SaveSealsTheTextAndKeepsThePreviousFileAsBackup) {
  Config c;
  ASSERT_TRUE(settings::save(with_mode(1)));
  std::string sealed = ts::read_file(c.file);
  EXPECT_TRUE(savecrypt::looks_sealed(sealed));
  // Neither the key nor its value may be found in the raw bytes.
  EXPECT_EQ(sealed.find("dup_root"), std::string::npos);
  EXPECT_EQ(sealed.find("/daten"), std::string::npos);
  ASSERT_TRUE(settings::save(with_mode(3)));
  EXPECT_FALSE(exists(c.file + ".tmp"));
  EXPECT_EQ(settings::load().mode, 3);
  // The backup holds the first save.
  ::unlink(c.file.c_str());
  LogMark mark;
  Settings s = settings::load();
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.dup_root, std::vector<std::string>({"/daten 1"}));
  // A missing main file is not damage: the whole log is this one line, with no set-aside message
  // before it.
  EXPECT_EQ(mark.lines(), std::vector<std::string>({kFromBackup}));
}

TEST(SettingsStore, ATamperedFileIsSetAsideAndTheBackupUsed) {
  // Offsets in the magic, the version, the nonce, the tag, the middle and
  // the last byte of the container; and a cut-off file.
  struct Case {
    const char* what;
    long at;  // -1 middle, -2 last byte, -3 truncate
  } cases[] = {{"magic", 0}, {"version", 4}, {"nonce", 10}, {"tag", 30},
               {"middle", -1}, {"last", -2}, {"truncated", -3}};
  for (const Case& k : cases) {
    Config c;
    ASSERT_TRUE(settings::save(with_mode(1)));
    ASSERT_TRUE(settings::save(with_mode(3)));
    std::string bytes = ts::read_file(c.file);
    if (k.at == -3) {
      // The first 40 bytes stay intact, which covers offsets 0 to 30 of the other cases, so here
      // the missing rest must be noticed.
      ts::write_file(c.file, bytes.substr(0, 40));
    } else {
      // For a file of 200 bytes, -1 gives 100 and -2 gives 199; other values are used as they are.
      // -3 was handled above and never becomes an offset.
      std::size_t at = k.at == -1 ? bytes.size() / 2 : k.at == -2 ? bytes.size() - 1 : k.at;
      damage(c.file, at);
    }
    // Read before load, which moves the file away; afterwards the set-aside copy must equal these
    // bytes.
    const std::string damaged = ts::read_file(c.file);
    LogMark mark;
    Settings s = settings::load();
    // 1 can come only from the backup: the damaged file held 3 and the default is 0.
    EXPECT_EQ(s.mode, 1) << k.what;
    EXPECT_FALSE(exists(c.file)) << k.what;
    EXPECT_EQ(ts::read_file(c.file + ".manipuliert"), damaged) << k.what;
    EXPECT_EQ(mark.lines(), std::vector<std::string>({std::string(kDamaged) + c.file + ".manipuliert", kFromBackup}))
        << k.what;
    // The next save writes a fresh file and leaves the backup alone.
    ASSERT_TRUE(settings::save(s));
    EXPECT_EQ(settings::load().mode, 1) << k.what;
  }
}

TEST(SettingsStore, ADamagedFileAndADamagedBackupGiveTheDefaultsAndLoseNothing) {
  Config c;
  ASSERT_TRUE(settings::save(with_mode(1)));
  ASSERT_TRUE(settings::save(with_mode(3)));
  damage(c.file, 50);
  damage(c.file + ".bak", 50);
  const std::string bak = ts::read_file(c.file + ".bak");
  LogMark mark;
  Settings s = settings::load();
  EXPECT_EQ(settings::serialize(s), settings::serialize(Settings()));
  // Only the main file is reported and moved; load says nothing about the unusable backup.
  EXPECT_EQ(mark.lines(), std::vector<std::string>({std::string(kDamaged) + c.file + ".manipuliert"}));
  EXPECT_EQ(ts::read_file(c.file + ".bak"), bak);  // left in place
  // Two saves rotate the backup away; its bytes stay reachable.
  ASSERT_TRUE(settings::save(s));
  // The first save finds no main file, as load moved it away, so it has nothing to turn into a
  // backup. This one does, and the damaged backup must make room.
  ASSERT_TRUE(settings::save(s));
  EXPECT_NE(ts::read_file(c.file + ".bak"), bak);
  EXPECT_EQ(ts::read_file(c.file + ".bak.manipuliert"), bak);
}

TEST(SettingsStore, AnEarlierSetAsideFileIsNeverReplaced) {
  Config c;
  ASSERT_TRUE(settings::save(with_mode(1)));
  damage(c.file, 60);
  const std::string first = ts::read_file(c.file);
  // Takes the plain ".manipuliert" name, so the second damaged file has to go to ".manipuliert.2".
  settings::load();
  ASSERT_TRUE(settings::save(with_mode(2)));
  damage(c.file, 61);
  const std::string second = ts::read_file(c.file);
  LogMark mark;
  settings::load();
  EXPECT_EQ(ts::read_file(c.file + ".manipuliert"), first);
  EXPECT_EQ(ts::read_file(c.file + ".manipuliert.2"), second);
  // Stops the test before an empty list is indexed below.
  ASSERT_FALSE(mark.lines().empty());
  EXPECT_EQ(mark.lines()[0], std::string(kDamaged) + c.file + ".manipuliert.2");
}

TEST(SettingsStore, AFileThatCannotBeOpenedIsSetAsideNotOverwritten) {
  SKIP_UNLESS_ROOT("to load as another user");
  Config c;
  ASSERT_TRUE(settings::save(with_mode(4)));
  const std::string sealed = ts::read_file(c.file);
  // Renaming needs write permission on the folder, not on the file, so the user can set aside what
  // he cannot open. The loop below opens each folder from dir up to the temporary one: for
  // "/tmp/t/a/b" under "/tmp/t" it visits b, a and t, then stops at the shorter "/tmp".
  ASSERT_EQ(::chmod(c.file.c_str(), 0600), 0);  // root's file, closed to the user
  // The user owns the folder and everything on the way to it.
  for (std::string p = c.dir; p.size() >= c.tmp.path().size(); p = p.substr(0, p.rfind('/'))) ::chmod(p.c_str(), 0755);
  ASSERT_EQ(::chown(c.dir.c_str(), 65534, 65534), 0);
  const std::string file = c.file;
  // The checks run in another process, so each failure gets its own exit code instead of an
  // EXPECT. Mode 0 is the default: a single save has left no backup to load.
  int rc = ts::in_child_as_nobody([&file] {
    Settings s = settings::load();
    if (s.mode != 0) return 1;
    if (exists(file)) return 2;
    if (!exists(file + ".manipuliert")) return 3;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ts::read_file(c.file + ".manipuliert"), sealed);
}

TEST(SettingsStore, ATextWithoutALanguageLineLoadsAnEmptyLanguage) {
  Config c;
  // Stores the text directly, bypassing serialize, so that keys can be left out. The missing theme
  // keeps its default, while the missing language becomes empty.
  ASSERT_TRUE(settings::store_sealed("settings.dat", "mode=3\n"));
  Settings s = settings::load();
  EXPECT_EQ(s.language, "");
  EXPECT_EQ(s.mode, 3);
  EXPECT_EQ(s.theme, "light");
}

TEST(SettingsStore, AFailedSaveReportsFalseWithTheFileAndTheReasonAndKeepsTheStoredFile) {
  Config c;
  ASSERT_TRUE(settings::save(with_mode(1)));
  store_test::wedge_store(c.dir, "settings.dat");  // the temporary file cannot be created
  settings::StoreFailure why;
  EXPECT_FALSE(settings::save(with_mode(2), &why));
  EXPECT_EQ(why.path, c.file + ".tmp");
  // The problem is a message key, a bar and the system's reason; EEXIST because a folder already
  // holds the temporary name.
  EXPECT_EQ(why.problem, "err.fs_exists|" + std::string(std::strerror(EEXIST)));
  EXPECT_EQ(settings::load().mode, 1);
  store_test::unwedge_store(c.dir, "settings.dat");
  // The same save succeeds once the way is clear, so the wedge alone caused the failure.
  EXPECT_TRUE(settings::save(with_mode(2)));
  EXPECT_EQ(settings::load().mode, 2);
}

TEST(SettingsStore, WhatBlocksTheTemporaryFileIsSetAsideAndTheSaveGoesThrough) {
  struct Case {
    const char* what;
    std::vector<std::string> aside_taken;  // set-aside names already in use
    std::string lands_at;
  } cases[] = {
      {"a folder with a file in it", {}, ".tmp.manipuliert"},
      {"the same, its first set-aside name taken", {".tmp.manipuliert"}, ".tmp.manipuliert.2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Config c;
    ASSERT_TRUE(settings::save(with_mode(1)));
    // Writing below ".tmp" makes that name a folder, and one with content cannot simply be
    // unlinked or overwritten.
    ts::write_file(c.file + ".tmp/inside", "kept");
    for (const std::string& n : k.aside_taken) ts::write_file(c.file + n, "older");
    // The second round shows that the way stays clear after the folder was moved once.
    for (int mode : {2, 3}) {
      settings::StoreFailure why;
      EXPECT_TRUE(settings::save(with_mode(mode), &why)) << why.path << " " << why.problem;
      EXPECT_EQ(settings::load().mode, mode);
    }
    EXPECT_EQ(ts::read_file(c.file + k.lands_at + "/inside"), "kept");
    EXPECT_FALSE(exists(c.file + ".tmp"));
    for (const std::string& n : k.aside_taken) EXPECT_EQ(ts::read_file(c.file + n), "older");
  }
}

TEST(SettingsStore, ReadSealedResetsToTheDefaultsOnlyWhenItReads) {
  Config c;
  Settings s;
  s.mode = 4;
  s.theme = "dark";
  // 1 stands for nothing to read, be it a missing or an empty file, 2 for content that is not a
  // valid sealed text, and 0 for success. Only 0 may change s.
  EXPECT_EQ(settings::read_sealed(c.file, &s), 1);
  EXPECT_EQ(s.mode, 4);
  ts::write_file(c.file, "");
  EXPECT_EQ(settings::read_sealed(c.file, &s), 1);
  ts::write_file(c.file, "language=de\n");
  EXPECT_EQ(settings::read_sealed(c.file, &s), 2);
  EXPECT_EQ(s.mode, 4);
  ASSERT_TRUE(settings::store_sealed("settings.dat", "mode=2\n"));
  EXPECT_EQ(settings::read_sealed(c.file, &s), 0);
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(s.theme, "light");  // from the defaults, not from before
}

}  // namespace
