#!/usr/bin/env python3
"""Builds the compiled-in translation tables from the gettext PO files.

  gen_tables.py --pot po/pallmoor.pot --po-dir po --out i18n_data.cpp [--allow-missing]
      Checks every po/<code>.po against the template and writes the C++ tables
      (i18n_data::KEYS, one VALUES_<code> array per language, i18n_data::LANGS).
  gen_tables.py --write-pot po/en.po po/pallmoor.pot
      Rewrites the template from the English file (same keys, texts and
      translator comments, empty translations).
  gen_tables.py --list-languages
      Prints code, right-to-left flag and native name of every language.

The key of an entry is its msgctxt; msgid is the English source text and
msgstr the translation. A check failure prints "file:line: message" lines on
stderr and exits with status 1, so the build stops.
"""

import os
import re
import sys

# The languages of the table, in table order: code, native name, right to left.
LANGUAGES = [
    ("am", "አማርኛ", False),
    ("ar", "العربية", True),
    ("bg", "Български", False),
    ("bn", "বাংলা", False),
    ("ca", "Català", False),
    ("cs", "Čeština", False),
    ("da", "Dansk", False),
    ("de", "Deutsch", False),
    ("el", "Ελληνικά", False),
    ("en", "English", False),
    ("es", "Español", False),
    ("fa", "فارسی", True),
    ("fi", "Suomi", False),
    ("fr", "Français", False),
    ("ha", "Hausa", False),
    ("he", "עברית", True),
    ("hi", "हिन्दी", False),
    ("hr", "Hrvatski", False),
    ("hu", "Magyar", False),
    ("id", "Bahasa Indonesia", False),
    ("it", "Italiano", False),
    ("ja", "日本語", False),
    ("ko", "한국어", False),
    ("lt", "Lietuvių", False),
    ("lv", "Latviešu", False),
    ("ms", "Bahasa Melayu", False),
    ("nb", "Norsk bokmål", False),
    ("ne", "नेपाली", False),
    ("nl", "Nederlands", False),
    ("pl", "Polski", False),
    ("ps", "پښتو", True),
    ("pt", "Português", False),
    ("ro", "Română", False),
    ("ru", "Русский", False),
    ("sk", "Slovenčina", False),
    ("sl", "Slovenščina", False),
    ("sr", "Српски", False),
    ("sv", "Svenska", False),
    ("sw", "Kiswahili", False),
    ("th", "ไทย", False),
    ("tl", "Filipino", False),
    ("tr", "Türkçe", False),
    ("uk", "Українська", False),
    ("ur", "اردو", True),
    ("vi", "Tiếng Việt", False),
    ("zh_TW", "正體中文", False),
    ("zh", "中文", False),
]

PLACEHOLDER = re.compile(r"\{[0-9]+\}")
KEY_FORM = re.compile(r"^[a-z0-9_]+(\.[a-z0-9_]+)+$")


class Entry:
    def __init__(self, line):
        self.line = line          # line of its msgctxt (or first keyword)
        self.comments = []        # "#." lines, without the marker
        self.flags = set()        # from "#," lines
        self.fields = {}          # msgctxt / msgid / msgstr -> text
        self.obsolete = False


def _unquote(text, path, line, errors):
    """The value of one C-style quoted PO string, or None after an error."""
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        errors.append("%s:%d: expected a quoted string" % (path, line))
        return None
    out = []
    i, body = 0, text[1:-1]
    simple = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in simple:
                errors.append("%s:%d: unknown escape in string" % (path, line))
                return None
            out.append(simple[body[i + 1]])
            i += 2
        elif c == '"':
            errors.append("%s:%d: unescaped quote in string" % (path, line))
            return None
        else:
            out.append(c)
            i += 1
    return "".join(out)


def parse_po(path, errors):
    """Entries of a PO file in file order; problems are appended to errors."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except (OSError, UnicodeDecodeError) as e:
        errors.append("%s: cannot read: %s" % (path, e))
        return []
    entries = []
    cur = None
    last_field = None

    def finish():
        nonlocal cur, last_field
        if cur is not None and (cur.fields or cur.obsolete):
            entries.append(cur)
        cur, last_field = None, None

    for n, raw in enumerate(lines, 1):
        s = raw.strip()
        if not s:
            finish()
            continue
        if s.startswith("#~"):
            if cur is None:
                cur = Entry(n)
            cur.obsolete = True
            continue
        if s.startswith("#"):
            if cur is not None and cur.fields:
                finish()
            if cur is None:
                cur = Entry(n)
            if s.startswith("#."):
                cur.comments.append(s[2:].strip())
            elif s.startswith("#,"):
                cur.flags.update(x.strip() for x in s[2:].split(","))
            continue
        m = re.match(r"^(msgctxt|msgid_plural|msgid|msgstr(\[[0-9]+\])?)\s+(.*)$", s)
        if m:
            word = m.group(1)
            if cur is not None and (word in cur.fields or (word == "msgctxt" and cur.fields)):
                finish()
            if cur is None:
                cur = Entry(n)
            if word != "msgctxt" and word != "msgid" and word != "msgstr":
                errors.append("%s:%d: plural forms are not used here" % (path, n))
                word = "plural"
            value = _unquote(m.group(3), path, n, errors)
            if word == "msgctxt" or not cur.fields:
                cur.line = n
            cur.fields[word] = value if value is not None else ""
            last_field = word
            continue
        if s.startswith('"'):
            if cur is None or last_field is None:
                errors.append("%s:%d: string without a keyword" % (path, n))
                continue
            value = _unquote(s, path, n, errors)
            if value is not None:
                cur.fields[last_field] += value
            continue
        errors.append("%s:%d: cannot read this line" % (path, n))
    finish()
    return [e for e in entries if not e.obsolete]


def keyed(entries, path, errors):
    """key -> entry for the entries with a msgctxt; the header is skipped."""
    out = {}
    for e in entries:
        if "msgctxt" not in e.fields:
            if e.fields.get("msgid", "") == "":
                continue  # header
            errors.append("%s:%d: entry without msgctxt (the key)" % (path, e.line))
            continue
        key = e.fields["msgctxt"]
        if key in out:
            errors.append("%s:%d: key \"%s\" appears twice" % (path, e.line, key))
            continue
        out[key] = e
    return out


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)))


def load_language(path, code, keys, english, errors):
    """The texts of one language by key, or None when the file is unusable."""
    before = len(errors)
    entries = keyed(parse_po(path, errors), path, errors)
    values = {}
    for key, e in entries.items():
        if key not in keys:
            errors.append("%s:%d: key \"%s\" is not in the template" % (path, e.line, key))
            continue
        text = e.fields.get("msgstr", "")
        if text == "" or "fuzzy" in e.flags:
            what = "empty" if text == "" else "marked fuzzy"
            errors.append("%s:%d: key \"%s\": translation is %s" % (path, e.line, key, what))
            continue
        if english is not None:
            want, got = placeholders(english[key]), placeholders(text)
            if want != got:
                errors.append("%s:%d: key \"%s\": placeholders %s differ from English %s" %
                              (path, e.line, key, " ".join(got) or "(none)",
                               " ".join(want) or "(none)"))
                continue
        values[key] = text
    for key in keys:
        if key not in entries:
            errors.append("%s: key \"%s\" is missing" % (path, key))
    return values if len(errors) == before else None


def c_string(text):
    """A C++ string literal of text's UTF-8 bytes."""
    out = ['"']
    for b in text.encode("utf-8"):
        c = chr(b)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "?":
            out.append("\\?")  # no trigraphs, whatever the compiler's mode
        elif c == "\n":
            out.append("\\n")
        elif b < 0x20 or b >= 0x7F:
            out.append("\\%03o" % b)  # octal escapes take at most 3 digits
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


def render(keys, tables):
    """The generated C++ source; tables is [(code, name, rtl, {key: text})]."""
    out = [
        "// Generated by tools/i18n/gen_tables.py from po/*.po; do not edit.",
        "// Sections: keys, one values array per language, the language table.",
        '#include "i18n/i18n_data.h"',
        "",
        "namespace i18n_data {",
        "",
        "const char* const KEYS[] = {",
    ]
    out += ["    %s," % c_string(k) for k in keys]
    out.append("};")
    for code, _name, _rtl, values in tables:
        out.append("")
        out.append("// %s" % code)
        out.append("static const char* const VALUES_%s[] = {" % code)
        out += ["    %s," % c_string(values[k]) for k in keys]
        out.append("};")
        out.append("static_assert(sizeof(VALUES_%s) / sizeof(VALUES_%s[0]) == kKeyCount);" %
                   (code, code))
    out.append("")
    out.append("const Lang LANGS[] = {")
    for code, name, rtl, _values in tables:
        out.append("    {%s, %s, %d, VALUES_%s}," % (c_string(code), c_string(name),
                                                   1 if rtl else 0, code))
    out.append("};")
    out.append("")
    out.append("}  // namespace i18n_data")
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            same = f.read() == text
        if same:
            os.utime(path)  # newer than its inputs, so make does not rerun us
            return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def generate(pot, po_dir, out, allow_missing):
    errors = []
    template = keyed(parse_po(pot, errors), pot, errors)
    for key, e in template.items():
        if not KEY_FORM.match(key):
            errors.append("%s:%d: \"%s\" is not a key of the form area.name" % (pot, e.line, key))
    if errors:
        return errors
    keys = sorted(template, key=lambda k: k.encode("utf-8"))
    codes = {c for c, _n, _r in LANGUAGES}

    if not os.path.isdir(po_dir):
        return ["%s: no such folder" % po_dir]
    for name in sorted(os.listdir(po_dir)):
        if name.endswith(".po") and name[:-3] not in codes:
            errors.append("%s: no language with the code \"%s\"" %
                          (os.path.join(po_dir, name), name[:-3]))

    en_path = os.path.join(po_dir, "en.po")
    english = None
    if not os.path.isfile(en_path):
        errors.append("%s: the English texts are missing" % en_path)
    else:
        english = load_language(en_path, "en", set(keys), None, errors)
    if english is None:
        return errors
    for key in keys:
        if template[key].fields.get("msgid", "") != english[key]:
            errors.append("%s:%d: key \"%s\": English text differs from po/en.po; refresh the "
                          "template with --write-pot" % (pot, template[key].line, key))
    if errors:
        return errors

    tables, missing = [], []
    for code, name, rtl in LANGUAGES:
        path = os.path.join(po_dir, code + ".po")
        if code == "en":
            values = english
        elif os.path.isfile(path):
            values = load_language(path, code, set(keys), english, errors)
        elif allow_missing:
            missing.append(code)
            values = english
        else:
            errors.append("%s: no translation for %s (%s)" % (path, code, name))
            values = None
        if values is not None:
            tables.append((code, name, rtl, values))
    if errors:
        return errors
    if missing:
        sys.stderr.write("gen_tables: English stands in for %d languages without a PO file: %s\n" %
                         (len(missing), " ".join(missing)))
    write_if_changed(out, render(keys, tables))
    return []


def po_string(text):
    """A PO field value: one line, or "" and one line per text line."""
    def q(s):
        return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") \
                      .replace("\t", "\\t") + '"'
    if "\n" not in text.rstrip("\n"):
        return q(text)
    parts = text.split("\n")
    lines = [p + "\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return '""\n' + "\n".join(q(p) for p in lines)


def write_po(path, header, entries):
    """entries: [(key, comment, msgid, msgstr)] written in this order."""
    out = [header.rstrip("\n"), ""]
    for key, comment, msgid, msgstr in entries:
        if comment:
            out.append("#. " + comment)
        out.append("msgctxt " + po_string(key))
        out.append("msgid " + po_string(msgid))
        out.append("msgstr " + po_string(msgstr))
        out.append("")
    write_if_changed(path, "\n".join(out))


POT_HEADER = """# Template of Pallmoor's interface texts. Each entry's msgctxt is the
# translation key, msgid the English text; a translation goes into msgstr.
# Keep the placeholders {1}, {2}, {3} (their order may change), the line breaks
# and the "• " that begins a bullet line; a line ending in ":" is a heading.
msgid ""
msgstr ""
"Project-Id-Version: Pallmoor 1.0.0\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"""


def write_pot(en_po, pot):
    errors = []
    entries = keyed(parse_po(en_po, errors), en_po, errors)
    if errors:
        return errors
    keys = sorted(entries, key=lambda k: k.encode("utf-8"))
    rows = [(k, " ".join(entries[k].comments), entries[k].fields.get("msgstr", ""), "")
            for k in keys]
    write_po(pot, POT_HEADER, rows)
    return []


def main(argv):
    args = argv[1:]
    if args == ["--list-languages"]:
        for code, name, rtl in LANGUAGES:
            print("%-6s %-3s %s" % (code, "rtl" if rtl else "", name))
        return 0
    if len(args) == 3 and args[0] == "--write-pot":
        errors = write_pot(args[1], args[2])
    else:
        opts = {"--allow-missing": False}
        i = 0
        while i < len(args):
            a = args[i]
            if a == "--allow-missing":
                opts[a] = True
                i += 1
            elif a in ("--pot", "--po-dir", "--out") and i + 1 < len(args):
                opts[a] = args[i + 1]
                i += 2
            else:
                sys.stderr.write(__doc__)
                return 2
        if not all(k in opts for k in ("--pot", "--po-dir", "--out")):
            sys.stderr.write(__doc__)
            return 2
        errors = generate(opts["--pot"], opts["--po-dir"], opts["--out"], opts["--allow-missing"])
    for e in errors:
        sys.stderr.write(e + "\n")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
