#include "ui/core/folder_pick.h"

#include <cstdlib>
#include <utility>

#include "base/logger.h"
#include "base/paths.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "shell/portal_dialog.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/state_reset.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"

// Request states:
//
//   idle -> pending (pick_folder) -> chosen: callback | cancelled: nothing
//                                 -> failed: type-a-path dialog -> OK: callback
//                                                               -> close: nothing

namespace ui::core {
namespace {

// The path field takes the focus at its first painting: before it is drawn
// the field does not know its text, so nothing could be selected.
bool g_focus_path_field = false;

// The typed path as delivered: trailing '/' removed, "/" itself kept.
std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void path_ok() {
  const std::string path = without_trailing_slashes(ctx.folder.path_text);
  close_overlay();
  ctx.dirty = true;
  // Not checked for existence here: the callback decides.
  if (!path.empty() && ctx.folder.done) ctx.folder.done(path);
}

}  // namespace

void pick_folder(const std::string& start, std::function<void(const std::string&)> done) {
  blur_field();
  ctx.folder.done = std::move(done);
  const char* forced = std::getenv("QORB_FOLDER");
  if (forced && *forced) {
    // Said once per answer, so a variable left set by accident shows in the log.
    logger::info(std::string("Ordnerwahl: QORB_FOLDER beantwortet die Anfrage: ") + forced);
    platform::setForcedDialogResult(std::string(forced));
  } else {
    platform::startFolderDialog(i18n::T("folder.title"), start.empty() ? paths::home_dir() : start);
  }
  ctx.folder.pending = true;
  ctx.folder.path_text = start;
}

bool folder_frame() {
  if (!ctx.folder.pending) return false;
  std::string path;
  switch (platform::pollDialog(&path)) {
    case platform::DialogState::chosen:
      ctx.folder.pending = false;
      if (ctx.folder.done) ctx.folder.done(path);
      ctx.dirty = true;
      changed();
      break;
    case platform::DialogState::failed:
      ctx.folder.pending = false;
      open_overlay(Overlay::path);
      g_focus_path_field = true;
      ctx.dirty = true;
      break;
    case platform::DialogState::cancelled:
      ctx.folder.pending = false;
      break;
    case platform::DialogState::idle:
    case platform::DialogState::open:
      break;
  }
  return ctx.folder.pending;
}

void draw_path() {
  shade();
  const gfx::Rect r = dialog_rect(620, 200);
  const std::string title = i18n::T("folder.title");
  dialog_frame(r, title, true);
  label({r.x + 22, r.y + 54, r.w - 44, 20}, i18n::T("folder.type_path"), 12, theme::colors()[7], gfx::left,
        false);
  text_field({r.x + 22, r.y + 80, r.w - 44, 36}, "path.field", &ctx.folder.path_text, "/", nullptr, false, 14, false);
  if (std::exchange(g_focus_path_field, false)) focus_field("path.field");
  const std::string ok = i18n::T("btn.ok");
  const float bw = button_width(ok, false, 14);
  button({r.x + r.w - 22 - bw, r.y + r.h - 54, bw, 36}, "path.ok", ok, path_ok, Style::strong, true, -1, 14);
}

void reset_folder_pick() {
  ctx.folder.done = nullptr;
  ctx.folder.pending = false;
  ctx.folder.path_text.clear();
  g_focus_path_field = false;
}

}  // namespace ui::core
