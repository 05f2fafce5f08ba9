/*
 * Turns the argument list into one action and a process exit code. dispatch tests the switches in
 * a fixed order, and both search modes go through cmd_find, which fills the scan options, checks
 * the pattern, runs the search and prints hits or groups. The helpers each look through the same
 * argument vector on their own, so options may stand before or after the mode switch. Results go
 * to standard output, while progress and search failures go to standard error.
 */
#include "app/cli.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/render_icon.h"
#include "base/con.h"
#include "base/version.h"
#include "search/criteria.h"
#include "search/job.h"
#include "search/scan.h"
#include "selftest/selftest.h"

namespace cli {
namespace {

constexpr const char* kProduct = "Pallmoor";

constexpr const char* kUsage =
    "Pallmoor \u2014 doppelte Dateien finden, Dateien nach Regeln umbenennen\n"
    "\n"
    "  pallmoor                  Fenster starten\n"
    "  --find <Ordner> [<Ordner> \u2026] [--name <Muster>] [--regex] [--not]\n"
    "         [--compare content|name|namesize] [--verify] [--hidden] [--max N]\n"
    "                                             Duplikate suchen und auflisten (aendert nichts)\n"
    "  --list <Ordner> [--name <Muster>] [--regex] [--not] [--max N]\n"
    "                                             Treffer der Bedingung auflisten (Filter testen)\n"
    "  --render-icon <Pixel> <datei.png>          App-Zeichen als PNG\n"
    "  --selftest                                 Selbsttest (ohne Fenster)\n"
    "  --version, --help\n";

// Compares whole arguments at any position, so "--max=5" does not count as "--max".
bool has(const std::vector<std::string>& args, const char* sw) {
  return std::find(args.begin(), args.end(), sw) != args.end();
}

bool starts_with_dashes(const std::string& s) { return s.size() >= 2 && s[0] == '-' && s[1] == '-'; }

// Folders follow the mode switch up to the next argument that begins with "--";
// a later mode switch starts the collection again.
std::vector<std::string> collect_roots(const std::vector<std::string>& args, const char* mode_switch) {
  std::vector<std::string> roots;
  bool collecting = false;
  for (const auto& a : args) {
    // Tested before the dash check, so a repeated mode switch does not end the list: "--find A
    // --find B" gives A and B, while "--find A --name x B" gives just A.
    if (a == mode_switch) {
      collecting = true;
    } else if (collecting) {
      if (starts_with_dashes(a)) break;
      roots.push_back(a);
    }
  }
  return roots;
}

const char* phase_name(int phase) {
  switch (phase) {
    case scan::Phase::sizes: return "groessen";
    case scan::Phase::partial: return "anfang+ende";
    case scan::Phase::full: return "inhalt";
    case scan::Phase::verify: return "bytevergleich";
    // The walk phase ends up here too; report_progress words that one itself.
    default: return "";
  }
}

// Each call starts with a carriage return and overwrites the line before it; the trailing blanks
// cover what a longer text left behind. Before the total is known, phases after the walk print
// nothing.
void report_progress(const scan::Progress& p) {
  if (p.phase == scan::Phase::walk) {
    std::fprintf(stderr, "\r  %-12s %llu Ordner, %llu Eintraege, %llu Treffer   ", "suche",
                 static_cast<unsigned long long>(p.dirs), static_cast<unsigned long long>(p.entries),
                 static_cast<unsigned long long>(p.hits));
  } else if (p.bytes_total != 0) {
    // The total is nonzero here, so the division is defined: 50 of 200 bytes prints 25.0 %.
    std::fprintf(stderr, "\r  %-12s %5.1f %%  %s/s                ", phase_name(p.phase),
                 static_cast<double>(p.bytes_done) * 100.0 / static_cast<double>(p.bytes_total),
                 human(static_cast<uint64_t>(p.rate)).c_str());
  }
}

// A name as printed: on a terminal without control bytes; into a pipe or a
// file byte for byte, since scripts rely on the exact names.
std::string shown(const std::string& path, bool terminal) {
  return terminal ? con::terminal_safe(path) : path;
}

// The count of roots, folders and files that could not be read, or "" when
// there were none; both modes word it alike.
std::string unreadable_line(const scan::Result& r) {
  if (r.unreadable == 0) return "";
  return std::to_string(r.unreadable) + " nicht lesbar\n";
}

void print_list(const scan::Result& r) {
  const bool terminal = con::stdout_is_terminal();
  for (const auto& f : r.found)
    con::printf("%s%s\n", shown(f.path, terminal).c_str(), f.entry.is_dir ? "/" : "");
  con::printf("%zu Treffer%s, %llu Ordner, %.2f s\n", r.found.size(),
              r.limit_hit ? " (Grenze erreicht)" : "", static_cast<unsigned long long>(r.dirs), r.seconds);
}

void print_groups(const scan::Result& r) {
  const bool terminal = con::stdout_is_terminal();
  uint64_t wasted = 0;
  for (const auto& g : r.groups) {
    con::printf("\u2500\u2500 %zu \u00d7 %s%s\n", g.members.size(), human(g.size).c_str(),
                g.same_size ? "" : " (nur gleicher Name)");
    // Members are indices into r.found, not paths, so found must keep its order for as long as the
    // groups are used.
    for (uint32_t m : g.members) con::printf("   %s\n", shown(r.found[m].path, terminal).c_str());
    // One copy counts as needed and the rest as wasted: a total of 30 MB at size 10 MB adds 20 MB.
    // The test keeps the unsigned difference from wrapping when the total is smaller.
    if (g.total > g.size) wasted += g.total - g.size;
  }
  con::printf("\n%zu Gruppen, %s doppelt belegt, %llu Dateien in %llu Ordnern geprueft (%s), %.2f s\n",
              r.groups.size(), human(wasted).c_str(), static_cast<unsigned long long>(r.files),
              static_cast<unsigned long long>(r.dirs), human(r.bytes).c_str(), r.seconds);
  if (r.hardlinks != 0)
    con::printf("%llu harte Verknuepfungen zusammengefasst\n", static_cast<unsigned long long>(r.hardlinks));
  if (!r.empty_dirs.empty()) {
    con::printf("%zu leere Ordner:\n", r.empty_dirs.size());
    for (const auto& e : r.empty_dirs) con::printf("   %s/\n", shown(e.path, terminal).c_str());
  }
  con::print(unreadable_line(r));
}

}  // namespace

std::string arg_after(const std::vector<std::string>& args, const std::string& sw) {
  if (args.size() < 2) return "";
  auto it = std::find(args.begin(), args.end(), sw);
  // A switch that ends the list has no value, and reading past it would dereference the end
  // iterator.
  if (it == args.end() || it + 1 == args.end()) return "";
  return *(it + 1);
}

void usage() { con::print(kUsage); }

std::string human(uint64_t n) {
  char buf[32];
  // The unit is chosen before rounding, so 1500 gives "1.5 KB" but 999999 gives "1000.0 KB", not
  // "1.0 MB".
  if (n > 999999999ULL)
    std::snprintf(buf, sizeof buf, "%.2f GB", static_cast<double>(n) / 1e9);
  else if (n >= 1000000ULL)
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(n) / 1e6);
  else if (n >= 1000ULL)
    std::snprintf(buf, sizeof buf, "%.1f KB", static_cast<double>(n) / 1000);
  else
    std::snprintf(buf, sizeof buf, "%llu B", static_cast<unsigned long long>(n));
  return buf;
}

int cmd_find(const std::vector<std::string>& args, bool list_mode) {
  scan::Options o;
  o.roots = collect_roots(args, list_mode ? "--list" : "--find");
  std::string pattern = arg_after(args, "--name");
  // Without a pattern no condition is added, and --not and --regex then have no effect.
  if (!pattern.empty()) {
    criteria::Cond c;
    c.enabled = 1;
    c.negate = has(args, "--not") ? 1 : 0;
    c.field = criteria::Field::name;
    c.op = criteria::Op::matches;
    c.text = pattern;
    c.kind = has(args, "--regex") ? 1 : 0;
    c.icase = 1;
    c.a = 0;
    c.b = 0;
    c.unit = 2;
    c.date_a = 0;
    c.date_b = 0;
    o.conds.push_back(c);
  }
  o.any = 0;
  o.skip = "";
  o.hidden = has(args, "--hidden") ? 1 : 0;
  o.recursive = 1;
  o.one_device = 0;
  std::string compare = arg_after(args, "--compare");
  // Any other word, and a missing value, gives 0, the same as "content".
  o.compare = compare == "name" ? 2 : compare == "namesize" ? 1 : 0;
  o.verify = has(args, "--verify") ? 1 : 0;
  std::string max = arg_after(args, "--max");
  o.max_hits = 0;
  if (!max.empty()) {
    // Read as a 32-bit signed value: anything that does not fit wraps negative.
    int32_t n = static_cast<int32_t>(std::strtol(max.c_str(), nullptr, 10));
    // Negative counts become 0, the value used when --max is absent; text without digits reads as
    // 0 too. With a 64-bit long, 3000000000 turns into -1294967296 and so also ends as 0.
    o.max_hits = n < 0 ? 0 : static_cast<uint64_t>(n);
  }
  o.mode = list_mode ? 1 : 0;
  o.name_fold = 1;
  o.empty_dirs = 1;
  o.include_folders = 0;
  o.threads = 0;

  if (o.roots.empty()) {
    usage();
    return 2;
  }
  criteria::Query q;
  std::string err;
  // Compiled just to report a bad expression before the search starts. q is not used afterwards;
  // the search gets the conditions through o.
  if (!q.compile(o.conds, o.any, nullptr, &err)) {
    con::printf("Ungueltiger Ausdruck: %s\n", err.c_str());
    return 2;
  }
  std::string failure;
  scan::Result r = scan::run_blocking(o, nullptr, report_progress, &failure);
  // Blanks out the progress line with 80 spaces and returns to its start, so that the results do
  // not begin behind leftover text.
  std::fprintf(stderr, "\r%80s\r", "");
  std::fflush(stderr);
  if (!failure.empty()) {
    // A partial result would read like a complete one; say so and fail.
    std::fprintf(stderr, "Suche abgebrochen: %s\n", failure.c_str());
    return 1;
  }
  if (list_mode) {
    print_list(r);
    // Standard output is the hit list that scripts read; what was left out
    // goes beside it, so a missing root is not taken for an empty one.
    std::fputs(unreadable_line(r).c_str(), stderr);
  } else {
    print_groups(r);
  }
  // Finding nothing, or leaving unreadable entries out, still counts as done.
  return 0;
}

int dispatch(const std::vector<std::string>& args) {
  // The order of these tests decides when several switches are given: --version wins over the
  // rest, and --find over --list.
  if (has(args, "--version")) {
    con::printf("%s %s (Build %s)\n", kProduct, version::kVersion, version::kBuild);
    return 0;
  }
  if (has(args, "--help") || has(args, "-h")) {
    usage();
    return 0;
  }
  if (has(args, "--selftest")) return selftest();
  if (has(args, "--find")) return cmd_find(args, false);
  if (has(args, "--list")) return cmd_find(args, true);
  if (has(args, "--render-icon")) return render_icon(args);
  // Names the first argument, whichever one was unknown; the empty test keeps args[0] from being
  // read on an empty list.
  con::printf("Unbekannter Schalter: %s\n\n", args.empty() ? "" : args[0].c_str());
  usage();
  return 2;
}

}  // namespace cli
