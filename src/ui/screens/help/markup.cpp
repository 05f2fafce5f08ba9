/*
 * Prepares a help text in two steps. body_lines cuts the text into paragraphs and lines and gives
 * each line its kind, leaving the text unescaped. rich then takes one plain text and walks it byte
 * by byte: where quote_at finds a quoted term the whole quote goes out with bold tags, everywhere
 * else a single escaped byte does. No state is kept between calls.
 */
#include "ui/screens/help/markup.h"

#include <cstring>

namespace ui::core::help {
namespace {

// An opening mark may be closed by any closing mark.
constexpr const char* kOpen[] = {"„", "“", "«", "「", "‹"};
// “ stands in both lists: it closes „Name“ and opens “Name”.
constexpr const char* kClose[] = {"“", "”", "»", "」", "›"};
// A closing mark must start this close to its opening mark.
constexpr size_t kReach = 60;
constexpr const char* kBullet = "• ";

// p must not lie past the end of s, or compare throws. A tail shorter than the mark simply does
// not match.
bool starts_at(const std::string& s, size_t p, const char* mark) {
  return s.compare(p, std::strlen(mark), mark) == 0;
}

void escape_to(std::string* out, const std::string& s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    switch (s[i]) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      default: *out += s[i];
    }
  }
}

void escape_to(std::string* out, const char* s) { escape_to(out, s, 0, std::strlen(s)); }

// The bold quote starting at p appended to out, and the position after it;
// 0 when none starts there.
size_t quote_at(const std::string& s, size_t p, std::string* out) {
  for (const char* open : kOpen) {
    if (!starts_at(s, p, open)) continue;
    const size_t q = p + std::strlen(open);
    if (q >= s.size()) return 0;
    // The reach counts from the start of the opening mark, so after a three-byte „ the term can be
    // at most 56 bytes long.
    for (size_t c = q; c < p + kReach && c < s.size(); ++c) {
      for (const char* close : kClose) {
        if (!starts_at(s, c, close)) continue;
        if (c == q) return 0;  // an empty quote stays as it is
        escape_to(out, open);
        *out += "<b>";
        escape_to(out, s, q, c);
        *out += "</b>";
        escape_to(out, close);
        return c + std::strlen(close);
      }
    }
    // No closing mark in reach. Nothing has been written to out yet, so rich can still copy the
    // opening mark as ordinary text.
    return 0;
  }
  return 0;
}

std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t at = s.find(sep, from);
    const std::string part = s.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (!part.empty()) parts.push_back(part);
    if (at == std::string::npos) return parts;
    from = at + sep.size();
  }
}

bool heading(const std::string& line) {
  const auto ends = [&](const char* tail) {
    const size_t n = std::strlen(tail);
    return line.size() >= n && line.compare(line.size() - n, n, tail) == 0;
  };
  return line.size() < 80 && (ends(":") || ends("："));
}

}  // namespace

std::string rich(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 16);
  size_t p = 0;
  while (p < s.size()) {
    if (const size_t next = quote_at(s, p, &out)) {
      p = next;
      continue;
    }
    // Copying single bytes keeps multi-byte characters whole, as their bytes follow one another
    // unchanged and no mark can match from the middle of a UTF-8 character.
    escape_to(&out, s, p, p + 1);
    ++p;
  }
  return out;
}

std::vector<std::vector<BodyLine>> body_lines(const std::string& body) {
  std::vector<std::vector<BodyLine>> paragraphs;
  for (const std::string& para : split(body, "\n\n")) {
    const std::vector<std::string> lines = split(para, "\n");
    std::vector<BodyLine> out;
    // The size test comes first because a paragraph of a lone "\n" has no lines[0]. Such a
    // paragraph is still stored, so the one after it is no longer the lead.
    const bool lead = paragraphs.empty() && lines.size() == 1 && !starts_at(lines[0], 0, kBullet);
    for (const std::string& line : lines) {
      BodyLine l;
      if (starts_at(line, 0, kBullet)) {
        l.kind = LineKind::bullet;
        l.text = line.substr(std::strlen(kBullet));
      } else {
        l.kind = heading(line) ? LineKind::heading : LineKind::plain;
        l.lead = lead;
        l.text = line;
      }
      out.push_back(std::move(l));
    }
    paragraphs.push_back(std::move(out));
  }
  return paragraphs;
}

}  // namespace ui::core::help
