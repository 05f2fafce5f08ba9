// The regex tester's own state: where its sample list was painted and how
// far it is scrolled. Everything the user enters lives in the settings.
// UI thread only.
#pragma once

#include "gfx/gfx.h"

namespace ui::core::regexui {

inline constexpr float kSampleRow = 44;  // height of one sample row

struct Screen {
  gfx::Rect view;      // the sample list as painted last; empty before the first paint
  float content = 0;   // samples times kSampleRow, as painted last
  float scroll = 0;    // offset of the sample list; each paint clamps it
};

inline Screen g_screen;

}  // namespace ui::core::regexui
