// Stand-ins for the frame's settings, language and licence overlays and its
// crash banner until they are built; the frame reaches them through the mode
// table. UI thread only.
#pragma once

namespace ui::pending {

void draw_settings();
void draw_languages();
void draw_licenses();
void draw_crash_banner();

}  // namespace ui::pending
