/*
 * Checks sealed storage from the inside out: the container in memory, the key file it depends on,
 * and the files in the configuration folder. The reading calls answer 0 for opened, 1 for missing
 * or empty and 2 for damaged or refused. A store writes a .tmp file first and turns the current
 * version into .bak, and a load falls back to that backup. Whatever cannot be read as our own file
 * is moved to a name ending in .manipuliert and not overwritten. Each test builds a Store first,
 * since that redirects the home folder, and tables of damage, bad keys and foreign objects run the
 * same checks over many cases.
 */
#include "store/savecrypt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/logger.h"
#include "base/paths.h"
#include "support/root.h"
#include "support/temp_dir.h"

namespace {

using testing_support::exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Every test gets its own home and configuration folder.
struct Store {
  // Declared first, so the folder exists before the constructor body uses it and goes away
  // together with the Store.
  TempDir tmp;
  std::string dir;
  Store() {
    // Must come before config_dir, so that dir lies inside the temporary folder.
    testing_support::isolate_home(tmp.path());
    dir = paths::config_dir();
  }
  std::string at(const std::string& name) const { return dir + "/" + name; }
};

// True when one of the last log lines ends in text.
bool logged(const std::string& text) {
  for (const std::string& line : logger::tail(20)) {
    // Compares the end of the line, so callers can include the level but need not know the time in
    // front. The size is checked first because the subtraction would wrap around on a shorter
    // line.
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
      return true;
  }
  return false;
}

// Inverts the lowest bit, so the byte is sure to differ. The position must lie inside the string.
std::string flip(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  return bytes;
}

// Opens a container with libsodium directly, reading the fields at their
// documented offsets and deriving the key from the key file.
bool open_by_layout(const std::string& c, const std::string& key_file, std::string* out) {
  std::string material = read_file(key_file);
  // 45 bytes come before the ciphertext: 4 of magic, 1 of version, 24 of nonce and 16 of tag. The
  // key file must have exactly 32 bytes.
  if (material.size() != 32 || c.size() < 45) return false;
  std::uint8_t in[48];
  std::memcpy(in, material.data(), 32);
  std::memcpy(in + 32, savecrypt::kKeyTag, 16);
  std::uint8_t key[32];
  // The key is the 32-byte BLAKE2b hash of the file's 32 bytes followed by the 16 bytes of
  // kKeyTag; the file's content is not used as the key directly.
  crypto_generichash(key, 32, in, sizeof in, nullptr, 0);
  const auto* p = reinterpret_cast<const std::uint8_t*>(c.data());
  std::string plain(c.size() - 45, '\0');
  // The detached call fits the layout, where the tag at 29 stands before the ciphertext at 45. No
  // additional data is passed, so a container sealed with some would not open here.
  int rc = crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
      reinterpret_cast<std::uint8_t*>(plain.data()), nullptr, p + 45, c.size() - 45, p + 29,
      nullptr, 0, p + 5, key);
  *out = plain;
  return rc == 0;
}

TEST(Savecrypt, ContainerHasMagicVersionNonceTagAndCiphertextAtTheirOffsets) {
  Store s;
  // open_by_layout calls libsodium directly, which has to be initialised first. The call gives 1
  // when that was already done, so 0 and 1 are both fine.
  ASSERT_EQ(sodium_init() >= 0, true);
  const std::string text = "lang=de\nmode=3\n";
  std::string a = savecrypt::encrypt(text);
  std::string b = savecrypt::encrypt(text);
  ASSERT_EQ(a.size(), 45 + text.size());
  EXPECT_EQ(a.substr(0, 4), "QORB");
  EXPECT_EQ(a[4], '\x01');
  EXPECT_TRUE(savecrypt::looks_sealed(a));
  // Fresh nonce, so everything after the header differs between two seals.
  EXPECT_NE(a.substr(5, 24), b.substr(5, 24));
  EXPECT_NE(a.substr(29, 16), b.substr(29, 16));
  // The text must not appear readable anywhere in the container.
  EXPECT_EQ(a.find(text), std::string::npos);

  std::string opened;
  ASSERT_TRUE(open_by_layout(a, savecrypt::key_path(), &opened));
  EXPECT_EQ(opened, text);
  ASSERT_TRUE(open_by_layout(b, savecrypt::key_path(), &opened));
  EXPECT_EQ(opened, text);

  // Empty text still gives a full header with nonce and tag.
  EXPECT_EQ(savecrypt::encrypt("").size(), 45u);
}

TEST(Savecrypt, RoundTripKeepsEveryByte) {
  Store s;
  std::string big(1 << 20, '\0');
  // 131 is odd, so any 256 bytes in a row contain each byte value once, zero included.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + 7);
  // The length of 10 is given because a string built from the bare literal would end at the zero
  // byte after "nul".
  const std::vector<std::string> texts = {"", "a", std::string("nul\0inside", 10), big};
  for (const std::string& t : texts) {
    // Filled beforehand, so that the empty text shows that out is really overwritten.
    std::string out = "stale";
    EXPECT_EQ(savecrypt::decrypt(savecrypt::encrypt(t), &out), 0) << t.size();
    EXPECT_EQ(out, t);
  }
  // A null out is allowed and turns the call into a mere check.
  EXPECT_EQ(savecrypt::decrypt(savecrypt::encrypt("x"), nullptr), 0);
}

struct Damage {
  const char* what;
  long at;       // byte to flip; -1 for the last byte
  // Two negative values have their own meaning: -1 leaves the length alone and flips a byte, -2
  // drops the last byte.
  long cut;      // new length when >= 0 (instead of flipping)
};

// The flips hit both ends of each field: magic 0 to 3, version 4, nonce 5 to 28, tag 29 to 44,
// ciphertext from 45. The cuts lie around the header: 44 bytes are one too few, and 45 leave a
// header whose tag belongs to text that is gone.
const Damage kDamage[] = {
    {"magic", 0, -1},           {"magic end", 3, -1},        {"version", 4, -1},
    {"nonce start", 5, -1},     {"nonce end", 28, -1},       {"tag start", 29, -1},
    {"tag end", 44, -1},        {"ciphertext start", 45, -1}, {"ciphertext end", -1, -1},
    {"cut to 44 bytes", 0, 44}, {"cut by one byte", 0, -2},   {"header only", 0, 45},
};

std::string damaged(const std::string& c, const Damage& d) {
  if (d.cut == -2) return c.substr(0, c.size() - 1);
  if (d.cut >= 0) return c.substr(0, static_cast<std::size_t>(d.cut));
  return flip(c, d.at < 0 ? c.size() - 1 : static_cast<std::size_t>(d.at));
}

TEST(Savecrypt, AnyDamagedRegionOrTruncationFailsToOpen) {
  Store s;
  std::string c = savecrypt::encrypt("some settings text");
  for (const Damage& d : kDamage) {
    std::string out = "stale";
    EXPECT_EQ(savecrypt::decrypt(damaged(c, d), &out), 2) << d.what;
    // A failure must empty out, so a caller that ignores the code does not go on with old text.
    EXPECT_TRUE(out.empty()) << d.what;
  }
  std::string v2 = c;
  // The flip in the table turns version 1 into 0; this covers a higher version.
  v2[4] = 2;
  EXPECT_EQ(savecrypt::decrypt(v2, nullptr), 2);
  std::string out = "stale";
  // No bytes at all count as nothing there, not as damage.
  EXPECT_EQ(savecrypt::decrypt("", &out), 1);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(savecrypt::looks_sealed(c.substr(0, 44)));
}

TEST(Store, StoringTwiceKeepsThePreviousVersionAsBak) {
  Store s;
  ASSERT_TRUE(settings::store_sealed("settings.dat", "first"));
  ASSERT_TRUE(settings::store_sealed("settings.dat", "second"));
  std::string out;
  EXPECT_EQ(settings::read_plain(s.at("settings.dat"), out), 0);
  EXPECT_EQ(out, "second");
  EXPECT_EQ(settings::read_plain(s.at("settings.dat.bak"), out), 0);
  EXPECT_EQ(out, "first");
  // The temporary file has taken its final name by the time the store returns.
  EXPECT_FALSE(exists(s.at("settings.dat.tmp")));
  struct stat st {};
  ASSERT_EQ(::stat(s.at("settings.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(settings::load_sealed("settings.dat", out));
  EXPECT_EQ(out, "second");
}

TEST(Store, DamagedFileIsSetAsideAndTheBackupLoaded) {
  for (const Damage& d : kDamage) {
    // A fresh folder for each case, because a load moves files and would change the names for the
    // next one.
    Store s;
    ASSERT_TRUE(settings::store_sealed("journal.dat", "old journal"));
    ASSERT_TRUE(settings::store_sealed("journal.dat", "new journal"));
    std::string bad = damaged(read_file(s.at("journal.dat")), d);
    write_file(s.at("journal.dat"), bad);

    std::string out = "stale";
    // read_plain only reports; the file is still in place afterwards. Moving it aside is the work
    // of load_sealed.
    EXPECT_EQ(settings::read_plain(s.at("journal.dat"), out), 2) << d.what;
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(settings::load_sealed("journal.dat", out)) << d.what;
    EXPECT_EQ(out, "old journal") << d.what;
    // The backup is read from where it is and not copied back, so the current name stays free
    // until the next store.
    EXPECT_FALSE(exists(s.at("journal.dat"))) << d.what;
    EXPECT_EQ(read_file(s.at("journal.dat.manipuliert")), bad) << d.what;
    EXPECT_TRUE(logged("WARN  journal.dat beschaedigt \u2014 beiseitegelegt als " +
                       s.at("journal.dat.manipuliert")))
        << d.what;
    EXPECT_TRUE(logged("WARN  journal.dat aus der Sicherung geladen")) << d.what;
  }
}

TEST(Store, MissingOrEmptyFileGoesToTheBackupWithoutSettingAside) {
  Store s;
  ASSERT_TRUE(settings::store_sealed("journal.dat", "v1"));
  ASSERT_TRUE(settings::store_sealed("journal.dat", "v2"));
  // An empty file gives 1 like a missing one. It holds nothing worth keeping, so load_sealed goes
  // to the backup and leaves it where it is.
  write_file(s.at("journal.dat"), "");
  std::string out;
  EXPECT_EQ(settings::read_plain(s.at("journal.dat"), out), 1);
  ASSERT_TRUE(settings::load_sealed("journal.dat", out));
  EXPECT_EQ(out, "v1");
  EXPECT_TRUE(exists(s.at("journal.dat")));
  EXPECT_FALSE(exists(s.at("journal.dat.manipuliert")));

  ::unlink(s.at("journal.dat").c_str());
  ::unlink(s.at("journal.dat.bak").c_str());
  out = "stale";
  EXPECT_FALSE(settings::load_sealed("journal.dat", out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(settings::read_plain(s.at("nothing.dat"), out), 1);
}

// Runs body in a child that an alarm kills after 5 s; true when it returned 0.
bool returns_in_time(const std::function<int()>& body) {
  pid_t pid = ::fork();
  // The child leaves through _exit, which skips the exit handlers and buffered output it
  // inherited. A failed EXPECT inside it would not reach this process, so body reports by its
  // return value.
  if (pid == 0) {
    ::alarm(5);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by the alarm did not exit normally, so a hang gives false just like a return
  // value other than 0.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Store, AFifoInPlaceOfTheFileOrTheKeyIsRefusedWithoutBlocking) {
  Store s;
  ASSERT_TRUE(settings::store_sealed("journal.dat", "v1"));
  // A plain open of a FIFO for reading waits until somebody opens it for writing, which here never
  // happens.
  ASSERT_EQ(::mkfifo(s.at("settings.dat").c_str(), 0600), 0);
  EXPECT_TRUE(returns_in_time([&] {
    std::string out;
    return settings::read_plain(s.at("settings.dat"), out) == 2 ? 0 : 1;
  }));
  // The real key is moved away, so the journal is intact and only the FIFO at the key's name can
  // make the load fail.
  ASSERT_EQ(::rename(savecrypt::key_path().c_str(), s.at("key.old").c_str()), 0);
  ASSERT_EQ(::mkfifo(savecrypt::key_path().c_str(), 0600), 0);
  EXPECT_TRUE(returns_in_time([&] {
    std::string out;
    return settings::load_sealed("journal.dat", out) ? 1 : 0;
  }));
}

TEST(Store, FileOverTheLimitReadsAsDamaged) {
  Store s;
  int fd = ::open(s.at("big.dat").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  std::string head = savecrypt::encrypt("x");
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  // Grows the file with zeros to one byte over the limit without writing them. It begins with a
  // real container, so it is not refused for a wrong start.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(settings::kMaxStored) + 1), 0);
  ::close(fd);
  std::string out;
  EXPECT_EQ(settings::read_plain(s.at("big.dat"), out), 2);
}

TEST(Store, ContainerOverTheLimitIsNeverWritten) {
  Store s;
  ASSERT_TRUE(settings::store_sealed("settings.dat", "kept"));
  // With the 45 bytes of the header this container is exactly kMaxStored long and is accepted; the
  // one below is a single byte longer.
  std::string at_limit(settings::kMaxStored - 45, 'z');
  ASSERT_TRUE(settings::store_sealed("big.dat", at_limit));
  std::string out;
  EXPECT_EQ(settings::read_plain(s.at("big.dat"), out), 0);
  EXPECT_EQ(out.size(), at_limit.size());

  std::string over(settings::kMaxStored - 44, 'z');
  // The refusal comes before anything in the folder changes: no .tmp stays behind, no .bak appears
  // and the old text still opens.
  EXPECT_FALSE(settings::store_sealed("settings.dat", over));
  EXPECT_TRUE(logged("FEHLER Nicht schreibbar: " + s.at("settings.dat.tmp")));
  EXPECT_FALSE(exists(s.at("settings.dat.tmp")));
  EXPECT_FALSE(exists(s.at("settings.dat.bak")));
  EXPECT_EQ(settings::read_plain(s.at("settings.dat"), out), 0);
  EXPECT_EQ(out, "kept");
}

TEST(Store, StaleTmpIsRemovedNotWrittenThrough) {
  Store s;
  TempDir outside;
  std::string victim = outside.at("victim");
  write_file(victim, "do not touch");
  // Opening the .tmp name for writing would follow the link and overwrite the file outside.
  ASSERT_EQ(::symlink(victim.c_str(), s.at("settings.dat.tmp").c_str()), 0);
  ASSERT_TRUE(settings::store_sealed("settings.dat", "fresh"));
  EXPECT_EQ(read_file(victim), "do not touch");
  EXPECT_FALSE(exists(s.at("settings.dat.tmp")));

  // A container for "fresher" has 45 + 7 = 52 bytes, fewer than this leftover, so remains of the
  // 100 bytes would make the result unreadable.
  write_file(s.at("settings.dat.tmp"), std::string(100, 'j'));
  ASSERT_TRUE(settings::store_sealed("settings.dat", "fresher"));
  std::string out;
  EXPECT_TRUE(settings::load_sealed("settings.dat", out));
  EXPECT_EQ(out, "fresher");
  EXPECT_FALSE(exists(s.at("settings.dat.tmp")));
}

TEST(Store, UnwritableFolderLogsTheTmpPath) {
  SKIP_UNLESS_ROOT("to store as another user");
  Store s;
  ::chmod(s.tmp.path().c_str(), 0755);
  ::chmod((s.tmp.path() + "/config").c_str(), 0755);
  // The folder goes to the user the child runs as, which makes it the owner that may change the
  // mode below. The work is done in a child because root would ignore the missing write
  // permission.
  ASSERT_EQ(::chown(s.dir.c_str(), 65534, 65534), 0);
  int rc = testing_support::in_child_as_nobody([&]() -> int {
    // Stores once while the folder is still writable, so the key exists and the later failure can
    // only concern b.dat. Each return value names the step that failed.
    if (!settings::store_sealed("a.dat", "made the key")) return 10;
    if (::chmod(s.dir.c_str(), 0500) != 0) return 11;
    if (settings::store_sealed("b.dat", "text")) return 12;
    if (!logged("FEHLER Nicht schreibbar: " + s.at("b.dat.tmp"))) return 13;
    std::string out;
    // Reading needs no write access, so the earlier file still opens.
    if (!settings::load_sealed("a.dat", out) || out != "made the key") return 14;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST(KeyFile, CreatedOnceWithMode0600AndKeptAcrossStores) {
  Store s;
  EXPECT_FALSE(exists(savecrypt::key_path()));
  ASSERT_TRUE(settings::store_sealed("settings.dat", "one"));
  struct stat st {};
  // lstat looks at the name itself, so a link to a regular file would not pass as one.
  ASSERT_EQ(::lstat(savecrypt::key_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // 07777 also covers the set-id and sticky bits, which must be off.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  std::string key = read_file(savecrypt::key_path());
  ASSERT_TRUE(settings::store_sealed("settings.dat", "two"));
  EXPECT_EQ(read_file(savecrypt::key_path()), key);
  for (const char* n : {"key.bin", "settings.dat", "settings.dat.bak"})
    EXPECT_TRUE(exists(s.at(n))) << n;
}

TEST(KeyFile, ReadingNeverCreatesTheKey) {
  Store s;
  std::string c = savecrypt::encrypt("made with a key");
  ::unlink(savecrypt::key_path().c_str());
  std::string out = "stale";
  // Without the key the container counts as damaged. Making a new key here would not help, as it
  // could not open what the old one sealed.
  EXPECT_EQ(savecrypt::decrypt(c, &out), 2);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(exists(savecrypt::key_path()));
}

TEST(KeyFile, LostKeyMakesStoredFilesReadAsDamaged) {
  Store s;
  ASSERT_TRUE(settings::store_sealed("journal.dat", "v1"));
  ASSERT_TRUE(settings::store_sealed("journal.dat", "v2"));
  ASSERT_EQ(::unlink(savecrypt::key_path().c_str()), 0);
  std::string out = "stale";
  // Current file and backup were sealed with the same lost key, so the fallback fails as well.
  EXPECT_FALSE(settings::load_sealed("journal.dat", out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(exists(s.at("journal.dat.manipuliert")));
  EXPECT_TRUE(logged("journal.dat beschaedigt \u2014 beiseitegelegt als " +
                     s.at("journal.dat.manipuliert")));
  EXPECT_FALSE(exists(savecrypt::key_path()));
  // The next store makes a new key; what it writes opens again.
  ASSERT_TRUE(settings::store_sealed("journal.dat", "v3"));
  EXPECT_TRUE(settings::load_sealed("journal.dat", out));
  EXPECT_EQ(out, "v3");
}

struct BadKey {
  const char* what;
  // Giving a file to another user is reserved to root.
  bool needs_root;
  // Gets the path of a good key that already exists, and a path outside the configuration folder
  // for what the case needs there.
  void (*make)(const std::string& key, const std::string& outside);
};

const BadKey kBadKeys[] = {
    {"a link to a good key", false,
     [](const std::string& key, const std::string& outside) {
       // The bytes behind the link are the right key, so only the link itself can be the reason
       // for the refusal.
       write_file(outside, read_file(key));
       ::unlink(key.c_str());
       (void)::symlink(outside.c_str(), key.c_str());
     }},
    {"cut to 31 bytes", false,
     [](const std::string& key, const std::string&) { write_file(key, read_file(key).substr(0, 31)); }},
    {"33 bytes", false,
     [](const std::string& key, const std::string&) { write_file(key, read_file(key) + "x"); }},
    {"a FIFO", false,
     [](const std::string& key, const std::string&) {
       ::unlink(key.c_str());
       (void)::mkfifo(key.c_str(), 0600);
     }},
    {"a folder", false,
     [](const std::string& key, const std::string&) {
       ::unlink(key.c_str());
       // The key's name becomes a folder, and the file inside lets fingerprint tell later whether
       // it is still the same one.
       write_file(key + "/inside", "kept");
     }},
    {"another user's", true,
     [](const std::string& key, const std::string&) { (void)::chown(key.c_str(), 65534, 65534); }},
};

// False, after saying so, for a case that needs root when not run as root.
bool can_make(const BadKey& b) {
  if (!b.needs_root || ::geteuid() == 0) return true;
  // Printed instead of using GTEST_SKIP, which would end the test together with the cases that
  // need no root.
  std::printf("skipped \"%s\": needs root to give the key to another user\n", b.what);
  return false;
}

TEST(KeyFile, UnusableKeyFilesAreRefused) {
  for (const BadKey& c : kBadKeys) {
    if (!can_make(c)) continue;
    Store s;
    TempDir outside;
    ASSERT_TRUE(settings::store_sealed("settings.dat", "sealed"));
    // Read while the key is still good, so the container is intact and the key alone makes the
    // calls below fail.
    std::string sealed = read_file(s.at("settings.dat"));
    c.make(savecrypt::key_path(), outside.at("key"));
    std::string out = "stale";
    EXPECT_EQ(savecrypt::decrypt(sealed, &out), 2) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
    EXPECT_EQ(settings::read_plain(s.at("settings.dat"), out), 2) << c.what;
  }
}

TEST(KeyFile, WritingReplacesAnUnusableKeyWithoutFollowingIt) {
  Store s;
  TempDir outside;
  std::string target = outside.at("their-file");
  // 32 bytes, the length of a real key: followed through the link, this file could serve as one.
  write_file(target, std::string(32, 'k'));
  ASSERT_EQ(::symlink(target.c_str(), savecrypt::key_path().c_str()), 0);
  ASSERT_TRUE(settings::store_sealed("settings.dat", "after"));
  EXPECT_EQ(read_file(target), std::string(32, 'k'));
  struct stat st {};
  // The link has been replaced by a regular file, and the file it pointed to is as it was.
  ASSERT_EQ(::lstat(savecrypt::key_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  std::string out;
  EXPECT_TRUE(settings::load_sealed("settings.dat", out));
  EXPECT_EQ(out, "after");
}

// ---- Whatever is at a stored name that is not our file ----------------------

// Something that is not a regular file that opens, made at a path; kept
// tells whether what was set aside is that thing, untouched.
struct NotOurs {
  const char* what;
  // The path must be free when this is called, because mkfifo and symlink fail on a name that
  // exists; put_in_place unlinks it first.
  void (*make)(const std::string& path, const std::string& outside);
};

const NotOurs kNotOurs[] = {
    {"a folder with a file in it",
     [](const std::string& p, const std::string&) { write_file(p + "/inside", "kept"); }},
    {"a FIFO", [](const std::string& p, const std::string&) { (void)::mkfifo(p.c_str(), 0600); }},
    {"a link to a good file elsewhere",
     [](const std::string& p, const std::string& outside) {
       // Sealed with the current key, so it would open as "elsewhere" if a load followed the link.
       write_file(outside, savecrypt::encrypt("elsewhere"));
       (void)::symlink(outside.c_str(), p.c_str());
     }},
    {"a dangling link",
     [](const std::string& p, const std::string& outside) { (void)::symlink(outside.c_str(), p.c_str()); }},
    {"a file over the limit",
     [](const std::string& p, const std::string&) {
       // Starts as a valid container, so it is the size that gets it refused.
       write_file(p, savecrypt::encrypt("x"));
       (void)::truncate(p.c_str(), static_cast<off_t>(settings::kMaxStored) + 1);
     }},
    {"a damaged file", [](const std::string& p, const std::string&) { write_file(p, std::string(60, 'Q')); }},
};

// What lstat and the bytes say about a path, to tell a thing set aside is
// the one that was made, untouched.
std::string fingerprint(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  // Type and inode stay the same through a rename but not through a copy, so equal fingerprints
  // show that the thing itself was moved.
  std::string f = std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(st.st_ino) + ":";
  if (S_ISLNK(st.st_mode)) {
    char buf[4096];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    // readlink writes no closing zero, so the string is built from the returned length.
    return f + std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  if (S_ISDIR(st.st_mode)) return f + read_file(path + "/inside");
  if (S_ISREG(st.st_mode) && st.st_size < 4096) return f + read_file(path);
  // Only the size for the rest: opening a FIFO would block, and the file over the limit is too
  // large to be worth reading.
  return f + std::to_string(st.st_size);
}

struct Versions {
  std::string v1, v2;  // the bytes of the backup and the current file
};

// Gives back the sealed bytes, not the texts, so tests can see that a file was kept byte for byte.
// It uses EXPECT because ASSERT works only in functions that return nothing.
Versions store_two(const Store& s, const std::string& name) {
  EXPECT_TRUE(settings::store_sealed(name, "v1"));
  EXPECT_TRUE(settings::store_sealed(name, "v2"));
  return {read_file(s.at(name + ".bak")), read_file(s.at(name))};
}

// Puts n in place of whatever is at name (outside: a path it may use); its
// fingerprint.
std::string put_in_place(const Store& s, const std::string& name, const NotOurs& n, const std::string& outside) {
  ::unlink(s.at(name).c_str());
  n.make(s.at(name), outside);
  return fingerprint(s.at(name));
}

// A journal stored twice, then n in place of the current file.
struct Planted {
  // Members are initialised in this order and depend on it: s redirects the home, then v stores
  // twice, then made replaces the current file.
  Store s;
  TempDir outside;
  Versions v;
  std::string made;  // n's fingerprint
  explicit Planted(const NotOurs& n)
      : v(store_two(s, "journal.dat")), made(put_in_place(s, "journal.dat", n, outside.at("target"))) {}
};

TEST(Store, AnythingButOurFileAtTheNameIsSetAsideAtLoadAndTheBackupKept) {
  for (const NotOurs& n : kNotOurs) {
    Planted p(n);
    const Store& s = p.s;
    const std::string& made = p.made;
    const std::string target = read_file(p.outside.at("target"));

    std::string out;
    ASSERT_TRUE(settings::load_sealed("journal.dat", out)) << n.what;
    // The link to a good file would give "elsewhere" here if it were followed.
    EXPECT_EQ(out, "v1") << n.what;
    EXPECT_FALSE(exists(s.at("journal.dat"))) << n.what;
    EXPECT_EQ(fingerprint(s.at("journal.dat.manipuliert")), made) << n.what;
    EXPECT_TRUE(logged("WARN  journal.dat beschaedigt \u2014 beiseitegelegt als " + s.at("journal.dat.manipuliert")))
        << n.what;
    EXPECT_TRUE(logged("WARN  journal.dat aus der Sicherung geladen")) << n.what;
    EXPECT_EQ(read_file(p.outside.at("target")), target) << n.what;

    // The next store neither fails nor replaces the good backup.
    ASSERT_TRUE(settings::store_sealed("journal.dat", "v3")) << n.what;
    // After the load nothing is left at the name, so the store has no current version to move and
    // v1 stays the backup.
    EXPECT_EQ(read_file(s.at("journal.dat.bak")), p.v.v1) << n.what;
    EXPECT_EQ(fingerprint(s.at("journal.dat.manipuliert")), made) << n.what;
    EXPECT_TRUE(settings::load_sealed("journal.dat", out));
    EXPECT_EQ(out, "v3") << n.what;
    EXPECT_FALSE(exists(s.at("journal.dat.tmp"))) << n.what;
  }
}

TEST(Store, AStoreSetsAsideWhatIsNotOursAtTheNameOrTheBackupAndNeverReplacesIt) {
  for (const NotOurs& n : kNotOurs) {
    // At the name, never loaded: set aside, the good backup stays.
    Planted p(n);
    const Store& s = p.s;
    const Versions& v = p.v;
    TempDir& outside = p.outside;
    const std::string& at_name = p.made;
    // No load came before, so the store itself has to notice that the current file is not ours
    // before it would become the backup.
    ASSERT_TRUE(settings::store_sealed("journal.dat", "v3")) << n.what;
    EXPECT_EQ(fingerprint(s.at("journal.dat.manipuliert")), at_name) << n.what;
    EXPECT_EQ(read_file(s.at("journal.dat.bak")), v.v1) << n.what;
    EXPECT_TRUE(logged("WARN  journal.dat beschaedigt \u2014 beiseitegelegt als " + s.at("journal.dat.manipuliert")))
        << n.what;

    // At the backup: set aside before the current version takes its place.
    const std::string at_bak = put_in_place(s, "journal.dat.bak", n, outside.at("target2"));
    const std::string v3 = read_file(s.at("journal.dat"));
    ASSERT_TRUE(settings::store_sealed("journal.dat", "v4")) << n.what;
    // The order shows in the result: the thing at .bak is moved aside first, and only then does
    // the current v3 become the backup.
    EXPECT_EQ(fingerprint(s.at("journal.dat.bak.manipuliert")), at_bak) << n.what;
    EXPECT_EQ(read_file(s.at("journal.dat.bak")), v3) << n.what;

    // Once more at the name: a new name, the first one set aside stays.
    std::string out;
    const std::string again = put_in_place(s, "journal.dat", n, outside.at("target3"));
    ASSERT_TRUE(settings::load_sealed("journal.dat", out)) << n.what;
    // The name now holds the third planted thing, so the text comes from the backup made a step
    // earlier.
    EXPECT_EQ(out, "v3") << n.what;
    EXPECT_EQ(fingerprint(s.at("journal.dat.manipuliert")), at_name) << n.what;
    // The first name is already taken, so a number is added instead of replacing what was set
    // aside before.
    EXPECT_EQ(fingerprint(s.at("journal.dat.manipuliert.2")), again) << n.what;
  }
}

TEST(Store, AnEmptyFileNeverReplacesTheGoodBackup) {
  Store s;
  Versions v = store_two(s, "journal.dat");
  write_file(s.at("journal.dat"), "");
  std::string out;
  ASSERT_TRUE(settings::load_sealed("journal.dat", out));
  EXPECT_EQ(out, "v1");
  // The empty file must not become .bak, since that would destroy the only readable version.
  ASSERT_TRUE(settings::store_sealed("journal.dat", "v3"));
  EXPECT_EQ(read_file(s.at("journal.dat.bak")), v.v1);
  EXPECT_FALSE(exists(s.at("journal.dat.manipuliert")));
  ASSERT_TRUE(settings::load_sealed("journal.dat", out));
  EXPECT_EQ(out, "v3");
}

TEST(Store, AFileClosedToTheUserIsSetAsideAndTheBackupKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  Store s;
  Versions v = store_two(s, "journal.dat");
  // Root's file in the user's folder, unreadable to the user.
  for (std::string p = s.dir; p.size() >= s.tmp.path().size(); p = p.substr(0, p.rfind('/')))
    ::chmod(p.c_str(), 0755);
  // Whoever owns the folder may rename files in it, even root's. That lets the user set aside a
  // file it cannot read.
  ASSERT_EQ(::chown(s.dir.c_str(), 65534, 65534), 0);
  // Key and backup go to the user as well, which leaves journal.dat as the only file closed to it.
  ASSERT_EQ(::chown(savecrypt::key_path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(s.at("journal.dat.bak").c_str(), 65534, 65534), 0);
  int rc = testing_support::in_child_as_nobody([&]() -> int {
    std::string out;
    if (!settings::load_sealed("journal.dat", out) || out != "v1") return 1;
    if (exists(s.at("journal.dat"))) return 2;
    if (!settings::store_sealed("journal.dat", "v3")) return 3;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  // Read by root in the parent: the unreadable file was moved with its bytes intact.
  EXPECT_EQ(read_file(s.at("journal.dat.manipuliert")), v.v2);
  EXPECT_EQ(read_file(s.at("journal.dat.bak")), v.v1);
}

// ---- An unusable key file ---------------------------------------------------

TEST(KeyFile, AnUnusableKeyIsSetAsideUnderANewNameAndANewKeyMade) {
  for (const BadKey& b : kBadKeys) {
    if (!can_make(b)) continue;
    Store s;
    TempDir outside;
    const std::string key = savecrypt::key_path();
    ASSERT_TRUE(settings::store_sealed("settings.dat", "old"));
    const std::string old_key = read_file(key);
    const std::string old_file = read_file(s.at("settings.dat"));
    b.make(key, outside.at("key"));
    const std::string made = fingerprint(key);

    ASSERT_TRUE(settings::store_sealed("settings.dat", "new")) << b.what;
    EXPECT_EQ(fingerprint(s.at("key.bin.manipuliert")), made) << b.what;
    EXPECT_TRUE(logged("WARN  key.bin beschaedigt \u2014 beiseitegelegt als " + s.at("key.bin.manipuliert")))
        << b.what;
    struct stat st {};
    ASSERT_EQ(::lstat(key.c_str(), &st), 0) << b.what;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << b.what;
    EXPECT_EQ(st.st_uid, ::geteuid()) << b.what;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << b.what;
    EXPECT_EQ(st.st_size, 32) << b.what;
    // A new key must be drawn; bringing the old bytes back, for example through the link, would
    // not do.
    EXPECT_NE(read_file(key), old_key) << b.what;
    // What the old key sealed is kept too, and what the new one seals opens.
    EXPECT_EQ(read_file(s.at("settings.dat.manipuliert")), old_file) << b.what;
    std::string out;
    EXPECT_TRUE(settings::load_sealed("settings.dat", out)) << b.what;
    EXPECT_EQ(out, "new") << b.what;

    // A second unusable key gets a name of its own.
    b.make(key, outside.at("key2"));
    // make has now worked on the new key, so this is a different thing and goes to the name with
    // .2.
    const std::string second = fingerprint(key);
    ASSERT_TRUE(settings::store_sealed("settings.dat", "newer")) << b.what;
    EXPECT_EQ(fingerprint(s.at("key.bin.manipuliert")), made) << b.what;
    EXPECT_EQ(fingerprint(s.at("key.bin.manipuliert.2")), second) << b.what;
  }
}

TEST(KeyFile, ACopiedKeyOfAnotherUserIsSetAsideByTheUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  Store s;
  // Root's configuration, copied with its owner into the user's folder.
  ASSERT_TRUE(settings::store_sealed("settings.dat", "root's"));
  const std::string key = read_file(savecrypt::key_path());
  const std::string file = read_file(s.at("settings.dat"));
  for (std::string p = s.dir; p.size() >= s.tmp.path().size(); p = p.substr(0, p.rfind('/')))
    ::chmod(p.c_str(), 0755);
  // Only the folder changes hands. Key and settings stay root's with mode 0600, so the user can
  // move them but not read them.
  ASSERT_EQ(::chown(s.dir.c_str(), 65534, 65534), 0);
  int rc = testing_support::in_child_as_nobody([&]() -> int {
    std::string out;
    if (settings::load_sealed("settings.dat", out)) return 1;  // sealed with a key it cannot read
    if (!settings::store_sealed("settings.dat", "mine")) return 2;
    if (!logged("WARN  key.bin beschaedigt \u2014 beiseitegelegt als " + s.at("key.bin.manipuliert"))) return 3;
    if (!settings::load_sealed("settings.dat", out) || out != "mine") return 4;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  // Both of root's files are still there byte for byte, each under its set-aside name.
  EXPECT_EQ(read_file(s.at("key.bin.manipuliert")), key);
  EXPECT_EQ(read_file(s.at("settings.dat.manipuliert")), file);
  struct stat st {};
  ASSERT_EQ(::lstat(savecrypt::key_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
}

TEST(KeyFile, ManyThreadsStoringAtOnceMakeOneKey) {
  Store s;
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    // Each thread has a file name of its own, so the key and the folder are all they share. t is
    // copied because the loop changes it while the threads run.
    threads.emplace_back([t, &failures] {
      const std::string name = "f" + std::to_string(t) + ".dat";
      for (int i = 0; i < 20; ++i) {
        std::string text = name + std::to_string(i), out;
        // No key exists when the threads start, so they compete to make it. If one replaced the
        // key another had already sealed with, that other thread's load would fail and be counted.
        if (!settings::store_sealed(name, text) || !settings::load_sealed(name, out) || out != text) ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  std::vector<std::string> odd;
  for (const auto& e : std::filesystem::directory_iterator(s.dir)) {
    std::string n = e.path().filename().string();
    // Any other name with "key" in it would be a leftover from the race or a key that was set
    // aside.
    if (n.find("key") != std::string::npos && n != "key.bin") odd.push_back(n);
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(odd.empty()) << odd.front();
}

}  // namespace
