// The components of other projects the program uses, grouped by how they
// reach the user, for the licences overlay; THIRD_PARTY_LICENSES.txt holds
// the full texts. Constant data; any thread.
#pragma once

#include <cstddef>

namespace ui::licenses_data {

enum Group : int {
  built_in = 0,   // compiled from source into the program
  installed = 1,  // used when installed on the system
  system = 2,     // loaded from the system
};

struct Entry {
  Group group;
  const char* name;
  const char* license;  // SPDX expression
  const char* link;     // the project's source repository page
};

// The libraries the program links and the fonts its text falls back on.
// Drawn in this order, with a group title before each change of group.
inline constexpr Entry kEntries[] = {
    {system, "SDL2", "Zlib", "https://github.com/libsdl-org/SDL"},
    {system, "Cairo", "LGPL-2.1-only OR MPL-1.1", "https://gitlab.freedesktop.org/cairo/cairo"},
    {system, "Pango", "LGPL-2.1-or-later", "https://gitlab.gnome.org/GNOME/pango"},
    {system, "GLib / GObject / GIO", "LGPL-2.1-or-later", "https://gitlab.gnome.org/GNOME/glib"},
    {system, "libsodium", "ISC", "https://github.com/jedisct1/libsodium"},
    {system, "PCRE2", "BSD-3-Clause WITH PCRE2-exception", "https://github.com/PCRE2Project/pcre2"},
    {system, "libX11", "MIT AND X11", "https://gitlab.freedesktop.org/xorg/lib/libx11"},
    {installed, "DejaVu fonts", "Bitstream-Vera", "https://github.com/dejavu-fonts/dejavu-fonts"},
    {installed, "Noto fonts", "OFL-1.1", "https://github.com/notofonts/notofonts.github.io"},
    {installed, "Noto CJK fonts", "OFL-1.1", "https://github.com/notofonts/noto-cjk"},
    {installed, "Noto Color Emoji", "OFL-1.1", "https://github.com/googlefonts/noto-emoji"},
};
inline constexpr size_t kCount = sizeof(kEntries) / sizeof(kEntries[0]);

}  // namespace ui::licenses_data
