/*
 * Turns batch identities into text lines and back. append_ids adds a header line and one line per
 * pair; apply_ids parses the whole text into a map by batch id, then hands identities to the
 * batches that agree in kind, pair count and digest. Both work on strings passed in and keep
 * nothing between calls.
 */
#include "ops/journal_ids.h"

#include <cstdio>
#include <map>

#include "store/savecrypt.h"

namespace ops {
namespace {

// Longest lines: three 20-digit numbers, or a batch line with its digest.
constexpr std::size_t kMaxPairLine = 2 + 3 * 21;
// Prefix, id, kind, count and digest with their separators make 73 characters; a pair line needs
// 65, so append_ids uses one buffer for both.
constexpr std::size_t kMaxBatchLine = 2 + 21 + 12 + 21 + 17;
static_assert(kMaxPairs * kMaxPairLine + kMaxBatches * kMaxBatchLine + savecrypt::kHeader <= settings::kMaxStored,
              "the identities of a full journal must stay storable");

// FNV-1a over the pairs, each path ended by a NUL (which no path holds):
// ties a batch of this file to the journal batch with the same pairs.
uint64_t pairs_digest(const Batch& b) {
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    // XOR with a NUL changes nothing, so only the multiplication remains; without it ("ab", "c")
    // and ("a", "bc") would hash alike.
    h *= 1099511628211ull;
  };
  for (const auto& p : b.pairs) {
    add(p.first);
    add(p.second);
  }
  return h;
}

struct Ids {
  int kind = 0;
  unsigned long long pairs = 0;
  unsigned long long digest = 0;
  std::vector<Placed> placed;
};

}  // namespace

void append_ids(const Batch& b, std::string* text) {
  if (b.placed.size() != b.pairs.size() || b.pairs.empty()) return;
  char line[kMaxBatchLine + 1];
  std::snprintf(line, sizeof line, "B %lld %d %llu %016llx\n", static_cast<long long>(b.id),
                static_cast<int>(b.kind), static_cast<unsigned long long>(b.pairs.size()),
                static_cast<unsigned long long>(pairs_digest(b)));
  *text += line;
  for (const Placed& p : b.placed) {
    std::snprintf(line, sizeof line, "P %llu %llu %lld\n", static_cast<unsigned long long>(p.dev),
                  static_cast<unsigned long long>(p.ino), static_cast<long long>(p.btime));
    *text += line;
  }
}

void apply_ids(const std::string& text, std::vector<Batch>* list) {
  std::map<long long, Ids> by_id;
  Ids* current = nullptr;
  std::size_t pairs = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(at, lf - at);
    at = lf + 1;
    long long id = 0;
    Ids ids;
    unsigned long long dev = 0, ino = 0;
    long long btime = 0;
    if (std::sscanf(line.c_str(), "B %lld %d %llu %llx", &id, &ids.kind, &ids.pairs, &ids.digest) == 4) {
      // A repeated id or an oversized count clears current, so the P lines after it are dropped
      // instead of joining the previous batch.
      current = ids.pairs <= kMaxPairs && !by_id.count(id) ? &(by_id[id] = ids) : nullptr;
    } else if (current && pairs < kMaxPairs &&
               std::sscanf(line.c_str(), "P %llu %llu %lld", &dev, &ino, &btime) == 3) {
      ++pairs;
      current->placed.push_back({dev, ino, btime});
    }
  }
  for (Batch& b : *list) {
    auto it = by_id.find(b.id);
    if (!b.placed.empty() || it == by_id.end()) continue;
    const Ids& ids = it->second;
    // A header for 3 pairs with only 2 readable P lines fails here, so no batch gets a partial
    // identity.
    if (ids.kind == static_cast<int>(b.kind) && ids.pairs == b.pairs.size() && ids.placed.size() == b.pairs.size() &&
        ids.digest == pairs_digest(b))
      b.placed = ids.placed;
  }
}

}  // namespace ops
