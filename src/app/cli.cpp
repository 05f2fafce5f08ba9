#include "app/cli.h"

#include <algorithm>
#include <cstdio>

#include "app/con.h"

namespace cli {
namespace {

constexpr const char* kProduct = "Pallmoor";
constexpr const char* kVersion = "1.0.0";
constexpr const char* kBuild = "1098";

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

bool has(const std::vector<std::string>& args, const char* sw) {
  return std::find(args.begin(), args.end(), sw) != args.end();
}

}  // namespace

std::string arg_after(const std::vector<std::string>& args, const std::string& sw) {
  if (args.size() < 2) return "";
  auto it = std::find(args.begin(), args.end(), sw);
  if (it == args.end() || it + 1 == args.end()) return "";
  return *(it + 1);
}

void usage() { con::print(kUsage); }

std::string human(uint64_t n) {
  char buf[32];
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

int dispatch(const std::vector<std::string>& args) {
  if (has(args, "--version")) {
    con::printf("%s %s (Build %s)\n", kProduct, kVersion, kBuild);
    return 0;
  }
  if (has(args, "--help") || has(args, "-h")) {
    usage();
    return 0;
  }
  if (!args.empty()) {
    con::printf("Unbekannter Schalter: %s\n\n", args[0].c_str());
    usage();
    return 2;
  }
  return 0;
}

}  // namespace cli
