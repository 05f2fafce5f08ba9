// Stand-ins for the frame's settings, language and licence overlays and the
// crash banner, which are still being built; each goes as it lands.
#include "ui/frame/frame_state.h"

namespace ui {

void draw_settings() {}
void draw_languages() {}
void draw_licenses() {}
void draw_crash_banner() {}

}  // namespace ui
