/*
 * Runs the sysio calls against real pipes, files and signals, so that short transfers,
 * interruptions and end of file come from the kernel. In the pipe tests a second thread plays the
 * other side, while the call under test blocks on the test's own thread, whose pthread_self is
 * taken first so that signals can be aimed at it. An InterruptingSignal must be in place before
 * the first pthread_kill, because the default action of SIGUSR1 ends the process.
 */
#include "base/sysio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Needs no body: a caught signal interrupts a blocked call, an ignored one does not.
void on_signal(int) {}

// SIGUSR1 without SA_RESTART, so a blocked read or write comes back early:
// with EINTR before any byte moved, short after some did.
struct InterruptingSignal {
  struct sigaction old {};
  InterruptingSignal() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    ::sigaction(SIGUSR1, &sa, &old);
  }
  ~InterruptingSignal() { ::sigaction(SIGUSR1, &old, nullptr); }
};

struct Pipe {
  // -1 marks a closed end, so a test and then the destructor may both close it without hitting a
  // descriptor number that has been reused since.
  int fd[2] = {-1, -1};
  Pipe() {
    if (::pipe2(fd, O_CLOEXEC) != 0) std::abort();
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (fd[0] >= 0) ::close(fd[0]);
    fd[0] = -1;
  }
  void close_write() {
    if (fd[1] >= 0) ::close(fd[1]);
    fd[1] = -1;
  }
};

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  // The i / 251 term shifts the 26-letter cycle by one every 251 bytes, so that lost or repeated
  // blocks show. Index 251 gives (1757 + 1) % 26 = 16, a 'q', where i * 7 alone would give 'p'.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

TEST(SysIo, WriteAllDeliversEveryByteThroughShortWritesAndSignals) {
  InterruptingSignal sig;
  struct Case {
    std::size_t size;
    std::size_t read_piece;  // the reader drains this much at a time
  };
  // Size 0 must succeed with nothing to write. 1 << 20 bytes drained 777 at a time take at least
  // 1350 reads, so the writer meets a full pipe again and again.
  const Case cases[] = {{0, 1}, {1, 1}, {4096, 100}, {1 << 20, 777}, {3 << 20, 65536}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Pipe p;
    ::fcntl(p.fd[1], F_SETPIPE_SZ, 4096);
    const std::string data = pattern(c.size);
    // Taken outside the lambda, where pthread_self would name the reader instead.
    const pthread_t writer = ::pthread_self();
    std::atomic<bool> writing{true};
    std::string got;
    std::thread reader([&] {
      std::vector<char> buf(c.read_piece);
      for (;;) {
        // Interrupts the writer while it waits for room in the pipe.
        if (writing) ::pthread_kill(writer, SIGUSR1);
        ssize_t n = ::read(p.fd[0], buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buf.data(), static_cast<std::size_t>(n));
      }
    });
    EXPECT_TRUE(sysio::write_all(p.fd[1], data.data(), data.size()));
    writing = false;
    // The reader ends only at end of file, so joining before this close would hang.
    p.close_write();
    reader.join();
    EXPECT_EQ(got.size(), data.size());
    // Compared as a bool, so a mismatch does not print two strings of up to 3 MiB.
    EXPECT_TRUE(got == data);
  }
}

TEST(SysIo, WriteAllReportsTheErrorOfAFailedWrite) {
  struct sigaction ignore {}, old {};
  // With the default action of SIGPIPE the write below would end the process instead of failing
  // with EPIPE.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  Pipe p;
  p.close_read();
  errno = 0;
  EXPECT_FALSE(sysio::write_all(p.fd[1], "abc", 3));
  EXPECT_EQ(errno, EPIPE);
  ::sigaction(SIGPIPE, &old, nullptr);

  errno = 0;
  EXPECT_FALSE(sysio::write_all(-1, "abc", 3));
  EXPECT_EQ(errno, EBADF);
}

TEST(SysIo, ReadFullJoinsShortReadsAndStopsOnlyAtTheEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // written one by one, then the pipe is closed
    std::size_t want;
    std::string expect;
  };
  const Case cases[] = {
      {"pieces joined", {"abc", "def", "ghi"}, 9, "abcdefghi"},
      {"stops at want", {"abc", "def", "ghi"}, 4, "abcd"},
      {"end of file early", {"abcde"}, 9, "abcde"},
      {"empty at once", {}, 4, ""},
      {"nothing wanted", {"abc"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe p;
    std::thread writer([&] {
      for (const std::string& piece : c.pieces) {
        ASSERT_TRUE(sysio::write_all(p.fd[1], piece.data(), piece.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      p.close_write();
    });
    std::string buf(c.want + 1, '\0');
    ssize_t n = sysio::read_full(p.fd[0], buf.data(), c.want);
    // The read end is still open while the writer finishes, so bytes nobody wants, such as the
    // last 5 of the want-4 case, go into the pipe's buffer and raise no SIGPIPE.
    writer.join();
    // Stops the test on -1, which the cast below would turn into a huge count.
    ASSERT_EQ(n, static_cast<ssize_t>(c.expect.size()));
    EXPECT_EQ(buf.substr(0, static_cast<std::size_t>(n)), c.expect);
  }
}

TEST(SysIo, ReadFullWaitsOutSignals) {
  InterruptingSignal sig;
  Pipe p;
  const pthread_t reader = ::pthread_self();
  std::thread writer([&] {
    for (int i = 0; i < 5; ++i) {
      ::pthread_kill(reader, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_TRUE(sysio::write_all(p.fd[1], "xy", 2));
    }
  });
  char buf[10];
  // The write end is still open, so the call has to return because 5 * 2 = 10 bytes have come, not
  // because of end of file.
  EXPECT_EQ(sysio::read_full(p.fd[0], buf, sizeof buf), 10);
  writer.join();
  EXPECT_EQ(std::string(buf, sizeof buf), "xyxyxyxyxy");
}

TEST(SysIo, ReadFullAndPreadFullGiveMinusOneOnError) {
  char buf[4];
  EXPECT_EQ(sysio::read_full(-1, buf, sizeof buf), -1);
  EXPECT_EQ(sysio::pread_full(-1, buf, sizeof buf, 0), -1);
  Pipe p;  // a pipe cannot be read at an offset
  EXPECT_EQ(sysio::pread_full(p.fd[0], buf, sizeof buf, 0), -1);
  EXPECT_EQ(errno, ESPIPE);
}

TEST(SysIo, PreadFullReadsAtTheOffsetAndLeavesThePosition) {
  TempDir dir;
  write_file(dir.at("f"), "0123456789");
  int fd = ::open(dir.at("f").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct Case {
    uint64_t off;
    std::size_t want;
    std::string expect;
  };
  // The file holds 10 bytes: 4 wanted at offset 8 give the last 2, and an offset at or past the
  // end gives 0, not an error.
  const Case cases[] = {{0, 4, "0123"}, {6, 4, "6789"}, {8, 4, "89"}, {10, 4, ""}, {50, 4, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off);
    char buf[8] = {};
    ssize_t n = sysio::pread_full(fd, buf, c.want, c.off);
    ASSERT_EQ(n, static_cast<ssize_t>(c.expect.size()));
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.expect);
  }
  char first[3];
  // Reading by lseek and read would have left the position at 50, and nothing would come here.
  EXPECT_EQ(sysio::read_full(fd, first, sizeof first), 3);
  EXPECT_EQ(std::string(first, 3), "012");
  ::close(fd);
}

TEST(SysIo, SyncDirTakesOnlyAFolder) {
  TempDir dir;
  write_file(dir.at("file"), "x");
  EXPECT_TRUE(sysio::sync_dir(dir.path()));
  EXPECT_TRUE(sysio::sync_dir(""));  // the current folder
  EXPECT_FALSE(sysio::sync_dir(dir.at("file")));
  EXPECT_FALSE(sysio::sync_dir(dir.at("missing")));
}

TEST(SysIo, SleepMsSleepsTheWholeTimeDespiteSignals) {
  InterruptingSignal sig;
  const pthread_t sleeper = ::pthread_self();
  std::atomic<bool> done{false};
  std::thread kicker([&] {
    while (!done) {
      ::pthread_kill(sleeper, SIGUSR1);
      // At one signal about every 3 ms, the 60 ms sleep is cut some 20 times.
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  auto start = std::chrono::steady_clock::now();
  sysio::sleep_ms(60);
  auto slept = std::chrono::steady_clock::now() - start;
  done = true;
  // Joined while sig is still alive, since a later SIGUSR1 would meet the restored action.
  kicker.join();
  EXPECT_GE(slept, std::chrono::milliseconds(60));
}

}  // namespace
