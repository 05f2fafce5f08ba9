// What the frame benchmarks share: the clock, the summary of a run of times
// and its printed figures, an image surface to paint into, the frames of a
// scrolled list, and the options of their command lines. UI thread only.
#pragma once

#include <cairo.h>

#include <chrono>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/live_view.h"
#include "ui/core/scroll.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Milliseconds from t0 to now.
double ms_since(Clock::time_point t0);

// A run of times in ms; every figure 0 for an empty run.
struct Times {
  double mean = 0, p95 = 0, best = 0, worst = 0;
};
Times summarise(std::vector<double> ms);
// "mean M ms, p95 P ms, worst W ms" with that many decimals.
std::string times_text(const Times& t, int decimals);
// "frame mean M ms, p95 P, worst W", two decimals: the list benchmarks' figures.
std::string frames_text(const Times& t);

// An ARGB surface of w x h pixels at a device scale, and its context, made
// gfx's drawing context by canvas_open. canvas_close resets gfx's context and
// frees both; the canvas is the caller's until then.
struct Canvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};
Canvas canvas_open(int w, int h, double scale);
void canvas_close(Canvas& c);

// `frames` frames of a screen's list scrolling down 37 units a frame while the
// pointer moves down its rows (list is read every frame): each times the
// screen's frame step, its live view and one paint of every visible tile into
// cr, as the compositor paints a scrolled-in row, whose key is new.
Times scroll_frames(int frames, ui::core::Scroll& scroll, const gfx::Rect& list, bool (*frame)(double),
                    void (*live)(ui::LiveView&), cairo_t* cr);

// Starts gfx and sets the English texts; false, said on stderr, when gfx
// cannot start.
bool start_gfx();

// The word after the last `name` on the command line; null without one.
const char* arg_value(int argc, char** argv, const char* name);
// That word as a count of at least 1; fallback without one.
int count_arg(int argc, char** argv, const char* name, int fallback);

}  // namespace bench
