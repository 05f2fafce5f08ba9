// The portal dialog against a stand-in portal (fake_portal) on a private
// session bus that the test starts itself: a dbus-daemon with no service
// folders, so nothing real can be activated in the stand-in's place.
#include "shell/portal_dialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/logger.h"
#include "gfx/canvas.h"
#include "gfx/gfx.h"
#include "support/temp_dir.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/folder_pick.h"
#include "ui/core/hit.h"

namespace {

namespace ts = testing_support;
using platform::DialogState;
using Strings = std::vector<std::string>;

const char* const kStateNames[] = {"idle", "open", "chosen", "cancelled", "failed"};

}  // namespace

namespace platform {
void PrintTo(DialogState s, std::ostream* os) { *os << kStateNames[static_cast<int>(s)]; }
}  // namespace platform

namespace {

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Starts argv with standard output on a pipe (*out_fd gets its read end) and
// standard error on /dev/null when quiet.
pid_t spawn(const Strings& args, int* out_fd, bool quiet = false) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // It dies with the test and holds none of its descriptors (a death
    // test's pipe among them), even when the test ends abnormally.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::dup2(fds[1], 1);
    if (quiet) ::dup2(::open("/dev/null", O_WRONLY), 2);
    ::close_range(3, ~0u, 0);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  *out_fd = fds[0];
  return pid;
}

// Reads from fd until text has come or 10 s have passed.
bool wait_for_output(int fd, const std::string& text) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
    struct pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return got.find(text) != std::string::npos;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// One private bus for the test program, its address in
// DBUS_SESSION_BUS_ADDRESS; stopped at exit.
class PrivateBus {
 public:
  PrivateBus() {
    const std::string config = dir_.at("bus.conf");
    ts::write_file(config,
                   "<busconfig><type>session</type><listen>unix:path=" + dir_.at("bus") +
                       "</listen><auth>EXTERNAL</auth><policy context='default'>"
                       "<allow send_destination='*' eavesdrop='true'/><allow eavesdrop='true'/>"
                       "<allow own='*'/></policy></busconfig>");
    pid_ = spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"}, &out_,
                 true);  // it warns that it may not raise its descriptor limit
    ok_ = pid_ > 0 && wait_for_output(out_, "unix:");
    address_ = "unix:path=" + dir_.at("bus");
  }
  ~PrivateBus() {
    stop(pid_);
    if (out_ >= 0) ::close(out_);
  }
  bool ok() const { return ok_; }
  const std::string& address() const { return address_; }

 private:
  ts::TempDir dir_;
  pid_t pid_ = -1;
  int out_ = -1;
  bool ok_ = false;
  std::string address_;
};

PrivateBus& private_bus() {
  static PrivateBus bus;
  return bus;
}

// The stand-in portal in one mode, with the record of what it was asked.
class FakePortal {
 public:
  explicit FakePortal(const std::string& mode) {
    pid_ = spawn({FAKE_PORTAL, mode, dir_.at("record")}, &out_);
    ready_ = pid_ > 0 && wait_for_output(out_, "ready\n");
  }
  ~FakePortal() {
    stop(pid_);
    if (out_ >= 0) ::close(out_);
  }
  bool ready() const { return ready_; }
  Strings record() const { return ts::lines_of(ts::read_file(dir_.at("record"))); }

 private:
  ts::TempDir dir_;
  pid_t pid_ = -1;
  int out_ = -1;
  bool ready_ = false;
};

struct Outcome {
  DialogState state = DialogState::idle;
  Strings paths;
};

// Polls as a frame loop would until the dialog is no longer open (10 s at
// most); the poll after a result must report idle.
Outcome wait_for_result() {
  Outcome o;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((o.state = platform::pollDialog(&o.paths)) == DialogState::open && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (o.state != DialogState::open) {
    EXPECT_EQ(platform::pollDialog(&o.paths), DialogState::idle);
  }
  return o;
}

// The log lines without their time stamp and level.
Strings log_texts() {
  Strings out;
  for (const std::string& line : logger::tail(100)) out.push_back(line.size() > 15 ? line.substr(15) : "");
  return out;
}

bool logged(const std::string& text) {
  for (const std::string& l : log_texts())
    if (l == text) return true;
  return false;
}

bool logged_matching(const std::string& pattern) {
  const std::regex re(pattern);
  for (const std::string& l : log_texts())
    if (std::regex_match(l, re)) return true;
  return false;
}

bool logged_prefix(const std::string& prefix) {
  for (const std::string& l : log_texts())
    if (starts_with(l, prefix)) return true;
  return false;
}

// The number at the end of the handle token in a recorded call.
int token_number(const std::string& recorded) {
  const std::string key = "'handle_token': <'pallmoor";
  const size_t at = recorded.find(key);
  return at == std::string::npos ? -1 : std::atoi(recorded.c_str() + at + key.size());
}

class PortalDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(private_bus().ok()) << "dbus-daemon could not be started";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", private_bus().address().c_str(), 1);
    ::unsetenv("QORB_NO_PORTAL");
    ::unsetenv("QORB_PARENT_WINDOW");
    platform::setDialogTimeouts({});
    logger::reset();
  }
  void TearDown() override {
    platform::setDialogTimeouts({});
    logger::reset();
  }
};

TEST_F(PortalDialog, EveryKindOfAnswerEndsInItsStateAndLogLine) {
  struct Case {
    const char* mode;  // "" runs no portal at all
    platform::DialogTimeouts timeouts;
    DialogState want;
    Strings paths;
    std::string line;
    bool pattern;  // line is a regular expression for the whole logged line
  } cases[] = {
      {"chosen", {}, DialogState::chosen, {"/tmp/chosen dir"}, "Dateidialog: gewaehlt: /tmp/chosen dir", false},
      {"cancelled", {}, DialogState::cancelled, {}, "Dateidialog: abgebrochen", false},
      {"nonfile", {}, DialogState::cancelled, {}, "Dateidialog: abgebrochen", false},
      {"malformed", {}, DialogState::cancelled, {}, "Dateidialog: abgebrochen", false},
      // The computed path: the unique name ":1.N" as "1_N", then the token.
      {"otherhandle", {}, DialogState::chosen, {"/tmp/elsewhere"},
       "Dateidialog: Antwortpfad des Portals: /org/freedesktop/portal/desktop/request/elsewhere/r1 \\(berechnet war "
       "/org/freedesktop/portal/desktop/request/1_[0-9]+/pallmoor[0-9]+\\)",
       true},
      {"rogue", {}, DialogState::chosen, {"/real"}, "Dateidialog: gewaehlt: /real", false},
      {"silent", {10000, 300}, DialogState::cancelled, {}, "Dateidialog: abgebrochen", false},
      {"error", {}, DialogState::failed, {},
       "Dateidialog: Portal antwortet nicht: GDBus.Error:org.freedesktop.DBus.Error.AccessDenied: refused by the "
       "stand-in",
       false},
      // GLib's own text, translated under some locales.
      {"mute", {300, 180000}, DialogState::failed, {}, "Dateidialog: Portal antwortet nicht: .+", true},
      {"", {}, DialogState::failed, {},
       "Dateidialog: Portal antwortet nicht: GDBus\\.Error:org\\.freedesktop\\.DBus\\.Error\\.ServiceUnknown: .+",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::unique_ptr<FakePortal> portal;
    if (*c.mode) {
      portal = std::make_unique<FakePortal>(c.mode);
      ASSERT_TRUE(portal->ready());
    }
    logger::reset();
    platform::setDialogTimeouts(c.timeouts);
    platform::startFolderDialog("Ordner w\u00e4hlen", "/tmp");
    Outcome o = wait_for_result();
    EXPECT_EQ(o.state, c.want);
    if (c.want == DialogState::chosen) {
      EXPECT_EQ(o.paths, c.paths);
      EXPECT_TRUE(platform::fileDialogUsesPortal());
    }
    EXPECT_TRUE(c.pattern ? logged_matching(c.line) : logged(c.line)) << ::testing::PrintToString(log_texts());
    if (!portal) continue;
    Strings rec = portal->record();
    ASSERT_GE(rec.size(), 1u);
    EXPECT_TRUE(starts_with(rec[0], "OpenFile parent= title=Ordner w\u00e4hlen options=")) << rec[0];
    // Only a request nobody answered is closed, so the dialog goes away.
    const bool closed = rec.size() == 2 && starts_with(rec[1], "Close /org/freedesktop/portal/desktop/request/");
    EXPECT_EQ(closed, std::string(c.mode) == "silent") << rec.back();
  }
}

TEST_F(PortalDialog, TheRequestCarriesItsOptionsParentAndTitle) {
  FakePortal portal("cancelled");
  ASSERT_TRUE(portal.ready());
  ::setenv("QORB_PARENT_WINDOW", "x11:3a00007", 1);
  platform::startFolderDialog("Ordner w\u00e4hlen", "/tmp/start dir");
  EXPECT_EQ(wait_for_result().state, DialogState::cancelled);
  EXPECT_TRUE(logged("Dateidialog: OpenFile, Elternfenster x11:3a00007"));

  platform::startOpenDialog("Bilder", {{"Bilder", {"*.png", "*.jpg"}}}, "", true);
  EXPECT_EQ(wait_for_result().state, DialogState::cancelled);
  platform::startSaveDialog("Sichern", {{"Text", {"*.txt"}}}, "/tmp", "liste.txt");
  EXPECT_EQ(wait_for_result().state, DialogState::cancelled);
  EXPECT_TRUE(logged("Dateidialog: SaveFile, Elternfenster x11:3a00007"));

  // Bytes that are no UTF-8 never reach a GVariant: no parent, and the title repaired.
  ::setenv("QORB_PARENT_WINDOW", "x11:\xff", 1);
  platform::startFolderDialog("Ordner \xff", "");
  EXPECT_EQ(wait_for_result().state, DialogState::cancelled);
  EXPECT_TRUE(logged("Dateidialog: OpenFile, Elternfenster (keines)"));

  const Strings rec = portal.record();
  ASSERT_EQ(rec.size(), 4u);
  const int n = token_number(rec[0]);
  ASSERT_GE(n, 1);
  auto token = [](int k) { return "{'handle_token': <'pallmoor" + std::to_string(k) + "'>, 'modal': <true>"; };
  EXPECT_EQ(rec[0], "OpenFile parent=x11:3a00007 title=Ordner w\u00e4hlen options=" + token(n) +
                        ", 'directory': <true>, 'current_folder': <b'/tmp/start dir'>}");
  EXPECT_EQ(rec[1], "OpenFile parent=x11:3a00007 title=Bilder options=" + token(n + 1) +
                        ", 'multiple': <true>, 'filters': <[('Bilder', [(uint32 0, '*.png'), (0, '*.jpg')])]>}");
  EXPECT_EQ(rec[2], "SaveFile parent=x11:3a00007 title=Sichern options=" + token(n + 2) +
                        ", 'filters': <[('Text', [(uint32 0, '*.txt')])]>, 'current_name': <'liste.txt'>, "
                        "'current_folder': <b'/tmp'>}");
  EXPECT_EQ(rec[3], "OpenFile parent= title=Ordner \ufffd options=" + token(n + 3) + ", 'directory': <true>}");
}

TEST_F(PortalDialog, ASecondStartWhileOneIsOpenIsIgnored) {
  FakePortal portal("silent");
  ASSERT_TRUE(portal.ready());
  platform::setDialogTimeouts({10000, 400});
  platform::startFolderDialog("eins", "/tmp");
  EXPECT_EQ(platform::pollDialog(static_cast<std::string*>(nullptr)), DialogState::open);
  platform::startFolderDialog("zwei", "/var");
  EXPECT_EQ(wait_for_result().state, DialogState::cancelled);
  const Strings rec = portal.record();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_TRUE(starts_with(rec[0], "OpenFile parent= title=eins ")) << rec[0];
  EXPECT_TRUE(starts_with(rec[1], "Close ")) << rec[1];
}

TEST_F(PortalDialog, NoBusOrThePortalSwitchedOffFailsWithoutAsking) {
  FakePortal portal("chosen");
  ASSERT_TRUE(portal.ready());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  platform::startFolderDialog("Ordner", "/tmp");
  EXPECT_EQ(wait_for_result().state, DialogState::failed);
  EXPECT_TRUE(logged_prefix("Dateidialog: kein Sitzungsbus: ")) << ::testing::PrintToString(log_texts());

  ::setenv("DBUS_SESSION_BUS_ADDRESS", private_bus().address().c_str(), 1);
  ::setenv("QORB_NO_PORTAL", "", 1);  // empty counts too
  platform::startFolderDialog("Ordner", "/tmp");
  EXPECT_EQ(wait_for_result().state, DialogState::failed);
  EXPECT_TRUE(logged("Dateidialog: QORB_NO_PORTAL gesetzt \u2014 kein Dialog"));
  EXPECT_TRUE(portal.record().empty());
}

// The program ends while the user still looks at the dialog: the worker is
// left waiting and nothing it uses is torn down under it.
TEST_F(PortalDialog, LeavingWithADialogOpenExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FakePortal portal("silent");
        if (!portal.ready()) std::_Exit(3);
        platform::startFolderDialog("Ordner", "/tmp");
        for (int i = 0; i < 1000 && portal.record().empty(); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::exit(portal.record().empty() ? 4 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The real chooser and the toolkit together: without a portal the user gets
// the type-a-path dialog, the start folder in its field ready to be typed over.
TEST_F(PortalDialog, WithThePortalSwitchedOffPickingAFolderOpensTheTypeAPathDialog) {
  ::setenv("QORB_NO_PORTAL", "", 1);
  ::unsetenv("QORB_FOLDER");
  ui::core::reset();
  ui::core::ctx.ov = ui::core::Overlay::none;
  std::string got;
  ui::core::pick_folder("/srv", [&](const std::string& p) { got = p; });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ui::core::folder_frame() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::path);
  EXPECT_TRUE(logged("Dateidialog: QORB_NO_PORTAL gesetzt \u2014 kein Dialog"));

  gfx::init(nullptr);
  {
    gfx_test::Canvas canvas(1280, 720);
    ui::core::ctx.W = 1280;
    ui::core::ctx.H = 720;
    ui::core::ctx.layer = ui::core::Layer::overlay;
    ui::core::clear_hits(ui::core::Layer::overlay);
    ui::core::draw_common_overlay();
    ui::core::ctx.layer = ui::core::Layer::base;
  }
  EXPECT_EQ(ui::core::focused_id(), "path.field");
  EXPECT_TRUE(ui::core::all_selected());
  EXPECT_EQ(ui::core::ctx.folder.path_text, "/srv");
  EXPECT_EQ(got, "");
  ui::core::reset();
  ui::core::ctx.ov = ui::core::Overlay::none;
}

TEST_F(PortalDialog, AForcedResultIsReportedOnceWithoutADialog) {
  std::string one;
  platform::setForcedDialogResult("/data");
  EXPECT_EQ(platform::pollDialog(&one), DialogState::chosen);
  EXPECT_EQ(one, "/data");
  EXPECT_EQ(platform::pollDialog(&one), DialogState::idle);

  Strings many;
  platform::setForcedDialogResult(Strings{"/a", "/b c"});
  EXPECT_EQ(platform::pollDialog(&many), DialogState::chosen);
  EXPECT_EQ(many, (Strings{"/a", "/b c"}));

  // An empty list reads as the end of the last real dialog without paths.
  FakePortal portal("cancelled");
  ASSERT_TRUE(portal.ready());
  platform::startFolderDialog("Ordner", "/tmp");
  EXPECT_EQ(wait_for_result().state, DialogState::cancelled);
  platform::setForcedDialogResult(Strings{});
  EXPECT_EQ(platform::pollDialog(&many), DialogState::cancelled);
  EXPECT_EQ(platform::pollDialog(&many), DialogState::idle);

  ::setenv("QORB_NO_PORTAL", "1", 1);
  platform::startFolderDialog("Ordner", "/tmp");
  EXPECT_EQ(wait_for_result().state, DialogState::failed);
  platform::setForcedDialogResult(Strings{});
  EXPECT_EQ(platform::pollDialog(&many), DialogState::failed);
  EXPECT_EQ(portal.record().size(), 1u);
}

}  // namespace
