// How a duplicate search narrows the hits down, phase by phase; only what
// survives every phase becomes a group:
//
// | phase   | work                                          | keeps                    |
// |---------|-----------------------------------------------|--------------------------|
// | walk    | collect the hits (walk.cpp)                   | every hit                |
// | sizes   | group by size, or by name (and size)          | keys with 2+ members     |
// | partial | digest small files whole, large ones by their | equal digests            |
// |         | first and last 16 KiB                         |                          |
// | full    | digest whole files, groups above 64 KiB only  | equal digests            |
// | verify  | optional byte compare with each group's first | members still equal      |
// | order   | groups by waste, members newest first         |                          |
//
// Digests and compares run over the per-device pool (pool.h, digest.h); the
// run itself stays on the scan thread. The walk keeps a duplicate search's
// hits in a compact store (hits.h); every later list holds indices into it,
// and only the files that end in a group become Found entries of the result.
#include "search/duplicates.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "base/fsops.h"
#include "base/logger.h"
#include "search/digest.h"
#include "search/hits.h"
#include "search/job.h"
#include "search/pattern.h"
#include "search/walk.h"

namespace scan {
namespace {

using Groups = std::vector<std::vector<uint32_t>>;

bool is_set(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// What the walk's helper threads (folder listings) and the digest threads
// freed stays in those threads' heaps, where the scan thread cannot reuse
// it; the system takes back the free pages. Costs a few milliseconds.
void give_back_free_memory() { ::malloc_trim(0); }

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Groups of two or more, in ascending key order; members keep hit order.
template <class Key>
Groups group_by(std::vector<std::pair<Key, uint32_t>>& keyed) {
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Groups out;
  for (size_t i = 0; i < keyed.size();) {
    size_t j = i + 1;
    while (j < keyed.size() && keyed[j].first == keyed[i].first) ++j;
    if (j - i >= 2) {
      out.emplace_back();
      for (size_t k = i; k < j; ++k) out.back().push_back(keyed[k].second);
    }
    i = j;
  }
  return out;
}

// Phase sizes: the candidate groups by the options' compare mode.
Groups candidate_groups(const Options& o, const Hits& hits, Result& result) {
  if (o.compare == 0) {
    // Of several names of one inode only the first in walk order takes part.
    std::set<std::pair<uint64_t, uint64_t>> links;
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    for (uint32_t i = 0; i < hits.size(); ++i) {
      const Hit& e = hits[i];
      if (e.size == 0) continue;
      if (e.ino != 0 && e.nlink > 1 && !links.insert({e.dev, e.ino}).second) {
        ++result.hardlinks;
        continue;
      }
      keyed.emplace_back(e.size, i);
    }
    return group_by(keyed);
  }
  std::vector<std::pair<std::string, uint32_t>> keyed;
  for (uint32_t i = 0; i < hits.size(); ++i) {
    std::string key(hits.name(i));
    if (o.name_fold) key = pattern::fold(key);
    if (o.compare == 1) {
      key += '\x01';
      key += std::to_string(hits[i].size);
    }
    keyed.emplace_back(std::move(key), i);
  }
  return group_by(keyed);
}

// Within each group, the members whose digest succeeded, split by digest;
// the new groups of each old one follow in ascending digest order.
Groups regroup(const Groups& groups, const std::vector<Digest>& digests, const std::vector<uint8_t>& ok) {
  Groups out;
  std::vector<uint32_t> m;
  for (const auto& g : groups) {
    m.clear();
    for (uint32_t i : g)
      if (ok[i]) m.push_back(i);
    std::stable_sort(m.begin(), m.end(), [&](uint32_t a, uint32_t b) { return digests[a] < digests[b]; });
    for (size_t i = 0; i < m.size();) {
      size_t j = i + 1;
      while (j < m.size() && digests[m[j]] == digests[m[i]]) ++j;
      if (j - i >= 2) out.emplace_back(m.begin() + static_cast<std::ptrdiff_t>(i), m.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return out;
}

// One digest phase over groups, which it replaces by their digest groups.
// The thread count is taken anew: the number of running scans may have changed.
void digest_phase(int32_t phase, bool head_tail, Groups& groups, const Options& o, const DigestCtx& base) {
  Shared& shared = *base.shared;
  shared.set_phase(phase);
  std::vector<uint32_t> items;
  uint64_t total = 0;
  for (const auto& g : groups) {
    for (uint32_t i : g) {
      items.push_back(i);
      uint64_t size = (*base.hits)[i].size;
      total += head_tail && size > kSmallFile ? 32768 : size;
    }
  }
  shared.bytes_total.store(total);
  DigestCtx ctx = base;
  ctx.head_tail = head_tail;
  digest_items(items, thread_count(o), ctx);
  groups = regroup(groups, *ctx.digests, *ctx.ok);
}

// Phase verify: every member compared with its group's first; the groups keep
// the members still equal. False when cancelled.
bool verify_groups(Groups& groups, const Options& o, const Hits& hits, const std::atomic<bool>* cancel,
                   Shared& shared) {
  shared.set_phase(Phase::verify);
  int threads = thread_count(o);
  std::vector<uint32_t> items;
  std::vector<uint32_t> reference(hits.size(), 0);
  uint64_t total = 0;
  for (const auto& g : groups) {
    for (size_t k = 1; k < g.size(); ++k) {
      items.push_back(g[k]);
      reference[g[k]] = g[0];
      total += hits[g[k]].size;
    }
  }
  shared.bytes_total.store(total);
  std::vector<uint8_t> same(hits.size(), 1);
  compare_items(items, reference, threads, hits, &same, &shared, cancel);
  if (is_set(cancel)) return false;
  Groups kept;
  for (const auto& g : groups) {
    std::vector<uint32_t> members{g[0]};
    for (size_t k = 1; k < g.size(); ++k) {
      if (same[g[k]])
        members.push_back(g[k]);
      else
        logger::warn("Pruefsumme gleich, Inhalt verschieden (!): " + hits.path(g[k]));
    }
    if (members.size() >= 2) kept.push_back(std::move(members));
  }
  groups = std::move(kept);
  return true;
}

// Phases partial, full and verify: the size groups narrowed to files of equal
// content. False when the run was cancelled.
bool narrow_by_content(Groups& groups, const Options& o, const Hits& hits, const std::atomic<bool>* cancel,
                       Shared& shared, Result& result) {
  std::vector<Digest> digests(hits.size(), Digest{});
  std::vector<uint8_t> ok(hits.size(), 0);
  DigestCtx ctx;
  ctx.hits = &hits;
  ctx.digests = &digests;
  ctx.ok = &ok;
  ctx.shared = &shared;
  ctx.result = &result;
  ctx.cancel = cancel;

  digest_phase(Phase::partial, true, groups, o, ctx);
  if (is_set(cancel)) return false;
  // Files up to kSmallFile were digested whole already.
  Groups small, large;
  for (auto& g : groups) (hits[g[0]].size > kSmallFile ? large : small).push_back(std::move(g));
  if (!large.empty()) digest_phase(Phase::full, false, large, o, ctx);
  if (is_set(cancel)) return false;
  groups = std::move(small);
  for (auto& g : large) groups.push_back(std::move(g));

  return !o.verify || verify_groups(groups, o, hits, cancel, shared);
}

// Makes every found[pos] the Found of the hit whose index its entry.ino
// holds for now. Goes in ascending hit order and releases the store behind
// it, so that the strings of the result replace the store instead of adding
// to it.
void fill_found(Hits& hits, std::vector<Found>& found) {
  std::vector<uint32_t> order(found.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return found[a].entry.ino < found[b].entry.ino; });
  for (size_t k = 0; k < order.size(); ++k) {
    Found& f = found[order[k]];
    f = hits.make_found(static_cast<uint32_t>(f.entry.ino));
    if ((k & 255) == 255 && k + 1 < order.size())
      hits.release_below(static_cast<uint32_t>(found[order[k + 1]].entry.ino));
  }
  hits.release_below(static_cast<uint32_t>(hits.size()));
}

// Makes the members of every group the result's entries, orders members
// newest first and the groups by waste.
void build_result(Groups& groups, Hits& hits, const Options& o, Result& result) {
  size_t n = 0;
  for (const auto& g : groups) n += g.size();
  result.found.resize(n);
  result.groups.reserve(groups.size());
  uint32_t pos = 0;
  for (auto& g : groups) {
    Group out;
    out.same_size = o.compare == 2 ? 0 : 1;
    out.members.reserve(g.size());
    for (uint32_t i : g) {
      out.members.push_back(pos);
      out.size = std::max(out.size, hits[i].size);
      out.total += hits[i].size;
      result.found[pos++].entry.ino = i;
    }
    std::vector<uint32_t>().swap(g);
    result.groups.push_back(std::move(out));
  }
  Groups().swap(groups);
  fill_found(hits, result.found);
  const auto& found = result.found;
  for (Group& g : result.groups) {
    std::sort(g.members.begin(), g.members.end(), [&](uint32_t a, uint32_t b) {
      if (found[a].entry.mtime != found[b].entry.mtime) return found[a].entry.mtime > found[b].entry.mtime;
      return found[a].path < found[b].path;
    });
  }
  std::sort(result.groups.begin(), result.groups.end(), [&](const Group& a, const Group& b) {
    uint64_t wa = a.total - a.size, wb = b.total - b.size;
    if (wa != wb) return wa > wb;
    return found[a.members[0]].path < found[b.members[0]].path;
  });
}

}  // namespace

void run(const Options& options, const std::atomic<bool>* cancel, Shared& shared, Result& result) {
  const auto t0 = std::chrono::steady_clock::now();
  Options o = options;
  o.roots = normalize_roots(options.roots);
  result.options = o;

  std::vector<Found> listed;  // list mode
  Hits hits;                  // duplicate search
  {
    Walker w;
    setup_walker(w, o, cancel, shared, result, listed);
    if (o.mode == 0) w.store = &hits;
    shared.set_phase(Phase::walk);
    walk_roots(w);
  }
  give_back_free_memory();
  if (o.mode != 0 || !o.empty_dirs)
    result.empty_dirs.clear();
  else
    std::sort(result.empty_dirs.begin(), result.empty_dirs.end(),
              [](const Found& a, const Found& b) { return a.path < b.path; });

  if (is_set(cancel)) {
    result.cancelled = 1;
    if (o.mode == 1) {
      result.found = std::move(listed);
    } else {
      result.found.resize(hits.size());
      for (uint32_t i = 0; i < hits.size(); ++i) result.found[i].entry.ino = i;
      fill_found(hits, result.found);
    }
    return;
  }
  if (o.mode == 1) {
    result.found = std::move(listed);
    result.seconds = seconds_since(t0);
    return;
  }

  shared.set_phase(Phase::sizes);
  Groups groups = candidate_groups(o, hits, result);
  uint64_t candidates = 0;
  for (const auto& g : groups) candidates += g.size();
  shared.candidates.fetch_add(candidates);

  if (o.compare == 0 && !narrow_by_content(groups, o, hits, cancel, shared, result)) {
    result.cancelled = 1;
    return;
  }
  give_back_free_memory();
  build_result(groups, hits, o, result);
  shared.groups.store(result.groups.size());
  result.seconds = seconds_since(t0);
}

}  // namespace scan
