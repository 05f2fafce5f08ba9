// Stand-in for the regular-expression tester until it is built: its row and
// calls that do nothing. The tester replaces this file with its own folder's
// sources.
#include "ui/screens/regex/regex.h"

namespace ui::core::regexui {

void draw_base(const gfx::Rect&) {}
void wheel(float, float, float) {}
void try_name(const std::string&, const renamer::Rule*) {}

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
