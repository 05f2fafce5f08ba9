// Search conditions (name, path, extension, size, three dates, kind), the
// ready-made file-type presets, and their compiled form that the folder walk
// asks for every entry. Also the file-type category of a name by its
// extension. Pure computation; nothing touches the file system.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "search/pattern.h"

namespace criteria {

// What a condition tests. Stored as i32 (settings file, Cond::field).
enum Field : int32_t {
  name = 0,      // "crit.field.name": the entry's name
  path = 1,      // "crit.field.path": the path relative to the search root
  ext = 2,       // "crit.field.ext": extension without the dot
  size = 3,      // "crit.field.size": size of a regular file
  modified = 4,  // "crit.field.modified": mtime
  created = 5,   // "crit.field.created": btime
  changed = 6,   // "crit.field.changed": ctime
  kind = 7,      // "crit.field.kind": file or folder
};

// How a condition tests. Stored as i32 (Cond::op).
enum Op : int32_t {
  matches = 0,
  contains = 1,
  starts = 2,
  ends = 3,
  equals = 4,
  atleast = 5,
  atmost = 6,
  between = 7,
  lastdays = 8,
  olderdays = 9,
  after = 10,
  before = 11,
  betweendates = 12,
  isfile = 13,
  isdir = 14,
  isemptyfile = 15,
  isemptydir = 16,
};

// The ready-made file-type presets; also the categories 0..4 of category_of.
enum Preset : int32_t {
  images = 0,
  videos = 1,
  music = 2,
  documents = 3,
  archives = 4,
};

// A file category of category_of: 0..4 the Preset of the same number, 5
// other ("cat.other").
using Category = int;
constexpr Category kCategoryOther = 5;

// Size unit multipliers (decimal); index 2 is the default of presets and of
// the command line. Cond::unit is clamped to 0..4 where it is used.
inline constexpr double kUnit[5] = {1.0, 1e3, 1e6, 1e9, 1e12};

// Extension lists of the presets: lower case, ";" separated, no blanks.
inline constexpr const char* kExt[5] = {
    "jpg;jpeg;png;gif;bmp;tif;tiff;webp;heic;heif;avif;raw;cr2;cr3;nef;arw;dng;orf;rw2;svg;ico;psd;xcf",
    "mp4;m4v;mkv;avi;mov;wmv;flv;webm;mpg;mpeg;m2ts;mts;ts;3gp;vob;ogv",
    "mp3;flac;ogg;oga;opus;wav;aac;m4a;wma;aiff;aif;ape;alac;mid;midi",
    "pdf;doc;docx;odt;rtf;txt;md;xls;xlsx;ods;csv;ppt;pptx;odp;epub;tex",
    "zip;7z;rar;tar;gz;tgz;bz2;xz;zst;iso;dmg;cab;lz;lzma",
};

// One condition; a plain value. The settings file stores these fields
// "|"-separated in this order.
struct Cond {
  uint8_t enabled = 1;   // 0: ignored
  uint8_t negate = 0;    // result inverted (size and date rules differ)
  int32_t field = Field::name;
  int32_t op = Op::matches;
  std::string text;      // pattern or text of the text fields
  uint8_t kind = 0;      // pattern::Kind of "matches": 0 glob list, 1 regex
  uint8_t icase = 1;     // ignore case
  double a = 0;          // size value, or days for lastdays / olderdays
  double b = 0;          // other size bound of between
  int32_t unit = 2;      // index into kUnit
  int64_t date_a = 0;    // seconds since 1970 (after, before, betweendates)
  int64_t date_b = 0;    // second date of betweendates
};

// What a query tests. The pointers must stay valid during match().
struct Item {
  const fsops::Entry* entry = nullptr;
  const std::string* rel = nullptr;  // path relative to the root; null reads as ""
  uint8_t empty_dir = 0;             // folder holding nothing but empty folders
  uint8_t include_folders = 0;       // folders may be hits
};

// A compiled condition list. Compiled once per scan, then only read: match()
// may run on several threads at once; copies share their compiled filters.
struct Query {
  // One compiled condition: the fields of its Cond plus what matching needs.
  struct C {
    uint8_t enabled = 1;
    uint8_t negate = 0;
    int32_t field = Field::name;
    int32_t op = Op::matches;
    std::string text;
    uint8_t kind = 0;
    uint8_t icase = 1;
    double a = 0;
    double b = 0;
    int32_t unit = 2;
    int64_t date_a = 0;
    int64_t date_b = 0;
    std::shared_ptr<const pattern::Filter> filter;  // "matches" only
    std::string needle;  // other text operators; folded when icase
  };

  std::vector<C> items;     // in the order of the conditions
  uint8_t any = 0;          // one condition is enough
  uint8_t folders_wanted = 0;
  uint8_t files_wanted = 0;

  // Compiles conds (disabled ones and text conditions with an empty text are
  // left out). False when a regular expression does not compile: then
  // *bad_index gets its position in conds, *err its "re.err." key (each when
  // given) and the query holds no items and must not be used.
  bool compile(const std::vector<Cond>& conds, bool any, int32_t* bad_index, std::string* err);

  // Whether the item matches at the time now (seconds since 1970, given by
  // the caller so one scan uses one time). Const and thread-safe.
  bool match(const Item& item, int64_t now) const;
};

// Translation keys ("crit.field.name" ...). Static strings, never null; the
// empty text for a value outside the table.
const char* field_key(int32_t field);
const char* op_key(int32_t op);
const char* preset_key(int32_t preset);

// The operators offered for a field; empty for an invalid field.
std::vector<Op> ops_for(int32_t field);

// The condition of a preset: ext matches its extensions joined with "; ",
// glob, ignoring case, unit 2. An invalid preset gives that condition with
// an empty text (which compile leaves out).
Cond preset(int32_t preset);

// The category 0..4 (a preset) of a file name by its extension, folded;
// kCategoryOther when it has no extension or one in no list. Thread-safe.
int category_of(const std::string& name);

// Local midnight of the day that holds t (daylight saving left to mktime).
int64_t day_start(int64_t t);

}  // namespace criteria
