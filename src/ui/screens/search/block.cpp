// The mode block, the edit rule, the folder answer, the cached compile and
// the start-up root check.
#include <algorithm>

#include "base/fsops.h"
#include "base/paths.h"
#include "store/settings.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/toast.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace ui::core::search {
namespace {

// The compile the panel and valid() share, keyed by the list as written to
// the settings file plus the flag: typing in a card recompiles once.
std::string g_checked_key;
Check g_check;
bool g_checked = false;
uint64_t g_compiles = 0;

// The flag comes first, then one line per condition: two conditions with the flag set give "1", a
// newline, the first line, a newline, the second. Order counts, so swapping two different
// conditions changes the key.
std::string check_key(const std::vector<criteria::Cond>& list, bool any) {
  std::string key(1, any ? '1' : '0');
  for (const criteria::Cond& c : list) {
    key += '\n';
    key += settings::cond_line(c);
  }
  return key;
}

}  // namespace

// The members are references: a Block kept across a mode change still points at the old mode's
// fields.
Block block() {
  Settings& s = *S;
  switch (s.mode) {
    case 1: return {s.ren_root, s.ren_cond, s.ren_any, s.ren_skip, s.ren_hidden, s.ren_hits, s.ren_active};
    case 3: return {s.find_root, s.find_cond, s.find_any, s.find_skip, s.find_hidden, s.find_hits, s.find_active};
    default: return {s.dup_root, s.dup_cond, s.dup_any, s.dup_skip, s.dup_hidden, s.dup_hits, s.dup_active};
  }
}

std::vector<std::string>& roots() { return block().roots; }
std::vector<criteria::Cond>& conds() { return block().conds; }

void edited() {
  changed();
  ctx.dirty = true;
  if (S->mode == 1) renameui::rules_changed();
}

void release_bound_text() { release_fields(); }

void add_root(const std::string& path) {
  std::vector<std::string>& list = roots();
  if (list.size() < kMaxEntries && std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  edited();
}

// The key is built from the live list on every call, so edits made in place by a bound text field
// are noticed without any call to reset the cache. The reference returned is to the shared result,
// which the next recompile overwrites.
const Check& check() {
  const Block b = block();
  std::string key = check_key(b.conds, b.any);
  if (!g_checked || key != g_checked_key) {
    g_check = Check{};
    ++g_compiles;
    criteria::Query q;
    g_check.ok = q.compile(b.conds, b.any, &g_check.bad, &g_check.err);
    if (g_check.ok) g_check.bad = -1;
    g_checked_key = std::move(key);
    g_checked = true;
  }
  return g_check;
}

uint64_t compile_count() { return g_compiles; }

bool valid(std::string* err) {
  const Check& c = check();
  if (!c.ok && err) *err = c.err;
  return c.ok;
}

// Runs over the roots of all three modes, not just the current one. Folders that are gone, such as
// those on an unplugged drive, are dropped first, so a list left with none falls back to the home
// folder; with no home folder known it stays empty.
void ensure_default_root() {
  const std::string home = paths::home_dir();
  for (std::vector<std::string>* list : {&S->dup_root, &S->ren_root, &S->find_root}) {
    std::erase_if(*list, [](const std::string& p) { return !fsops::is_dir(p); });
    if (list->empty() && !home.empty()) list->push_back(home);
  }
}

}  // namespace ui::core::search
