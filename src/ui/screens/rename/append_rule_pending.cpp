// Stand-in for appending a rule until the rules area is built.
#include "ui/screens/rename/rename.h"

namespace ui::core::renameui {

bool append_rule(const renamer::Rule&) { return false; }

}  // namespace ui::core::renameui
