// The notices' entry points for the frame: the start-up check, drawing and
// the wheel.
#include "ui/screens/notice/notice.h"

#include <cstdlib>
#include <string_view>

#include "base/paths.h"
#include "store/settings_record.h"
#include "ui/core/context.h"
#include "ui/screens/notice/internal.h"

namespace ui::core::notice {

void on_start() {
  refresh_missing();
  if (ctx.ov != Overlay::none) return;
  if (!S->safety_seen)
    open_safety();
  else if (!missing().empty())
    open_perm();
}

void draw() {
  if (ctx.ov == Overlay::safety)
    draw_safety();
  else if (ctx.ov == Overlay::perm)
    draw_perm();
}

bool is_snap() {
  const char* sim = std::getenv("QORB_SIM_SNAP");
  return (sim && sim[0] == '1') || std::string_view(paths::package_kind()) == "snap";
}

int missing_count() { return static_cast<int>(missing().size()); }

}  // namespace ui::core::notice
