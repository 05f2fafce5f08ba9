/*
 * Overwrites part of a caller's settings record with fixed sample values picked by name. Two small
 * builders set the members the samples vary and leave the rest as the types construct them. Lists
 * are assigned whole, so earlier entries are replaced, not appended to.
 */
#include "ui/frame/demo.h"

#include "search/criteria.h"
#include "store/settings_record.h"

namespace ui {
namespace {

renamer::Rule rule(int32_t type, const std::string& text, const std::string& with, int32_t mode) {
  renamer::Rule r;  // enabled, no regex, ignore case, all, stem, start, 1, 1, 1 digit
  r.type = type;
  r.text = text;
  r.with = with;
  r.mode = mode;
  return r;
}

criteria::Cond cond(uint8_t negate, int32_t field, int32_t op, const std::string& text, double a, int32_t unit) {
  criteria::Cond c;
  c.negate = negate;
  c.field = field;
  c.op = op;
  c.text = text;
  c.a = a;
  c.unit = unit;
  return c;
}

}  // namespace

void apply_demo(const std::string& name, Settings& s) {
  if (name == "conds") {
    s.dup_cond = {criteria::preset(criteria::images),
                  cond(0, criteria::Field::size, criteria::Op::atleast, "", 50, 1),
                  cond(1, criteria::Field::path, criteria::Op::contains, "Backup", 0, 2)};
    s.advanced = true;
    s.dup_any = false;
  } else if (name == "regex") {
    // A leading date and the first character after it are joined by "_": "2024-07-18 harbour.jpg"
    // gives "2024-07-18_harbour.jpg". "2024-07-15_already_fine.jpg" does not match, as "_" may not
    // follow the date, nor does "notes 2024-07-20.txt", which starts otherwise.
    s.rx_expr = "^(\\d{4}-\\d{2}-\\d{2})\\s*([^_\\s])";
    s.rx_with = "$1_$2";
    s.rx_sample = {"2024-07-14beach walk.jpg", "2024-07-15_already_fine.jpg", "2024-07-16sunset.jpg",
                   "2024-07-18 harbour.jpg",   "notes 2024-07-20.txt",        "2024-08-02concert.mp4"};
  } else if (name == "spaces") {
    s.rule = {rule(renamer::replace, " ", "_", 0)};
  } else if (name == "rename") {
    s.rule = {rule(renamer::replace, "IMG_", "Holiday ", 0), rule(renamer::date, "YYYY-MM-DD", " ", 0),
              rule(renamer::clean, "", "", 25), rule(renamer::extension, "", "", 1)};
  }
}

}  // namespace ui
