// Start-up, the per-frame step, the live view and the quit and shutdown
// sequences of the frame.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "search/job.h"
#include "shell/platform.h"
#include "store/jobs.h"
#include "store/settings.h"
#include "ui/core/action_card.h"
#include "ui/core/dialogs.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"
#include "ui/core/mode.h"
#include "ui/core/ring.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/frame/demo.h"
#include "ui/frame/frame_state.h"
#include "ui/frame/ui.h"
#include "ui/screens/screen_table.h"

namespace ui {
namespace {

uint64_t g_last_ms = 0;
bool g_journal_asked = false;  // the start-up load of the journal has been started
bool g_decor_only = false;
std::string g_crash;
std::string g_gpu_renderer, g_gpu_gl;

// The value of a start switch; "" when unset.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

Mode mode_of(const std::string& v) {
  if (v == "rename") return Mode::rename;
  if (v == "jobs") return Mode::jobs;
  if (v == "find") return Mode::find;
  if (v == "regex") return Mode::regex;
  return Mode::dupes;
}

void apply_start_switches(Settings& s) {
  if (const std::string dir = env("QORB_DIR"); !dir.empty()) s.dup_root = s.ren_root = s.find_root = {dir};
  if (const std::string t = env("QORB_THEME"); !t.empty()) {
    s.theme = t == "dark" ? "dark" : "light";
    theme::set_dark(s.theme == "dark");
  }
  if (const std::string m = env("QORB_MODE"); !m.empty()) s.mode = static_cast<int>(mode_of(m));
  if (const std::string o = env("QORB_OPEN"); !o.empty()) {
    if (o == "settings") core::open_overlay(core::Overlay::settings);
    else if (o == "journal") core::open_overlay(core::Overlay::journal);
    else if (o == "safety") screens().notice.open_safety();
    else if (o == "perm") screens().notice.open_perm();
  }
  if (const std::string shot = env("QORB_SHOT"); !shot.empty()) apply_demo(shot, s);
}

// A failed save is shown once, with the file and the reason; a save that
// works again arms it for the next failure.
bool g_save_failure_shown = false;

void save_settings() {
  settings::StoreFailure why;
  if (settings::save(*core::S, &why)) {
    g_save_failure_shown = false;
    return;
  }
  if (g_save_failure_shown) return;
  g_save_failure_shown = true;
  const std::vector<std::pair<std::string, std::string>> list{{why.path, why.problem}};
  core::toast(core::disp_path(why.path) + ": " + core::problem_text(why.problem), i18n::T("status.show_unreadable"),
              [list] { core::show_problems(i18n::T("err.title"), list); });
}

}  // namespace

void init(Settings* s) {
  core::reset();
  core::S = s;
  g_journal_asked = false;
  gfx::set_radius_cap(3);
  jobs::init(s);
  screens().panel.ensure_default_root();
  apply_start_switches(*s);
  g_last_ms = platform::ticks_ms();
  if (env("QORB_SHOT").empty()) screens().notice.on_start();
  if (env("QORB_AUTOSTART").rfind('1', 0) == 0) {
    // A mode without a start of its own loads the rename files.
    const ScreenRow& r = current_row().start ? current_row() : row(Mode::rename);
    if (r.start) r.start();
  }
}

void set_crash_report(const std::string& text) {
  g_crash = text;
  core::ctx.dirty = true;
}

const std::string& crash_report() { return g_crash; }

bool on_frame() {
  static bool was_busy = false;
  const uint64_t now = platform::ticks_ms();
  // A stall advances the screens by one capped step, not by its length.
  const double dt = std::min(0.05, static_cast<double>(now - g_last_ms) / 1000.0);
  g_last_ms = now;
  core::ctx.now = now;
  // Settling what a killed run left may copy or compare large files, so it
  // runs on a thread of its own; from the first frame, when the shell has
  // made its changes to the environment, which that thread reads.
  if (!g_journal_asked) {
    g_journal_asked = true;
    ops::load_journal_async(false);
  }
  if (core::ctx.save_at != 0 && now >= core::ctx.save_at) {
    core::ctx.save_at = 0;
    save_settings();
  }
  core::toast_frame();
  const bool dialog = core::folder_frame();
  journal_frame();  // before the report of an ended action replaces the history
  core::action_frame();
  // Every screen steps, whatever the mode: the searching screens, then the jobs.
  bool moving = false;
  for (const Mode m : {Mode::dupes, Mode::rename, Mode::find, Mode::jobs, Mode::regex})
    if (const ScreenRow& r = row(m); r.frame) moving = r.frame(dt) || moving;
  g_decor_only = !(dialog || ops::running() || moving);
  const bool busy = scan::running() || ops::running();
  if (busy != was_busy) {
    was_busy = busy;
    core::ctx.dirty = true;
  }
  return true;
}

bool take_dirty() {
  const bool d = core::ctx.dirty;
  core::ctx.dirty = false;
  return d;
}

bool decor_only() { return g_decor_only; }

std::string window_title() {
  if (scan::running() || jobs::running_count() > 0) return std::string(i18n::T("status.searching")) + " \u2014 Pallmoor";
  return "Pallmoor";
}

View view_for(int w, int h) {
  float k = std::min(h / 720.0f, w / 1280.0f);
  if (!(k >= 0.4f)) k = 0.4f;  // also a NaN
  return View{k, w / k, h / k};
}

void set_gpu_info(const std::string& renderer, const std::string& gl) {
  g_gpu_renderer = renderer;
  g_gpu_gl = gl;
  core::ctx.dirty = true;
}

void settings_changed() { core::ctx.save_at = platform::ticks_ms() + 800; }

void persist() {}

bool request_quit() {
  scan::cancel();
  if (ops::running()) {
    ops::cancel();
    platform::hide_window();
    while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  platform::quit();
  return true;
}

bool input_pending() { return false; }

void shutdown() {
  scan::cancel();
  scan::join();
  jobs::shutdown();
  ops::cancel();
  // The journal's loader reads the environment, which may change after this.
  while (!ops::journal_ready()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

LiveView live_view() {
  LiveView view;
  core::vbars_begin(1);
  core::fx_logo(view, static_cast<double>(core::ctx.now) / 1000.0);
  const ScreenRow& r = core::S ? current_row() : row(Mode::dupes);
  if (r.live) r.live(view);
  core::draw_action_progress(view, action_card_rect());
  return view;
}

}  // namespace ui
