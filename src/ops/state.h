// Module state of the operations worker and the journal, for the ops
// sources only. All of it is defined in worker.cpp, in one translation unit,
// so that the exit guard there is destroyed before everything it protects.
//
// Lock order: g_m and g_jm are never held together.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ops/journal.h"
#include "ops/plan.h"

namespace ops {

extern std::mutex g_m;  // guards g_total, g_current, g_report, g_thread, run start and end
extern std::atomic<bool> g_running;
extern std::atomic<bool> g_cancel;
extern std::atomic<bool> g_pause;
extern std::atomic<uint64_t> g_done;
extern uint64_t g_total;                  // guarded by g_m
extern std::string g_current;             // guarded by g_m
extern std::shared_ptr<Report> g_report;  // guarded by g_m
extern std::thread g_thread;              // guarded by g_m

extern std::thread g_loader;              // load_journal_async's thread; guarded by g_m
extern int g_load_wanted;                 // 0 none, 1 load unless loaded, 2 read again; guarded by g_m
extern std::atomic<bool> g_loading;       // a load_journal_async is not done yet

extern std::mutex g_jm;               // guards g_journal, g_journal_loaded and the journal files
extern std::vector<Batch> g_journal;  // newest first; guarded by g_jm
// Written under g_jm; atomic so that load_journal_async can tell without it.
extern std::atomic<bool> g_journal_loaded;

}  // namespace ops
