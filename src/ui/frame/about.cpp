// The settings dialog's about column: logo, name, version (and the snap's),
// tagline, maker, the mail, web and licence links and the disclaimer.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/paths.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "shell/platform.h"
#include "ui/core/context.h"
#include "ui/core/hit.h"
#include "ui/core/logo.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_overlays.h"
#include "ui/core/maker.h"

namespace ui {
namespace {

using i18n::T;

// getenv gives null for an unset variable, which std::string cannot be built from; unset and empty
// look alike to the callers.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void open_licenses() {
  core::open_overlay(core::Overlay::licenses);
  // The scroll position is shared with other overlays such as the journal, so the list would
  // otherwise open where that one was left.
  core::ctx.list_scroll = 0;
}

}  // namespace

std::string snap_line() {
  const std::string version = env("SNAP_VERSION");
  if (version.empty() || std::string(paths::package_kind()) != "snap") return "";
  std::string line = "Snap " + core::safe(version);
  if (const std::string rev = env("SNAP_REVISION"); !rev.empty()) line += " (Revision " + core::safe(rev) + ")";
  return line;
}

void about_column(float x, float w, float top, float bottom) {
  const theme::Palette& pal = theme::palette();
  const float th = gfx::wrapped_height(T("about.tagline"), theme::font::body, w - 20);
  const float dh = gfx::wrapped_height(T("about.disclaimer"), theme::font::caption, w);
  // 280 covers the fixed steps below, which add up to 132 + 16 + 20 + 110 = 278 without the snap
  // line. From 0 to 600 with th 40 and dh 60, the column starts at 110; content too tall for the
  // space starts at top instead of above it.
  const float y = top + std::max(0.0f, ((bottom - top) - (th + dh + 280)) / 2);

  // Half of the logo's 64 units is taken off to centre it. The translation must be popped before
  // the labels, which use the dialog's own coordinates.
  gfx::push_translate(x + w / 2 - 32, y, 1);
  paint_logo(64);
  gfx::pop_translate();
  core::label({x, y + 74, w, 26}, "Pallmoor", theme::font::product, pal.text_strong, gfx::Align::center, true);
  core::label({x, y + 100, w, 18}, core::fmt("about.version", maker::kVersion, maker::kBuild), theme::font::body,
              pal.text_dim, gfx::Align::center, false);
  float yt = y + 132;
  if (const std::string snap = snap_line(); !snap.empty()) {
    core::label({x, y + 118, w, 18}, snap, theme::font::caption, pal.text_dim, gfx::Align::center, false);
    // The snap line takes its own row, and everything below hangs on yt and moves down with it.
    yt += 18;
  }
  const float h = core::wrapped({x + 10, yt, w - 20, th + 4}, T("about.tagline"), theme::font::body, pal.text,
                                gfx::Align::center);
  // Follows the height actually drawn, so a tagline that wraps to more lines in another language
  // pushes the rest down.
  const float ym = yt + h + 16;
  core::label({x, ym, w, 18}, maker::kMakerLine, theme::font::body, pal.text_dim, gfx::Align::center, false);

  const float yr = ym + 20;
  const std::string L = T("about.report_bug");
  const float lw = gfx::text_width(L, theme::font::body, false) + 6;
  const float mw = gfx::text_width(maker::kSupportMail, theme::font::body, false);
  // Centres the label and the mail address as one line: with w 300, lw 86 and mw 154 it starts 30
  // from the left. lw already holds the gap of 6 between the two.
  const float xs = x + (w - lw - mw) / 2;
  core::label({xs, yr, lw, 18}, L, theme::font::body, pal.text_dim, gfx::Align::left, false);
  link_text({xs + lw, yr, mw + 2, 18}, maker::kSupportMail, "lnk.mail",
            [] { platform::open_uri(std::string("mailto:") + maker::kSupportMail); }, gfx::Align::left);
  link_text({x, yr + 20, w, 18}, maker::kWebPage, "lnk.web", [] { platform::open_uri(maker::kWebPage); },
            gfx::Align::center);
  link_text({x, yr + 56, w, 18}, T("lic.show"), "lnk.lic", open_licenses, gfx::Align::center);

  core::label({x, yr + 92, w, 18}, T("about.disclaimer_title"), theme::font::caption, pal.text_dim, gfx::Align::center,
              true);
  // The cell reaches 40 units below bottom to give a long disclaimer more room; the max keeps its
  // height from going negative when the column is short.
  core::wrapped({x, yr + 110, w, std::max(0.0f, bottom + 40 - (yr + 110))}, T("about.disclaimer"), theme::font::caption,
                pal.text_dim, gfx::Align::center);
}

}  // namespace ui
