// Stand-in for the jobs screen until it is built: its row, the status line's
// figures, and calls that do nothing. The screen replaces this file with its
// own folder's sources.
#include "ui/screens/jobs/jobs.h"

#include "search/job.h"
#include "store/jobs.h"
#include "ui/core/text_format.h"

namespace ui::core::jobsui {

bool frame() { return false; }
void live(ui::LiveView&) {}
void draw_base(const gfx::Rect&) {}
void wheel(float, float, float) {}
std::string status_text() { return fmt("jobs.cpu", count(scan::cores()), count(jobs::running_count())); }
void send_from_tab(int) {}

const ScreenRow& row() {
  static constexpr ScreenRow kRow{
      .mode = Mode::jobs,
      .tab_key = "mode.jobs",
      .icon = Icon::history,
      .help_topic = 6,
      .frame = [](double) { return frame(); },
      .live = live,
      .draw_base = draw_base,
      .wheel = [](float x, float y, float, float dy) { wheel(x, y, dy); },
      .status_text = status_text,
  };
  return kRow;
}

}  // namespace ui::core::jobsui
