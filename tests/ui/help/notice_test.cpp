// The start-up notices in the frame: the start-up check, the safety
// notice's three ways out (its close cross all over), its bullets in both
// writing directions, and the permission notice's copy, recheck, link and
// close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fakes/platform_fake.h"
#include "help_probe.h"
#include "i18n/theme.h"
#include "ui/core/hit.h"
#include "ui/screens/help/help.h"
#include "ui/screens/notice/internal.h"
#include "ui/screens/notice/probe.h"

namespace {

namespace notice = ui::core::notice;
using help_probe::HelpProbe;
using ui::core::Overlay;

// SetUp unsets SNAP_NAME, so the command falls back to the name pallmoor. The single quotes keep
// the user's own shell from expanding $i; the shell started by sudo runs the loop.
const std::string kBoth = "sudo sh -c 'for i in removable-media hardware-observe; do snap connect pallmoor:$i; done'";

struct NoticeTest : HelpProbe {
  void start_again() {
    // on_start opens no notice over another overlay, so a repeated start needs this cleared first.
    // The paint afterwards registers the regions that has() and click() look up.
    ui::core::ctx.ov = Overlay::none;
    notice::on_start();
    paint();
  }
  // The frame's own close cross of the open dialog: the first "dlg.close"
  // painted.
  gfx::Rect frame_cross() const {
    for (const ui::core::Hit& h : ui::core::hits_of(ui::core::Layer::overlay))
      if (h.id == "dlg.close") return h.rect;
    // ADD_FAILURE marks the test as failed but does not end it, so the caller still needs a
    // rectangle to go on with.
    ADD_FAILURE() << "no close cross";
    return {};
  }
};

TEST_F(NoticeTest, AFreshConfigurationStartsWithTheSafetyNotice) {
  s.safety_seen = false;
  start_again();
  EXPECT_EQ(ov(), Overlay::safety);
  EXPECT_TRUE(has("safety.ok"));
  EXPECT_TRUE(has("safety.more"));
}

TEST_F(NoticeTest, StartUpOpensNothingOnceAcknowledgedWithoutMissingPlugs) {
  s.safety_seen = true;
  start_again();
  EXPECT_EQ(ov(), Overlay::none);
  setenv("QORB_SIM_SNAP", "1", 1);
  // safety_seen is still true from the first start, so the check passes over the safety notice and
  // gets to the plugs. TearDown unsets the variable.
  start_again();
  EXPECT_EQ(ov(), Overlay::perm) << "acknowledged, plugs missing";
}

TEST_F(NoticeTest, AnOverlayOpenAtStartKeepsTheNoticesAwayButTheProbeRuns) {
  setenv("QORB_SIM_SNAP", "1", 1);
  // start_again() would clear this overlay, so on_start() is called directly. The count of 2 below
  // shows that the probe ran although no notice opened.
  ui::core::ctx.ov = Overlay::journal;
  notice::on_start();
  EXPECT_EQ(ov(), Overlay::journal);
  EXPECT_EQ(notice::missing_count(), 2);
}

TEST_F(NoticeTest, GotItStoresTheFlagAndOffersThePermissionsOnlyWhenMissing) {
  // The round without a snap must come first: once set, the variable stays until TearDown.
  for (bool snap : {false, true}) {
    if (snap) setenv("QORB_SIM_SNAP", "1", 1);
    s.safety_seen = false;
    // Zeroed in each round, so that a value found after the click comes from this click and not
    // from the round before.
    ui::core::ctx.save_at = 0;
    notice::open_safety();
    paint();
    click("safety.ok");
    EXPECT_TRUE(s.safety_seen);
    EXPECT_NE(ui::core::ctx.save_at, 0u) << "saved";
    EXPECT_EQ(ov(), snap ? Overlay::perm : Overlay::none);
  }
}

// Every corner of the frame's cross answers with the notice's own region.
TEST_F(NoticeTest, TheWholeCloseCrossAcknowledgesLikeGotIt) {
  setenv("QORB_SIM_SNAP", "1", 1);
  notice::open_safety();
  paint();
  const gfx::Rect c = frame_cross();
  // Half a pixel in from the right and bottom edges keeps the points inside the cross: one 24 wide
  // at x 900 would be pressed at 900 and at 923.5.
  const float xs[] = {c.x, c.x + c.w - 0.5f}, ys[] = {c.y, c.y + c.h - 0.5f};
  for (float x : xs)
    for (float y : ys) {
      // A press that works sets the flag and puts the permission notice in place of this one, so
      // both are set back before each of the four corners.
      s.safety_seen = false;
      notice::open_safety();
      paint();
      ui::on_mouse_down(x, y, 1, 0, 1);
      EXPECT_TRUE(s.safety_seen) << x << "," << y;
      EXPECT_EQ(ov(), Overlay::perm) << x << "," << y;
    }
}

TEST_F(NoticeTest, MoreInTheHelpStoresTheFlagAndGoesToTheSafetyTopicOnly) {
  setenv("QORB_SIM_SNAP", "1", 1);
  s.safety_seen = false;
  start_again();
  click("safety.more");
  EXPECT_TRUE(s.safety_seen);
  // Plugs are missing here as well, yet the help opens and not the permission notice, unlike after
  // "safety.ok".
  EXPECT_EQ(ov(), Overlay::help);
  EXPECT_EQ(ui::core::help::topic(), 8);
}

TEST_F(NoticeTest, BulletsMeasureEveryLineAndAnEmptyTextAsOne) {
  // The result is the height of the text, and an empty line is 5 high. If "• a" gave 25, the
  // trailing line break would make it 30 and a second bullet 50.
  EXPECT_FLOAT_EQ(notice::bullets(0, 0, 500, "", false), 5);
  const float one = notice::bullets(0, 0, 500, "• a", false);
  EXPECT_FLOAT_EQ(notice::bullets(0, 0, 500, "• a\n", false), one + 5) << "a last empty line";
  EXPECT_FLOAT_EQ(notice::bullets(0, 0, 500, "• a\n• b", false), 2 * one);
}

// The notice is 640 wide at (320, .); the rules' column starts at 358 and
// is 568 wide, so a dot's centre is at 362, or 922 right to left.
TEST_F(NoticeTest, TheBulletDotsStandAtTheStartOfTheWritingDirection) {
  notice::open_safety();
  paint();
  const uint32_t dim = theme::palette().text_dim;
  auto dots_at = [&](float x) {
    int n = 0;
    // Counts top edges: a dim pixel whose upper neighbour is not dim. A dot covering y 100 to 103
    // adds one, at 100, and not four.
    for (float y = 60; y < 660; ++y) n += px(x, y) == dim && px(x, y - 1) != dim;
    return n;
  };
  EXPECT_EQ(dots_at(362), 6);
  EXPECT_EQ(dots_at(922), 0);
  i18n::set_language("ar");
  paint();
  EXPECT_EQ(dots_at(922), 6);
  EXPECT_EQ(dots_at(362), 0);
  // The language is set by a global call and not through the record s, so the test puts it back
  // itself.
  i18n::set_language("en");
}

TEST_F(NoticeTest, CopyPutsTheShownCommandOnTheClipboardUntilReopened) {
  setenv("QORB_SIM_SNAP", "1", 1);
  notice::open_perm();
  paint();
  EXPECT_FALSE(notice::copied());
  for (const char* id : {"perm.copy", "perm.field"}) {
    // Emptied before each click, or the field could pass on the text that the button copied.
    fake_platform::clipboard.clear();
    click(id);
    EXPECT_EQ(fake_platform::clipboard, kBoth) << id;
    EXPECT_EQ(fake_platform::clipboard, notice::command());
  }
  EXPECT_TRUE(notice::copied());
  click("perm.recheck");
  EXPECT_EQ(ov(), Overlay::perm) << "both still missing";
  EXPECT_TRUE(notice::copied()) << "a recheck keeps it";
  notice::open_perm();
  EXPECT_FALSE(notice::copied());
}

TEST_F(NoticeTest, ARecheckThatFindsNothingMissingCloses) {
  setenv("QORB_SIM_SNAP", "1", 1);
  notice::open_perm();
  paint();
  // The notice was opened with both plugs missing; the recheck probes the environment anew and
  // does not reuse that result.
  unsetenv("QORB_SIM_SNAP");  // not a snap: nothing is missing
  click("perm.recheck");
  EXPECT_EQ(ov(), Overlay::none);
  EXPECT_EQ(notice::missing_count(), 0);
}

TEST_F(NoticeTest, TheLinkOpensTheWebPageAndCloseCloses) {
  // No snap is simulated, so nothing is missing: open_perm() shows the notice whatever the probe
  // finds.
  notice::open_perm();
  paint();
  click("perm.web");
  ASSERT_EQ(fake_platform::opened.size(), 1u);
  // rfind with position 0 can match at the start alone, which makes this a prefix test.
  EXPECT_EQ(fake_platform::opened[0].rfind("https://", 0), 0u);
  EXPECT_EQ(ov(), Overlay::perm);
  click("perm.skip");
  EXPECT_EQ(ov(), Overlay::none);
}

TEST_F(NoticeTest, TheWheelScrollsOnlyThePermissionNotice) {
  notice::open_safety();
  EXPECT_FALSE(notice::wheel(-1)) << "the safety notice does not scroll";
  notice::open_perm();
  EXPECT_TRUE(notice::wheel(-1));
}

// A SNAP_NAME that is no snap name never reaches the command; what is
// copied is what is shown.
TEST_F(NoticeTest, TheCommandTakesOnlyAValidSnapName) {
  setenv("QORB_SIM_SNAP", "1", 1);
  // The refused values hold characters the shell would act on: a semicolon ends the command, a
  // quote closes the quoted loop, $( ) runs another command. They are replaced as a whole by the
  // fallback name.
  struct Case {
    const char* env;
    const char* name;
  } cases[] = {{"", "pallmoor"}, {"pallmoor-beta", "pallmoor-beta"}, {"x; rm -rf ~", "pallmoor"},
               {"a'b", "pallmoor"}, {"name:$(id)", "pallmoor"}};
  for (const Case& c : cases) {
    setenv("SNAP_NAME", c.env, 1);
    notice::open_perm();
    paint();
    click("perm.copy");
    // The space and the ":$i;" around the name pin it down completely: a search for pallmoor does
    // not match pallmoor-beta.
    EXPECT_NE(fake_platform::clipboard.find(std::string(" connect ") + c.name + ":$i;"), std::string::npos)
        << c.env << ": " << fake_platform::clipboard;
  }
}

}  // namespace
