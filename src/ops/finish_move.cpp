#include "ops/finish_move.h"

#include <vector>

#include "base/fschange.h"
#include "base/fsops.h"
#include "base/logger.h"
#include "ops/problems.h"
#include "search/duplicates.h"

namespace ops {
namespace {

bool is_temp_of(const std::string& name, const std::string& prefix) {
  static const std::string suffix = ".tmp";
  return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void remove_temps(const std::string& dir, const std::string& prefix) {
  std::vector<fsops::Entry> list;
  if (!fsops::list_dir(dir, &list, nullptr)) return;
  for (const fsops::Entry& e : list)
    if (e.is_file && is_temp_of(e.name, prefix)) fsops::remove_file(fsops::join(dir, e.name));
}

void keep_both(const std::string& from, const std::string& to) {
  logger::warn("Nach Abbruch an beiden Stellen behalten: " + from + " | " + to);
}

bool plain_dir(const fsops::Entry& e) { return e.is_dir && !e.is_link; }

// Both places hold the entry: a file whose copy went in place before its
// source was removed, or a folder rebuilt part way. True when the source is
// gone afterwards.
bool finish_both(const std::string& from, const std::string& to, const std::string& prefix, int depth) {
  fsops::Entry a, b;
  if (!fsops::stat_path(from, &a)) return true;
  // Not reached by the killed run: moved now.
  if (!fsops::stat_path(to, &b)) return move_any(from, to, nullptr, depth) == fsops::Err::ok;
  if (a.is_file && b.is_file) {
    if (scan::same_bytes(from, to) && fsops::remove_file(from) == fsops::Err::ok) return true;
    keep_both(from, to);
    return false;
  }
  if (!plain_dir(a) || !plain_dir(b) || depth >= kMaxTreeDepth) {
    keep_both(from, to);
    return false;
  }
  remove_temps(to, prefix);
  std::vector<fsops::Entry> list;
  if (!fsops::list_dir(from, &list, nullptr)) {
    keep_both(from, to);
    return false;
  }
  bool all = true;
  for (const fsops::Entry& e : list) {
    std::string src = fsops::join(from, e.name), dst = fsops::join(to, e.name);
    if (e.is_link) {
      keep_both(src, dst);  // a link stops a move across devices
      all = false;
    } else if (!finish_both(src, dst, prefix, depth + 1)) {
      all = false;
    }
  }
  if (all && fsops::remove_dir(from) == fsops::Err::ok) return true;
  if (all) keep_both(from, to);
  return false;
}

}  // namespace

bool finish_move(const BegunMove& move) {
  const std::string prefix = std::string(fsops::kMoveTempPrefix) + std::to_string(move.pid) + "-";
  fsops::Entry src, dst;
  bool has_src = fsops::stat_path(move.from, &src);
  bool has_dst = fsops::stat_path(move.to, &dst);
  // With the entry at neither place a temporary copy may be all that is left.
  if (has_src || has_dst) remove_temps(fsops::parent(move.to), prefix);
  if (!has_dst) return false;
  if (!has_src) return true;
  // Renamed, and something new took the old name.
  if (move.ino != 0 && dst.dev == move.dev && dst.ino == move.ino) return true;
  // A rename never leaves both; and a source that is another object now is
  // not what the run moved.
  if (src.dev == dst.dev || move.ino == 0 || src.dev != move.dev || src.ino != move.ino) return false;
  return finish_both(move.from, move.to, prefix, 0);
}

void finish_link(const BegunMove& link) {
  const std::string prefix = std::string(fsops::kLinkTempPrefix) + std::to_string(link.pid) + "-";
  const std::string dir = fsops::parent(link.from);
  fsops::Entry keep;
  bool kept = link.ino != 0 && fsops::stat_path(link.to, &keep) && keep.is_file && keep.dev == link.dev &&
              keep.ino == link.ino;
  std::vector<fsops::Entry> list;
  if (!fsops::list_dir(dir, &list, nullptr)) return;
  for (const fsops::Entry& e : list) {
    if (!is_temp_of(e.name, prefix)) continue;
    std::string path = fsops::join(dir, e.name);
    if (kept && e.is_file && e.dev == keep.dev && e.ino == keep.ino && path != link.to &&
        fsops::remove_file(path) == fsops::Err::ok)
      continue;
    logger::warn("Unter temporaerem Namen geblieben: " + path);
  }
}

}  // namespace ops
