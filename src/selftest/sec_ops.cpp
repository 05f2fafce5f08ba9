// Sections "Auswahl", "Aktionen", "Ordner samt Inhalt (Reiter Suchen)" and
// "Umbenennen": the duplicate selection, file actions with journal and undo,
// folders with their contents, and the rename engine with a real rename.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/con.h"
#include "base/fsops.h"
#include "base/sysio.h"
#include "ops/dupes_model.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "rename/item.h"
#include "rename/preview.h"
#include "rename/rules.h"
#include "search/job.h"
#include "search/scan.h"
#include "selftest/support.h"

namespace selftest_sections {

using selftest_support::check;
using selftest_support::file_exists;
using selftest_support::put;
using selftest_support::slurp;

namespace {

// The selection of section 5, acted on by section 6 with the marks it left.
dupes::Model g_model;

// The report of the undo just started on the worker.
std::shared_ptr<ops::Report> wait_for_worker() {
  while (ops::running()) sysio::sleep_ms(20);
  // Read once the worker is idle, so the report is that of the finished run.
  return ops::take_report();
}

// Goes from the group to its kept entry: keeper[g] is an index into found. Null without a result
// or such a group. The pointer leads into g_model.result and must not be kept across a set of the
// model.
const scan::Found* keeper_of(uint64_t g) {
  const auto& r = g_model.result;
  if (!r || g >= r->groups.size()) return nullptr;
  return &r->found[g_model.keeper[g]];
}

std::string keeper_name() {
  const scan::Found* k = keeper_of(0);
  return k ? k->entry.name : "";
}

// marked is indexed by found entry, keeper by group. False also when there are no groups, so
// callers that expect an unmarked keeper test for groups as well.
bool keeper_marked() {
  const auto& r = g_model.result;
  return r && !r->groups.empty() && g_model.marked[g_model.keeper[0]] != 0;
}

// Every regular file below folder as a rename item, in found order.
std::vector<renamer::Item> list_items(const std::string& folder) {
  // Mode 1 is the list run, which reports files without comparing them; hidden 0 leaves out names
  // that begin with a dot.
  scan::Options o;
  o.roots = {folder};
  o.mode = 1;
  o.recursive = 1;
  o.name_fold = 1;
  o.empty_dirs = 1;
  o.hidden = 0;
  o.threads = 0;
  scan::Result r = scan::run_blocking(o, nullptr, {});
  std::vector<renamer::Item> items;
  for (const scan::Found& f : r.found) {
    renamer::Item it;
    it.path = f.path;
    it.dir = fsops::parent(f.path);
    it.name = f.entry.name;
    it.mtime = f.entry.mtime;
    // The identity at listing time goes along into the rename plan as the item's seen value.
    it.seen = fsops::identity_of(f.entry);
    items.push_back(std::move(it));
  }
  return items;
}

// A folder with its contents as the search screen would plan it.
ops::Item tree_item(const std::string& path, const std::string& rel) {
  ops::Item it;
  it.path = path;
  it.rel = rel;
  it.is_dir = 1;
  it.tree = 1;
  fsops::Entry e;
  // If the stat fails, seen keeps its default and the item is still returned.
  if (fsops::stat_path(path, &e)) it.seen = fsops::identity_of(e);
  return it;
}

// The path is text for the rules to work on; no file is created for it.
renamer::Item named(const std::string& name) {
  renamer::Item it;
  it.path = "/tmp/" + name;
  it.dir = "/tmp";
  it.name = name;
  return it;
}

std::string rename_one(const renamer::Rule& rule, const std::string& name) {
  return renamer::apply({rule}, named(name), 0, 0);
}

// The pointer leads into items and holds as long as that vector is neither changed nor destroyed.
const renamer::Item* item_named(const std::vector<renamer::Item>& items, const std::string& name) {
  for (const auto& it : items)
    if (it.name == name) return &it;
  return nullptr;
}

renamer::Rule regex_rule(const std::string& text, const std::string& with) {
  renamer::Rule r;
  r.regex = 1;
  r.text = text;
  r.with = with;
  return r;
}

}  // namespace

// Works on a copy, so ctx.result stays as the search left it. Without a result an empty one takes
// its place: keeper_name then gives "" and the checks fail instead of reading through null.
void selection(selftest_support::Context& ctx) {
  std::shared_ptr<scan::Result> copy =
      ctx.result ? std::make_shared<scan::Result>(*ctx.result) : std::make_shared<scan::Result>();
  dupes::Model& m = g_model;
  m.set(copy, dupes::newest);
  const bool groups = !copy->groups.empty();
  check(keeper_name() == "neu.jpg", "neueste bleibt");
  // The three marks span two groups: two of the three photos, and one small text file. The actions
  // section meets the same three as 2 moved and 1 skipped.
  check(groups && m.marked_count == 3 && !keeper_marked(), "alle anderen markiert, die behaltene nie");
  if (groups) m.toggle(m.keeper[0]);
  check(groups && !keeper_marked(), "behaltene laesst sich nicht markieren");
  m.apply_rule(dupes::oldest);
  check(keeper_name() == "foto.jpg", "aelteste bleibt");
  // After apply_rule everything but the kept entries is marked, so inverting must end at 0; a
  // count above that would mean a kept entry was flipped on.
  m.invert();
  check(m.marked_count == 0, "umkehren");
  m.mark_all();
  bool second = groups && copy->groups[0].members.size() > 1;
  uint32_t other = second ? copy->groups[0].members[1] : 0;
  if (second) m.set_keeper(0, other);
  // Changing the keeper trades marks: the new one loses its mark and the former one gains one, so
  // the total stays 3.
  check(second && m.keeper[0] == other && !m.marked[other] && m.marked_count == 3,
        "behaltene per Hand gewechselt");
  // Cleared first, so that the count below comes from the folder alone.
  m.mark_none();
  m.mark_folder(ctx.b + "/b", true);
  check(m.marked_count == 1, "ganzen Ordner markieren (behaltene bleibt aussen vor)");
}

// Needs the model filled by selection. The steps build on each other: move, undo, a new search,
// hard links, then the empty folders.
void actions(selftest_support::Context& ctx) {
  const std::string& b = ctx.b;
  dupes::Model& m = g_model;
  m.apply_rule(dupes::newest);
  ops::Plan plan = m.plan(ops::Kind::move, false);
  plan.dest = ctx.d + "/ablage";
  plan.keep_structure = 1;
  // Must come after the plan is made and before it runs: the file then differs from what the plan
  // recorded and has to be skipped.
  put(b + "/a/klein.txt", "hallo welt!", ctx.t400);
  ops::Report report = ops::run_blocking(plan);
  check(report.ok == 2 && report.skipped == 1, "verschoben 2, geaenderte uebersprungen (" +
                                                   std::to_string(report.ok) + "/" +
                                                   std::to_string(report.skipped) + ")");
  check(file_exists(ctx.d + "/ablage/a/foto.jpg") && file_exists(ctx.d + "/ablage/b/foto kopie.jpg") &&
            !file_exists(b + "/a/foto.jpg") && file_exists(b + "/c/tief/neu.jpg"),
        "Ordnerstruktur nachgebildet, behaltene bleibt");
  check(report.batch > 0, "Protokoll angelegt");
  std::string sealed = slurp(ctx.d + "/config/journal.dat");
  // slurp gives "" for an absent file, hence the first test. A journal in plain text would show
  // the moved name foto.
  check(!sealed.empty() && sealed.find("foto") == std::string::npos, "Protokoll verschluesselt");

  // Reads the journal back from disk, so the checks below do not rest on what the run left in
  // memory. The two pairs are the two moved files; the skipped one leaves none.
  ops::reload_journal();
  std::vector<ops::Batch> journal = ops::journal();
  check(!journal.empty() && journal[0].pairs.size() == 2, "Protokoll zurueckgelesen");
  bool started = !journal.empty() && ops::start_undo(journal[0].id);
  check(started, "rueckgaengig gestartet");
  // Waits only if the undo started; otherwise undo stays null and the next check fails on that.
  std::shared_ptr<ops::Report> undo = started ? wait_for_worker() : nullptr;
  check(undo && undo->ok == 2 && file_exists(b + "/a/foto.jpg") && !file_exists(ctx.d + "/ablage/a/foto.jpg"),
        "rueckgaengig");

  // Moved and moved back, the photos are no longer what the search saw.
  m.set(std::make_shared<scan::Result>(scan::run_blocking(ctx.options, nullptr, {})), dupes::newest);
  ops::Plan plan2 = m.plan(ops::Kind::hardlink, false);
  std::vector<ops::Item> photos;
  // Keeps just the photos, known by their 300000 bytes, so that ok counts the two links and not
  // the small text file.
  for (const ops::Item& it : plan2.items)
    if (it.size == 300000) photos.push_back(it);
  plan2.items = photos;
  ops::Report linked = ops::run_blocking(plan2);
  fsops::Entry x, y;
  bool stats = fsops::stat_path(b + "/a/foto.jpg", &x) && fsops::stat_path(b + "/c/tief/neu.jpg", &y);
  // The kept photo and the two replaced ones are now three names of one inode, hence nlink 3.
  check(linked.ok == 2 && stats && x.ino == y.ino && x.dev == y.dev && x.nlink == 3,
        "durch harte Verknuepfung ersetzt");

  ops::Plan plan3 = m.plan(ops::Kind::remove, true);
  // Fills the folder after the search and the plan saw it empty. Placed earlier, it would not be
  // planned as empty and nothing would be skipped.
  put(b + "/halb/leer_drin/jetzt_nicht_mehr.txt", "x", 0);
  ops::Report removed = ops::run_blocking(plan3);
  check(removed.ok == 1 && removed.skipped == 1 && !file_exists(b + "/leer") &&
            file_exists(b + "/halb/leer_drin"),
        "leeren Baum geloescht, inzwischen gefuellten nicht");
}

void folders(selftest_support::Context& ctx) {
  const std::string f = ctx.d + "/ordner";
  put(f + "/A/.picasaoriginals/x.jpg", "1", 0);
  put(f + "/A/.picasaoriginals/tief/y.jpg", "22", 0);
  put(f + "/B/.picasaoriginals/z.jpg", "333", 0);
  put(f + "/draussen/bleibt.txt", "behalten", 0);
  // The link lies inside the folder to be deleted and points outside it. Following it would take
  // bleibt.txt along, which the check below looks for.
  bool link = ::symlink((f + "/draussen").c_str(), (f + "/A/.picasaoriginals/link").c_str()) == 0;

  ops::Plan del;
  del.kind = ops::Kind::remove;
  ops::Item a = tree_item(f + "/A/.picasaoriginals", "");
  del.items = {a};
  ops::Report r1 = ops::run_blocking(del);
  check(link && r1.ok == 1 && !fsops::exists(a.path) && file_exists(f + "/draussen/bleibt.txt"),
        "Ordner samt Inhalt geloescht, Verknuepfung nicht verfolgt");

  ops::Plan mv;
  mv.kind = ops::Kind::move;
  mv.dest = f + "/ablage";
  mv.keep_structure = 1;
  // rel is the path rebuilt below dest, so z.jpg ends up in ablage/B/.picasaoriginals. The
  // deletion above has no destination and leaves rel empty.
  ops::Item bi = tree_item(f + "/B/.picasaoriginals", "B/.picasaoriginals");
  mv.items = {bi};
  ops::Report r2 = ops::run_blocking(mv);
  check(r2.ok == 1 && file_exists(f + "/ablage/B/.picasaoriginals/z.jpg") && !fsops::exists(bi.path),
        "Ordner samt Inhalt verschoben");

  ops::reload_journal();
  std::vector<ops::Batch> journal = ops::journal();
  bool started = !journal.empty() && ops::start_undo(journal[0].id);
  check(started, "Ordner-Verschieben rueckgaengig gestartet");
  // The report is not used; whether the undo worked is judged by the file being back.
  if (started) wait_for_worker();
  check(file_exists(f + "/B/.picasaoriginals/z.jpg"), "Ordner zurueck");
}

// Most checks here run rules on names or previews and rename nothing. Only the swap of a.txt and
// b.txt near the end is carried out and undone, so both still hold their first contents until
// then.
void renaming(selftest_support::Context& ctx) {
  const std::string u = ctx.d + "/umben";
  // The contents differ so that a swap can be told from files left in place.
  put(u + "/a.txt", "1", 0);
  put(u + "/b.txt", "2", 0);
  put(u + "/Urlaub Foto 1.JPG", "3", 0);
  put(u + "/\xc3\x84rger mit \xc3\x9c.txt", "4", 0);
  put(u + "/c.txt", "5", 0);
  put(u + "/c (1).txt", "schon da", 0);

  using renamer::Rule;
  // The pattern sees the name without its extension: a.txt is tested as "a" and becomes xa.txt.
  Rule rx = regex_rule("^([ab])$", "x$1");
  Rule tidy;
  tidy.type = renamer::clean;
  tidy.mode = 11;
  Rule lower;
  lower.type = renamer::change_case;
  lower.scope = 2;
  lower.mode = 0;
  Rule num;
  num.type = renamer::number;
  num.text = "Bild";
  num.with = "_";
  num.pos = 3;
  num.digits = 3;
  Rule date;
  date.type = renamer::date;
  date.text = "YYYY-MM-DD";
  date.with = " ";
  date.pos = 0;
  date.mode = 0;
  Rule lit;
  lit.text = "ORDNERTEST";
  lit.with = "X";
  lit.scope = 2;
  // The last group needs a character that is neither underscore nor space, so a name that already
  // has the underscore does not match. In "2011-11-20 _x" the underscore stops it after the space
  // is consumed, and the space itself stops it when \s* takes nothing.
  Rule fix = regex_rule("^(\\d{4}-\\d{2}-\\d{2})\\s*([^_\\s])", "$1_$2");
  Rule ins;
  ins.type = renamer::insert;
  ins.text = "_";
  ins.pos = 2;
  // The date 2011-11-20 is ten characters long, so position 11 is right behind it.
  ins.first = 11;
  Rule cut;
  cut.type = renamer::remove;
  cut.count = 2;
  cut.mode = 0;
  Rule ext;
  ext.type = renamer::extension;
  ext.mode = 1;

  std::vector<renamer::Item> items = list_items(u);
  renamer::preview(items, {rx});
  const renamer::Item* a = item_named(items, "a.txt");
  check(a && a->new_name == "xa.txt" && a->status == renamer::rename, "Regex mit $1");
  // Rules in a list work on each other's output: tidy turns the double space into one underscore,
  // then lower changes the case, extension included.
  check(renamer::apply({tidy, lower}, named("Urlaub  Foto 1.JPG"), 0, 0) == "urlaub_foto_1.jpg",
        "bereinigen + klein");
  check(renamer::apply({tidy}, named("\xc3\x84rger mit \xc3\x9c.txt"), 0, 0) == "Aerger_mit_Ue.txt",
        "Umlaute umschreiben");
  // Index 41 counts from zero, so this is the 42nd item, padded to three digits as 042.
  check(renamer::apply({num}, named("x.png"), 41, 0) == "Bild_042.png", "nummerieren");
  renamer::Item dated = named("x.png");
  dated.mtime = 1760000000;
  std::string r = renamer::apply({date}, dated, 0, 0);
  // Ten characters of date, one space and the five of x.png make 16. Only the year is compared;
  // this moment lies in October 2025, so no time zone can change it.
  check(r.size() == 16 && r.compare(0, 5, "2025-") == 0, "Datum davor (" + r + ")");

  renamer::Item in_folder;
  in_folder.path = "/tmp/ORDNERTEST/datei.txt";
  in_folder.dir = "/tmp/ORDNERTEST";
  in_folder.name = "datei.txt";
  // The text occurs in the folder part alone, so neither the new name nor the highlighted spans
  // may react to it.
  check(renamer::apply({lit}, in_folder, 0, 0) == "datei.txt" && renamer::match_spans(lit, in_folder).empty(),
        "Ordnerpfad wird nie umbenannt");
  check(rename_one(fix, "2011-11-20abendspazieren.jpg") == "2011-11-20_abendspazieren.jpg" &&
            rename_one(fix, "2011-11-20_abendspazieren.jpg") == "2011-11-20_abendspazieren.jpg" &&
            rename_one(fix, "abendspazieren.jpg") == "abendspazieren.jpg",
        "Datum vorn: Unterstrich dahinter (nur wo er fehlt)");
  check(renamer::apply({ins}, named("2011-11-20abendspazieren.jpg"), 0, 0) == "2011-11-20_abendspazieren.jpg",
        "Einfuegen an Stelle 11");

  struct Row {
    int tmpl;
    const char* input;
    const char* expected;  // null: unchanged
  };
  // Each template also gets input it must leave alone or touch just once: a date that is not in
  // front, a bracket that holds more than a number, and two counters of which only the last goes.
  const Row rows[] = {
      {0, "2011-11-20abendspazieren.jpg", "2011-11-20_abendspazieren.jpg"},
      {0, "2011-11-20_schon.jpg", nullptr},
      {0, "2011-11-20 Urlaub.jpg", "2011-11-20_Urlaub.jpg"},
      {0, "2011-11-20 _x.jpg", nullptr},
      {1, "20.11.2011 Urlaub.jpg", "2011-11-20 Urlaub.jpg"},
      {1, "Urlaub 20.11.2011.jpg", nullptr},
      {2, "Foto (1).jpg", "Foto.jpg"},
      {2, "Foto (12) (3).jpg", "Foto (12).jpg"},
      {2, "Kapitel (Teil 2).txt", nullptr},
      {3, "mein foto vom see.jpg", "mein_foto_vom_see.jpg"},
  };
  // All rows feed a single check; each mismatch prints its own line, so the failing template can
  // be found.
  bool templates = true;
  for (const Row& row : rows) {
    std::string got = rename_one(renamer::template_rule(row.tmpl), row.input);
    if (got != (row.expected ? row.expected : row.input)) {
      templates = false;
      con::printf("    Vorlage %d: %s -> %s\n", row.tmpl, row.input, got.c_str());
    }
  }
  check(templates, "Vorlagen im Regelmenue (Datum_, Datum drehen, Kopie-Zaehler, Leerzeichen)");

  check(renamer::apply({cut}, named("IMG1234.jpg"), 0, 0) == "G1234.jpg", "vorn 2 entfernen");
  // Mode 1 cuts from the end of the name without its extension: IMG1234 becomes IMG12 and .jpg
  // stays.
  cut.mode = 1;
  check(renamer::apply({cut}, named("IMG1234.jpg"), 0, 0) == "IMG12.jpg", "hinten 2 entfernen");
  check(renamer::apply({ext}, named("A.JPEG"), 0, 0) == "A.jpeg", "Endung klein");

  std::vector<renamer::Item> broken = list_items(u);
  std::string err;
  // Starts at -1, so the 0 expected below must come from preview naming the first rule.
  int err_index = -1;
  renamer::preview(broken, {regex_rule("(", "")}, &err, &err_index);
  check(err_index == 0 && !err.empty(), "kaputter Regex wird der Regel zugeordnet");

  Rule to_b;
  to_b.text = "TMPX";
  to_b.with = "b";
  std::vector<renamer::Item> swap = list_items(u);
  // The detour over TMPX keeps the names apart. a becomes TMPX, the second rule turns b into a,
  // and the third turns TMPX into b. Going straight from a to b, the next rule would turn it back
  // into a. Each target is freed by the other item, so neither counts as a conflict.
  uint64_t n = renamer::preview(swap, {regex_rule("^a$", "TMPX"), regex_rule("^b$", "a"), to_b});
  check(n == 2, "Tausch: zwei Aenderungen, kein Konflikt (" + std::to_string(n) + ")");

  // A folder, so list_items does not return it, yet it occupies the name c.txt is to get. The swap
  // list was made before it.
  std::filesystem::create_directories(u + "/e.txt");
  std::vector<renamer::Item> taken = list_items(u);
  renamer::preview(taken, {regex_rule("^c$", "e")});
  const renamer::Item* c = item_named(taken, "c.txt");
  check(c && c->status == renamer::exists, "Ziel vorhanden wird erkannt");

  std::vector<renamer::Item> same = list_items(u);
  renamer::preview(same, {regex_rule("^[ab]$", "gleich")});
  int conflicts = 0;
  for (const auto& it : same) conflicts += it.status == renamer::conflict;
  // Both a.txt and b.txt would become gleich.txt, and both are flagged, not just the second.
  check(conflicts == 2, "zwei wollen denselben Namen: Konflikt");

  ops::Plan plan;
  plan.kind = ops::Kind::rename;
  for (const auto& it : swap) {
    // Takes over only the two items the swap preview marked for renaming; the rest of the listing
    // stays out of the plan.
    if (it.status != renamer::rename) continue;
    ops::Item item;
    item.path = it.path;
    item.target = fsops::join(it.dir, it.new_name);
    item.seen = it.seen;
    plan.items.push_back(item);
  }
  ops::Report done = ops::run_blocking(plan);
  // Both names exist before and after, so only the contents prove the swap: a.txt now holds what
  // b.txt held.
  check(done.ok == 2 && slurp(u + "/a.txt") == "2" && slurp(u + "/b.txt") == "1", "Tausch a <-> b ausgefuehrt");

  ops::reload_journal();
  std::vector<ops::Batch> journal = ops::journal();
  check(!journal.empty() && journal[0].kind == ops::Kind::rename, "Umbenennen im Protokoll");
  if (!journal.empty() && ops::start_undo(journal[0].id)) wait_for_worker();
  check(slurp(u + "/a.txt") == "1" && slurp(u + "/b.txt") == "2", "Tausch rueckgaengig");
}

}  // namespace selftest_sections
