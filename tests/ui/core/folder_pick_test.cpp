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
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "support/temp_dir.h"
#include "ui/core/field.h"
#include "ui/core/keys.h"
#include "ui/core/dialogs.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;
using platform::DialogState;
using probe::Probe;
using Strings = std::vector<std::string>;
using testing_support::TempDir;

struct FolderPickTest : probe::ToolkitTest {
  Strings delivered;
  void SetUp() override {
    probe::ToolkitTest::SetUp();
    ::unsetenv("QORB_FOLDER");
    ::setenv("HOME", "/home/anna", 1);
    ::unsetenv("SNAP_REAL_HOME");
    logger::reset();
    ctx.save_at = 0;
  }
  void TearDown() override {
    ::unsetenv("QORB_FOLDER");
    logger::reset();
    probe::ToolkitTest::TearDown();
  }
  void pick(const std::string& start) {
    pick_folder(start, [this](const std::string& p) { delivered.push_back(p); });
  }
};

int lines_containing(const std::string& text) {
  int n = 0;
  for (const std::string& l : logger::tail(50)) n += l.find(text) != std::string::npos;
  return n;
}

TEST_F(FolderPickTest, QorbFolderAnswersInTheNextFrameWithoutADialog) {
  ::setenv("QORB_FOLDER", "/data", 1);
  fake_platform::now_ms = 1000;
  pick("/srv");
  EXPECT_TRUE(fake_platform::folder_dialogs.empty());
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
    fake_platform::dialog_state = DialogState::idle;
    folder_frame();
  }
}

TEST_F(FolderPickTest, ASecondRequestWhileTheChooserIsOpenGetsItsAnswer) {
  fake_platform::dialog_state = DialogState::open;
  Strings first;
  pick_folder("/a", [&](const std::string& p) { first.push_back(p); });
  EXPECT_TRUE(folder_frame());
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

// The typed-path dialog over a real tree: an existing folder is delivered
// (without trailing '/'), anything else keeps the dialog open and says why
// below the field in the error colour.
TEST_F(FolderPickTest, TheTypeAPathDialogDeliversOnlyAFolderThatExists) {
  TempDir tree;
  testing_support::make_dirs(tree.at("photos"));
  testing_support::write_file(tree.at("notes.txt"), "x");
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    Probe p(1280, 720, scale);
    struct Case {
      std::string typed;
      Strings delivered;
      const char* refused;  // the reason's key; null when the dialog closes
    } cases[] = {
        {tree.at("photos") + "/", {tree.at("photos")}, nullptr},
        {"/", {"/"}, nullptr},
        {"///", {"/"}, nullptr},
        {"", {}, nullptr},  // nothing typed: closes, delivers nothing
        {tree.at("missing"), {}, "folder.not_found"},
        {"/nonexistent/dir", {}, "folder.not_found"},
        {"relative/dir", {}, "folder.not_found"},
        {tree.at("notes.txt"), {}, "folder.not_dir"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      delivered.clear();
      pick("/srv");
      fake_platform::dialog_state = DialogState::failed;
      folder_frame();
      ASSERT_EQ(ctx.ov, Overlay::path);
      ctx.folder.path_text = c.typed;
      paint_overlay(p);
      const float w = 620, h = 200;
      const float x = std::round((1280 - w) / 2), y = std::round((720 - h) / 2);
      const gfx::Rect field = p.box("path.field");
      EXPECT_NEAR(field.x, x + 22, 2);
      EXPECT_NEAR(field.y, y + 80, 2);
      EXPECT_NEAR(field.w, w - 44, 2);
      const gfx::Rect ok = p.box("path.ok");
      EXPECT_NEAR(ok.x, x + w - 22 - button_width("OK", false, 14), 2);
      EXPECT_NEAR(ok.y, y + h - 54, 2);
      p.click("path.ok");
      EXPECT_EQ(delivered, c.delivered);
      if (!c.refused) {
        EXPECT_EQ(ctx.ov, Overlay::none);
        continue;
      }
      EXPECT_EQ(ctx.ov, Overlay::path);
      paint_overlay(p);
      // The field's frame turns red and the reason runs from the field's left
      // edge as wide as its text.
      EXPECT_EQ(p.px(field.x + 0.5f, field.y + field.h / 2), theme::palette().error);
      const uint32_t surface = p.px(x + 22, y + 132);
      float right = 0;
      for (float px = x + 22; px < ok.x; px += 0.5f)
        for (float py = y + 124; py < y + 140; py += 0.5f)
          if (p.px(px, py) != surface) right = px;
      EXPECT_NEAR(right, x + 22 + gfx::text_width(i18n::T(c.refused), 12, false), 3);
      // Typing again takes the reason away.
      field_text("x");
      paint_overlay(p);
      EXPECT_NE(p.px(field.x + 0.5f, field.y + field.h / 2), theme::palette().error);
      close_overlay();
    }
  }
}

// The dialog's field is focused: Enter confirms it and Escape cancels it.
TEST_F(FolderPickTest, EnterConfirmsTheTypedPathAndEscapeCancels) {
  TempDir tree;
  testing_support::make_dirs(tree.at("photos"));
  Probe p;
  struct Case {
    int key;
    std::string typed;
    Strings delivered;
    Overlay after;
  } cases[] = {
      {ui::key_enter, tree.at("photos"), {tree.at("photos")}, Overlay::none},
      {ui::key_enter, tree.at("missing"), {}, Overlay::path},
      {ui::key_escape, tree.at("photos"), {}, Overlay::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " " + std::to_string(c.key));
    delivered.clear();
    pick("");
    fake_platform::dialog_state = DialogState::failed;
    folder_frame();
    paint_overlay(p);
    ASSERT_EQ(focused_id(), "path.field");
    field_text(c.typed);  // replaces the selected start folder
    paint_overlay(p);
    EXPECT_TRUE(field_key(c.key, 0));
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(ctx.ov, c.after);
    // A refused path keeps the caret in the field for the correction.
    if (c.after == Overlay::path) {
      paint_overlay(p);
      EXPECT_TRUE(text_focused());
      close_overlay();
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
