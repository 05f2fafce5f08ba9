// The one operations worker thread, its control flags, the journal's loader
// thread and the module state of the journal. Everything the exit guard
// protects is defined above it in this file, so it is destroyed first at
// program exit.
#include <algorithm>
#include <exception>
#include <utility>

#include "base/crash_handler.h"
#include "base/logger.h"
#include "base/sysio.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "ops/state.h"

namespace ops {

std::mutex g_m;
std::atomic<bool> g_running{false};
std::atomic<bool> g_cancel{false};
std::atomic<bool> g_pause{false};
std::atomic<uint64_t> g_done{0};
uint64_t g_total = 0;
std::string g_current;
std::shared_ptr<Report> g_report;
std::thread g_thread;
std::thread g_loader;
int g_load_wanted = 0;
std::atomic<bool> g_loading{false};

std::mutex g_jm;
std::vector<Batch> g_journal;
std::atomic<bool> g_journal_loaded{false};

namespace {

bool g_shut_down = false;  // no launch after shutdown(); guarded by g_m

// Only for a program that ended without shutdown(): the join then runs
// during static destruction, after modules the worker may still use.
struct JoinOnExit {
  ~JoinOnExit() { shutdown(); }
};
JoinOnExit g_join_on_exit;

void worker_body(RunFn fn) {
  crash_handler::install_thread_stack();
  auto report = std::make_shared<Report>();
  Ctx ctx;
  ctx.cancel = &g_cancel;
  ctx.done = &g_done;
  ctx.status = [](const std::string& path) {
    std::lock_guard<std::mutex> lock(g_m);
    g_current = path;
  };
  // The file-system layer reports by value; only exhausted memory throws.
  // The run still ends and says so, or the interface would wait forever.
  try {
    fn(ctx, *report);
  } catch (const std::exception& e) {
    logger::error(std::string("Aktion abgebrochen: ") + e.what());
  } catch (...) {
    logger::error("Aktion abgebrochen");
  }
  logger::info("Aktion fertig: " + std::to_string(report->ok) + " erledigt, " +
               std::to_string(report->failed) + " fehlgeschlagen, " +
               std::to_string(report->skipped) + " uebersprungen");
  std::lock_guard<std::mutex> lock(g_m);
  g_report = std::move(report);
  g_pause = false;
  g_running = false;
}

// Carries out load requests until none is left; ends under g_m, so a
// request made meanwhile is never lost.
void loader_body() {
  for (;;) {
    int want = 0;
    {
      std::lock_guard<std::mutex> lock(g_m);
      want = std::exchange(g_load_wanted, 0);
      if (want == 0) {
        g_loading = false;
        return;
      }
    }
    std::lock_guard<std::mutex> lock(g_jm);
    if (want == 2) g_journal_loaded = false;
    journal_load_locked();
  }
}

}  // namespace

void load_journal_async(bool again) {
  std::lock_guard<std::mutex> lock(g_m);
  if (g_shut_down || (!again && g_journal_loaded && !g_loading)) return;
  g_load_wanted = std::max(g_load_wanted, again ? 2 : 1);
  if (g_loading) return;
  if (g_loader.joinable()) g_loader.join();  // done: it cleared g_loading under g_m
  g_loading = true;
  try {
    g_loader = std::thread(loader_body);
  } catch (const std::exception& e) {
    g_loading = false;
    g_load_wanted = 0;
    logger::error(std::string("Protokoll nicht geladen: ") + e.what());
  }
}

bool journal_ready() { return !g_loading; }

bool running() { return g_running; }

void cancel() {
  g_cancel = true;
  g_pause = false;
}

void set_paused(bool on) {
  // Under the lock, so a pause arriving as the run ends cannot outlive it.
  std::lock_guard<std::mutex> lock(g_m);
  g_pause = on && g_running;
}

bool paused() { return g_pause; }

Progress progress() {
  std::lock_guard<std::mutex> lock(g_m);
  Progress p;
  p.done = g_done;
  p.total = g_total;
  p.current = g_current;
  p.running = g_running ? 1 : 0;
  return p;
}

std::shared_ptr<Report> take_report() {
  std::lock_guard<std::mutex> lock(g_m);
  return std::exchange(g_report, nullptr);
}

void shutdown() {
  std::thread worker, loader;
  {
    std::lock_guard<std::mutex> lock(g_m);
    g_shut_down = true;
    g_cancel = true;
    g_pause = false;
    g_load_wanted = 0;
    worker = std::move(g_thread);
    loader = std::move(g_loader);
  }
  // Outside g_m: the worker takes it to publish its report, the loader to end.
  if (worker.joinable()) worker.join();
  if (loader.joinable()) loader.join();
}

bool launch(uint64_t total, RunFn fn) {
  std::lock_guard<std::mutex> lock(g_m);
  if (g_running || g_shut_down) return false;
  if (g_thread.joinable()) g_thread.join();  // finished: it published before running went false
  g_cancel = false;
  g_done = 0;
  g_current.clear();
  g_total = total;
  g_report.reset();
  g_running = true;
  try {
    g_thread = std::thread(worker_body, std::move(fn));
  } catch (const std::exception& e) {
    g_running = false;
    logger::error(std::string("Aktion nicht gestartet: ") + e.what());
    return false;
  }
  return true;
}

bool pause_point(const Ctx& ctx) {
  while (g_pause && !(ctx.cancel && *ctx.cancel)) sysio::sleep_ms(40);
  return ctx.cancel && *ctx.cancel;
}

void add_problem(Report& report, const std::string& path, const std::string& text) {
  if (report.problems.size() < kMaxProblems) report.problems.emplace_back(path, text);
}

}  // namespace ops
