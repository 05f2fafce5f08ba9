// Painting the two layers. Until the header, the status line and the screens
// land, the base layer is the plain window background.
#include <algorithm>

#include "i18n/theme.h"
#include "ops/plan.h"
#include "ui/core/dialogs.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"
#include "ui/core/scroll.h"
#include "ui/core/toast.h"
#include "ui/frame/frame_state.h"
#include "ui/frame/ui.h"

namespace ui {
namespace {

constexpr float kHeaderH = 60, kStatusH = 28;
gfx::Rect g_content{0, kHeaderH, 1280, 720 - kHeaderH - kStatusH};

bool is_common_overlay(core::Overlay ov) {
  return ov == core::Overlay::message || ov == core::Overlay::confirm || ov == core::Overlay::path ||
         ov == core::Overlay::problems;
}

}  // namespace

gfx::Rect content_rect() { return g_content; }

gfx::Rect action_card_rect() {
  const float cw = std::min(g_content.w - 40, 620.0f);
  return {g_content.x + (g_content.w - cw) / 2, g_content.y + g_content.h - 150, cw, 62};
}

void draw_base(int w, int h) {
  core::g_W = static_cast<float>(w);
  core::g_H = static_cast<float>(h);
  core::g_layer = core::Layer::base;
  core::clear_hits(core::Layer::base);
  core::vbars_begin(0);
  g_content = {0, kHeaderH, core::g_W, core::g_H - kHeaderH - kStatusH};
  gfx::fill_rect({0, 0, core::g_W, core::g_H}, theme::colors()[0]);
  core::draw_toast();
  if (ops::running()) {
    // The card itself is live content; its clicks are handled here.
    const gfx::Rect card = action_card_rect();
    core::block(card);
    core::add_hit({card.x + card.w - 150, card.y + 8, 30, 30}, "op.pause", [] { ops::set_paused(!ops::paused()); },
                  Cursor::hand);
  }
}

bool draw_overlay(int w, int h) {
  core::g_W = static_cast<float>(w);
  core::g_H = static_cast<float>(h);
  core::g_layer = core::Layer::overlay;
  core::clear_hits(core::Layer::overlay);
  core::vbars_begin(2);
  bool drew = false;
  if (core::g_ov == core::Overlay::popup) {
    core::draw_popup();
    drew = true;
  } else if (is_common_overlay(core::g_ov)) {
    core::draw_common_overlay();
    drew = true;
  }
  core::g_layer = core::Layer::base;
  return drew;
}

}  // namespace ui
