// Three passes over the list: new names by the rules; targets claimed twice;
// targets taken on disk. A target that another item of the list moves away
// from is free only if that item really is renamed, so the last step
// withdraws every rename that waits for a name which stays taken.
#include "rename/preview.h"

#include <unordered_map>

#include "base/fsops.h"
#include "rename/regex_rule.h"
#include "search/pattern.h"

namespace renamer {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

std::string path_in(const std::string& dir, const std::string& name) { return dir + "/" + name; }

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

void new_names(std::vector<Item>& items, const std::vector<Rule>& rules, std::string* err_key,
               int* err_index) {
  Prepared prepared = prepare(rules);
  std::unordered_map<std::string, int> per_folder;
  int k = 0;
  for (Item& it : items) {
    if (it.excluded) {
      it.new_name = it.name;
      it.status = unchanged;
      continue;
    }
    const int f = per_folder[it.dir]++;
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
  std::unordered_map<std::string, size_t> sources;
  std::unordered_map<std::string, std::vector<size_t>> targets;
  std::vector<size_t> twice;  // the same file listed twice can be renamed once only
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.status == rename) {
      auto [at, fresh] = sources.emplace(path_in(it.dir, it.name), i);
      if (!fresh) {
        twice.push_back(at->second);
        twice.push_back(i);
      }
      targets[path_in(it.dir, it.new_name)].push_back(i);
    } else if (it.status == unchanged) {
      targets[path_in(it.dir, it.name)].push_back(i);
    }
  }
  for (auto& [target, who] : targets) {
    if (who.size() < 2) continue;
    for (size_t i : who) {
      if (items[i].status == rename) items[i].status = conflict;
    }
  }
  for (size_t i : twice) items[i].status = conflict;

  // Pass 3: names taken on disk. waits_for[i] is the item whose own name i's
  // target is, when i can only be renamed after that item has moved away.
  std::vector<size_t> waits_for(items.size(), kNone);
  for (size_t i = 0; i < items.size(); ++i) {
    Item& it = items[i];
    if (it.status != rename) continue;
    const std::string target = path_in(it.dir, it.new_name);
    if (pattern::fold(it.name) == pattern::fold(it.new_name)) {
      fsops::Entry there;
      if (!fsops::stat_path(fsops::join(it.dir, it.new_name), &there) || same_entry(it, there)) {
        continue;
      }
    }
    auto src = sources.find(target);
    if (src != sources.end()) {
      waits_for[i] = src->second;
    } else if (fsops::exists(fsops::join(it.dir, it.new_name))) {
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

std::vector<Span> match_spans(const Rule& rule, const Item& item) {
  std::vector<Span> spans;
  if (!rule.enabled || rule.type != replace || rule.text.empty()) return spans;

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

  const auto re = compile_find(rule, nullptr);
  if (!re) return spans;
  const regexp::Result r = regexp::each_match(*re, *target, [&](const regexp::Match& m) {
    if (m.begin() == m.end()) return true;
    spans.emplace_back(base + m.begin(), m.end() - m.begin());
    return rule.all != 0;
  });
  if (r == regexp::Result::gave_up) spans.clear();
  return spans;
}

}  // namespace renamer
