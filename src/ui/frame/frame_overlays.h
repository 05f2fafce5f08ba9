// The frame's own overlays: the settings with the language list and the
// about column (Overlay::settings, Overlay::languages), the licences
// (Overlay::licenses) and the crash banner. Each paints into the overlay
// layer of the current painting and registers its regions there; the
// callbacks edit ui::core::S, which must be bound. UI thread only.
#pragma once

#include <functional>
#include <string>

#include "gfx/gfx.h"

namespace ui {

// An underlined link label at size 12 in the accent; only the text itself
// (not the rest of r) is the region id, which runs fn.
void link_text(const gfx::Rect& r, const std::string& text, const std::string& id, std::function<void()> fn,
               gfx::Align align);

// The settings dialog, and the language list hanging under its box.
void draw_settings();
void draw_lang_list();
// The language box of the settings dialog on the current canvas.
gfx::Rect lang_box();
// The about column in {x, top, w, bottom - top}; centred vertically while
// its content fits, else from top.
void about_column(float x, float w, float top, float bottom);
// The about column's package line: "Snap 1.0 (Revision 42)" inside a snap
// that names its version, the revision only when named; "" elsewhere. The
// environment's values pass core::safe().
std::string snap_line();

void draw_licenses();

// The banner of the previous run's crash report; nothing without one.
void draw_crash_banner();
// The mail address "Send report" hands to the desktop: the report with the
// home folder written "~", cut to at most 1800 bytes before an incomplete
// UTF-8 character, percent-encoded byte by byte (RFC 3986 unreserved kept).
std::string crash_mail_address(const std::string& report, const std::string& home);

}  // namespace ui
