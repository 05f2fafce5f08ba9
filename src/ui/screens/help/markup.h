// A help text turned into what the overlay paints: paragraphs of bullet,
// heading and plain lines, and each line's Pango markup with quoted terms
// in bold. Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

namespace ui::core::help {

enum class LineKind { bullet, heading, plain };

struct BodyLine {
  LineKind kind = LineKind::plain;
  bool lead = false;  // the opening line of a topic, drawn larger
  std::string text;   // the line, a bullet's without its "• "
};

// Paragraphs at "\n\n" (empty ones dropped), lines at "\n" (empty ones
// dropped; a paragraph may end up with none).
std::vector<std::vector<BodyLine>> body_lines(const std::string& body);

// Markup of plain text: "&", "<" and ">" escaped; a term between an opening
// and a closing quotation mark that starts within 60 bytes of the opening one
// is bold, the marks themselves stay regular.
std::string rich(const std::string& text);

}  // namespace ui::core::help
