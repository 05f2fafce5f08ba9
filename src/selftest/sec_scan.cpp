// Sections "Duplikate" and "Auftraege": duplicate runs over a small tree, and
// scan jobs running side by side.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "search/job.h"
#include "search/scan.h"
#include "selftest/support.h"

namespace selftest_sections {

using selftest_support::check;
using selftest_support::put;

namespace {

// 300000 bytes of "x" with a letter at every 97th offset, so a change in the
// middle is far from the head and tail the first digest looks at.
std::string photo() {
  std::string p(300000, 'x');
  // The letter depends on the offset alone: 0 gives 'a', 97 gives 't' (97 % 26 = 19), so repeated
  // calls return identical bytes.
  for (size_t i = 0; i < p.size(); i += 97) p[i] = static_cast<char>('a' + i % 26);
  return p;
}

// Lays out copies, near misses, links and empty folders. The checks in duplicates() and jobs()
// expect exact counts, so a file added here may shift them.
void build_tree(selftest_support::Context& ctx) {
  const std::string& b = ctx.b;
  std::string p = photo();
  std::string n = p;
  // The byte is replaced, not inserted: both files stay 300000 bytes long and their size cannot
  // tell them apart.
  n[150000] = '#';
  put(b + "/a/foto.jpg", p, ctx.t400);
  put(b + "/b/foto kopie.jpg", p, ctx.t300);
  put(b + "/c/tief/neu.jpg", p, 0);
  put(b + "/c/fast.jpg", n, 0);
  put(b + "/a/klein.txt", "hallo welt", ctx.t400);
  put(b + "/b/klein.txt", "hallo welt", ctx.t300);
  put(b + "/b/anders.txt", "hallo welX", ctx.t300);
  put(b + "/a/leer1.txt", "", 0);
  put(b + "/a/leer2.txt", "", 0);
  put(b + "/.versteckt/klein.txt", "hallo welt", 0);
  // No file lies anywhere in this chain, so it is expected as one empty tree named by its top,
  // leer. halb holds a file, so there just leer_drin qualifies.
  std::filesystem::create_directories(b + "/leer/auch_leer/noch_tiefer");
  std::filesystem::create_directories(b + "/halb/leer_drin");
  put(b + "/halb/datei.txt", "inhalt", 0);
  // With an error_code these calls do not throw when the file system refuses a link, so the
  // section goes on.
  std::error_code ec;
  std::filesystem::create_hard_link(b + "/a/klein.txt", b + "/a/hart.txt", ec);
  // schleife leads back to folder a, whose files would turn up a second time if the scan followed
  // it.
  std::filesystem::create_directory_symlink(b + "/a", b + "/schleife", ec);
  std::filesystem::create_symlink(b + "/a/foto.jpg", b + "/verkn.jpg", ec);
}

bool any_found(const scan::Result& r, bool (*pred)(const scan::Found&)) {
  for (const auto& f : r.found)
    if (pred(f)) return true;
  return false;
}

}  // namespace

// Needs ctx.d and leaves its options and result in ctx, so it has to run before jobs(), which
// copies ctx.options.
void duplicates(selftest_support::Context& ctx) {
  ctx.b = ctx.d + "/baum";
  ctx.now = std::time(nullptr);
  // 400 days of 86400 seconds; the next line goes back 300 days.
  ctx.t400 = ctx.now - 34560000;
  ctx.t300 = ctx.now - 25920000;
  build_tree(ctx);

  scan::Options& o = ctx.options;
  o.roots = {ctx.b};
  o.mode = 0;
  o.compare = 0;
  o.recursive = 1;
  o.name_fold = 1;
  o.empty_dirs = 1;
  o.hidden = 0;
  o.verify = 0;
  o.max_hits = 0;
  o.threads = 4;
  o.conds.clear();
  o.skip = "";

  ctx.result = std::make_shared<scan::Result>(scan::run_blocking(o, nullptr, {}));
  const scan::Result& r = *ctx.result;
  check(r.groups.size() == 2, "zwei Gruppen (" + std::to_string(r.groups.size()) + ")");
  // Two spare photos take up 600000 bytes, one spare klein.txt just ten, hence the expected order.
  check(!r.groups.empty() && r.groups[0].members.size() == 3 && r.groups[0].size == 300000,
        "drei gleiche Fotos zuerst (groesster Gewinn)");
  check(!any_found(r,
                   [](const scan::Found& f) {
                     const std::string& n = f.entry.name;
                     return n == "fast.jpg" || n == "anders.txt" || n.rfind("leer", 0) == 0;
                   }),
        "Mitte anders / ein Zeichen anders / leere Dateien: kein Duplikat");
  // a/hart.txt and a/klein.txt are one file under two names, so they count as one copy beside
  // b/klein.txt.
  check(r.hardlinks == 1, "harte Verknuepfung zusammengefasst");
  check(!any_found(r, [](const scan::Found& f) { return f.entry.name == "verkn.jpg"; }),
        "symbolische Verknuepfung nicht verfolgt");
  check(!any_found(r, [](const scan::Found& f) { return f.path.find("/.versteckt/") != std::string::npos; }),
        "versteckter Ordner uebersprungen");
  bool empties = r.empty_dirs.size() == 2 && r.empty_dirs[0].rel == "halb/leer_drin" &&
                 r.empty_dirs[1].rel == "leer";
  check(empties, "leere Ordner: oberste Baeume (" + std::to_string(r.empty_dirs.size()) + ")");

  scan::Options v = o;
  v.verify = 1;
  check(scan::run_blocking(v, nullptr, {}).groups.size() == 2, "Byte-Vergleich bestaetigt");

  scan::Options h = o;
  h.hidden = 1;
  scan::Result rh = scan::run_blocking(h, nullptr, {});
  check(rh.groups.size() == 2 && rh.groups[1].members.size() > 2, "mit versteckten: dritte Kopie von klein.txt");

  scan::Options byname = o;
  byname.compare = 2;
  scan::Result rn = scan::run_blocking(byname, nullptr, {});
  bool named = false;
  // Members are indexes into rn.found. The group must have same_size unset even though both
  // visible klein.txt files hold ten bytes.
  for (const auto& g : rn.groups)
    if (!g.members.empty() && rn.found[g.members[0]].entry.name == "klein.txt" && !g.same_size) named = true;
  check(named, "Vergleich nach Namen");

  scan::Options list = o;
  list.mode = 1;
  list.max_hits = 3;
  scan::Result rl = scan::run_blocking(list, nullptr, {});
  check(rl.found.size() == 3 && rl.limit_hit, "hoechstens 3 Treffer");
}

void jobs(selftest_support::Context& ctx) {
  scan::Options o2 = ctx.options;
  o2.threads = 0;
  {
    scan::Job first, second;
    bool started = first.start(o2) && second.start(o2);
    check(started, "zwei Laeufe gestartet");
    // Both runs are joined before their results are taken and before active_runs() is expected to
    // be 0.
    first.join();
    second.join();
    auto r1 = first.take_result();
    auto r2 = second.take_result();
    check(r1 && r2 && r1->groups.size() == 2 && r2->groups.size() == 2, "beide liefern dasselbe Ergebnis");
    check(scan::active_runs() == 0, "kein Lauf mehr aktiv");
  }
  scan::Job third;
  third.start(o2);
  third.set_paused(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  scan::Progress p1 = third.progress();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The first sleep gives the workers time to come to rest before p1 is sampled. A run that
  // finished before the pause took hold also passes; otherwise the entry count must not move for
  // 300 ms.
  bool held = !third.running() || p1.entries == third.progress().entries;
  third.cancel();
  third.join();
  check(held && !third.running(), "Pause haelt an, Abbrechen beendet");
}

}  // namespace selftest_sections
