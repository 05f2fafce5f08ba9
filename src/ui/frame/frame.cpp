// Start-up, the per-frame step, the live view and the quit and shutdown
// sequences of the frame.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ops/plan.h"
#include "search/job.h"
#include "shell/platform.h"
#include "store/jobs.h"
#include "store/settings.h"
#include "ui/core/action_card.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"
#include "ui/core/ring.h"
#include "ui/core/scroll.h"
#include "ui/core/toast.h"
#include "ui/frame/demo.h"
#include "ui/frame/frame_state.h"
#include "ui/frame/ui.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/find/find.h"
#include "ui/screens/jobs/jobs.h"
#include "ui/screens/notice/notice.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/search/search.h"

namespace ui {
namespace {

uint64_t g_last_ms = 0;
bool g_decor_only = false;
std::string g_crash;
std::string g_gpu_renderer, g_gpu_gl;

// The value of a start switch; "" when unset.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A name not listed here gives 0, the duplicates screen.
int mode_of(const std::string& v) {
  if (v == "rename") return 1;
  if (v == "jobs") return 2;
  if (v == "find") return 3;
  if (v == "regex") return 4;
  return 0;
}

// An unset or empty switch leaves its setting alone. Runs after the default root is ensured, so a
// QORB_DIR folder has the last word on all three roots.
void apply_start_switches(Settings& s) {
  if (const std::string dir = env("QORB_DIR"); !dir.empty()) s.dup_root = s.ren_root = s.find_root = {dir};
  if (const std::string t = env("QORB_THEME"); !t.empty()) {
    s.theme = t == "dark" ? "dark" : "light";
    theme::set_dark(s.theme == "dark");
  }
  if (const std::string m = env("QORB_MODE"); !m.empty()) s.mode = mode_of(m);
  if (const std::string o = env("QORB_OPEN"); !o.empty()) {
    if (o == "settings") core::open_overlay(core::Overlay::settings);
    else if (o == "journal") core::open_overlay(core::Overlay::journal);
    else if (o == "safety") core::notice::open_safety();
    else if (o == "perm") core::notice::open_perm();
  }
  if (const std::string shot = env("QORB_SHOT"); !shot.empty()) apply_demo(shot, s);
}

}  // namespace

void init(Settings* s) {
  core::reset();
  core::S = s;
  gfx::set_radius_cap(3);
  jobs::init(s);
  core::search::ensure_default_root();
  apply_start_switches(*s);
  g_last_ms = platform::ticks_ms();
  if (env("QORB_SHOT").empty()) core::notice::on_start();
  // Only the first character counts: "1" and "10" start, "01" does not. Modes other than 0 and 3
  // load the rename files.
  if (env("QORB_AUTOSTART").rfind('1', 0) == 0) {
    if (s->mode == 0) core::dupesui::start_search(false);
    else if (s->mode == 3) core::findui::start();
    else core::renameui::load_files();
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
  // 0 means no save is due. The deadline is cleared first, so one deadline gives one save.
  if (core::ctx.save_at != 0 && now >= core::ctx.save_at) {
    core::ctx.save_at = 0;
    settings::save(*core::S);
  }
  core::toast_frame();
  const bool dialog = core::folder_frame();
  journal_frame();  // before the report of an ended action replaces the history
  core::action_frame();
  bool moving = core::dupesui::frame(dt);
  // The call stands left of the || so that it is made even when an earlier screen already moves;
  // the other way round its step would be skipped.
  moving = core::renameui::frame(dt) || moving;
  moving = core::findui::frame(dt) || moving;
  moving = core::jobsui::frame() || moving;
  g_decor_only = !(dialog || ops::running() || moving);
  const bool busy = scan::running() || ops::running();
  // Only the change between idle and busy asks for a repaint here, not each busy frame.
  if (busy != was_busy) {
    was_busy = busy;
    core::ctx.dirty = true;
  }
  return true;
}

// Reading clears the flag, so a caller that gets true must do the repaint itself; the next call
// gives false.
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

// The scale at which 1280 x 720 units fit the window, the tighter side deciding, and the window's
// size in those units. 1920 x 1080 gives k = 1.5 and 1280 x 720; 1920 x 720 gives k = 1 and keeps
// its extra width.
View view_for(int w, int h) {
  float k = std::min(h / 720.0f, w / 1280.0f);
  if (!(k >= 0.4f)) k = 0.4f;  // also a NaN
  return View{k, w / k, h / k};
}

void set_pixel_scale(float k) { core::ctx.k = k; }

void set_gpu_info(const std::string& renderer, const std::string& gl) {
  g_gpu_renderer = renderer;
  g_gpu_gl = gl;
  core::ctx.dirty = true;
}

// Each call moves the deadline on, so a burst of edits is saved once: changes at 1000 and 1500 ms
// are written by the first frame at or after 2300 ms.
void settings_changed() { core::ctx.save_at = platform::ticks_ms() + 800; }

void persist() {}

// A running file action is cancelled and then waited for, because it may still be busy after the
// cancel. The wait blocks the caller, so the window is hidden before it.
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

// The cancel must come before the join, which would otherwise wait for the search to run to its
// end.
void shutdown() {
  scan::cancel();
  scan::join();
  jobs::shutdown();
  ops::cancel();
}

// Content painted apart from the base layer. The progress card comes last, above the screen's own
// content, in the same rectangle where draw_base blocks clicks and puts the pause region. Before
// init binds the settings, mode 0 is assumed.
LiveView live_view() {
  LiveView view;
  core::vbars_begin(1);
  core::fx_logo(view, static_cast<double>(core::ctx.now) / 1000.0);
  switch (core::S ? core::S->mode : 0) {
    case 0: core::dupesui::live(view); break;
    case 1: core::renameui::live(view); break;
    case 3: core::findui::live(view); break;
    case 2: core::jobsui::live(view); break;
    default: break;  // the regex tester has no live content
  }
  core::draw_action_progress(view, action_card_rect());
  return view;
}

}  // namespace ui
