/*
 * Holds the progress record that scan threads write and a viewer reads, and cleans the root list.
 * Counters are stored and loaded one by one, so a snapshot can mix moments; the current path and
 * the phase clock go through the record's mutex.
 */
#include "search/scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace scan {
namespace {

std::atomic<long> g_slow_ms{0};

}  // namespace

void set_slow_ms(long ms) { g_slow_ms.store(std::clamp(ms, 0L, 3600000L), std::memory_order_relaxed); }

long slow_ms() { return g_slow_ms.load(std::memory_order_relaxed); }

int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Shared::Shared() {
  const int64_t now = steady_ns();
  start.store(now);
  phase_start = now;
}

// Bytes are zeroed before the clock restarts, so a snapshot in between divides the fresh count by
// the old phase's time and briefly shows too low a rate.
void Shared::set_phase(int32_t p) {
  phase.store(p);
  bytes_done.store(0);
  bytes_total.store(0);
  std::lock_guard<std::mutex> g(lock);
  phase_start = steady_ns();
}

void Shared::set_current(const std::string& path) {
  const int64_t ms = (steady_ns() - start.load(std::memory_order_relaxed)) / 1000000;
  // After a path taken at 100 ms, one at 139 is dropped and one at 140 taken. Threads passing
  // together both write; the last to lock wins.
  if (ms - last_current_ms.load(std::memory_order_relaxed) <= 39) return;
  last_current_ms.store(ms, std::memory_order_relaxed);
  std::lock_guard<std::mutex> g(lock);
  current = path;
}

Progress snapshot(const Shared& s) {
  Progress p;
  p.phase = s.phase.load();
  p.dirs = s.dirs.load();
  p.entries = s.entries.load();
  p.hits = s.hits.load();
  p.candidates = s.candidates.load();
  p.bytes_total = s.bytes_total.load();
  p.bytes_done = s.bytes_done.load();
  p.groups = s.groups.load();
  p.errors = s.errors.load();
  std::lock_guard<std::mutex> g(s.lock);
  p.current = s.current;
  const int64_t end = s.paused ? s.pause_start : steady_ns();
  p.elapsed_s = static_cast<double>(end - s.start.load()) / 1e9;
  const double phase_s = static_cast<double>(end - s.phase_start) / 1e9;
  // 3,000,000 bytes in 1.5 s give 2,000,000; a tiny divisor would make the early rate jump.
  p.rate = phase_s > 0.2 ? static_cast<double>(p.bytes_done) / phase_s : 0.0;
  return p;
}

namespace {

// q lies in r: r is "/" and q is not, or q continues r with a "/".
bool lies_in(const std::string& q, const std::string& r) {
  if (r == "/") return q != "/";
  // The size test keeps the index in range; the slash test keeps "/ab" out of "/a".
  return r.size() < q.size() && q.compare(0, r.size(), r) == 0 && q[r.size()] == '/';
}

}  // namespace

std::vector<std::string> normalize_roots(const std::vector<std::string>& roots) {
  std::vector<std::string> work;
  work.reserve(roots.size());
  for (const std::string& root : roots) {
    std::string c = root;
    while (c.size() >= 2 && c.back() == '/') c.pop_back();
    if (c.empty()) continue;
    bool seen = false;
    for (const std::string& k : work)
      if (k == c) {
        seen = true;
        break;
      }
    if (!seen) work.push_back(std::move(c));
  }
  std::vector<std::string> out;
  out.reserve(work.size());
  for (size_t i = 0; i < work.size(); ++i) {
    bool inside = false;
    // Searches the whole list, not just earlier roots, so "/a/b" goes even when "/a" follows it.
    for (size_t j = 0; j < work.size() && !inside; ++j)
      if (j != i && lies_in(work[i], work[j])) inside = true;
    if (!inside) out.push_back(work[i]);
  }
  return out;
}

}  // namespace scan
