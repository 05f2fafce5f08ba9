// Folder picking against the recording platform: the chooser's answers,
// QORB_FOLDER, the start folder, a second request while one is open, and the
// type-a-path dialog with its OK rules.
#include "ui/core/folder_pick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/logger.h"
#include "ui/core/dialogs.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;
using platform::DialogState;
using probe::Probe;
using Strings = std::vector<std::string>;

// Requests go in through pick_folder() and answers come out of folder_frame(), which a test calls
// by hand as the next frame; in between it sets fake_platform::dialog_state to play the chooser.
// Answers land in delivered through the callback that pick() passes. The environment, ctx and the
// log outlast a single test, so the fixture sets them up before each one. The type-a-path dialog
// comes up here once a failed chooser has been polled, and it is painted before its parts are
// measured or clicked.
struct FolderPickTest : probe::ToolkitTest {
  Strings delivered;
  void SetUp() override {
    probe::ToolkitTest::SetUp();
    ::unsetenv("QORB_FOLDER");
    ::setenv("HOME", "/home/anna", 1);
    ::unsetenv("SNAP_REAL_HOME");
    // Empties the log so that lines_containing() counts only lines of the running test.
    logger::reset();
    ctx.save_at = 0;
  }
  // A QORB_FOLDER left set would stay in the process and could answer requests in tests outside
  // this fixture.
  void TearDown() override {
    ::unsetenv("QORB_FOLDER");
    logger::reset();
    probe::ToolkitTest::TearDown();
  }
  void pick(const std::string& start) {
    pick_folder(start, [this](const std::string& p) { delivered.push_back(p); });
  }
};

// Counts lines, not occurrences: a match adds 1 however often the text is in the line. Looks at
// the last 50 lines only.
int lines_containing(const std::string& text) {
  int n = 0;
  for (const std::string& l : logger::tail(50)) n += l.find(text) != std::string::npos;
  return n;
}

TEST_F(FolderPickTest, QorbFolderAnswersInTheNextFrameWithoutADialog) {
  ::setenv("QORB_FOLDER", "/data", 1);
  // Fixes the clock, so the save time below is exact: 1000 + 800 = 1800.
  fake_platform::now_ms = 1000;
  pick("/srv");
  EXPECT_TRUE(fake_platform::folder_dialogs.empty());
  // pick_folder() must not call back from inside the request; the answer waits for folder_frame().
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(folder_frame());
  EXPECT_EQ(delivered, Strings{"/data"});
  EXPECT_EQ(ctx.save_at, 1800u);  // the settings are saved 800 ms later
  EXPECT_EQ(lines_containing("QORB_FOLDER beantwortet die Anfrage: /data"), 1);

  // An empty value is no answer: the chooser opens.
  ::setenv("QORB_FOLDER", "", 1);
  pick("/srv");
  ASSERT_EQ(fake_platform::folder_dialogs.size(), 1u);
  EXPECT_EQ(lines_containing("QORB_FOLDER"), 1);
}

TEST_F(FolderPickTest, TheChooserStartsAtTheStartFolderElseAtHome) {
  pick("/srv/photos");
  pick("");
  ASSERT_EQ(fake_platform::folder_dialogs.size(), 2u);
  EXPECT_EQ(fake_platform::folder_dialogs[0], (Strings{"Choose folder", "/srv/photos"}));
  EXPECT_EQ(fake_platform::folder_dialogs[1], (Strings{"Choose folder", "/home/anna"}));
  EXPECT_EQ(ctx.folder.path_text, "");  // the type-a-path field starts empty, showing "/"
}

TEST_F(FolderPickTest, EachAnswerOfTheChooser) {
  struct Case {
    DialogState state;
    bool pending_after;
    Strings delivered;
    Overlay overlay;
  } cases[] = {
      {DialogState::open, true, {}, Overlay::none},
      {DialogState::chosen, false, {"/srv/x"}, Overlay::none},
      {DialogState::cancelled, false, {}, Overlay::none},
      {DialogState::failed, false, {}, Overlay::path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    delivered.clear();
    ctx.ov = Overlay::none;
    ctx.save_at = 0;
    pick("/srv");
    fake_platform::dialog_state = c.state;
    // Set for every state, so the cancelled and failed rows also show that a path left there is
    // not delivered.
    fake_platform::dialog_paths = {"/srv/x"};
    EXPECT_EQ(folder_frame(), c.pending_after);
    EXPECT_EQ(ctx.folder.pending, c.pending_after);
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(ctx.ov, c.overlay);
    EXPECT_EQ(ctx.save_at != 0, c.state == DialogState::chosen);
    if (c.state == DialogState::failed) {
      // The start folder waits in the field, focused and selected for typing over.
      Probe p;
      p.over([] { draw_common_overlay(); });
      EXPECT_EQ(ctx.folder.path_text, "/srv");
      EXPECT_EQ(focused_id(), "path.field");
      EXPECT_TRUE(all_selected());
    }
    // The open row leaves its request pending, so the chooser goes idle and is polled once more
    // before the next row picks.
    fake_platform::dialog_state = DialogState::idle;
    folder_frame();
  }
}

TEST_F(FolderPickTest, ASecondRequestWhileTheChooserIsOpenGetsItsAnswer) {
  fake_platform::dialog_state = DialogState::open;
  Strings first;
  pick_folder("/a", [&](const std::string& p) { first.push_back(p); });
  EXPECT_TRUE(folder_frame());
  // Takes the place of the first request: the one answer goes to this callback, and first stays
  // empty.
  pick("/b");
  fake_platform::dialog_state = DialogState::chosen;
  fake_platform::dialog_paths = {"/chosen"};
  EXPECT_FALSE(folder_frame());
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(delivered, Strings{"/chosen"});
  EXPECT_FALSE(folder_frame());  // nothing pending: no further poll
}

// The dialog as the frame paints it.
void paint_overlay(Probe& p) {
  p.over([] { draw_common_overlay(); });
}

TEST_F(FolderPickTest, TheTypeAPathDialogDeliversTheTypedFolder) {
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    Probe p(1280, 720, scale);
    struct Case {
      const char* typed;
      Strings delivered;
    } cases[] = {
        {"/home/ann/", {"/home/ann"}},
        {"/", {"/"}},
        {"///", {"/"}},
        {"relative/dir", {"relative/dir"}},  // the callback decides what to do with it
        {"", {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      delivered.clear();
      pick("/srv");
      fake_platform::dialog_state = DialogState::failed;
      folder_frame();
      ASSERT_EQ(ctx.ov, Overlay::path);
      // Typed after folder_frame(), because the failed chooser puts the start folder into the
      // field and would overwrite it.
      ctx.folder.path_text = c.typed;
      paint_overlay(p);
      const float w = 620, h = 200;
      // The 620 x 200 dialog is centred in 1280 x 720 at both scales: x = 330, y = 260. The field
      // is then expected at 352, 340 with width 576, and OK with its right edge at 928 and its top
      // at 406.
      const float x = std::round((1280 - w) / 2), y = std::round((720 - h) / 2);
      const gfx::Rect field = p.box("path.field");
      EXPECT_NEAR(field.x, x + 22, 2);
      EXPECT_NEAR(field.y, y + 80, 2);
      EXPECT_NEAR(field.w, w - 44, 2);
      const gfx::Rect ok = p.box("path.ok");
      EXPECT_NEAR(ok.x, x + w - 22 - button_width("OK", false, 14), 2);
      EXPECT_NEAR(ok.y, y + h - 54, 2);
      p.click("path.ok");
      EXPECT_EQ(ctx.ov, Overlay::none);
      EXPECT_EQ(delivered, c.delivered);
    }
  }
}

TEST_F(FolderPickTest, ClosingTheTypeAPathDialogDeliversNothing) {
  Probe p;
  pick("/srv");
  fake_platform::dialog_state = DialogState::failed;
  folder_frame();
  paint_overlay(p);
  p.click("dlg.close");
  EXPECT_EQ(ctx.ov, Overlay::none);
  EXPECT_TRUE(delivered.empty());
}

}  // namespace
