#include "ops/runlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <tuple>

#include "base/fschange.h"
#include "base/fsops.h"
#include "base/logger.h"
#include "base/paths.h"
#include "base/sysio.h"
#include "ops/finish_move.h"
#include "ops/journal.h"
#include "ops/problems.h"
#include "store/savecrypt.h"
#include "store/set_aside.h"

namespace ops {
namespace {

// A record line is three paths at most; anything longer is damage.
constexpr uint32_t kMaxRecord = 1u << 20;

int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Records stay well below the reader's limit.
constexpr std::size_t kFlushAt = 64 * 1024;

// One write per record, so a kill leaves at most the last one torn. False
// (err set) when it could not be sealed or written.
bool write_record(RunLog* log, const std::string& text) {
  std::string sealed = savecrypt::encrypt(text);
  if (sealed.empty()) {
    log->err = EIO;  // no key material
    return false;
  }
  uint32_t n = static_cast<uint32_t>(sealed.size());
  std::string rec(4, '\0');
  for (int i = 0; i < 4; ++i) rec[i] = static_cast<char>((n >> (8 * i)) & 0xff);
  rec += sealed;
  if (sysio::write_all(log->fd, rec.data(), rec.size())) {
    log->size += rec.size();
    return true;
  }
  log->err = errno != 0 ? errno : EIO;
  // A torn last record would read as damage at the next start; shrinking
  // needs no room. Left torn, the record is set aside then.
  if (::ftruncate(log->fd, static_cast<off_t>(log->size)) != 0)
    logger::warn("Nicht gekuerzt: " + log->path);
  return false;
}

void note(RunLog* log, const std::string& line) {
  if (log->fd < 0 || log->err != 0) return;
  log->lines += line;
  log->lines += '\n';
  if (log->lines.size() >= kFlushAt) runlog_flush(log);
}

std::vector<std::string> split_tabs(const std::string& s) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    std::size_t tab = s.find('\t', from);
    out.push_back(s.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  return out;
}

uint64_t to_u64(const std::string& s) { return std::strtoull(s.c_str(), nullptr, 10); }

struct Intent {
  std::string from, to, temp;
  uint64_t dev = 0, ino = 0;
  Placed placed;  // from the D line
  int state = 0;  // 0 open, 1 done, 2 failed
};

// One line of a record; false when it does not fit (the reading ends).
bool read_line(const std::string& line, bool* started, Settled* out, std::map<uint64_t, Intent>* intents,
               std::vector<uint64_t>* order, std::vector<uint64_t>* done) {
  if (line.size() < 2 || line[1] != ' ') return false;
  char tag = line[0];
  std::string rest = line.substr(2);
  if (!*started) {
    if (tag != 'S') return false;
    std::vector<std::string> f = split_tabs(rest);
    if (f.size() < 3) return false;
    int k = std::atoi(f[0].c_str());
    if (k != static_cast<int>(Kind::move) && k != static_cast<int>(Kind::rename) &&
        k != static_cast<int>(Kind::hardlink) && k != static_cast<int>(Kind::undo))
      return false;
    out->kind = static_cast<Kind>(k);
    out->pid = std::atol(f[1].c_str());
    out->started = std::strtoll(f[2].c_str(), nullptr, 10);
    *started = true;
    return true;
  }
  if (tag == 'I') {
    std::vector<std::string> f = split_tabs(rest);
    if (f.size() != 6) return false;
    uint64_t id = to_u64(f[0]);
    if (intents->count(id)) return false;
    Intent it;
    it.from = unesc(f[1]);
    it.to = unesc(f[2]);
    it.temp = unesc(f[3]);
    it.dev = to_u64(f[4]);
    it.ino = to_u64(f[5]);
    (*intents)[id] = it;
    order->push_back(id);
    return true;
  }
  if (tag == 'D' || tag == 'F') {
    std::vector<std::string> f = split_tabs(rest);
    auto it = intents->find(to_u64(f[0]));
    if (it == intents->end() || it->second.state != 0) return false;
    it->second.state = tag == 'D' ? 1 : 2;
    if (tag == 'D' && f.size() == 4)
      it->second.placed = {to_u64(f[1]), to_u64(f[2]), std::strtoll(f[3].c_str(), nullptr, 10)};
    if (tag == 'D') done->push_back(it->first);
    return true;
  }
  if (tag == 'C') {
    out->commit = std::strtoll(rest.c_str(), nullptr, 10);
    return true;
  }
  if (tag == 'U') {
    out->undoing = std::strtoll(rest.c_str(), nullptr, 10);
    return true;
  }
  return false;
}

// How far a record file read.
enum class Reading {
  whole,    // every record opened and every line fitted, up to the end
  empty,    // no byte in it
  damaged,  // cut short, a record that does not open, or a line that does not fit
};

// Decodes the records of one file; on damage what came before is kept.
Reading read_records(int fd, Settled* out, std::map<uint64_t, Intent>* intents,
                     std::vector<uint64_t>* order, std::vector<uint64_t>* done) {
  bool started = false;
  bool any = false;
  for (;;) {
    unsigned char len[4];
    ssize_t got = sysio::read_full(fd, len, 4);
    if (got == 0) return !any ? Reading::empty : started ? Reading::whole : Reading::damaged;
    any = true;
    if (got != 4) return Reading::damaged;
    uint32_t n = static_cast<uint32_t>(len[0]) | static_cast<uint32_t>(len[1]) << 8 |
                 static_cast<uint32_t>(len[2]) << 16 | static_cast<uint32_t>(len[3]) << 24;
    if (n < savecrypt::kHeader || n > kMaxRecord) return Reading::damaged;
    std::string sealed(n, '\0');
    if (sysio::read_full(fd, sealed.data(), n) != static_cast<ssize_t>(n)) return Reading::damaged;
    std::string text;
    if (savecrypt::decrypt(sealed, &text) != 0) return Reading::damaged;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t lf = text.find('\n', at);
      if (lf == std::string::npos) return Reading::damaged;  // every line ends in LF
      if (!read_line(text.substr(at, lf - at), &started, out, intents, order, done)) return Reading::damaged;
      at = lf + 1;
    }
  }
}

// "journal.run-" + pid + "-" + n, nothing more.
bool record_name(const std::string& name) {
  const std::string prefix = kRunLogPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t dash = name.find('-', prefix.size());
  auto digits = [&](std::size_t from, std::size_t to) {
    return to > from && name.find_first_not_of("0123456789", from) >= to;
  };
  return dash != std::string::npos && digits(prefix.size(), dash) && digits(dash + 1, name.size());
}

bool same_file(const std::string& path, uint64_t dev, uint64_t ino) {
  fsops::Entry e;
  return ino != 0 && fsops::stat_path(path, &e) && e.dev == dev && e.ino == ino;
}

// An entry left under its temporary name goes back to `first`, else on to
// `second`; 1 or 2 for where it went, 0 when it stays (logged).
int unpark(const std::string& temp, const std::string& first, const std::string& second) {
  if (fsops::rename_noreplace(temp, first) == fsops::Err::ok) return 1;
  if (fsops::rename_noreplace(temp, second) == fsops::Err::ok) return 2;
  logger::warn("Unter temporaerem Namen geblieben: " + temp);
  return 0;
}

void add_pair(Settled* s, const Intent& it, Placed placed) {
  s->pairs.emplace_back(it.from, it.to);
  s->placed.push_back(placed);
}

// Works out what the killed run left and repairs parked names.
void settle_one(Settled* s, std::map<uint64_t, Intent>& intents, const std::vector<uint64_t>& order,
                const std::vector<uint64_t>& done) {
  for (uint64_t n : done) add_pair(s, intents[n], intents[n].placed);
  for (uint64_t n : order) {
    const Intent& it = intents[n];
    if (it.state != 0) continue;
    // The target was free when the intent was written.
    BegunMove begun{it.from, it.to, it.dev, it.ino, s->pid};
    switch (s->kind) {
      case Kind::move:
        if (finish_move(begun)) add_pair(s, it, placed_at(it.to));
        break;
      case Kind::rename:
        if (!it.temp.empty() && fsops::exists(it.temp)) {
          if (unpark(it.temp, it.from, it.to) == 2) add_pair(s, it, placed_at(it.to));
        } else if (same_file(it.to, it.dev, it.ino)) {
          add_pair(s, it, placed_at(it.to));
        }
        break;
      case Kind::hardlink:
        finish_link(begun);
        break;
      case Kind::undo:
        // A parking of the undo: from is where the entry was, to where the
        // undo was taking it. Without a temporary name: a move back.
        if (it.temp.empty()) finish_move(begun);
        else if (fsops::exists(it.temp)) unpark(it.temp, it.to, it.from);
        break;
      default:
        break;
    }
  }
}

}  // namespace

bool runlog_open(RunLog* log, Kind kind) {
  static std::atomic<uint64_t> counter{0};
  log->fd = -1;
  log->err = 0;
  log->next = 0;
  std::string dir = paths::config_dir();
  for (int attempt = 0; attempt < 100 && log->fd < 0; ++attempt) {
    log->path = dir + "/" + kRunLogPrefix + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1));
    int fd = ::open(log->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // left by an earlier process of the same id
      log->err = errno;
      break;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      log->err = errno;
      ::close(fd);
      ::unlink(log->path.c_str());
      break;
    }
    log->fd = fd;
  }
  if (log->fd >= 0) {
    note(log, "S " + std::to_string(static_cast<int>(kind)) + "\t" + std::to_string(::getpid()) + "\t" +
                  std::to_string(static_cast<long long>(std::time(nullptr))));
    if (!runlog_flush(log)) runlog_close(log, true);
  }
  if (log->fd < 0) {
    if (log->err == 0) log->err = EEXIST;
    logger::error("Nicht schreibbar: " + log->path);
    return false;
  }
  log->synced_ns = steady_now_ns();
  return true;
}

uint64_t runlog_intent(RunLog* log, const std::string& from, const std::string& to,
                       const std::string& temp, uint64_t dev, uint64_t ino) {
  uint64_t n = log->next++;
  note(log, "I " + std::to_string(n) + "\t" + esc(from) + "\t" + esc(to) + "\t" + esc(temp) + "\t" +
                std::to_string(dev) + "\t" + std::to_string(ino));
  return n;
}

void runlog_done(RunLog* log, uint64_t n, const Placed& at) {
  note(log, "D " + std::to_string(n) + "\t" + std::to_string(at.dev) + "\t" + std::to_string(at.ino) + "\t" +
                std::to_string(static_cast<long long>(at.btime)));
}

void runlog_failed(RunLog* log, uint64_t n) { note(log, "F " + std::to_string(n)); }

void runlog_undoing(RunLog* log, int64_t id) { note(log, "U " + std::to_string(static_cast<long long>(id))); }

bool runlog_commit(RunLog* log, int64_t id) {
  note(log, "C " + std::to_string(static_cast<long long>(id)));
  return runlog_sync(log, true);
}

bool runlog_flush(RunLog* log) {
  if (log->fd < 0 || log->err != 0) return false;
  if (log->lines.empty()) return true;
  bool ok = write_record(log, log->lines);
  log->lines.clear();
  return ok;
}

bool runlog_sync(RunLog* log, bool force) {
  if (!runlog_flush(log)) return false;
  int64_t now = steady_now_ns();
  if (!force && now - log->synced_ns < 1000000000) return true;
  if (::fdatasync(log->fd) != 0) {
    log->err = errno;
    return false;
  }
  if (!log->dir_synced) {
    // The record must be findable after a power loss, not only its bytes.
    sysio::sync_dir(fsops::parent(log->path));
    log->dir_synced = true;
  }
  log->synced_ns = now;
  return true;
}

void runlog_close(RunLog* log, bool remove) {
  if (log->fd < 0) return;
  if (!remove && log->err == 0 && !log->lines.empty()) write_record(log, log->lines);
  // Unlinked while still locked, so nobody settles a record being removed.
  if (remove) ::unlink(log->path.c_str());
  ::close(log->fd);
  log->fd = -1;
  log->lines.clear();
}

void runlog_set_aside(RunLog* log) {
  if (log->fd < 0) return;
  // Moved while still locked, so nobody settles it meanwhile.
  settings::set_aside(log->path, fsops::base(log->path));
  ::close(log->fd);
  log->fd = -1;
  log->lines.clear();
}

void report_unrecorded(Report& report, const RunLog& log) {
  ++report.failed;
  std::string detail;
  fsops::Err e = fsops::fail(log.err != 0 ? log.err : EIO, &detail);
  add_problem(report, log.path, err_text(e, detail));
}

std::vector<Settled> runlog_settle() {
  std::vector<Settled> out;
  std::string dir = paths::config_dir();
  std::vector<fsops::Entry> list;
  if (!fsops::list_dir(dir, &list, nullptr)) return out;
  for (const fsops::Entry& e : list) {
    if (!e.is_file || !record_name(e.name)) continue;
    std::string path = dir + "/" + e.name;
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A live run holds its lock; a record removed between our open and our
    // lock is one that another settler or its own run has finished with.
    struct stat by_fd {}, by_name {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &by_fd) != 0 || by_fd.st_nlink == 0 ||
        ::lstat(path.c_str(), &by_name) != 0 || by_name.st_ino != by_fd.st_ino) {
      ::close(fd);
      continue;
    }
    Settled s;
    s.seq = to_u64(e.name.substr(e.name.rfind('-') + 1));
    s.log.fd = fd;
    s.log.path = path;
    s.log.size = static_cast<uint64_t>(by_fd.st_size);
    std::map<uint64_t, Intent> intents;
    std::vector<uint64_t> order, done;
    Reading read = read_records(fd, &s, &intents, &order, &done);
    if (read == Reading::empty) {
      // The run died before its start line: it touched nothing.
      runlog_close(&s.log, true);
      continue;
    }
    s.damaged = read == Reading::damaged;
    settle_one(&s, intents, order, done);
    out.push_back(std::move(s));
  }
  // Started in the same second, one process's runs keep their order by name.
  std::sort(out.begin(), out.end(), [](const Settled& a, const Settled& b) {
    return std::tie(a.started, a.pid, a.seq) < std::tie(b.started, b.pid, b.seq);
  });
  return out;
}

}  // namespace ops
