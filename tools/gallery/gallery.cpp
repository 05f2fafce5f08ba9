// Draws every toolkit widget, icon and live-view effect into PNG sheets, in
// the dark and the light theme, in English and in a right-to-left language,
// and once at twice the pixel density, so a person can look at them.
//
//   build/tools/gallery/gallery OUT_DIR      (writes OUT_DIR/*.png)
//
// Runs without a window against the recording platform stand-in, with a
// fixed clock and fixed times, so two runs give the same pictures.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "fakes/platform_fake.h"
#include "dialog_sheets.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/live_view.h"
#include "ui/core/ring.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"

namespace {

using namespace ui::core;

// Indexed by the integer value of Icon, so the order must follow that enum. A name too many does
// not compile, but one too few leaves a null pointer at the end.
const char* const kIconNames[kIconCount] = {
    "folder", "file",  "plus",     "cross",  "gear",     "undo",      "search", "trash",
    "move",   "link",  "rename",   "star",   "check",    "warning",   "image",  "video",
    "audio",  "document", "archive", "other", "up",      "down",      "filter", "copy",
    "history", "duplicates", "folder_outline", "play", "stop", "home", "eye",   "pause",
};

// What the compositor would draw from a live view, painted with gfx so the
// sheet shows it: fills, pills rotated by their angle, discs, glyph cells.
void paint_live(const ui::LiveView& v) {
  // Painted in the order fills, sprites, texts, so glyphs end up on top.
  for (const ui::Fill& f : v.fills) gfx::fill_round_rect(f.rect, 2, f.color);
  for (const ui::Sprite& s : v.sprites) {
    // An alpha outside 0..1 is clamped before it goes into the colour.
    const uint32_t c = theme::with_alpha(s.color, std::fmax(0.0f, std::fmin(1.0f, s.alpha)));
    if (s.id == 0) {
      // The angle is in degrees, clockwise from upright, and half is half the centre line, which
      // stops w / 2 short of each end. With w 4, h 12 and angle 90, half is 4, dx is 4 and dy
      // about 0: a level line from x - 4 to x + 4. At angle 0 it stands upright.
      const float a = s.angle * 3.1415927f / 180, half = (s.h - s.w) / 2;
      const float dx = std::sin(a) * half, dy = -std::cos(a) * half;
      gfx::line(s.x - dx, s.y - dy, s.x + dx, s.y + dy, c, s.w);
    } else {
      gfx::fill_circle(s.x, s.y, s.w / 2, c);
    }
  }
  // Each glyph is drawn alone at its own offset, in a cell one unit wider than its measured width.
  // xs and ws must be at least as long as glyphs. The top byte of the colour is forced to ff, so
  // the text is opaque whatever alpha the run carries.
  for (const ui::TextRun& r : v.texts)
    for (size_t i = 0; i < r.glyphs.size(); ++i)
      gfx::text({r.x + r.xs[i], r.y, r.ws[i] + 1, r.h}, r.glyphs[i], r.size, r.color | 0xff000000u, gfx::left,
                r.bold, true);
}

void caption(float x, float y, float w, const std::string& text) {
  label({x, y, w, 18}, text, 11, theme::colors()[7], gfx::left, false);
}

// Sheet 1: icons, the text helpers, scrollbars, the ring, sparks, a toast.
void sheet_core(float W, float H) {
  const uint32_t* pal = theme::colors();
  section_title({20, 12, 600, 28}, 1, "Icons");
  for (int i = 0; i < kIconCount; ++i) {
    // Sixteen cells to a row: icon 17 falls in column 1 of row 1, at x 96 and y 120. The 32 names
    // fill two rows that end at y 188; a third would run into the section titles at 202.
    const float x = 20 + static_cast<float>(i % 16) * 76, y = 46 + static_cast<float>(i / 16) * 74;
    gfx::fill_round_rect({x, y, 70, 68}, 3, pal[2]);
    icon(static_cast<Icon>(i), x + 6, y + 8, 28, pal[6]);
    icon(static_cast<Icon>(i), x + 40, y + 8, 16, accent());
    icon(static_cast<Icon>(i), x + 40, y + 28, 10, mark_color());
    label_el({x + 2, y + 46, 66, 18}, kIconNames[i], 10, pal[7], gfx::at_end, gfx::center, false);
  }

  section_title({20, 202, 600, 28}, 2, "Text helpers");
  const float tx = 20, ty = 234;
  // The samples sit on edges, such as 999 beside 1000, where a change in rounding or units shows.
  // HOME has a fallback because a std::string must not be built from null. The last row puts a
  // byte that is not valid UTF-8 next to a real U+FFFD.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"bytes_text", bytes_text(999) + "  " + bytes_text(1000) + "  " + bytes_text(1234567) + "  " +
                         bytes_text(999999999) + "  " + bytes_text(12345678901) + "  " + bytes_text(1000000000000)},
      {"count / num", count(9999) + "  " + count(1234567) + "  " + num(2.5, 1) + "  " + num(1234.5678, 2)},
      {"date_text", date_text(1614834367, false) + "  " + date_text(1614834367, true) + "  " + date_text(0, true)},
      {"setup_summary", setup_summary(1, 3, 2, true)},
      {"fmt", fmt("confirm.move_one", "", bytes_text(4200000000), disp_path("/mnt/backup/{1}"))},
      {"disp_path", disp_path(std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/Bilder/2020")},
      {"rel_to_roots", rel_to_roots("/data/Photos/2020/a.jpg", {"/data", "/data/Photos"})},
      {"safe", safe("tab\there, bad \xFF byte, real \xEF\xBF\xBD")},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const float y = ty + static_cast<float>(i) * 22;
    caption(tx, y, 110, rows[i].first);
    label_el({tx + 116, y, 500, 18}, rows[i].second, 12, pal[6], gfx::at_end, gfx::left, false);
  }

  // A scrolled list with its vertical bar (one hovered), and a wide one with
  // its horizontal bar.
  section_title({660, 202, 600, 28}, 3, "Scrolling");
  // Collects the fills of the scrollbars and the parts of both rings. Nothing in it is visible
  // until paint_live(live) further down, so whatever adds to it has to run before that call.
  ui::LiveView live;
  const gfx::Rect list{660, 236, 260, 170};
  panel(list, 3);
  for (int i = 0; i < 7; ++i)
    label_el({list.x + 10, list.y + 4 + static_cast<float>(i) * 24, list.w - 30, 24},
             disp_path("/srv/archive/row-" + std::to_string(40 + i) + ".txt"), 12, pal[6], gfx::in_middle, gfx::left,
             false);
  vbars_begin(1);
  scrollbar(list, 2400, 700, &live.fills, [](float) {});
  const gfx::Rect list2{940, 236, 150, 170};
  panel(list2, 3);
  // Puts the mouse 4 inside the right edge of the second list, over its bar, so that this one is
  // drawn hovered. It goes back to -1 right after, or later widgets could pick up the hover.
  ctx.mx = list2.x + list2.w - 4, ctx.my = list2.y + 80;
  scrollbar(list2, 400, 0, &live.fills, [](float) {});
  ctx.mx = ctx.my = -1;
  HScroll wide;
  // A sixth of the content is in view, starting a third of the way along.
  wide.content = 900, wide.view = 150, wide.x = 300;
  const gfx::Rect list3{1110, 236, 150, 170};
  panel(list3, 3);
  caption(list3.x + 8, list3.y + 8, list3.w - 16, "wide list");
  wide.bar(list3, &live.fills);

  section_title({20, 420, 600, 28}, 4, "Progress ring and sparks");
  // The clock is set by hand, so the animated parts look the same in both passes and in every run.
  // The second ring is drawn 16 later than the first.
  ctx.now = 100000;
  progress_ring(live, 150, 580, 90, 0.42f, count(12345), i18n::T("btn.search"));
  ctx.now = 100016;
  progress_ring(live, 420, 580, 90, -1, "42 %", "");
  paint_live(live);
  gfx::fill_round_rect({600, 430, 36, 36}, 3, accent());
  caption(600, 470, 200, "fx_logo beside a logo");
  // The logo sparks are placed for the header (x 16..52): show them moved.
  ui::LiveView logo;
  fx_logo(logo, 1.7);
  // Moves the sparks' 16..52 to 600..636, exactly the width of the square painted above.
  gfx::push_translate(584, 420, 1);
  paint_live(logo);
  gfx::pop_translate();

  toast(fmt("toast.job_started", safe("Fotos \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 2020")), i18n::T("btn.close"), [] {});
  // draw_toast() takes no size, so ctx has to carry it. toast() only hands over the text; the
  // drawing happens in draw_toast().
  ctx.W = W, ctx.H = H;
  draw_toast();
}

// Sheet 2: buttons, labels, choices and fields.
void sheet_widgets(float, float) {
  // Static because text_field() is given their addresses and paint_sheet() focuses "f.focused"
  // after the first pass has returned, when locals would be gone.
  static std::string empty, filled = "Urlaub 2020", bad = "[a-", focused = "Bericht";
  const uint32_t* pal = theme::colors();
  const auto nothing = [] {};
  section_title({20, 12, 600, 28}, 1, "Buttons");
  const Style styles[] = {Style::normal, Style::primary, Style::danger, Style::flat, Style::strong};
  float x = 20;
  for (int i = 0; i < 5; ++i) {
    const std::string text = i18n::T(i == 2 ? "act.delete" : i == 1 ? "btn.search" : "btn.ok");
    // The icon flag and the text size must match those given to button() below, or the width would
    // not fit what is drawn. x then moves on by that width plus a gap of 12.
    const float w = button_width(text, i % 2 == 1, 13);
    button({x, 48, w, 32}, "b" + std::to_string(i), text, nothing, styles[i], true,
           i % 2 == 1 ? static_cast<int>(Icon::search) : -1, 13);
    x += w + 12;
  }
  const std::string off = i18n::T("btn.cancel");
  button({x, 48, button_width(off, false, 13), 32}, "b.off", off, nothing, Style::primary, false, -1, 13);
  x += button_width(off, false, 13) + 12;
  // Takes four icons in a row from the enum, by the names above gear, undo, search and trash. The
  // last one is drawn disabled.
  for (int i = 0; i < 4; ++i)
    icon_button({x + static_cast<float>(i) * 36, 48, 32, 32}, "ib" + std::to_string(i),
                static_cast<Icon>(static_cast<int>(Icon::gear) + i), nothing, i != 3, 0);

  section_title({20, 96, 600, 28}, 2, "Choices");
  checkbox({20, 130, 220, 26}, "c0", 0, i18n::T("act.keep_structure"), nothing, true);
  checkbox({250, 130, 160, 26}, "c1", 1, i18n::T("date.modified"), nothing, true);
  checkbox({420, 130, 160, 26}, "c2", 2, i18n::T("date.created"), nothing, true);
  checkbox({590, 130, 160, 26}, "c3", 1, i18n::T("date.photo"), nothing, false);
  toggle({20, 164, 260, 26}, "t0", true, i18n::T("clean.trim"), nothing);
  toggle({290, 164, 260, 26}, "t1", false, i18n::T("clean.spaces"), nothing);
  segmented({20, 200, 420, 30}, "seg", {i18n::T("cmp.content"), i18n::T("cmp.name"), i18n::T("cmp.namesize")}, 1,
            [](int) {}, 12);
  x = 460;
  for (int i = 0; i < 3; ++i) {
    const std::string text = i == 0 ? count(1234) + " " + i18n::T("act.move") : i18n::T(i == 1 ? "act.trash" : "act.hardlink");
    const float w = chip_width(text, i == 0);
    chip({x, 202, w, 26}, "chip" + std::to_string(i), text, i == 0, nothing, i == 0 ? static_cast<int>(Icon::move) : -1,
         i == 2);
    x += w + 8;
  }

  section_title({20, 246, 600, 28}, 3, "Labels and names");
  label({20, 280, 400, 20}, i18n::T("find.intro_title"), 14, pal[8], gfx::left, true);
  label_el({20, 302, 260, 20}, disp_path("/home/anna/Dokumente/Projekte/2026/Abschlussbericht-final.pdf"), 12, pal[6],
           gfx::at_start, gfx::left, false);
  wrapped({20, 326, 560, 60}, i18n::T("find.intro_text"), 12, pal[7], gfx::left);
  gfx::push_translate(20, 392, 1);
  // The spans are pairs of start and length: {4, 4} marks "2020" and {15, 6} marks "Urlaub".
  name_with_spans(0, 400, 24, "IMG_2020-07-14_Urlaub.jpg", {{4, 4}, {15, 6}}, pal[6], accent(), false);
  gfx::pop_translate();
  panel({620, 280, 300, 100}, 3);
  label({636, 290, 268, 20}, "panel", 12, pal[7], gfx::left, false);

  section_title({20, 430, 600, 28}, 4, "Fields");
  text_field({20, 466, 260, 30}, "f.empty", &empty, i18n::T("crit.ph_text"), nothing, false, 12, false);
  text_field({300, 466, 260, 30}, "f.filled", &filled, "", nothing, false, 12, false);
  text_field({580, 466, 200, 30}, "f.bad", &bad, "", nothing, true, 12, false);
  // paint_sheet() focuses this id by name between its passes, and values() in the dialog sheets
  // looks for the same name, so a new id has to be changed in all three places.
  text_field({800, 466, 260, 30}, "f.focused", &focused, "", nothing, false, 12, false);
}

// One look in which all sheets are painted; name becomes the end of the file name.
struct Variant {
  const char* name;
  bool dark;
  const char* lang;
  // Pixels per layout unit. The layout stays 1280 x 720, so 2 gives a picture of 2560 x 1440 with
  // the same arrangement.
  float scale;
};

// Paints one sheet into a PNG and returns false if that fails. The sheet function runs twice
// inside the callback and must leave the translate stack as it found it, since the pop at the end
// belongs to the scale pushed here.
bool paint_sheet(const std::string& path, const Variant& v, void (*sheet)(float, float)) {
  const float W = 1280, H = 720;
  const int pw = static_cast<int>(W * v.scale), ph = static_cast<int>(H * v.scale);
  return gfx::paint_to_png(pw, ph, path, [&] {
    // Comes before the ctx values are filled in, so nothing set below can be lost to it.
    reset();
    theme::set_dark(v.dark);
    i18n::set_language(v.lang);
    ctx.W = W, ctx.H = H, ctx.k = v.scale;
    ctx.layer = Layer::base;
    clear_hits(Layer::base);
    gfx::push_translate(0, 0, v.scale);
    gfx::set_radius_cap(3);
    gfx::clear(theme::colors()[0]);
    // Two passes: the second paints with the focus and hover state the first
    // set up, as the next frame would.
    sheet(W, H);
    // Given to every sheet, even those without such a field: values() takes this focus as the sign
    // of the second pass and moves it to "d.bad".
    focus_field("f.focused");
    // The second pass registers the same ids again, so the first pass's hits and pixels are both
    // cleared beforehand.
    clear_hits(Layer::base);
    gfx::clear(theme::colors()[0]);
    sheet(W, H);
    gfx::pop_translate();
  });
}

}  // namespace

// Returns 2 for a wrong argument count, 1 if gfx does not start or any sheet could not be written,
// and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  // Set before any sheet turns a time into text or a date into a time; otherwise the dates shown
  // would depend on the machine's time zone.
  setenv("TZ", "UTC", 1);
  tzset();
  if (!gfx::init(nullptr)) {
    std::fprintf(stderr, "gallery: no font map\n");
    return 1;
  }
  fake_platform::now_ms = 100000;
  const Variant variants[] = {
      {"dark-en", true, "en", 1}, {"light-en", false, "en", 1}, {"dark-ar", true, "ar", 1},
      {"light-he", false, "he", 1}, {"dark-de@2x", true, "de", 2},
  };
  // A sheet that cannot be written is counted and the rest are still painted, so one run reports
  // every failure. Five variants of eight sheets make 40 files.
  int failed = 0;
  for (const Variant& v : variants) {
    struct Sheet { const char* name; void (*paint)(float, float); };
    for (const Sheet& sh : {Sheet{"core", sheet_core}, Sheet{"widgets", sheet_widgets}, Sheet{"values", sheet_values},
                            Sheet{"message", sheet_message}, Sheet{"confirm", sheet_confirm},
                            Sheet{"popup", sheet_popup}, Sheet{"problems", sheet_problems},
                            Sheet{"path", sheet_path}}) {
      const char* name = sh.name;
      auto sheet = sh.paint;
      // For example OUT_DIR/core-dark-en.png.
      const std::string path = std::string(argv[1]) + "/" + name + "-" + v.name + ".png";
      if (!paint_sheet(path, v, sheet)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", path.c_str());
        ++failed;
      } else {
        std::printf("%s\n", path.c_str());
      }
    }
  }
  gfx::shutdown();
  return failed ? 1 : 0;
}
