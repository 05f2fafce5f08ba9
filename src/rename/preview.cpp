// Three passes over the list: new names by the rules; targets claimed twice;
// targets taken on disk. A target that another item of the list moves away
// from is free only if that item really is renamed, so the last step
// withdraws every rename that waits for a name which stays taken.
// Names taken on disk come from one listing per folder that receives a
// rename, not from one lstat per name: a folder of thousands of renames
// costs one read of the folder.
#include "rename/preview.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/fsops.h"
#include "rename/regex_rule.h"
#include "search/pattern.h"

namespace renamer {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// A name in a folder, by pointers into the list (which does not change
// while the preview runs), with a hash of both: the claims of targets and
// the sources of renames, sorted, without building one path.
struct Slot {
  uint64_t hash;
  const std::string* dir;
  const std::string* name;
  size_t item;
};

Slot slot(const std::string& dir, const std::string& name, size_t item) {
  const uint64_t a = std::hash<std::string_view>()(dir), b = std::hash<std::string_view>()(name);
  return {a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2)), &dir, &name, item};
}

// By hash, then by the texts; equal names in list order.
bool slot_less(const Slot& x, const Slot& y) {
  if (x.hash != y.hash) return x.hash < y.hash;
  if (const int c = x.dir->compare(*y.dir)) return c < 0;
  if (const int c = x.name->compare(*y.name)) return c < 0;
  return x.item < y.item;
}

bool same_slot(const Slot& x, const Slot& y) {
  return x.hash == y.hash && *x.dir == *y.dir && *x.name == *y.name;
}

// Calls fn(first, count) for each run of one name in sorted slots.
template <typename Fn>
void for_each_run(const std::vector<Slot>& slots, Fn&& fn) {
  for (size_t a = 0, b = 0; a < slots.size(); a = b) {
    for (b = a + 1; b < slots.size() && same_slot(slots[a], slots[b]);) ++b;
    fn(&slots[a], b - a);
  }
}

// The first item in list order among sorted slots holding name in dir; kNone when none.
size_t find_slot(const std::vector<Slot>& sorted, const std::string& dir, const std::string& name) {
  const Slot probe = slot(dir, name, 0);
  auto it = std::lower_bound(sorted.begin(), sorted.end(), probe, slot_less);
  return it != sorted.end() && same_slot(*it, probe) ? it->item : kNone;
}

// Whether the entry found under new_name is the item's own file, as on a
// case-insensitive disk, rather than a different file holding that name.
bool same_entry(const Item& item, const fsops::Entry& target) {
  fsops::Entry self;
  if (!fsops::stat_path(item.path, &self)) return false;
  if (self.dev != target.dev || self.ino != target.ino) return false;
  // One inode can also be two hard links, one per spelling; only then does
  // the folder hold the new spelling as an entry of its own.
  if (self.is_dir || self.nlink <= 1) return true;
  std::vector<fsops::Entry> entries;
  if (!fsops::list_dir(item.dir, &entries, nullptr)) return false;
  for (const fsops::Entry& e : entries) {
    if (e.name == item.new_name) return false;
  }
  return true;
}

// What one folder holds, read once for every rename into it: the exact
// names, and how many of them fold to each spelling, since a disk that
// ignores case holds a name under another spelling too.
struct Listing {
  bool read = false;  // false: the folder could not be read; ask the disk per name
  std::unordered_set<std::string> names;
  std::unordered_map<std::string, int> folded;
};

Listing list_folder(const std::string& dir) {
  Listing l;
  std::vector<std::string> names;
  if (!fsops::list_names(dir, &names, nullptr)) return l;
  l.read = true;
  l.names.reserve(names.size());
  l.folded.reserve(names.size());
  for (std::string& n : names) {
    ++l.folded[pattern::fold(n)];
    l.names.insert(std::move(n));
  }
  return l;
}

// Whether an entry other than the item itself holds its new name on disk.
// The listing answers unless the folder could not be read, or it holds
// another spelling of the name that a disk ignoring case may take for it:
// then lstat decides, as for a change of case alone.
// folded_new is pattern::fold of the new name.
bool taken_on_disk(const Listing& l, const Item& it, const std::string& folded_new, bool case_only) {
  if (l.read) {
    if (l.names.count(it.new_name)) return true;
    auto k = l.folded.find(folded_new);
    int similar = k == l.folded.end() ? 0 : k->second;
    if (case_only && l.names.count(it.name)) --similar;  // the item's own entry
    if (similar <= 0) return false;
  }
  const std::string target = fsops::join(it.dir, it.new_name);
  if (!case_only) return fsops::exists(target);
  fsops::Entry there;
  return fsops::stat_path(target, &there) && !same_entry(it, there);
}

void new_names(std::vector<Item>& items, const std::vector<Rule>& rules, std::string* err_key,
               int* err_index) {
  Prepared prepared = prepare(rules);
  std::unordered_map<std::string, int> per_folder;
  int* in_folder = nullptr;
  const std::string* last_dir = nullptr;
  int k = 0;
  for (Item& it : items) {
    if (it.excluded) {
      it.new_name = it.name;
      it.status = unchanged;
      continue;
    }
    // The list is mostly sorted by folder: one lookup per run of a folder.
    if (!in_folder || *last_dir != it.dir) {
      in_folder = &per_folder[it.dir];
      last_dir = &it.dir;
    }
    const int f = (*in_folder)++;
    std::string key;
    int bad = -1;
    it.new_name = apply(prepared, it, k, f, &key, &bad);
    ++k;
    if (bad >= 0) {
      // An expression that ran out of budget once is not run again: a
      // preview over thousands of names must not spend a budget on each.
      if (key == regexp::gave_up_key()) prepared.error[bad] = key;
      if (err_key && err_key->empty()) *err_key = key;
      if (err_index && *err_index < 0) *err_index = bad;
      it.status = rule_error;
    } else if (it.new_name == it.name) {
      it.status = unchanged;
    } else {
      it.status = fsops::valid_name(it.new_name) ? rename : invalid;
    }
  }
}

}  // namespace

uint64_t preview(std::vector<Item>& items, const std::vector<Rule>& rules, std::string* err_key,
                 int* err_index) {
  if (err_key) err_key->clear();
  if (err_index) *err_index = -1;
  new_names(items, rules, err_key, err_index);

  // Pass 2: sources of the renames, and who claims which target.
  std::vector<Slot> sources, claims;
  sources.reserve(items.size());
  claims.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.status == rename) {
      sources.push_back(slot(it.dir, it.name, i));
      claims.push_back(slot(it.dir, it.new_name, i));
    } else if (it.status == unchanged) {
      claims.push_back(slot(it.dir, it.name, i));
    }
  }
  std::sort(sources.begin(), sources.end(), slot_less);
  std::sort(claims.begin(), claims.end(), slot_less);
  for_each_run(claims, [&](const Slot* run, size_t n) {
    if (n < 2) return;
    for (size_t k = 0; k < n; ++k) {
      if (items[run[k].item].status == rename) items[run[k].item].status = conflict;
    }
  });
  // The same file listed twice can be renamed once only.
  for_each_run(sources, [&](const Slot* run, size_t n) {
    if (n < 2) return;
    for (size_t k = 0; k < n; ++k) items[run[k].item].status = conflict;
  });

  // Pass 3: names taken on disk. waits_for[i] is the item whose own name i's
  // target is, when i can only be renamed after that item has moved away.
  std::vector<size_t> waits_for(items.size(), kNone);
  std::unordered_map<std::string, Listing> listings;
  for (size_t i = 0; i < items.size(); ++i) {
    Item& it = items[i];
    if (it.status != rename) continue;
    auto l = listings.find(it.dir);
    if (l == listings.end()) l = listings.emplace(it.dir, list_folder(it.dir)).first;
    const std::string folded_new = pattern::fold(it.new_name);
    const bool case_only = pattern::fold(it.name) == folded_new;
    // A change of case alone onto a name nobody else holds needs no free
    // name: on a disk that ignores case the entry found is the item itself.
    const bool taken = taken_on_disk(l->second, it, folded_new, case_only);
    if (case_only && !taken) continue;
    const size_t src = find_slot(sources, it.dir, it.new_name);
    if (src != kNone) {
      waits_for[i] = src;
    } else if (taken) {
      it.status = exists;
    }
  }

  // A rename waiting for a name whose item is not renamed finds it taken;
  // that frees nothing for whoever waits for its own name in turn.
  std::vector<std::vector<size_t>> waiting(items.size());
  std::vector<size_t> stuck;
  for (size_t i = 0; i < items.size(); ++i) {
    if (waits_for[i] == kNone || items[i].status != rename) continue;
    waiting[waits_for[i]].push_back(i);
    if (items[waits_for[i]].status != rename) stuck.push_back(i);
  }
  while (!stuck.empty()) {
    const size_t i = stuck.back();
    stuck.pop_back();
    if (items[i].status != rename) continue;
    items[i].status = exists;
    for (size_t w : waiting[i]) stuck.push_back(w);
  }

  uint64_t n = 0;
  for (const Item& it : items) n += it.status == rename;
  return n;
}

namespace {

// The spans of rule's expression re (null: none) over the item's name.
std::vector<Span> spans_of(const Rule& rule, const regexp::Regex* re, const Item& item, bool* gave_up) {
  std::vector<Span> spans;
  if (!re || !rule.enabled || rule.type != replace || rule.text.empty()) return spans;

  std::string stem, ext;
  if (item.is_dir) stem = item.name;
  else fsops::split_ext(item.name, &stem, &ext);
  const std::string* target = &stem;
  size_t base = 0;
  if (rule.scope == 1) {
    if (ext.empty()) return spans;
    target = &ext;
    base = stem.size() + 1;
  } else if (rule.scope == 2) {
    target = &item.name;
  }

  const regexp::Result r = regexp::each_match(*re, *target, [&](const regexp::Match& m) {
    if (m.begin() == m.end()) return true;
    spans.emplace_back(base + m.begin(), m.end() - m.begin());
    return rule.all != 0;
  });
  if (r == regexp::Result::gave_up) {
    spans.clear();
    if (gave_up) *gave_up = true;
  }
  return spans;
}

}  // namespace

std::vector<Span> match_spans(const Rule& rule, const Item& item) {
  if (!rule.enabled || rule.type != replace || rule.text.empty()) return {};
  const auto re = compile_find(rule, nullptr);
  return spans_of(rule, re.get(), item, nullptr);
}

std::vector<Span> match_spans(const Prepared& rules, size_t i, const Item& item, bool* gave_up) {
  if (i >= rules.rules.size()) return {};
  return spans_of(rules.rules[i], rules.find[i].get(), item, gave_up);
}

}  // namespace renamer
