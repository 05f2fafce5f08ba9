/*
 * Fills rows of the shared mode table with small lambdas, so a test can see what the panel asked
 * of a screen without running that screen. Actions append a name to calls, while busy() reads its
 * flag at the time of the call, so a test may change the flag after install().
 */
#include "screens_fake.h"

#include "ui/screens/screen_table.h"

namespace screens_fake {

void install() {
  ui::ScreenTable& t = ui::screens();
  ui::ScreenRow& dupes = t.mode[static_cast<int>(ui::Mode::dupes)];
  dupes.busy = [] { return dupes_busy; };
  dupes.cancel = [] { calls.push_back("dupes.cancel"); };
  dupes.start = [] { calls.push_back("dupes.start"); };
  dupes.test = [] { calls.push_back("dupes.test"); };
  ui::ScreenRow& find = t.mode[static_cast<int>(ui::Mode::find)];
  find.busy = [] { return find_busy; };
  find.cancel = [] { calls.push_back("find.cancel"); };
  find.start = [] { calls.push_back("find.start"); };
  ui::ScreenRow& rename = t.mode[static_cast<int>(ui::Mode::rename)];
  rename.busy = [] { return rename_busy; };
  rename.cancel = [] { calls.push_back("rename.cancel"); };
  // Recorded as "rename.load", not "rename.start" as the other rows' pattern suggests.
  rename.start = [] { calls.push_back("rename.load"); };
  rename.setup_changed = [] { calls.push_back("rename.rules_changed"); };
  t.send_to_jobs = [](ui::Mode m) { calls.push_back("jobs.send" + std::to_string(static_cast<int>(m))); };
}

}  // namespace screens_fake
