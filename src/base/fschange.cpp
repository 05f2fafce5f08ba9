#include "base/fschange.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include "base/paths.h"
#include "base/sysio.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace fsops {
namespace {

constexpr std::size_t kCopyBuffer = 1 << 20;

// Sets *message (when given) and returns e.
Err say(Err e, std::string* message, const std::string& text) {
  if (message) *message = text;
  return e;
}

// What a re-check compares: the same object, not modified since.
bool same_object(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// renameat2 with RENAME_NOREPLACE; where the kernel or file system lacks
// the flag, plain renameat only onto nothing, or onto another name of the
// same file (a change of case).
Err rename_noreplace_at(int from_dir, const std::string& from, int to_dir, const std::string& to,
                        std::string* message) {
  if (::syscall(SYS_renameat2, from_dir, from.c_str(), to_dir, to.c_str(), RENAME_NOREPLACE) == 0)
    return Err::ok;
  int e = errno;
  if (e != EINVAL && e != ENOSYS) return fail(e, message);
  struct stat a {}, b {};
  if (::fstatat(to_dir, to.c_str(), &b, AT_SYMLINK_NOFOLLOW) != 0 ||
      (::fstatat(from_dir, from.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev &&
       a.st_ino == b.st_ino)) {
    if (::renameat(from_dir, from.c_str(), to_dir, to.c_str()) != 0) return fail(errno, message);
    return Err::ok;
  }
  return fail(EEXIST, message);
}

// A free temporary name in the folder dir (a descriptor), created
// exclusively; the copy is made there so that a half-written file never
// carries the target's name. *name is the name within dir.
int create_temp_in(int dir, std::string* name, int* err) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = kMoveTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
    int fd = ::openat(dir, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  *err = errno;
  return -1;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The cross-device half of move(): copy to a temporary name beside to,
// sync, check, rename into place, then remove from.
Err copy_across(const std::string& from, const std::string& to, std::string* message) {
  thread_local std::unique_ptr<char[]> buffer;

  struct stat before {};
  if (::lstat(from.c_str(), &before) != 0) return fail(errno, message);
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return fail(errno, message);
  struct stat src {};
  if (::fstat(in, &src) != 0) {
    int e = errno;
    ::close(in);
    return fail(e, message);
  }
  // Only a regular file's bytes are copied; a pipe or device would block or
  // never end, a folder fails like a read of one.
  if (!S_ISREG(src.st_mode)) {
    ::close(in);
    return fail(S_ISDIR(src.st_mode) ? EISDIR : EINVAL, message);
  }
  if (S_ISREG(before.st_mode) && (before.st_dev != src.st_dev || before.st_ino != src.st_ino)) {
    ::close(in);
    return say(Err::changed, message, "");
  }
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    ::close(in);
    return fail(EEXIST, message);
  }

  // The copy is made and later removed through the folder's descriptor: when
  // the folder is renamed or replaced meanwhile, the copy is still found.
  std::string dir = parent(to);
  Fd folder(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd < 0) {
    int e = errno;
    ::close(in);
    return fail(e, message);
  }
  std::string temp;
  int err = 0;
  int out = create_temp_in(folder.fd, &temp, &err);
  if (out < 0) {
    ::close(in);
    return fail(err, message);
  }

  if (!buffer) buffer.reset(new char[kCopyBuffer]);
  bool ok = true;
  off_t copied = 0;
  for (;;) {
    ssize_t r = sysio::read_full(in, buffer.get(), kCopyBuffer);
    if (r < 0) {
      err = errno;
      ok = false;
      break;
    }
    if (r == 0) break;
    if (!sysio::write_all(out, buffer.get(), static_cast<std::size_t>(r))) {
      err = errno;
      ok = false;
      break;
    }
    copied += r;
  }
  bool changed = false;
  if (ok) {
    // Mode and times are best effort: some file systems (vfat) refuse them.
    (void)::fchmod(out, src.st_mode & 07777);
    struct timespec times[2] = {src.st_atim, src.st_mtim};
    (void)::futimens(out, times);
    if (::fsync(out) != 0) {
      err = errno;
      ok = false;
    }
  }
  if (ok) {
    struct stat now_in {}, now_out {};
    if (::fstat(in, &now_in) != 0 || ::fstat(out, &now_out) != 0) {
      err = errno;
      ok = false;
    } else if (!same_object(src, now_in) || now_out.st_size != copied ||
               copied != src.st_size) {
      changed = true;
      ok = false;
    }
  }
  if (::close(out) != 0 && ok) {
    err = errno;
    ok = false;
  }
  ::close(in);
  if (!ok) {
    ::unlinkat(folder.fd, temp.c_str(), 0);
    return changed ? say(Err::changed, message, "") : fail(err, message);
  }

  // By to's path: a folder renamed away or replaced by a file fails here
  // (Err::notfound), and the copy goes again.
  Err e = rename_noreplace_at(folder.fd, temp, AT_FDCWD, to, message);
  if (e != Err::ok) {
    ::unlinkat(folder.fd, temp.c_str(), 0);
    return e;
  }
  sysio::sync_dir(dir.empty() ? "." : dir);

  // The copy is in place; the source goes only when it is still what was
  // copied. A changed source keeps its place and the stale copy goes; a
  // source someone else removed meanwhile leaves the copy as the only one.
  struct stat last {};
  if (::lstat(from.c_str(), &last) != 0) return Err::ok;
  if (!same_object(before, last)) {
    ::unlink(to.c_str());
    return say(Err::changed, message, "");
  }
  if (::unlink(from.c_str()) != 0) {
    int ue = errno;
    ::unlink(to.c_str());
    return fail(ue, message);
  }
  return Err::ok;
}

}  // namespace

Err remove_file(const std::string& path, std::string* message) {
  if (::unlink(path.c_str()) != 0) return fail(errno, message);
  return Err::ok;
}

Err remove_dir(const std::string& path, std::string* message) {
  if (::rmdir(path.c_str()) != 0) return fail(errno, message);
  return Err::ok;
}

Err rename_noreplace(const std::string& from, const std::string& to, std::string* message) {
  return rename_noreplace_at(AT_FDCWD, from, AT_FDCWD, to, message);
}

Err move(const std::string& from, const std::string& to, std::string* message) {
  Err e = rename_noreplace(from, to, message);
  if (e != Err::crossdevice) return e;
  return copy_across(from, to, message);
}

Err replace_with_hardlink(const std::string& keep, const std::string& dup, std::string* message) {
  struct stat k {}, d {};
  if (::lstat(keep.c_str(), &k) != 0) return fail(errno, message);
  if (::lstat(dup.c_str(), &d) != 0) return fail(errno, message);
  if (k.st_dev != d.st_dev) return Err::crossdevice;
  if (k.st_ino == d.st_ino) return Err::ok;

  // Only a name this call made is ever removed: a taken one (a user's file,
  // a leftover of a killed run, dup itself) is passed over for the next.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  for (int attempt = 0;; ++attempt) {
    temp = join(parent(dup), kLinkTempPrefix + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)) + ".tmp");
    if (::link(keep.c_str(), temp.c_str()) == 0) break;
    if (errno != EEXIST || attempt == 99) return fail(errno, message);
  }
  // Both names must still be what was looked at: the link must be to the
  // kept file and dup must not have been replaced or changed meanwhile.
  // A name that is no longer our link is not ours to remove.
  struct stat t {}, d2 {};
  if (::lstat(temp.c_str(), &t) != 0 || t.st_dev != k.st_dev || t.st_ino != k.st_ino)
    return say(Err::changed, message, "");
  if (::lstat(dup.c_str(), &d2) != 0 || !same_object(d, d2)) {
    ::unlink(temp.c_str());
    return say(Err::changed, message, "");
  }
  if (::rename(temp.c_str(), dup.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return fail(e, message);
  }
  return Err::ok;
}

bool mkdirs(const std::string& path, Err* why) {
  if (path.empty()) {
    if (why) *why = Err::notfound;
    return false;
  }
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      if (why) *why = fail(errno, nullptr);
      return false;
    }
  }
  struct stat st {};
  int e = ::stat(path.c_str(), &st) != 0 ? errno : 0;
  if (e == 0 && S_ISDIR(st.st_mode)) return true;
  // A file (or a link to one) where the folder should be: not a folder.
  if (why) *why = fail(e != 0 ? e : ENOTDIR, nullptr);
  return false;
}

namespace {

Err trash_gio(const std::string& path, std::string* message) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  gboolean ok = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (ok) return Err::ok;
  if (!error) return Err::other;
  Err e = Err::other;
  if (error->domain == G_IO_ERROR) {
    if (error->code == G_IO_ERROR_NOT_FOUND) e = Err::notfound;
    else if (error->code == G_IO_ERROR_PERMISSION_DENIED) e = Err::permission;
    else if (error->code == G_IO_ERROR_NOT_SUPPORTED) e = Err::readonly;
  }
  say(e, message, error->message);
  g_error_free(error);
  return e;
}

Err trash_portal(const std::string& path, std::string* message) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    say(Err::other, message, error ? error->message : "no session bus");
    if (error) g_error_free(error);
    return Err::other;
  }
  int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    int e = errno;
    g_object_unref(bus);
    return fail(e, message);
  }
  GUnixFDList* fds = g_unix_fd_list_new();
  int index = g_unix_fd_list_append(fds, fd, &error);  // keeps its own copy
  ::close(fd);
  GVariant* reply = nullptr;
  if (index >= 0) {
    reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Trash", "TrashFile", g_variant_new("(h)", index),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 30000, fds, nullptr, nullptr, &error);
  }
  g_object_unref(fds);
  g_object_unref(bus);
  if (!reply) {
    say(Err::other, message, error ? error->message : "portal");
    if (error) g_error_free(error);
    return Err::other;
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  if (answer != 1) return say(Err::other, message, "portal refused");
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Err::ok;
  return say(Err::other, message, "");
}

}  // namespace

Err trash(const std::string& path, std::string* message) {
  return paths::is_sandboxed() ? trash_portal(path, message) : trash_gio(path, message);
}

}  // namespace fsops
