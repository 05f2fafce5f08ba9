// The crash banner: the mail address "Send report" hands over (encoding,
// the 1800-byte cut at a character start, the home folder as "~"), the
// report deleted by a hand-over the desktop took or by "Discard" but kept by
// a failed one, the banner's size on a narrow canvas, and its hiding behind
// an open overlay.
#include <gtest/gtest.h>

#include <string>

#include "base/crash_handler.h"
#include "frame_probe.h"
#include "support/temp_dir.h"
#include "ui/core/dialogs.h"
#include "ui/frame/frame_overlays.h"
#include "ui/frame/frame_state.h"

namespace {

using frame_probe::FrameProbe;

const std::string kHead = "mailto:support@pallmoor.app?subject=Pallmoor%20crash%201098&body=";

std::string body_of(const std::string& report, const std::string& home = "") {
  const std::string address = ui::crash_mail_address(report, home);
  EXPECT_EQ(address.rfind(kHead, 0), 0u);
  return address.substr(kHead.size());
}

TEST(CrashMail, EncodesEveryByteButTheUnreservedOnes) {
  struct Case {
    std::string report, body;
  };
  for (const Case& c : {Case{"a b", "a%20b"}, Case{"/x\n", "%2Fx%0A"}, Case{"Az09-._~", "Az09-._~"},
                        Case{"100%&?=+#", "100%25%26%3F%3D%2B%23"}, Case{"\xc3\xa9", "%C3%A9"},
                        Case{std::string("a\0b", 3), "a%00b"}})
    EXPECT_EQ(body_of(c.report), c.body) << c.report;
}

TEST(CrashMail, CutsAt1800BytesButNeverInsideACharacter) {
  const std::string x1799(1799, 'x'), x1800(1800, 'x');
  struct Case {
    std::string report;
    size_t kept;  // bytes of the report in the body
  };
  for (const Case& c : {Case{x1800, 1800}, Case{x1800 + "y", 1800}, Case{x1799 + "\xc3\xa9", 1799},
                        Case{x1799 + "e\xc3\xa9", 1800}, Case{std::string(1798, 'x') + "\xe2\x82\xac", 1798},
                        Case{std::string(1797, 'x') + "\xf0\x9f\x98\x80", 1797},
                        Case{std::string(1797, 'x') + "\xf0\x9f\x98\x80z", 1797}}) {
    std::string body = body_of(c.report);
    // Letters stay as they are; each encoded byte is three characters.
    size_t bytes = 0;
    for (size_t i = 0; i < body.size(); i += body[i] == '%' ? 3 : 1) ++bytes;
    EXPECT_EQ(bytes, c.kept) << c.report.size();
  }
  // Bytes that are no UTF-8 at all are cut where the limit falls.
  EXPECT_EQ(body_of(x1799 + std::string(8, '\x80')).size(), 1799 + 3u);
}

TEST(CrashMail, WritesTheHomeFolderAsTildeOnlyAtAWholePathStep) {
  struct Case {
    std::string home, report, body;
  };
  for (const Case& c : {Case{"/home/anna", "Log:\n  /home/anna/.config/x.log", "Log%3A%0A%20%20~%2F.config%2Fx.log"},
                        Case{"/home/anna/", "/home/anna/bin/p(+0x1)", "~%2Fbin%2Fp%28%2B0x1%29"},
                        Case{"/home/anna", "/home/annabel/x /data/home/anna/y", "%2Fhome%2Fannabel%2Fx%20%2Fdata%2Fhome%2Fanna%2Fy"},
                        Case{"/home/anna", "in /home/anna", "in%20~"},
                        Case{"", "/home/anna/x", "%2Fhome%2Fanna%2Fx"}, Case{"/", "/x", "%2Fx"}})
    EXPECT_EQ(body_of(c.report, c.home), c.body) << c.report;
}

struct FrameCrashBanner : FrameProbe {
  testing_support::TempDir cfg;
  std::string report_file;
  std::string before;

  void SetUp() override {
    FrameProbe::SetUp();
    before = crash_handler::report_path();
    report_file = cfg.at("crash_report.txt");
    crash_handler::set_report_path(report_file);
    testing_support::write_file(report_file, "=== Pallmoor crash report ===\nSignal: SIGSEGV\n");
    ui::set_crash_report(testing_support::read_file(report_file));
    paint();
  }
  void TearDown() override {
    ui::set_crash_report("");
    crash_handler::set_report_path(before);
    FrameProbe::TearDown();
  }
};

TEST_F(FrameCrashBanner, SendHandsTheMailOverThenDeletesTheReport) {
  click("crash.send");
  ASSERT_EQ(fake_platform::opened.size(), 1u);
  EXPECT_EQ(fake_platform::opened[0].rfind(kHead + "%3D%3D%3D%20Pallmoor", 0), 0u);
  EXPECT_FALSE(testing_support::exists(report_file));
  EXPECT_TRUE(ui::crash_report().empty());
  EXPECT_FALSE(hits().count("crash.send"));
}

TEST_F(FrameCrashBanner, AFailedHandOverKeepsTheReportAndTheBannerAndSaysSo) {
  fake_platform::open_fails = true;
  click("crash.send");
  EXPECT_EQ(fake_platform::opened.size(), 1u);
  EXPECT_TRUE(testing_support::exists(report_file));
  EXPECT_TRUE(hits().count("crash.send"));
  EXPECT_EQ(ui::core::ctx.toast.text, "The report could not be handed to a mail program. It is kept.");
  // Once it works, the report goes.
  fake_platform::open_fails = false;
  click("crash.send");
  EXPECT_FALSE(testing_support::exists(report_file));
}

TEST_F(FrameCrashBanner, DiscardDeletesTheReportWithoutAMail) {
  click("crash.discard");
  EXPECT_TRUE(fake_platform::opened.empty());
  EXPECT_FALSE(testing_support::exists(report_file));
  EXPECT_FALSE(hits().count("crash.discard"));
}

TEST_F(FrameCrashBanner, HidesBehindAnOpenOverlayAndComesBackAfterIt) {
  click("hdr.settings");
  EXPECT_FALSE(hits().count("crash.send"));
  EXPECT_FALSE(hits().count("crash.discard"));
  click("set.close");
  EXPECT_TRUE(hits().count("crash.send"));
  EXPECT_TRUE(testing_support::exists(report_file));
}

TEST_F(FrameCrashBanner, OnANarrowCanvasItIsFortyNarrowerAndGrowsWithItsText) {
  // Wide: one line of text, the 56-high banner's buttons centred at 68 + 28.
  const gfx::Rect wide = box("crash.send");
  EXPECT_NEAR(wide.y, 68 + 28 - 17, 2);
  ui::draw_base(700, 720);
  ui::draw_overlay(700, 720);
  const auto m = uicore_test::hit_map(700, 720);
  const gfx::Rect discard = m.at("crash.discard");
  // The discard button ends 16 inside the banner, which ends 20 inside the canvas.
  EXPECT_NEAR(discard.x + discard.w, 700 - 20 - 16, 2);
  EXPECT_GT(m.at("crash.send").y, wide.y + 4);
  // Beside its buttons the banner itself takes the press: nothing below reacts.
  const ui::core::Hit* body = ui::core::hit_at(20 + 30, m.at("crash.send").y + 5);
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->id.empty());
  EXPECT_EQ(body->fn, nullptr);
}

}  // namespace
