/*
 * Builds problem texts and walks folder trees to test, delete or move them. A walk lists a folder,
 * calls itself one level deeper for the folders in it and returns at the first failure; the walks
 * that change the disk remove a folder only after its entries have been dealt with. For those, the
 * error goes back as the return value and its detail through message.
 */
#include "ops/problems.h"

#include <vector>

#include "base/fschange.h"

namespace ops {

std::string err_text(fsops::Err e, const std::string& detail) {
  std::string text = fsops::err_key(e);
  if (!detail.empty()) text += "|" + detail;
  return text;
}

bool still_empty_tree(const std::string& path, int depth) {
  // The starting folder has depth 0, so a folder at depth 256 is still read and one at 257 is
  // refused.
  if (depth > kMaxTreeDepth) return false;
  std::vector<fsops::Entry> list;
  if (!fsops::list_dir(path, &list, nullptr)) return false;
  for (const fsops::Entry& e : list) {
    if (!e.is_dir || e.is_link) return false;
    if (!still_empty_tree(fsops::join(path, e.name), depth + 1)) return false;
  }
  return true;
}

fsops::Err delete_tree(const std::string& path, std::string* message, int depth) {
  std::string local;
  // The loop below tests message for text, so a null one is replaced by a local string.
  if (!message) message = &local;
  if (depth > kMaxTreeDepth) return fsops::Err::other;
  std::vector<fsops::Entry> list;
  if (!fsops::list_dir(path, &list, nullptr)) return fsops::Err::permission;
  for (const fsops::Entry& e : list) {
    std::string full = fsops::join(path, e.name);
    fsops::Err r = (!e.is_dir || e.is_link) ? fsops::remove_file(full, message)
                                            : delete_tree(full, message, depth + 1);
    if (r != fsops::Err::ok) {
      // Set where the failure surfaces first; the outer calls then find text and leave it, so the
      // path names the deepest failing entry.
      if (message->empty()) *message = full;
      return r;
    }
  }
  return fsops::remove_dir(path, message);
}

fsops::Err rmdir_tree(const std::string& path, std::string* message, int depth) {
  if (depth > kMaxTreeDepth) return fsops::Err::other;
  std::vector<fsops::Entry> list;
  if (!fsops::list_dir(path, &list, nullptr)) return fsops::Err::permission;
  for (const fsops::Entry& e : list) {
    // Anything but an empty folder means the folder gained content since the search.
    if (!e.is_dir || e.is_link) return fsops::Err::changed;
    fsops::Err r = rmdir_tree(fsops::join(path, e.name), message, depth + 1);
    if (r != fsops::Err::ok) return r;
  }
  return fsops::remove_dir(path, message);
}

fsops::Err move_any(const std::string& source, const std::string& target, std::string* message,
                    int depth) {
  if (depth > kMaxTreeDepth) return fsops::Err::other;
  fsops::Entry st;
  if (!fsops::stat_path(source, &st)) return fsops::Err::notfound;
  if (!st.is_dir || st.is_link) return fsops::move(source, target, message);
  fsops::Err r = fsops::rename_noreplace(source, target, message);
  if (r != fsops::Err::crossdevice) return r;

  // Drops the text of the failed rename, which would otherwise pass as the detail of a later
  // error.
  if (message) message->clear();
  // Deeper targets lie in a folder this move has already prepared, so only the starting call
  // tests.
  if (depth == 0 && fsops::exists(target)) return fsops::Err::exists;
  if (fsops::Err why = fsops::Err::permission; !fsops::mkdirs(target, &why)) return why;
  std::vector<fsops::Entry> list;
  if (!fsops::list_dir(source, &list, nullptr)) return fsops::Err::permission;
  for (const fsops::Entry& e : list) {
    std::string from = fsops::join(source, e.name);
    if (e.is_link) {
      if (message) *message = from;
      return fsops::Err::other;
    }
    r = move_any(from, fsops::join(target, e.name), message, depth + 1);
    if (r != fsops::Err::ok) return r;
  }
  return fsops::remove_dir(source, message);
}

}  // namespace ops
