// The action bar below the result list: what is marked, what to do with it,
// the move target with its subfolder option, and the go button.
#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings_record.h"
#include "ui/core/action_card.h"
#include "ui/core/context.h"
#include "ui/core/folder_pick.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/find/actions.h"
#include "ui/screens/find/state.h"

namespace ui::core::findui {

using i18n::T;

namespace {

constexpr const char* kActShort[3] = {"act.trash_s", "act.move_s", "act.delete_s"};
constexpr float kGoWidth = 210;

int action() { return std::clamp<int32_t>(S->find_action, act_trash, act_delete); }

void pick_action(int i) {
  S->find_action = i;
  changed();
  ctx.dirty = true;  // the bar's height follows the action
}

void pick_target() {
  pick_folder(S->move_dir, [](const std::string& path) {
    S->move_dir = path;
    changed();
  });
}

void flip_structure() {
  S->move_structure = !S->move_structure;
  changed();
  ctx.dirty = true;
}

// The move row: the target folder button and the subfolder option.
void draw_move_row(const gfx::Rect& bar, float left) {
  const theme::Palette& pal = theme::palette();
  const float ry = bar.y + 10;
  const std::string target_label = T("act.target_label");
  label({left, ry, 60, 30}, target_label, theme::font::body, pal.text_dim, gfx::left, false);
  const float tx = left + gfx::text_width(target_label, theme::font::body, false) + 10;
  const float bw = std::min(0.5f * bar.w, 420.0f);
  const std::string caption = S->move_dir.empty() ? std::string(T("act.pick_target")) : disp_path(S->move_dir);
  button({tx, ry, bw, 30}, kTargetId, caption, pick_target, Style::normal, true, static_cast<int>(Icon::folder),
         theme::font::body);
  const float sx = tx + bw + 18;
  toggle({sx, ry + 2, bar.x + bar.w - sx - 16, 26}, kStructId, S->move_structure, T("act.keep_structure"),
         flip_structure);
}

}  // namespace

float action_bar_height() { return action() == act_move ? 106 : 72; }

void draw_action_bar(const gfx::Rect& bar) {
  const Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  panel(bar, 12);
  // Marks of rows the filter hides count as well.
  uint64_t n = 0, bytes = 0;
  if (g.res) {
    const size_t end = std::min(g.mark.size(), g.res->found.size());
    for (size_t i = 0; i < end; ++i)
      if (g.mark[i]) {
        ++n;
        bytes += g.res->found[i].entry.size;
      }
  }
  const int a = action();
  const float left = bar.x + 16;
  std::vector<std::string> labels;
  float mw = 0;
  for (const char* key : kActShort) {
    labels.emplace_back(T(key));
    mw = std::max(mw, gfx::text_width(labels.back(), theme::font::body, true) + 22);
  }
  const float sw = 3 * mw;
  const float rl = bar.x + bar.w - 16 - kGoWidth - 14;
  const float sx = std::max(rl - sw, left + 250);
  const float tw = sx - left - 14;
  // The main row keeps its place at the bar's bottom when the bar grows for
  // a move's target row above it.
  const float top = bar.y + bar.h - 72;
  label_el({left, top + 8, tw, 22}, fmt("bar.marked", count(n), bytes_text(bytes)), theme::font::dialog,
           n > 0 ? pal.text_strong : pal.text_dim, gfx::at_end, gfx::left, true);
  wrapped({left, top + 31, tw, 72 - 35}, T("find.bar_hint"), theme::font::caption, pal.text_dim, gfx::left);
  segmented({sx, top + 12, std::min(rl - sx, sw), 34}, kActId, labels, a, pick_action, theme::font::body);
  if (a == act_move) draw_move_row(bar, left);
  button({bar.x + bar.w - 16 - kGoWidth, top + 12, kGoWidth, 42}, kGoId, T(kActKey[a]), run_action,
         a == act_delete ? Style::danger : Style::primary, n > 0 && !action_running(),
         static_cast<int>(kActIcon[a]), theme::font::sign);
}

}  // namespace ui::core::findui
