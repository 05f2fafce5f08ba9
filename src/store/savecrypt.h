// The sealed container for the program's own files (settings, journal) and
// the atomic store around it.
//
// Container: "QORB" | version 1 | 24-byte nonce | 16-byte tag | ciphertext
// (XChaCha20-Poly1305, no associated data). The key is derived from the
// installation's key file in the configuration folder, which is read once
// and again only when the file at its path changes; a file sealed with
// another key reads as damaged. A key file that is not our own regular file
// of 32 bytes (a link, a FIFO, cut short, another user's) is set aside and a
// new key made; it is never overwritten or deleted.
//
// Stored file and its companions, all in the configuration folder:
//   name          current version
//   name.tmp      being written (created exclusively, mode 0600)
//   name.bak      previous version; only ever replaced by a version that opens
//   name.manipuliert[.N]  damaged files set aside (set_aside.h), never replaced
// Anything at a stored name that is not a regular file that opens (a folder,
// a link, a FIFO, a file closed to us) counts as damaged; an empty file
// holds nothing and is simply replaced.
//
// Module state: the key cache (guarded by a mutex) and the once-only
// libsodium start; every function may be called from any thread. Callers
// serialise access per stored name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace savecrypt {

inline constexpr std::size_t kHeader = 45;  // magic 4, version 1, nonce 24, tag 16
inline constexpr std::size_t kNonceAt = 5;
inline constexpr std::size_t kTagAt = 29;
inline constexpr std::size_t kKeyFileSize = 32;
inline constexpr const char* kKeyFile = "key.bin";
// The key is BLAKE2b-256 over the key file's 32 bytes followed by this tag.
// Not secret; it only binds the key file to this use.
inline constexpr std::uint8_t kKeyTag[16] = {0x51, 0x4f, 0x52, 0x42, 0x2d, 0x73, 0x65, 0x61,
                                             0x6c, 0x2d, 0x76, 0x31, 0x9e, 0x37, 0x79, 0xb9};

// The container for text with a fresh nonce. Creates the key file when none
// is there (setting an unusable one aside first, logged); "" when no key
// material could be had (a real container is never shorter than 45 bytes).
std::string encrypt(const std::string& text);

// Clears *output (when given), then opens the container into it: 0 opened,
// 1 empty input, 2 anything else (short, wrong magic or version, failed
// authentication, no usable key file). Never creates the key file, but sets
// an unusable one aside (logged).
int decrypt(const std::string& container, std::string* output);

// True for at least 45 bytes starting with the magic; says nothing about
// whether the container opens.
bool looks_sealed(const std::string& bytes);

// 24 random bytes; bytes 0-7 are XORed with the monotonic clock's ticks.
void make_nonce(std::uint8_t out[24]);

// Full path of the installation's key file (config_dir() + "/key.bin").
std::string key_path();

}  // namespace savecrypt

namespace settings {

inline constexpr std::uint64_t kMaxStored = 64ull * 1024 * 1024;

// Why a store failed: the file that could not be written, moved or replaced,
// and the reason as a problem text (fsops::err_key + "|" + the system's text).
struct StoreFailure {
  std::string path;
  std::string problem;
};

// Seals text and replaces config_dir()/name atomically. The previous version
// becomes name.bak when it opens (a name.bak that does not is set aside
// first); a damaged one is set aside instead (logged), an empty one is
// replaced. Whatever blocks name.tmp and cannot simply be removed (a folder)
// is set aside too, and the write tried again. On failure logs the reason
// ("Nicht schreibbar: ", "Nicht ersetzbar: "), fills *why when given, leaves
// no name.tmp and returns false; nothing is lost: the stored file is
// unchanged or, after a failed final rename, in name.bak. Reads and opens the
// current file and backup first (bounded by the limit).
bool store_sealed(const std::string& name, const std::string& text, StoreFailure* why = nullptr);

// Reads and opens the file at a full path: 0 with the text in output; 1
// missing or empty (or not to be looked at just now: out of descriptors); 2
// damaged: not a regular file (links are not followed), closed to us, over
// 64 MiB, a read error, or it does not open. Renames, logs and falls back
// nothing.
int read_plain(const std::string& path, std::string& output);

// Reads the file at path: a damaged one (code 2) is set aside (logged with
// label, set_aside.h), then path + ".bak" is tried (label + " aus der
// Sicherung geladen" logged when it is used; a damaged backup stays for the
// next store to set aside). False with an empty output when neither opened.
bool load_with_backup(const std::string& path, const std::string& label, std::string& output);

// load_with_backup of config_dir()/name, labelled name.
bool load_sealed(const std::string& name, std::string& output);

}  // namespace settings
