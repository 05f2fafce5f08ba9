// Section "Einstellungen": the sealed settings file written, read back in
// full, and a broken seal replaced by the backup.
#include <string>

#include "selftest/support.h"
#include "store/settings.h"

namespace selftest_sections {

using selftest_support::check;

namespace {

bool contains(const std::string& hay, const char* needle) { return hay.find(needle) != std::string::npos; }

}  // namespace

// Fills a Settings object with distinctive values, saves it, searches the raw file for them and
// compares what load() returns. A second save and a flipped bit then force the way back to the
// backup.
void settings(selftest_support::Context& ctx) {
  (void)ctx;
  criteria::Cond k;
  k.field = criteria::Field::name;
  k.op = criteria::Op::matches;
  // The bar and the line break sit inside the value; a reader that split on them would cut the
  // text short. The folder name below adds = and % for the same reason.
  k.text = "TESTMUSTER-SELBSTTEST|*.jpg\nzweite Zeile";
  k.kind = 1;
  k.icase = 1;
  k.unit = 2;
  k.negate = 1;
  renamer::Rule r;
  r.type = renamer::Type::number;
  r.text = "Urlaub";
  r.first = 7;

  Settings s;
  s.language = "de";
  s.mode = 1;
  s.dup_root = {"/media/Pr\u00fcfstand mit | und = und %"};
  s.dup_cond = {k};
  s.rule = {r};
  SavedSearch ss;
  ss.name = "GESPEICHERT-SELBSTTEST | = %";
  ss.mode = 1;
  ss.created = 0;
  ss.roots = {"/tmp/a", "/tmp/b"};
  ss.conds = {k};
  ss.any = false;
  ss.skip = "";
  ss.hidden = false;
  ss.compare = 0;
  ss.verify = false;
  ss.empty_dirs = true;
  ss.hits = 3;
  ss.recursive = true;
  ss.dirs = false;
  ss.rules = {r};
  s.saved = {ss};
  s.ren_active = ss.name;
  s.find_root = {"/tmp/SUCHEN-SELBSTTEST"};
  s.find_cond = {k};
  s.find_recursive = false;
  s.find_desc = true;
  s.find_col_a = 222;
  s.find_action = 1;
  s.find_sort = 3;
  // Differs from ss in name, mode and an empty rule list, so the second entry shows that
  // neighbours are not mixed up.
  SavedSearch ss2 = ss;
  ss2.name = "SUCHEN-GESPEICHERT";
  ss2.mode = 3;
  ss2.rules.clear();
  s.saved.push_back(ss2);
  JobRecord jr;
  jr.id = 1760000000123;
  jr.cfg = ss;
  jr.cfg.name = "AUFTRAG-SELBSTTEST";
  jr.state = 3;
  jr.started = 0;
  jr.seconds = 0;
  jr.res_a = 42;
  // Fits 32 bits unsigned but lies above 2147483647: passed through a signed 32-bit value it would
  // come back as -94967296. The id above needs more than 32 bits.
  jr.res_b = 4200000000ull;
  jr.res_c = 0;
  s.jobs = {jr};

  check(settings::save(s), "speichern");
  const std::string path = settings::file_path();
  std::string text = selftest_support::slurp(path);
  check(!contains(text, "TESTMUSTER") && !contains(text, "dup_root"), "kein Klartext in settings.dat");

  Settings s2 = settings::load();
  // The size is tested before element 0 is read, so a list that came back empty fails the check
  // instead of being indexed.
  check(s2.mode == 1 && s2.dup_root == s.dup_root && s2.dup_cond.size() == 1 && s2.dup_cond[0].text == k.text &&
            s2.dup_cond[0].kind == 1 && s2.dup_cond[0].negate,
        "Suchorte und Bedingungen zurueckgelesen (auch | = % und Zeilenumbruch)");
  check(s2.rule.size() == 1 && s2.rule[0].type == renamer::Type::number && s2.rule[0].first == 7 &&
            s2.rule[0].text == "Urlaub",
        "Regeln zurueckgelesen");
  check(s2.saved.size() == 2 && s2.saved[0].name == ss.name &&
            settings::signature(s2.saved[0]) == settings::signature(ss) && s2.ren_active == ss.name,
        "gespeicherte Suche vollstaendig zurueckgelesen");
  check(s2.find_root == s.find_root && s2.find_cond.size() == 1 && !s2.find_recursive && s2.find_sort == 3 &&
            s2.find_desc && s2.find_col_a == 222 && s2.find_action == 1 && s2.saved.size() == 2 &&
            s2.saved[1].mode == 3 && settings::signature(s2.saved[1]) == settings::signature(ss2),
        "Reiter Suchen: Werte und gespeicherte Suche zurueckgelesen");
  check(!contains(text, "GESPEICHERT"), "gespeicherte Suche nicht im Klartext");
  check(s2.jobs.size() == 1 && s2.jobs[0].id == 1760000000123 && s2.jobs[0].res_b == 4200000000ull &&
            s2.jobs[0].cfg.name == "AUFTRAG-SELBSTTEST" &&
            settings::signature(s2.jobs[0].cfg) == settings::signature(jr.cfg),
        "Auftrag samt Einstellung zurueckgelesen");

  // The mode tells the two saves apart: the first wrote 1, this one writes 0.
  s.mode = 0;
  settings::save(s);
  std::string sealed = selftest_support::slurp(path);
  // XOR with 1 changes the middle byte whatever its value and keeps the length. An empty file has
  // no byte to change.
  if (!sealed.empty()) sealed[sealed.size() / 2] = static_cast<char>(sealed[sealed.size() / 2] ^ 0x01);
  // Written past settings::save, so the damaged bytes get no new seal.
  selftest_support::put(path, sealed, 0);
  Settings s3 = settings::load();
  check(selftest_support::file_exists(path + ".manipuliert"), "gebrochenes Siegel beiseitegelegt");
  // Mode 0 here would mean that the damaged file had been read after all.
  check(s3.mode == 1, "Sicherung (.bak) geladen");
}

}  // namespace selftest_sections
