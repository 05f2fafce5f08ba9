// The banner of the previous run's crash report under the header: what
// happened, and the report sent by mail or discarded.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/crash_handler.h"
#include "base/paths.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "shell/platform.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_overlays.h"
#include "ui/frame/frame_state.h"
#include "ui/core/maker.h"
#include "ui/frame/ui.h"

namespace ui {
namespace {

using i18n::T;

constexpr size_t kBodyLimit = 1800;

bool path_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-' || c == '/';
}

// The report's paths name the user (the log, the program's own place): the
// home folder becomes "~" wherever it stands as a whole path start.
std::string home_as_tilde(const std::string& text, const std::string& home) {
  if (home.size() < 2 || home.front() != '/') return text;
  const std::string h = home.back() == '/' ? home.substr(0, home.size() - 1) : home;
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(h); at != std::string::npos; at = text.find(h, at + 1)) {
    const size_t end = at + h.size();
    const bool starts = at == 0 || !path_byte(text[at - 1]);
    const bool whole = end == text.size() || text[end] == '/' || !path_byte(text[end]);
    if (at < from || !starts || !whole) continue;
    out.append(text, from, at - from);
    out += '~';
    from = end;
  }
  return out.append(text, from, std::string::npos);
}

// At most limit bytes, never ending inside a UTF-8 sequence: a character
// the limit would split is left out whole; bytes that are no UTF-8 are cut
// where the limit falls.
std::string cut_utf8(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t lead = limit;
  while (lead > 0 && limit - lead < 3 && (byte(lead) & 0xC0) == 0x80) --lead;
  const unsigned char c = byte(lead);
  const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return text.substr(0, c >= 0xC0 && lead + length > limit ? lead : limit);
}

std::string percent_encoded(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
      continue;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += hex;
  }
  return out;
}

void forget_report() {
  crash_handler::clear_report();
  set_crash_report("");
}

// The report is deleted only once the desktop took the mail; a refused or
// failed hand-over keeps the banner for another try.
void send() {
  if (platform::open_uri(crash_mail_address(crash_report(), paths::home_dir()))) {
    forget_report();
    return;
  }
  core::toast(T("crash.send_failed"), "", nullptr);
}

}  // namespace

std::string crash_mail_address(const std::string& report, const std::string& home) {
  return std::string("mailto:") + maker::kSupportMail + "?subject=Pallmoor%20crash%20" + maker::kBuild + "&body=" +
         percent_encoded(cut_utf8(home_as_tilde(report, home), kBodyLimit));
}

void draw_crash_banner() {
  if (crash_report().empty()) return;
  const theme::Palette& pal = theme::palette();
  const std::string text = T("crash.text");
  const float sw = core::button_width(T("crash.send"), false, theme::font::dialog);
  const float dw = core::button_width(T("crash.discard"), false, theme::font::dialog);
  const float bb = 8 + sw + dw + 16;
  const float bw = std::min(gfx::text_width(text, theme::font::body, false) + 44 + 16 + bb, core::ctx.W - 40);
  const float tw = bw - 44 - 16 - bb;
  const float th = gfx::wrapped_height(text, theme::font::body, tw);
  const float bh = std::max(56.0f, th + 22);
  const gfx::Rect B{core::ctx.W / 2 - bw / 2, 68, bw, bh};

  gfx::fill_rect({B.x + 1, B.y + 2, bw, bh}, pal.banner_shadow);
  gfx::fill_round_rect(B, 3, pal.banner);
  gfx::stroke_round_rect(B, 3, pal.warning, 1);
  gfx::fill_rect({B.x, B.y, 4, bh}, pal.warning);
  core::block(B);
  core::icon(core::Icon::warning, B.x + 16, B.y + bh / 2 - 9, 18, pal.warning);
  core::wrapped({B.x + 44, B.y + (bh - th) / 2, tw, th + 2}, text, theme::font::body, pal.text, gfx::Align::left);
  const float by = B.y + bh / 2 - 17;
  core::button({B.x + bw - 16 - dw - 8 - sw, by, sw, 34}, "crash.send", T("crash.send"), send, core::Style::normal,
               true, -1, theme::font::dialog);
  core::button({B.x + bw - 16 - dw, by, dw, 34}, "crash.discard", T("crash.discard"), forget_report,
               core::Style::normal, true, -1, theme::font::dialog);
}

}  // namespace ui
