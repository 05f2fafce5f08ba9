// Gallery sheets of number, date and drop-down fields, and of the message,
// confirmation, popup and problems overlays drawn over them.
#include "dialog_sheets.h"

#include <ctime>
#include <string>
#include <vector>

#include "fakes/platform_fake.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"
#include "ui/core/number_date.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"

namespace {

using namespace ui::core;

time_t day(int y, int m, int d) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = m - 1, tm.tm_mday = d, tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::vector<std::string> choices() {
  return {i18n::T("date.modified"), i18n::T("date.created"), i18n::T("date.photo")};
}

// The base the overlays lie over: the value editors.
void values() {
  static double ratio = 2.5, limit = 10;
  static time_t when = day(2024, 3, 5), none = 0;
  section_title({20, 12, 600, 28}, 1, "Numbers, dates, drop-downs");
  number_field({20, 50, 180, 32}, "n.ratio", &ratio, 0, 10, 0.5, 1, nullptr);
  number_field({220, 50, 180, 32}, "n.limit", &limit, 0, 100, 1, 0, nullptr);
  date_field({20, 100, 180, 32}, "d.when", &when, nullptr);
  date_field({220, 100, 180, 32}, "d.none", &none, nullptr);
  date_field({420, 100, 180, 32}, "d.bad", &none, nullptr);
  dropdown({20, 150, 240, 32}, "dd.date", choices(), 1, [](int) {}, 12);
  dropdown({280, 150, 240, 32}, "dd.none", choices(), -1, [](int) {}, 12);
  // The gallery's second painting: "d.bad" focused, holding text that is no
  // date, drawn again over itself to show the error frame.
  if (focused_id() == "f.focused") {
    focus_field("d.bad");
    field_text("2024-13-01");
    date_field({420, 100, 180, 32}, "d.bad", &none, nullptr);
  }
}

void over(void (*draw)()) {
  ctx.layer = Layer::overlay;
  clear_hits(Layer::overlay);
  draw();
  ctx.layer = Layer::base;
}

}  // namespace

void sheet_values(float, float) { values(); }

void sheet_message(float, float) {
  values();
  message(i18n::T("act.move"), std::string(i18n::T("report.ok")) + "\n" + i18n::T("report.undo_hint"));
  over(draw_message);
}

void sheet_confirm(float, float) {
  values();
  ConfirmSpec spec;
  spec.title = i18n::T("act.delete");
  spec.text = fmt("report.failed", count(12));
  spec.ok_label = i18n::T("act.delete");
  spec.style = Style::danger;
  for (int i = 0; i < 12; ++i)
    spec.items.push_back("/home/anna/Pictures/Holidays/2024/very/long/folder/IMG_" +
                         std::to_string(1000 + i) + ".jpg");
  confirm(spec);
  over(draw_confirm);
}

void sheet_popup(float, float) {
  values();
  open_popup({20, 150, 240, 32}, choices(), 1, [](int) {}, 0,
             {static_cast<int>(Icon::file), -1, static_cast<int>(Icon::image)});
  ctx.mx = 60, ctx.my = 230;  // hover the second row
  set_hover_from_mouse();
  over(draw_popup);
}

void sheet_problems(float, float) {
  values();
  std::vector<std::pair<std::string, std::string>> problems;
  for (int i = 0; i < 30; ++i)
    problems.push_back({"/home/anna/Documents/report-" + std::to_string(i) + ".pdf",
                        i % 2 ? "err.fs_notfound" : "err.fs_notfound|Permission denied \x01"});
  show_problems(std::string(i18n::T("act.move")) + " \xe2\x80\x94 " + i18n::T("report.problems"), problems);
  problems_wheel(-3);
  over(draw_problems);
}

// The type-a-path dialog as a failed chooser opens it, in its second
// painting: the first gives the field its focus.
void sheet_path(float, float) {
  pick_folder("/home/anna/Dokumente/Fotos 2024", nullptr);
  fake_platform::dialog_state = platform::DialogState::failed;
  folder_frame();
  for (int pass = 0; pass < 2; ++pass) {
    gfx::clear(theme::colors()[0]);
    values();
    over(draw_common_overlay);
  }
}
