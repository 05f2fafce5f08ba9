// How long the expressions built to hang an engine take to give up: the
// budget's worth of searching (search and replace) over names of 40, 255 and
// 4096 bytes, refusing hostile texts while compiling, and searches over a
// megabyte. Prints the CPU time of the worst case of each kind against the
// 100 ms a keystroke in the interface may cost; the tests only check that
// every one ends.
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "search/regexp.h"

namespace {

constexpr double kTargetMs = 100;

double cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Worst {
  explicit Worst(const char* what) : kind(what) {}
  const char* kind;
  double ms = 0;
  std::string which;
  int cases = 0;

  void add(double ms_taken, const std::string& what) {
    ++cases;
    if (ms_taken > ms) {
      ms = ms_taken;
      which = what;
    }
  }
  void print() const {
    std::printf("%-34s %3d cases  worst %7.1f ms  %-4s  (%s)\n", kind, cases, ms, ms <= kTargetMs ? "ok" : "SLOW",
                which.c_str());
  }
};

void hostile_searches(Worst* w) {
  const char* exprs[] = {"(a|aa)*c", "(a+)+$", "((a+)*)+y", "(x+x+)+y", "(a*)*b", "(.*a){20}", "^(\\w+\\s?)+$"};
  for (size_t n : {40, 255, 4096}) {
    for (const char* e : exprs) {
      const std::string subject = std::string(n, e[1] == 'x' ? 'x' : 'a') + "!";
      const double t0 = cpu_ms();
      auto re = regexp::compile(e, true, nullptr);
      if (!re) continue;
      regexp::search(*re, subject);
      std::string out;
      regexp::replace(*re, subject, "$1", true, &out);
      w->add(cpu_ms() - t0, std::string(e) + " on " + std::to_string(n + 1));
    }
  }
}

void hostile_compiles(Worst* w) {
  std::string literal;
  for (size_t i = 0; literal.size() < 100 * 1024; ++i) literal += static_cast<char>('a' + i * 7 % 26);
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"100 KB literal", literal},
      {"100 KB of '-'", std::string(100 * 1024, '-')},
      {"17,500 nested groups", std::string(17500, '(') + "a" + std::string(17500, ')')},
      {"a and 17,500 stars", "a" + std::string(17500, '*')},
      {"100 KB of '.'", std::string(100 * 1024, '.')},
  };
  for (const auto& [what, text] : texts) {
    const double t0 = cpu_ms();
    regexp::compile(text, false, nullptr);
    w->add(cpu_ms() - t0, what);
  }
}

void megabyte_subject(Worst* w) {
  const std::string subject(1 << 20, 'a');
  for (const char* e : {"(a|b)*c", ".*x", "^(a|aa)*$", "a+b", "^(a|b)*$", "(a+)+$", "^(.)*$", "(\\w)\\1{3}z", "a$"}) {
    const double t0 = cpu_ms();
    if (auto re = regexp::compile(e, false, nullptr)) regexp::search(*re, subject);
    w->add(cpu_ms() - t0, e);
  }
}

}  // namespace

int main() {
  Worst searches("hostile search + replace"), compiles("hostile texts refused"), big("1 MB subject");
  // Three rounds; the worst of each kind is kept.
  for (int round = 0; round < 3; ++round) {
    hostile_searches(&searches);
    hostile_compiles(&compiles);
    megabyte_subject(&big);
  }
  searches.print();
  compiles.print();
  big.print();
  return 0;
}
