// The jobs screen's row of the mode table.
#include "ui/screens/jobs/jobs.h"

namespace ui::core::jobsui {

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
