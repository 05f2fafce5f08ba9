// The screen's live content, built every frame: the scanning view (ring,
// sparks, numbers, current path) or the visible window of the result list
// as cached row tiles with their fills and scrollbars.
#include <algorithm>
#include <string>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/ring.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/painters.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

using i18n::T;

namespace {

void live_scanning(ui::LiveView& view) {
  Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  const gfx::Rect& area = g.area;
  const float cx = area.x + 0.5f * area.w, cy = area.y + 0.36f * area.h;
  const float r = std::min(110.0f, 0.2f * area.h);
  const scan::Progress& p = g.prog;
  const bool percent = p.bytes_total != 0 && p.phase != scan::walk;
  const float frac = percent ? static_cast<float>(static_cast<double>(p.bytes_done) / p.bytes_total) : 0;
  const std::string big = percent ? std::to_string(static_cast<int>(frac * 100)) + " %" : count(p.hits);
  std::string small;
  if (scan::paused()) {
    small = T("scan.paused");
  } else if (percent && p.rate > 0) {
    small = bytes_text(static_cast<uint64_t>(p.rate)) + "/s";
    const double left = static_cast<double>(p.bytes_total - std::min(p.bytes_done, p.bytes_total)) / p.rate;
    if (left > 2) small += "  \u00b7  " + fmt("scan.left", std::to_string(static_cast<long long>(left + 0.5)));
  } else if (p.phase == scan::walk) {
    small = T("scan.counting");
  }
  // The screen turns its spinner in its frame step; the sparks keep the
  // screen's own clock.
  RingOptions ring;
  ring.clock = &g.fx;
  ring.spin = g.spin;
  ring.text = RingText{theme::font::ring_max, -26, 44, 20};
  progress_ring_ex(view, cx, cy, r, percent ? frac : -1, big, small, ring);
  const float y = cy + 0.22f * area.h + 86;
  const uint64_t values[4] = {p.dirs, p.entries, p.phase == scan::walk ? p.hits : p.candidates, p.groups};
  const float xs[4] = {cx - 225, cx - 75, cx + 75, cx + 225};
  for (int j = 0; j < 4; ++j) view.texts.push_back(make_run(count(values[j]), xs[j], y, 28, theme::font::heading, pal.text_strong, gfx::center, true));
  const float w = std::min(760.0f, area.w - 60);
  const std::string path = disp_path(p.current);
  const uint32_t colour = pal.text_dim;
  view.tiles.push_back({"curpath|" + path, {cx - w / 2, y + 62, w, 22}, [path, colour](float tw, float th) {
                          label_el({0, 0, tw, th}, path, theme::font::caption, colour, gfx::at_start, gfx::center, false);
                        }});
}

}  // namespace

void live(ui::LiveView& view) {
  if (g_screen.state == st_scanning) live_scanning(view);
  else live_rows(view);
}

}  // namespace ui::core::dupesui
