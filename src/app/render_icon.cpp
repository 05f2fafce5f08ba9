/*
 * Checks the arguments before any drawing starts, then turns the painter's success or failure into
 * the exit code.
 */
#include "app/render_icon.h"

#include <cstdint>
#include <cstdlib>

#include "app/cli.h"
#include "gfx/gfx.h"
#include "ui/core/logo.h"

namespace cli {

int render_icon(const std::vector<std::string>& args) {
  const std::string size_text = arg_after(args, "--render-icon");
  size_t last = 0;
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i] == "--render-icon") last = i;
  // For "--render-icon 64 a.png", last is 0 and index 2 exists; without the file name, 2 >= 2 ends
  // here.
  if (size_text.empty() || last + 2 >= args.size()) return 2;
  // Leading digits only ("256px" is 256, "abc" is 0), taken as 32 bits.
  const int32_t size = static_cast<int32_t>(std::strtol(size_text.c_str(), nullptr, 10));
  if (size < 8 || size > 4096) return 2;
  const float s = static_cast<float>(size);
  return gfx::paint_to_png(size, size, args[last + 2], [s] { ui::paint_logo(s); }) ? 0 : 1;
}

}  // namespace cli
