#include "base/logger.h"

#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>

namespace logger {
namespace {

constexpr std::size_t kTailLines = 500;

struct State {
  std::mutex mutex;
  std::string path;              // guarded by mutex
  std::FILE* file = nullptr;     // guarded by mutex
  std::deque<std::string> tail;  // guarded by mutex
};

// Built on first use and never destroyed, so threads that still log while
// the process exits (or static initialisers that log early) find it intact.
State& state() {
  static State* s = new State;
  return *s;
}

void write_line(const char* label, const std::string& text) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);

  std::time_t now = std::time(nullptr);
  std::tm tm {};
  ::localtime_r(&now, &tm);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);

  std::string line = stamp;
  line += ' ';
  line += label;
  line += ' ';
  line += text;

  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  s.tail.push_back(std::move(line));
  if (s.tail.size() > kTailLines) s.tail.pop_front();
}

}  // namespace

void init(const std::string& folder, const std::string& name) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) return;
  s.path = folder + "/" + name + ".log";
  // "e": the link opener forks and execs; the log must not leak into it.
  s.file = std::fopen(s.path.c_str(), "we");
}

void shutdown() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.file) return;
  std::fclose(s.file);
  s.file = nullptr;
}

std::string file_path() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.path;
}

void info(const std::string& text) { write_line("INFO ", text); }
void warn(const std::string& text) { write_line("WARN ", text); }
void error(const std::string& text) { write_line("FEHLER", text); }

std::vector<std::string> tail(std::size_t n) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::size_t take = n < s.tail.size() ? n : s.tail.size();
  return std::vector<std::string>(s.tail.end() - static_cast<std::ptrdiff_t>(take), s.tail.end());
}

void reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.path.clear();
  s.tail.clear();
}

}  // namespace logger
