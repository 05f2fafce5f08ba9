// Painting the two layers: the base (header, the mode's screens, status
// line, toast, the progress card's click guard) and the overlay layer (the
// open overlay, else the crash banner).
#include <algorithm>

#include "i18n/theme.h"
#include "ops/plan.h"
#include "store/settings.h"
#include "ui/core/dialogs.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"
#include "ui/core/hit_dump.h"
#include "ui/core/scroll.h"
#include "ui/core/toast.h"
#include "ui/frame/frame_overlays.h"
#include "ui/frame/frame_state.h"
#include "ui/frame/layout.h"
#include "ui/frame/ui.h"
#include "ui/screens/screen_table.h"

namespace ui {
namespace {

// The overlay of the last overlay paint: the history is summarised when it
// opens, whichever way it was opened.
core::Overlay g_painted_ov = core::Overlay::none;

void draw_body() {
  const ScreenRow& screen = current_row();
  if (!screen.with_panel) {
    screen.draw_base({L.panel.x, L.panel.y, L.content.x + L.content.w - L.panel.x, L.panel.h});
    return;
  }
  screens().panel.draw(L.panel);
  screen.draw_base(L.content);
}

void draw_open_overlay() {
  const ScreenTable& t = screens();
  switch (core::ctx.ov) {
    case core::Overlay::popup: core::draw_popup(); break;
    case core::Overlay::settings: draw_settings(); break;
    case core::Overlay::languages:
      draw_settings();
      draw_lang_list();
      break;
    case core::Overlay::licenses: draw_licenses(); break;
    case core::Overlay::journal: draw_journal(); break;
    case core::Overlay::saved: t.panel.draw_saved(); break;
    case core::Overlay::help: t.help.draw(); break;
    case core::Overlay::safety:
    case core::Overlay::perm: t.notice.draw(); break;
    default: core::draw_common_overlay(); break;
  }
}

}  // namespace

gfx::Rect action_card_rect() {
  const gfx::Rect& c = L.content;
  const float cw = std::min(c.w - 40, 620.0f);
  return {c.x + (c.w - cw) / 2, c.y + c.h - 150, cw, 62};
}

void draw_base(int w, int h) {
  core::ctx.W = static_cast<float>(w);
  core::ctx.H = static_cast<float>(h);
  L = layout_for(core::ctx.W, core::ctx.H);
  core::ctx.layer = core::Layer::base;
  core::clear_hits(core::Layer::base);
  core::vbars_begin(0);
  gfx::fill_rect({0, 0, core::ctx.W, core::ctx.H}, theme::palette().window);
  draw_header();
  draw_body();
  draw_status();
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
  core::ctx.layer = core::Layer::overlay;
  core::ctx.W = static_cast<float>(w);
  core::ctx.H = static_cast<float>(h);
  core::clear_hits(core::Layer::overlay);
  core::vbars_begin(2);
  if (core::ctx.ov == core::Overlay::journal && g_painted_ov != core::Overlay::journal) journal_refresh();
  g_painted_ov = core::ctx.ov;
  bool drew = true;
  if (core::overlay_active())
    draw_open_overlay();
  else if (!crash_report().empty())
    draw_crash_banner();
  else
    drew = false;
  core::ctx.layer = core::Layer::base;
  core::dump_hits();
  return drew;
}

}  // namespace ui
