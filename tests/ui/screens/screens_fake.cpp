#include "screens_fake.h"

#include "ui/frame/screens.h"

namespace ui::core {

namespace dupesui {
bool busy() { return screens_fake::dupes_busy; }
void cancel() { screens_fake::calls.push_back("dupes.cancel"); }
void start_search(bool test) { screens_fake::calls.push_back(test ? "dupes.test" : "dupes.start"); }
}  // namespace dupesui

namespace findui {
bool busy() { return screens_fake::find_busy; }
void cancel() { screens_fake::calls.push_back("find.cancel"); }
void start() { screens_fake::calls.push_back("find.start"); }
}  // namespace findui

namespace renameui {
bool busy() { return screens_fake::rename_busy; }
void cancel() { screens_fake::calls.push_back("rename.cancel"); }
void load_files() { screens_fake::calls.push_back("rename.load"); }
void rules_changed() { screens_fake::calls.push_back("rename.rules_changed"); }
}  // namespace renameui

namespace jobsui {
void send_from_tab(int mode) { screens_fake::calls.push_back("jobs.send" + std::to_string(mode)); }
}  // namespace jobsui

}  // namespace ui::core
