/*
 * Empty bodies: calling any of these paints nothing at all.
 */
#include "ui/screens/pending/frame_overlays.h"

namespace ui::pending {

void draw_settings() {}
void draw_languages() {}
void draw_licenses() {}
void draw_crash_banner() {}

}  // namespace ui::pending
