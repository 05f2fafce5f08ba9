#include "store/savecrypt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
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
  TempDir tmp;
  std::string dir;
  Store() {
    testing_support::isolate_home(tmp.path());
    dir = paths::config_dir();
  }
  std::string at(const std::string& name) const { return dir + "/" + name; }
};

// True when one of the last log lines ends in text.
bool logged(const std::string& text) {
  for (const std::string& line : logger::tail(20)) {
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
      return true;
  }
  return false;
}

std::string flip(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  return bytes;
}

// Opens a container with libsodium directly, reading the fields at their
// documented offsets and deriving the key from the key file.
bool open_by_layout(const std::string& c, const std::string& key_file, std::string* out) {
  std::string material = read_file(key_file);
  if (material.size() != 32 || c.size() < 45) return false;
  std::uint8_t in[48];
  std::memcpy(in, material.data(), 32);
  std::memcpy(in + 32, savecrypt::kKeyTag, 16);
  std::uint8_t key[32];
  crypto_generichash(key, 32, in, sizeof in, nullptr, 0);
  const auto* p = reinterpret_cast<const std::uint8_t*>(c.data());
  std::string plain(c.size() - 45, '\0');
  int rc = crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
      reinterpret_cast<std::uint8_t*>(plain.data()), nullptr, p + 45, c.size() - 45, p + 29,
      nullptr, 0, p + 5, key);
  *out = plain;
  return rc == 0;
}

TEST(Savecrypt, ContainerHasMagicVersionNonceTagAndCiphertextAtTheirOffsets) {
  Store s;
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
  EXPECT_EQ(a.find(text), std::string::npos);

  std::string opened;
  ASSERT_TRUE(open_by_layout(a, savecrypt::key_path(), &opened));
  EXPECT_EQ(opened, text);
  ASSERT_TRUE(open_by_layout(b, savecrypt::key_path(), &opened));
  EXPECT_EQ(opened, text);

  EXPECT_EQ(savecrypt::encrypt("").size(), 45u);
}

TEST(Savecrypt, RoundTripKeepsEveryByte) {
  Store s;
  std::string big(1 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + 7);
  const std::vector<std::string> texts = {"", "a", std::string("nul\0inside", 10), big};
  for (const std::string& t : texts) {
    std::string out = "stale";
    EXPECT_EQ(savecrypt::decrypt(savecrypt::encrypt(t), &out), 0) << t.size();
    EXPECT_EQ(out, t);
  }
  EXPECT_EQ(savecrypt::decrypt(savecrypt::encrypt("x"), nullptr), 0);
}

struct Damage {
  const char* what;
  long at;       // byte to flip; -1 for the last byte
  long cut;      // new length when >= 0 (instead of flipping)
};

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
    EXPECT_TRUE(out.empty()) << d.what;
  }
  std::string v2 = c;
  v2[4] = 2;
  EXPECT_EQ(savecrypt::decrypt(v2, nullptr), 2);
  std::string out = "stale";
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
  EXPECT_FALSE(exists(s.at("settings.dat.tmp")));
  struct stat st {};
  ASSERT_EQ(::stat(s.at("settings.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(settings::load_sealed("settings.dat", out));
  EXPECT_EQ(out, "second");
}

TEST(Store, DamagedFileIsSetAsideAndTheBackupLoaded) {
  for (const Damage& d : kDamage) {
    Store s;
    ASSERT_TRUE(settings::store_sealed("journal.dat", "old journal"));
    ASSERT_TRUE(settings::store_sealed("journal.dat", "new journal"));
    std::string bad = damaged(read_file(s.at("journal.dat")), d);
    write_file(s.at("journal.dat"), bad);

    std::string out = "stale";
    EXPECT_EQ(settings::read_plain(s.at("journal.dat"), out), 2) << d.what;
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(settings::load_sealed("journal.dat", out)) << d.what;
    EXPECT_EQ(out, "old journal") << d.what;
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
  if (pid == 0) {
    ::alarm(5);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Store, AFifoInPlaceOfTheFileOrTheKeyIsRefusedWithoutBlocking) {
  Store s;
  ASSERT_TRUE(settings::store_sealed("journal.dat", "v1"));
  ASSERT_EQ(::mkfifo(s.at("settings.dat").c_str(), 0600), 0);
  EXPECT_TRUE(returns_in_time([&] {
    std::string out;
    return settings::read_plain(s.at("settings.dat"), out) == 1 ? 0 : 1;
  }));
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
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(settings::kMaxStored) + 1), 0);
  ::close(fd);
  std::string out;
  EXPECT_EQ(settings::read_plain(s.at("big.dat"), out), 2);
}

TEST(Store, ContainerOverTheLimitIsNeverWritten) {
  Store s;
  ASSERT_TRUE(settings::store_sealed("settings.dat", "kept"));
  std::string at_limit(settings::kMaxStored - 45, 'z');
  ASSERT_TRUE(settings::store_sealed("big.dat", at_limit));
  std::string out;
  EXPECT_EQ(settings::read_plain(s.at("big.dat"), out), 0);
  EXPECT_EQ(out.size(), at_limit.size());

  std::string over(settings::kMaxStored - 44, 'z');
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
  ASSERT_EQ(::symlink(victim.c_str(), s.at("settings.dat.tmp").c_str()), 0);
  ASSERT_TRUE(settings::store_sealed("settings.dat", "fresh"));
  EXPECT_EQ(read_file(victim), "do not touch");
  EXPECT_FALSE(exists(s.at("settings.dat.tmp")));

  write_file(s.at("settings.dat.tmp"), std::string(100, 'j'));
  ASSERT_TRUE(settings::store_sealed("settings.dat", "fresher"));
  std::string out;
  EXPECT_TRUE(settings::load_sealed("settings.dat", out));
  EXPECT_EQ(out, "fresher");
  EXPECT_FALSE(exists(s.at("settings.dat.tmp")));
}

TEST(Store, FailedFinalRenameLeavesTmpAndBackup) {
  Store s;
  // A folder in the file's place that cannot be moved to .bak either.
  testing_support::make_dirs(s.at("journal.dat/x"));
  testing_support::make_dirs(s.at("journal.dat.bak/y"));
  EXPECT_FALSE(settings::store_sealed("journal.dat", "text"));
  EXPECT_TRUE(logged("FEHLER Nicht ersetzbar: " + s.at("journal.dat")));
  std::string out;
  EXPECT_EQ(settings::read_plain(s.at("journal.dat.tmp"), out), 0);
  EXPECT_EQ(out, "text");
}

TEST(Store, UnwritableFolderLogsTheTmpPath) {
  SKIP_UNLESS_ROOT("to store as another user");
  Store s;
  ::chmod(s.tmp.path().c_str(), 0755);
  ::chmod((s.tmp.path() + "/config").c_str(), 0755);
  ASSERT_EQ(::chown(s.dir.c_str(), 65534, 65534), 0);
  int rc = testing_support::in_child_as_nobody([&]() -> int {
    if (!settings::store_sealed("a.dat", "made the key")) return 10;
    if (::chmod(s.dir.c_str(), 0500) != 0) return 11;
    if (settings::store_sealed("b.dat", "text")) return 12;
    if (!logged("FEHLER Nicht schreibbar: " + s.at("b.dat.tmp"))) return 13;
    std::string out;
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
  ASSERT_EQ(::lstat(savecrypt::key_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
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

TEST(KeyFile, UnusableKeyFilesAreRefused) {
  struct Case {
    const char* what;
    void (*make)(const std::string& key, const std::string& outside);
  };
  const Case cases[] = {
      {"symlink to a good key",
       [](const std::string& key, const std::string& outside) {
         write_file(outside, read_file(key));
         ::unlink(key.c_str());
         (void)::symlink(outside.c_str(), key.c_str());
       }},
      {"31 bytes",
       [](const std::string& key, const std::string&) {
         write_file(key, read_file(key).substr(0, 31));
       }},
      {"33 bytes",
       [](const std::string& key, const std::string&) { write_file(key, read_file(key) + "x"); }},
      {"other owner",
       [](const std::string& key, const std::string&) { (void)::chown(key.c_str(), 65534, 65534); }},
      {"a folder",
       [](const std::string& key, const std::string&) {
         ::unlink(key.c_str());
         ::mkdir(key.c_str(), 0700);
       }},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "other owner" && testing_support::skip_case_unless_root(c.what)) continue;
    Store s;
    TempDir outside;
    ASSERT_TRUE(settings::store_sealed("settings.dat", "sealed"));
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
  write_file(target, std::string(32, 'k'));
  ASSERT_EQ(::symlink(target.c_str(), savecrypt::key_path().c_str()), 0);
  ASSERT_TRUE(settings::store_sealed("settings.dat", "after"));
  EXPECT_EQ(read_file(target), std::string(32, 'k'));
  struct stat st {};
  ASSERT_EQ(::lstat(savecrypt::key_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  std::string out;
  EXPECT_TRUE(settings::load_sealed("settings.dat", out));
  EXPECT_EQ(out, "after");
}

}  // namespace
