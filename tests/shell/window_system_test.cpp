// The platform services against a real X server: each test runs itself again
// on a private Xvfb (tools/with-xvfb), never on the user's display, whose
// clipboard it would overwrite.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "base/logger.h"
#include "shell/platform.h"
#include "shell/shell.h"
#include "shell/state.h"
#include "store/settings_record.h"
#include "support/temp_dir.h"
#include "ui/frame/ui.h"

namespace {

// True when this process should do the work; otherwise it ran the test in a
// child on its own X server and reported that child's outcome.
bool on_a_display() {
  if (std::getenv("PALLMOOR_ON_XVFB")) return true;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  EXPECT_GT(n, 0);
  self[n > 0 ? n : 0] = '\0';
  std::string out;
  const std::string tools = std::string(PALLMOOR_SOURCE_DIR) + "/tools/";
  const int rc = testing_support::run_capture(tools + "with-xvfb env PALLMOOR_ON_XVFB=1 LD_PRELOAD=\"$(" + tools +
                                                  "sanitizer-preload '" + self + "')\" '" + self + "' --gtest_filter=" +
                                                  info->test_suite_name() + "." + info->name() + " 2>&1",
                                              &out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
  return false;
}

TEST(WindowSystem, ClipboardParentWindowHideAndQuit) {
  if (!on_a_display()) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  shell::g_win = SDL_CreateWindow("t", 0, 0, 200, 100, SDL_WINDOW_SHOWN);
  ASSERT_NE(shell::g_win, nullptr);

  const std::string text = "Gr\u00fc\u00dfe \u65e5\u672c \u2714 \U0001F600";
  platform::set_clipboard(text);
  EXPECT_EQ(platform::get_clipboard(), text);

  EXPECT_EQ(platform::parent_window(), "");
  shell::remember_parent_window();
  const std::string parent = platform::parent_window();
  EXPECT_EQ(parent.rfind("x11:", 0), 0u) << parent;
  EXPECT_GT(parent.size(), 4u);
  const char* env = std::getenv("QORB_PARENT_WINDOW");
  EXPECT_EQ(env ? env : "", parent);

  platform::hide_window();
  EXPECT_TRUE(SDL_GetWindowFlags(shell::g_win) & SDL_WINDOW_HIDDEN);
  shell::g_running = true;
  platform::quit();
  EXPECT_FALSE(shell::g_running);

  SDL_DestroyWindow(shell::g_win);
  shell::g_win = nullptr;
  shell::g_parent_window[0] = '\0';
  platform::hide_window();  // no window: nothing happens
  SDL_Quit();
}

int count_lines(const std::string& part) {
  int n = 0;
  for (const std::string& l : logger::tail(200)) n += l.find(part) != std::string::npos;
  return n;
}

TEST(WindowSystem, ARenderDeviceResetRebuildsTheRendererAndTheLoopGoesOn) {
  if (!on_a_display()) return;
  testing_support::TempDir home;
  testing_support::isolate_home(home.path());
  ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
  Settings s;
  ui::init(&s);
  // From SDL's timer thread: a device reset, then the close request.
  SDL_AddTimer(
      500,
      [](Uint32, void*) -> Uint32 {
        static int step = 0;
        SDL_Event e{};
        e.type = step++ == 0 ? SDL_RENDER_DEVICE_RESET : SDL_QUIT;
        SDL_PushEvent(&e);
        return step < 2 ? 500 : 0;
      },
      nullptr);
  EXPECT_EQ(run_gui(&s), 0);
  EXPECT_EQ(count_lines("Grafikgeraet zurueckgesetzt"), 1);
  EXPECT_EQ(count_lines("Grafik: Renderer "), 2);  // made again after the reset
  EXPECT_EQ(count_lines("Erstes Bild nach "), 1);
}

}  // namespace
