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

#include "base/logger.h"
#include "base/paths.h"
#include "base/sysio.h"

namespace savecrypt {
namespace {

constexpr char kMagic[4] = {'Q', 'O', 'R', 'B'};
constexpr std::uint8_t kVersion = 1;

// Creating the key is serialised inside the process; across processes the
// link() below decides.
std::mutex g_key_mutex;

bool sodium_ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

enum class KeyRead { ok, missing, unusable, error };

// The key file counts only as our own regular file of exactly 32 bytes,
// never through a symbolic link.
KeyRead read_key(const std::string& path, std::uint8_t out[kKeyFileSize]) {
  // O_NONBLOCK: a FIFO planted here must not hang the reader; fstat refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return KeyRead::missing;
    if (errno == ELOOP) return KeyRead::unusable;
    return KeyRead::error;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return KeyRead::error;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      st.st_size != static_cast<off_t>(kKeyFileSize)) {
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
// the key file is never seen half written. An unusable key file is replaced
// (nothing sealed with it could be opened); a missing one is created without
// ever replacing one that appeared meanwhile.
bool create_key(const std::string& path, bool replace, std::uint8_t out[kKeyFileSize]) {
  std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  randombytes_buf(out, kKeyFileSize);
  bool ok = sysio::write_all(fd, out, kKeyFileSize) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) {
    if (replace) {
      ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    } else {
      ok = ::link(tmp.c_str(), path.c_str()) == 0;
      ::unlink(tmp.c_str());
    }
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    sodium_memzero(out, kKeyFileSize);
    return false;
  }
  std::string::size_type slash = path.rfind('/');
  if (slash != std::string::npos) sysio::sync_dir(slash == 0 ? "/" : path.substr(0, slash));
  return true;
}

// The key material; created only when create is set.
bool key_material(bool create, std::uint8_t out[kKeyFileSize]) {
  std::string path = key_path();
  KeyRead r = read_key(path, out);
  if (r == KeyRead::ok) return true;
  if (!create || r == KeyRead::error) return false;
  std::lock_guard<std::mutex> lock(g_key_mutex);
  r = read_key(path, out);
  if (r == KeyRead::ok) return true;
  if (r == KeyRead::error) return false;
  if (create_key(path, r == KeyRead::unusable, out)) return true;
  // Another process may have won the race to create it.
  return read_key(path, out) == KeyRead::ok;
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

// The whole container into tmp, synced. A stale tmp (crash, another run) is
// removed first, never written through.
bool write_tmp(const std::string& tmp, const std::string& bytes) {
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = sysio::write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

}  // namespace

bool store_sealed(const std::string& name, const std::string& text) {
  std::string dir = paths::config_dir();
  std::string path = dir + "/" + name;
  std::string tmp = path + ".tmp";
  std::string bak = path + ".bak";
  std::string sealed = savecrypt::encrypt(text);
  if (sealed.empty()) {
    logger::error("Nicht schreibbar: " + savecrypt::key_path());
    return false;
  }
  // What could not be read back is not written.
  if (sealed.size() > kMaxStored || !write_tmp(tmp, sealed)) {
    logger::error("Nicht schreibbar: " + tmp);
    ::unlink(tmp.c_str());
    return false;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) ::rename(path.c_str(), bak.c_str());
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    logger::error("Nicht ersetzbar: " + path);
    return false;
  }
  sysio::sync_dir(dir);
  return true;
}

int read_plain(const std::string& path, std::string& output) {
  output.clear();
  // O_NONBLOCK: a FIFO in place of the file must not hang the start; only a
  // regular file gets past the fstat, and its reads never block anyway.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return 1;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxStored) {
    ::close(fd);
    return 2;
  }
  std::string content(static_cast<std::size_t>(st.st_size), '\0');
  // Short: a read error, or the file shrank under us.
  bool ok = sysio::read_full(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::close(fd);
  if (!ok) return 2;
  return savecrypt::decrypt(content, &output) == 0 ? 0 : 2;
}

bool load_sealed(const std::string& name, std::string& output) {
  std::string path = paths::config_dir() + "/" + name;
  int rc = read_plain(path, output);
  if (rc == 0) return true;
  if (rc == 2) {
    std::string aside = path + ".manipuliert";
    ::rename(path.c_str(), aside.c_str());
    logger::warn(name + " beschaedigt \u2014 beiseitegelegt als " + aside);
  }
  if (read_plain(path + ".bak", output) == 0) {
    logger::warn(name + " aus der Sicherung geladen");
    return true;
  }
  output.clear();
  return false;
}

}  // namespace settings
