// The regex tester's row of the mode table.
#include "ui/screens/regex/regex.h"

namespace ui::core::regexui {

const ScreenRow& row() {
  static constexpr ScreenRow kRow{
      .mode = Mode::regex,
      .tab_key = "mode.regex",
      .icon = Icon::filter,
      .help_topic = 5,
      .ready_key = "rx.intro",
      .draw_base = draw_base,
      .wheel = [](float x, float y, float, float dy) { wheel(x, y, dy); },
  };
  return kRow;
}

}  // namespace ui::core::regexui
