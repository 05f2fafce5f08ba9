// Sections "Muster" and "Bedingungen": globs, folding, filters and conditions.
#include <ctime>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "search/criteria.h"
#include "search/pattern.h"
#include "selftest/support.h"

namespace selftest_sections {

using selftest_support::check;

// One Filter serves the list and both regex checks, so each set has to replace what the one before
// left in it.
void patterns(selftest_support::Context&) {
  using pattern::glob_match;
  check(glob_match("*.jpg", "urlaub.jpg") && !glob_match("*.jpg", "urlaub.jpeg"), "*.jpg");
  check(glob_match("img_????.*", "img_0042.png") && !glob_match("img_????.*", "img_42.png"),
        "? genau ein Zeichen");
  check(glob_match("[a-c]*", "beta") && !glob_match("[!a-c]*", "beta"), "Zeichenklassen");
  check(glob_match("fotos/**/*.jpg", "fotos/2024/mai/a.jpg") && glob_match("fotos/**/*.jpg", "fotos/a.jpg") &&
            !glob_match("fotos/*.jpg", "fotos/2024/a.jpg"),
        "** ueber Ordner, * nicht");
  check(pattern::fold("ÄÖÜ ÉÈ ΣΩ ДЖ") == "äöü éè σω дж", "Faltung Umlaute/Griechisch/Kyrillisch");
  check(pattern::upper("straße") == "STRASSE", "ß wird SS");

  pattern::Filter f;
  f.set("*.JPG; *.png", pattern::Kind::glob, true, nullptr);
  check(f.match("Bild.jpg", "x/Bild.jpg") && f.match("a.PNG", "a.PNG") && !f.match("a.gif", "a.gif"),
        "Liste mit ;");
  std::string err;
  bool compiled = f.set("(a", pattern::Kind::regex, false, &err);
  check(!compiled && !err.empty(), "kaputter Regex wird gemeldet");
  // The x in front fails on the ^ anchor alone; img and JPEG pass because case is ignored.
  f.set("^IMG_\\d{4}\\.(jpe?g)$", pattern::Kind::regex, true, nullptr);
  check(f.match("img_0001.JPEG", "") && !f.match("xIMG_0001.jpg", ""), "Regex verankert, ohne Gross/klein");
}

namespace {

// Builds an enabled condition that ignores case; unit 2 is what makes the size bounds below read
// as megabytes.
criteria::Cond cond(int field, int op, const std::string& text, int kind, double a, double b) {
  criteria::Cond c;
  c.enabled = 1;
  c.field = field;
  c.op = op;
  c.text = text;
  c.kind = static_cast<uint8_t>(kind);
  c.icase = 1;
  c.a = a;
  c.b = b;
  c.unit = 2;
  return c;
}

}  // namespace

void conditions(selftest_support::Context&) {
  int64_t made = std::time(nullptr);
  fsops::Entry e;
  e.name = "Bericht.PDF";
  e.is_file = 1;
  e.size = 5000000;
  // 259200 s are three days, inside the 7-day window and well clear of its edge.
  e.mtime = made - 259200;
  e.btime = made - 259200;
  e.ctime = 0;
  e.nlink = 1;
  std::string rel = "docs/Bericht.PDF";
  criteria::Item item;
  item.entry = &e;
  item.rel = &rel;
  item.empty_dir = 0;
  item.include_folders = 0;
  int64_t now = std::time(nullptr);
  // Compiles a fresh query per call and ignores whether that worked, so conds must be valid; the
  // invalid c5 goes through its own compile below.
  auto match_item = [&](const std::vector<criteria::Cond>& conds, bool any) {
    criteria::Query q;
    q.compile(conds, any, nullptr, nullptr);
    return q.match(item, now);
  };

  using F = criteria::Field;
  using O = criteria::Op;
  auto c1 = cond(F::ext, O::matches, "pdf; doc", 0, 0, 0);
  auto c2 = cond(F::size, O::atleast, "", 0, 4.0, 0);
  auto c3 = cond(F::modified, O::lastdays, "", 0, 7.0, 0);
  auto c4 = cond(F::name, O::contains, "bericht", 0, 0, 0);
  auto c5 = cond(F::name, O::matches, "[", 1, 0, 0);

  check(match_item({c1}, false), "Endung pdf (ohne Stern, ohne Gross/klein)");
  auto c1n = c1;
  c1n.negate = 1;
  check(!match_item({c1n}, false), "nicht: alles AUSSER pdf");
  check(match_item({c2}, false), "mindestens 4 MB");
  // c2 is changed in place, and c3 likewise below. From here on both fail for this 5,000,000-byte,
  // three-day-old file, which the checks for "any" build on.
  c2.op = O::between;
  c2.a = 6;
  c2.b = 10;
  check(!match_item({c2}, false), "zwischen 6 und 10 MB passt nicht");
  check(match_item({c3}, false), "geaendert in den letzten 7 Tagen");
  c3.op = O::olderdays;
  check(!match_item({c3}, false), "nicht aelter als 7 Tage");
  // Each of c2, c3 and c1n fails by itself, so a true result could only come from joining them
  // wrongly.
  check(!match_item({c2, c3}, true) && !match_item({c1n, c3}, true), "eine reicht: keine passt");
  check(match_item({c4, c1n}, true), "eine reicht: Name enthaelt");
  criteria::Query q;
  int32_t index = -1;
  // c4 is valid, so the bad condition sits at position 1; index starts at -1 to show that compile
  // wrote it.
  bool ok = q.compile({c4, c5}, false, &index, nullptr);
  check(!ok && index == 1, "ungueltige Bedingung wird benannt");
}

}  // namespace selftest_sections
