/*
 * Turns the id-carrying regions of both layers into text and replaces the dump file when that text
 * has changed. A path from set_hit_dump switches it on; each dump_hits call then rebuilds the
 * whole text and compares it with the copy kept from the last successful write.
 */
#include "ui/core/hit_dump.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ui/core/hit.h"

namespace ui::core {
namespace {

std::string g_path;
std::string g_written;  // the file's text as last written

void append_layer(std::string& out, Layer layer, const char* name) {
  char buf[96];
  for (const Hit& h : hits_of(layer)) {
    if (h.id.empty()) continue;  // blockers cannot be clicked
    std::string id = h.id;
    // One word per field, whatever an id is built from.
    for (char& c : id)
      if (c == ' ' || c == '\t' || c == '\n') c = '_';
    std::snprintf(buf, sizeof buf, " %g %g %g %g\n", h.rect.x, h.rect.y, h.rect.w, h.rect.h);
    out += name;
    out += ' ';
    out += id;
    out += buf;
  }
}

}  // namespace

void set_hit_dump(const std::string& path) {
  g_path = path;
  // Forgetting the old text forces a write to the new path even if the regions are unchanged.
  g_written.clear();
}

void dump_hits() {
  if (g_path.empty()) return;
  char head[96];
  std::snprintf(head, sizeof head, "zoom %g %g %g\n", ctx.k, ctx.W, ctx.H);
  std::string text = head;
  append_layer(text, Layer::base, "base");
  append_layer(text, Layer::overlay, "overlay");
  if (text == g_written) return;
  const std::string tmp = g_path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!(f << text) || !f.flush()) return;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, g_path, ec);
  // Remembered only after the rename worked, so a failed attempt is repeated at the next call.
  if (!ec) g_written = std::move(text);
}

}  // namespace ui::core
