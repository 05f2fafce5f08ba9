/*
 * Runs the program's self-test in a throwaway folder and turns the number of failed checks into
 * the exit code. It makes a randomly numbered folder under the system's temp directory, points the
 * configuration and the log into it, then runs the sections in a fixed order with one shared
 * Context. Sections report through check, which prints a line and raises the count behind
 * failures; put, slurp and file_exists prepare and inspect their files. The order matters, since
 * the actions section goes on with the model the selection section filled.
 */
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "base/con.h"
#include "base/fsops.h"
#include "base/logger.h"
#include "base/paths.h"
#include "ops/plan.h"
#include "selftest/selftest.h"
#include "selftest/support.h"

namespace selftest_support {
namespace {

int g_fail = 0;

}  // namespace

// A failed check is counted and the section goes on, so code after it must cope with the result it
// expected being absent.
void check(bool ok, const std::string& text) {
  // Both marks are eight characters wide, so every check text starts in the tenth column.
  con::printf("%s %s\n", ok ? "  ok    " : "  FEHLER", text.c_str());
  if (!ok) ++g_fail;
}

int failures() { return g_fail; }

void section(const char* title) {
  con::print(title);
  con::print("\n");
}

// mtime is in Unix seconds; 0 leaves the time of writing.
void put(const std::string& path, const std::string& content, int64_t mtime) {
  std::filesystem::create_directories(fsops::parent(path));
  {
    // The block closes the stream before the time is set; a later flush would overwrite it.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  if (mtime != 0) {
    std::error_code ec;
    // The file clock may count from another epoch, so the age is carried over: an mtime 100 s ago
    // becomes that clock's now minus 100 s.
    auto when = std::filesystem::file_time_type::clock::now() -
                std::chrono::seconds(static_cast<int64_t>(std::time(nullptr)) - mtime);
    std::filesystem::last_write_time(path, when, ec);
  }
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "";
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  auto st = std::filesystem::status(path, ec);
  return st.type() != std::filesystem::file_type::not_found &&
         st.type() != std::filesystem::file_type::none;
}

}  // namespace selftest_support

int selftest() {
  using namespace selftest_support;
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp.clear();
  std::random_device rd;
  std::filesystem::path d = temp / ("qorb-selftest-" + std::to_string(static_cast<uint32_t>(rd())));
  // create_directories also returns false for a folder that already exists, so one in use is not
  // taken over and deleted at the end.
  if (temp.empty() || !std::filesystem::create_directories(d, ec)) {
    con::print("FEHLER: kein Wegwerf-Ordner\n");
    return 1;
  }
  Context ctx;
  ctx.d = d.string();
  paths::set_config_dir_for_selftest(ctx.d + "/config");
  std::filesystem::create_directories(ctx.d + "/config", ec);
  logger::init(ctx.d + "/config", "selftest");

  // A file-system call that throws ends the run in order: the folder is still removed.
  try {
    section("Muster");
    selftest_sections::patterns(ctx);
    section("Bedingungen");
    selftest_sections::conditions(ctx);
    section("Duplikate");
    selftest_sections::duplicates(ctx);
    section("Auftraege (gleichzeitige Laeufe)");
    selftest_sections::jobs(ctx);
    section("Auswahl");
    selftest_sections::selection(ctx);
    section("Aktionen");
    selftest_sections::actions(ctx);
    section("Ordner samt Inhalt (Reiter Suchen)");
    selftest_sections::folders(ctx);
    section("Umbenennen");
    selftest_sections::renaming(ctx);
    section("Einstellungen");
    selftest_sections::settings(ctx);
    section("Sprachen");
    selftest_sections::languages(ctx);
  } catch (const std::exception& e) {
    check(false, std::string("Abbruch: ") + e.what());
  }

  ops::shutdown();
  logger::shutdown();
  std::filesystem::remove_all(d, ec);
  int fails = failures();
  con::printf("\n%s (%d Fehler)\n", fails == 0 ? "Selbsttest bestanden" : "SELBSTTEST FEHLGESCHLAGEN", fails);
  return fails != 0 ? 1 : 0;
}
