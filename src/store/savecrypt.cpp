#include "store/savecrypt.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/fsops.h"
#include "base/logger.h"
#include "base/paths.h"
#include "base/sysio.h"
#include "store/set_aside.h"

namespace savecrypt {
namespace {

constexpr char kMagic[4] = {'Q', 'O', 'R', 'B'};
constexpr std::uint8_t kVersion = 1;

bool sodium_ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

enum class KeyRead { ok, missing, unusable, error };

// The key material in use, read (or made) once per key file: it is read again
// only when the file at the path is no longer the one it came from.
struct KeyCache {
  bool valid = false;
  std::string path;
  struct stat id {};
  std::uint8_t material[kKeyFileSize] = {};
};
std::mutex g_key_mutex;
KeyCache g_key;  // guarded by g_key_mutex; also serialises making the key

// Same file, unchanged, and still ours (a child that dropped its rights must
// not go on with a key it could not read).
bool same_key_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec &&
         b.st_uid == ::geteuid();
}

// The key file counts only as our own regular file of exactly 32 bytes,
// never through a symbolic link. Anything else that is there is unusable:
// it is set aside, never read, replaced or deleted.
KeyRead read_key(const std::string& path, std::uint8_t out[kKeyFileSize], struct stat* st) {
  // O_NONBLOCK: a FIFO planted here must not hang the reader; fstat refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT) return KeyRead::missing;
    if (e == ELOOP || e == EACCES || e == EPERM || e == ENXIO) return KeyRead::unusable;
    return KeyRead::error;
  }
  if (::fstat(fd, st) != 0) {
    ::close(fd);
    return KeyRead::error;
  }
  if (!S_ISREG(st->st_mode) || st->st_uid != ::geteuid() ||
      st->st_size != static_cast<off_t>(kKeyFileSize)) {
    ::close(fd);
    return KeyRead::unusable;
  }
  ssize_t got = sysio::read_full(fd, out, kKeyFileSize);
  ::close(fd);
  if (got != static_cast<ssize_t>(kKeyFileSize)) {
    sodium_memzero(out, kKeyFileSize);
    return KeyRead::error;
  }
  return KeyRead::ok;
}

// Writes fresh key material under a private name and links it into place, so
// the key file is never seen half written and never replaces anything: when
// another process made one meanwhile, the link fails and that one is read.
bool create_key(const std::string& path, std::uint8_t out[kKeyFileSize]) {
  std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  randombytes_buf(out, kKeyFileSize);
  bool ok = sysio::write_all(fd, out, kKeyFileSize) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::link(tmp.c_str(), path.c_str()) == 0;
  ::unlink(tmp.c_str());
  if (!ok) {
    sodium_memzero(out, kKeyFileSize);
    return false;
  }
  std::string::size_type slash = path.rfind('/');
  if (slash != std::string::npos) sysio::sync_dir(slash == 0 ? "/" : path.substr(0, slash));
  return true;
}

// Fills the cache from the key file; made when create is set and none is
// there. REQUIRES: g_key_mutex held.
bool load_key_locked(const std::string& path, bool create) {
  sodium_memzero(g_key.material, sizeof g_key.material);
  g_key.valid = false;
  KeyRead r = read_key(path, g_key.material, &g_key.id);
  if (r == KeyRead::unusable) {
    // Whatever sealed the files in this folder may still be in it: keep it.
    if (settings::set_aside(path, kKeyFile).empty()) return false;
    r = KeyRead::missing;
  }
  if (r == KeyRead::missing && create) {
    if (!create_key(path, g_key.material)) {
      r = read_key(path, g_key.material, &g_key.id);  // another process won the race
    } else if (::lstat(path.c_str(), &g_key.id) == 0) {
      r = KeyRead::ok;
    }
  }
  if (r != KeyRead::ok) {
    sodium_memzero(g_key.material, sizeof g_key.material);
    return false;
  }
  g_key.valid = true;
  g_key.path = path;
  return true;
}

// The key material; made only when create is set.
bool key_material(bool create, std::uint8_t out[kKeyFileSize]) {
  std::string path = key_path();
  std::lock_guard<std::mutex> lock(g_key_mutex);
  struct stat now {};
  bool cached = g_key.valid && g_key.path == path && ::lstat(path.c_str(), &now) == 0 &&
                same_key_file(g_key.id, now);
  if (!cached && !load_key_locked(path, create)) return false;
  std::memcpy(out, g_key.material, kKeyFileSize);
  return true;
}

// BLAKE2b-256 over key material and tag; the input buffer is wiped at once.
bool derive_key(bool create, std::uint8_t key[32]) {
  if (!sodium_ready()) return false;
  std::uint8_t buf[kKeyFileSize + sizeof kKeyTag];
  if (!key_material(create, buf)) return false;
  std::memcpy(buf + kKeyFileSize, kKeyTag, sizeof kKeyTag);
  crypto_generichash(key, 32, buf, sizeof buf, nullptr, 0);
  sodium_memzero(buf, sizeof buf);
  return true;
}

}  // namespace

std::string key_path() { return paths::config_dir() + "/" + kKeyFile; }

void make_nonce(std::uint8_t out[24]) {
  sodium_ready();
  randombytes_buf(out, 24);
  auto ticks = static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 0; i < 8; ++i) out[i] ^= static_cast<std::uint8_t>(ticks >> (8 * i));
}

std::string encrypt(const std::string& text) {
  std::uint8_t key[32];
  if (!derive_key(true, key)) return std::string();
  std::string out(kHeader + text.size(), '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  std::memcpy(p, kMagic, 4);
  p[4] = kVersion;
  make_nonce(p + kNonceAt);
  crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
      p + kHeader, p + kTagAt, nullptr, reinterpret_cast<const std::uint8_t*>(text.data()),
      text.size(), nullptr, 0, nullptr, p + kNonceAt, key);
  sodium_memzero(key, sizeof key);
  return out;
}

int decrypt(const std::string& container, std::string* output) {
  if (output) output->clear();
  if (container.empty()) return 1;
  if (!looks_sealed(container)) return 2;
  const auto* p = reinterpret_cast<const std::uint8_t*>(container.data());
  if (p[4] != kVersion) return 2;
  std::uint8_t key[32];
  if (!derive_key(false, key)) return 2;
  std::size_t n = container.size() - kHeader;
  std::vector<std::uint8_t> plain(n);
  int rc = crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
      plain.data(), nullptr, p + kHeader, n, p + kTagAt, nullptr, 0, p + kNonceAt, key);
  sodium_memzero(key, sizeof key);
  if (rc == 0 && output) output->assign(reinterpret_cast<const char*>(plain.data()), n);
  if (!plain.empty()) sodium_memzero(plain.data(), plain.size());
  return rc == 0 ? 0 : 2;
}

bool looks_sealed(const std::string& bytes) {
  return bytes.size() >= kHeader && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

}  // namespace savecrypt


namespace settings {
namespace {

// What is at the path of a stored file or its backup.
enum class Held {
  nothing,  // no such name
  empty,    // a regular file of 0 bytes: holds nothing to keep
  sealed,   // our file, and it opens
  damaged,  // anything else there: not a regular file (folder, link, FIFO),
            // closed to us, over the limit, a read error, does not open
  unknown,  // could not be looked at just now (out of descriptors, memory)
};

Held examine(const std::string& path, std::string* output) {
  if (output) output->clear();
  // O_NOFOLLOW: a link is not our file. O_NONBLOCK: a FIFO in place of the
  // file must not hang the start; only a regular file gets past the fstat,
  // and its reads never block anyway.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT || e == ENOTDIR) return Held::nothing;
    if (e == ELOOP || e == EACCES || e == EPERM || e == ENXIO || e == EISDIR) return Held::damaged;
    return Held::unknown;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return Held::unknown;
  }
  if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxStored) {
    ::close(fd);
    return Held::damaged;
  }
  if (st.st_size == 0) {
    ::close(fd);
    return Held::empty;
  }
  std::string content(static_cast<std::size_t>(st.st_size), '\0');
  // Short: a read error, or the file shrank under us.
  bool ok = sysio::read_full(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::close(fd);
  if (!ok) return Held::damaged;
  std::string plain;
  if (savecrypt::decrypt(content, output ? output : &plain) != 0) return Held::damaged;
  if (!output) sodium_memzero(plain.data(), plain.size());
  return Held::sealed;
}

void note_failure(StoreFailure* why, const std::string& path, const std::string& problem) {
  if (why) *why = {path, problem};
}

// The problem text of a system error number.
std::string problem_of(int errnum) {
  std::string detail;
  fsops::Err e = fsops::fail(errnum, &detail);
  return std::string(fsops::err_key(e)) + "|" + detail;
}

int create_tmp(const std::string& tmp) {
  return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The whole container into tmp, synced. A stale tmp (crash, another run) is
// removed first, never written through; what unlink cannot remove (a
// folder) is set aside like a damaged file, so that it never wedges every
// later store.
bool write_tmp(const std::string& name, const std::string& tmp, const std::string& bytes, StoreFailure* why) {
  ::unlink(tmp.c_str());
  int fd = create_tmp(tmp);
  if (fd < 0 && errno == EEXIST) {
    std::string problem;
    if (set_aside(tmp, name + ".tmp", &problem).empty()) {
      note_failure(why, tmp, problem);
      return false;
    }
    fd = create_tmp(tmp);
  }
  if (fd < 0) {
    note_failure(why, tmp, problem_of(errno));
    return false;
  }
  int err = 0;
  if (!sysio::write_all(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) err = errno != 0 ? errno : EIO;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) note_failure(why, tmp, problem_of(err));
  return err == 0;
}

// Clears the way for tmp to become path: a good current version becomes the
// backup (a backup that is not good is set aside first, so only a good one
// is ever replaced), an empty file is simply replaced, anything else at
// path is set aside. False when something that must be kept could not be
// moved out of the way.
bool make_room(const std::string& name, const std::string& path, const std::string& bak, StoreFailure* why) {
  std::string problem;
  switch (examine(path, nullptr)) {
    case Held::nothing:
    case Held::empty:
      return true;
    case Held::damaged:
    case Held::unknown:
      if (!set_aside(path, name, &problem).empty()) return true;
      note_failure(why, path, problem);
      return false;
    case Held::sealed:
      break;
  }
  switch (examine(bak, nullptr)) {
    case Held::nothing:
    case Held::empty:
    case Held::sealed:
      break;
    case Held::damaged:
    case Held::unknown:
      // Without room for the backup the current version stays where it is.
      if (set_aside(bak, name + ".bak", &problem).empty()) {
        note_failure(why, bak, problem);
        return false;
      }
      break;
  }
  if (::rename(path.c_str(), bak.c_str()) == 0) return true;
  note_failure(why, path, problem_of(errno));
  return false;
}

}  // namespace

bool store_sealed(const std::string& name, const std::string& text, StoreFailure* why) {
  std::string dir = paths::config_dir();
  std::string path = dir + "/" + name;
  std::string tmp = path + ".tmp";
  std::string bak = path + ".bak";
  std::string sealed = savecrypt::encrypt(text);
  if (sealed.empty()) {
    logger::error("Nicht schreibbar: " + savecrypt::key_path());
    note_failure(why, savecrypt::key_path(), fsops::err_key(fsops::Err::other));
    return false;
  }
  // What could not be read back is not written.
  if (sealed.size() > kMaxStored) note_failure(why, tmp, problem_of(EFBIG));
  if (sealed.size() > kMaxStored || !write_tmp(name, tmp, sealed, why)) {
    logger::error("Nicht schreibbar: " + tmp);
    ::unlink(tmp.c_str());
    return false;
  }
  // Nothing is ever replaced that is not kept elsewhere; tmp is no use to
  // anyone once it cannot be moved into place.
  bool placed = make_room(name, path, bak, why);
  if (placed && ::rename(tmp.c_str(), path.c_str()) != 0) {
    note_failure(why, path, problem_of(errno));
    placed = false;
  }
  if (!placed) {
    logger::error("Nicht ersetzbar: " + path);
    ::unlink(tmp.c_str());
    return false;
  }
  sysio::sync_dir(dir);
  return true;
}

int read_plain(const std::string& path, std::string& output) {
  switch (examine(path, &output)) {
    case Held::sealed:
      return 0;
    case Held::damaged:
      return 2;
    case Held::nothing:
    case Held::empty:
    case Held::unknown:
      break;
  }
  return 1;
}

bool load_with_backup(const std::string& path, const std::string& label, std::string& output) {
  int rc = read_plain(path, output);
  if (rc == 0) return true;
  if (rc == 2) set_aside(path, label);
  if (read_plain(path + ".bak", output) == 0) {
    logger::warn(label + " aus der Sicherung geladen");
    return true;
  }
  output.clear();
  return false;
}

bool load_sealed(const std::string& name, std::string& output) {
  return load_with_backup(paths::config_dir() + "/" + name, name, output);
}

}  // namespace settings
