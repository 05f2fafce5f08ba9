/*
 * Turns text, progress and spark animation into text runs and sprites appended to the caller's
 * LiveView. progress_ring first advances the clock shared by the rings, passes its time to fx_ring
 * for the sparks, then adds the segments and builds its texts with make_run. Sparks are not
 * stored: their place, size and opacity are worked out anew from index and time through hashed
 * draws. fx_logo does the same with a time its caller supplies.
 */
#include "ui/core/ring.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/job.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/toast.h"

namespace ui::core {
namespace {

constexpr float kPi = 3.1415927f;
constexpr int kSegments = 60;
constexpr int kRingSparks = 72, kLogoSparks = 22;
constexpr uint32_t kSparkStep = 374761393u;
constexpr int kPill = 0, kDisc = 2;

// Ring clock shared by every ring; never reset.
uint64_t g_ring_last = 0;  // ms of the previous call; 0 before the first
double g_ring_t = 0;       // seconds of ring time
float g_ring_spin = 0;     // degrees

// A draw in [0, 1) from a 32-bit key. Double precision, so a hash near 2^32
// cannot round up to 1.
double draw(uint32_t k) {
  uint32_t h = (k ^ (k >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<double>(h) * (1.0 / 4294967296.0);
}

// Draws of one spark: key K0 + i * step, each property salted.
struct Spark {
  uint32_t key;
  Spark(uint32_t k0, int i) : key(k0 + static_cast<uint32_t>(i) * kSparkStep) {}
  double operator()(uint32_t salt) const { return draw(key + salt); }
};

double frac(double v) { return v - std::floor(v); }

// UTF-8 length from the lead byte. A stray continuation byte counts as 1, so the loop in make_run
// still advances.
size_t cell_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A 16 ms frame adds 0.016 s and 3.52 degrees, a 200 ms gap 0.05 s and 11 degrees. A second ring
// at the same ctx.now adds nothing.
void advance_ring_clock() {
  const bool paused = scan::paused();
  if (g_ring_last != 0 && !paused) {
    const double dt = static_cast<double>(ctx.now - g_ring_last) / 1000;
    // A long gap (a stall, a hidden window) steps a fixed amount instead of
    // jumping the spinner around.
    if (dt < 0.05) {
      g_ring_t += dt;
      g_ring_spin = std::fmod(g_ring_spin + 220 * static_cast<float>(dt), 360.0f);
    } else {
      g_ring_t += 0.05;
      g_ring_spin = std::fmod(g_ring_spin + 11, 360.0f);
    }
  }
  // Stored while paused too, so the pause does not count as elapsed time on resuming.
  g_ring_last = ctx.now;
}

}  // namespace

ui::TextRun make_run(const std::string& text, float x, float y, float h, float size, uint32_t color, int align,
                     bool bold) {
  ui::TextRun run;
  run.y = y, run.h = h, run.size = size, run.color = color, run.bold = bold;
  float width = 0;
  if (needs_shaping(text)) {
    width = gfx::text_width(text, size, bold);
    run.glyphs.push_back(text);
    run.xs.push_back(0);
    run.ws.push_back(width);
  } else {
    for (size_t i = 0; i < text.size();) {
      const size_t n = std::min(cell_length(static_cast<unsigned char>(text[i])), text.size() - i);
      std::string cell = text.substr(i, n);
      const float w = gfx::text_width(cell, size, bold);
      run.glyphs.push_back(std::move(cell));
      run.xs.push_back(width);
      run.ws.push_back(w);
      width += w;
      i += n;
    }
  }
  // Cell offsets start at 0, so only the run's x depends on the alignment: for x 100 and width 40
  // it is 80 centred and 60 right-aligned.
  run.x = align == gfx::center ? x - width / 2 : align == gfx::right ? x - width : x;
  return run;
}

void progress_ring(ui::LiveView& view, float cx, float cy, float radius, float fraction, const std::string& big,
                   const std::string& small) {
  advance_ring_clock();
  fx_ring(view, cx, cy, radius, g_ring_t);
  const uint32_t on = accent(), off = track();
  for (int i = 0; i < kSegments; ++i) {
    const float deg = 6.0f * static_cast<float>(i);
    // Minus 90 puts segment 0 at the top; y grows downwards, so segment 15 (a = 0) sits at the
    // right and the order is clockwise.
    const float a = (deg - 90) * kPi / 180;
    ui::Sprite s;
    s.id = kPill;
    s.x = cx + radius * std::cos(a);
    s.y = cy + radius * std::sin(a);
    s.w = 5;
    s.h = 0.18f * radius;
    s.angle = deg;
    if (fraction >= 0) {
      // Strictly greater: 0 lights nothing, 0.5 lights segments 0 to 29 and 1 lights all 60.
      const bool lit = fraction > static_cast<float>(i) / kSegments;
      s.color = lit ? on : off;
      s.alpha = lit ? 1 : 0.6f;
    } else {
      // Degrees this segment trails the spinner's head, kept positive by the 720. With the spin at
      // 30, segment 0 trails by 30 and gets k = 0.79, while the one at 60 degrees trails by 330
      // and gets 0.
      const float e = std::fmod(g_ring_spin - deg + 720, 360.0f);
      const float k = std::max(0.0f, 1 - e / 140);
      s.color = theme::mix(off, on, k);
      s.alpha = 0.35f + 0.65f * k;
    }
    view.sprites.push_back(s);
  }
  const uint32_t* pal = theme::colors();
  // Sizes and places both texts: radius 100 gives 33, so the big text spans cy - 24.75 to cy +
  // 14.85 and the small one starts at cy + 18.15.
  const float b = std::clamp(0.33f * radius, 18.0f, 36.0f);
  view.texts.push_back(make_run(big, cx, cy - 0.75f * b, 1.2f * b, b, pal[8], gfx::center, true));
  if (!small.empty()) {
    const std::string text = scan::paused() ? i18n::T("scan.paused") : small;
    view.texts.push_back(make_run(text, cx, cy + 0.55f * b, 22, 12, pal[7], gfx::center, false));
  }
}

void fx_ring(ui::LiveView& view, float cx, float cy, float radius, double t) {
  static const float kSizes[] = {3, 4, 6};
  const uint32_t color = accent();
  for (int i = 0; i < kRingSparks; ++i) {
    const Spark r(3322701032u, i);
    const double period = 1.4 + 1.8 * r(0);
    const double d = frac(t / period + r(668265263u));
    const double dir = r(1336530526u) * 360 - 90 + (r(2004795789u) - 0.5) * d * 10;
    const double rad = dir * kPi / 180;
    // Starts at 1.1 radii and slows on the way out: the first half of the life covers 75% of the
    // path, which ends between 1.4 and 1.95 radii.
    const double dist = 1.1 * radius + (0.3 + 0.55 * r(2673061052u)) * (1 - (1 - d) * (1 - d)) * radius;
    double alpha = (0.45 + 0.5 * r(382889545u)) * std::pow(1 - d, 1.3);
    if (6 * d < 1) alpha *= 6 * d;
    const float size = i == 0 ? 4 : kSizes[static_cast<int>(2.999 * r(3341326315u))];
    view.sprites.push_back({kDisc, static_cast<float>(cx + dist * std::cos(rad)),
                            static_cast<float>(cy + dist * std::sin(rad)), size, size, 0, color,
                            static_cast<float>(alpha)});
  }
}

void fx_logo(ui::LiveView& view, double t) {
  const uint32_t on = accent(), muted = theme::colors()[7];
  for (int i = 0; i < kLogoSparks; ++i) {
    const Spark r(1415419070u, i);
    const double period = 2.6 + 2.4 * r(0);
    const double g = frac(t / period + r(668265263u));
    const double s = g / 0.14;
    const double y0 = 30 + 16 * (r(2673061052u) - 0.5);
    const double y1 = (r(1336530526u) < 0.5 ? 5 : 55) + 3 * (r(3341326315u) - 0.5);
    // During the first 14% of the life the spark moves only vertically, easing from y0 to the
    // upper or lower y1; s = 0.5 is halfway.
    const double launch = s < 1 ? y0 + (y1 - y0) * (3 - 2 * s) * s * s : y1;
    const double u = std::max(0.0, (g - 0.14) / 0.86);
    const double dist = 140 + 200 * r(4009591578u);
    const double x = 51 + 4 * r(2004795789u) + dist * (0.65 * u + 0.35 * u * u);
    // The sway grows from 0 with u, so the flight joins the end of the launch without a jump.
    const double y = launch + 1.5 * u * std::sin(6.2832 * r(1051154808u) + 6.2832 * 1.5 * u);
    const double alpha = (0.55 + 0.4 * r(2387685334u)) * std::min(8 * g, 1.0) * std::pow(1 - g, 1.4);
    const float size = i == 0 ? 3 : (r(382889545u) < 0.6 ? 3 : 4);
    view.sprites.push_back({kDisc, static_cast<float>(x), static_cast<float>(y), size, size, 0,
                            r(1719420071u) < 0.5 ? on : muted, static_cast<float>(alpha)});
  }
}

}  // namespace ui::core
