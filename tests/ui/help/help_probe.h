// The frame probe with the help and notice geometry a 1280 x 720 window has:
// the help dialog 1040 x 690 at (120, 15), its text column from x 404, 720
// wide, and the state of both modules between cases.
#pragma once

#include <cstdlib>
#include <string>

#include "ui/core/hit.h"
#include "ui/frame/frame_probe.h"
#include "ui/screens/help/help.h"
#include "ui/screens/notice/notice.h"

namespace help_probe {

inline constexpr float kTextX = 404;   // the help's text column
inline constexpr float kTextW = 720;
inline constexpr float kBodyTop = 154;  // the body's first line, unscrolled

struct HelpProbe : frame_probe::FrameProbe {
  void SetUp() override {
    for (const char* v : {"QORB_SIM_SNAP", "SNAP", "SNAP_NAME", "FLATPAK_ID", "APPDIR"}) unsetenv(v);
    frame_probe::FrameProbe::SetUp();
  }
  void TearDown() override {
    unsetenv("QORB_SIM_SNAP");
    unsetenv("SNAP_NAME");
    frame_probe::FrameProbe::TearDown();
  }
  // A region id painted on either layer (the hit clip drops hidden ones).
  bool has(const std::string& id) const {
    for (ui::core::Layer l : {ui::core::Layer::base, ui::core::Layer::overlay})
      for (const ui::core::Hit& h : ui::core::hits_of(l))
        if (h.id == id) return true;
    return false;
  }
  // Wheel notches through the frame, then two repaints: the first paints
  // at the offset asked for and clamps it, the second at the clamped one.
  void wheel(float dy, int times) {
    for (int i = 0; i < times; ++i) ui::on_wheel(700, 400, 0, dy, 0);
    paint();
    paint();
  }
  ui::core::Overlay ov() const { return ui::core::ctx.ov; }
};

}  // namespace help_probe
