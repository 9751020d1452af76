// The message stream on a real terminal: marks written one at a time
// reach the screen in few write calls, yet never wait much longer than a
// tenth of a second; a signal that ends the program still shows them.
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace console {
namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;

const char kProbe[] = SUITE_BIN_DIR "/marks_probe";

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void start(PtySession* session, std::vector<std::string> arguments) {
  PtyOptions options;
  options.program = kProbe;
  options.arguments = std::move(arguments);
  ASSERT_TRUE(session->start(options));
}

TEST(MessagePace, SlowMarksKeepMovingInFewWrites) {
  // 1500 marks a millisecond or more apart: well over a second of work.
  const int kMarks = 1500;
  PtySession session;
  start(&session, {std::to_string(kMarks), "1000"});
  ASSERT_TRUE(session.wait_for("[start]"));
  long long last_growth = now_ms();
  long long longest_wait = 0;
  int growths = 0;
  while (session.output().find("[writes") == std::string::npos) {
    size_t seen = session.output().size();
    bool grew = session.wait_for(".", 1000, seen) || session.output().size() > seen;
    long long now = now_ms();
    ASSERT_TRUE(grew) << "nothing new for a second after: " << session.output();
    longest_wait = std::max(longest_wait, now - last_growth);
    last_growth = now;
    ++growths;
  }
  ASSERT_TRUE(session.wait_for("]"));
  EXPECT_EQ(session.wait_exit(), 0);

  // The terminal adds its own carriage return to the stream's CR LF.
  const std::string& shown = session.output();
  EXPECT_EQ(shown.find("[start]" + std::string(kMarks, '.') + "\r\r\n[writes "), 0u) << shown;
  const long writes = atol(shown.c_str() + shown.find("[writes ") + 8);
  // About ten a second; one per mark would be 1500.
  EXPECT_GT(writes, 0);
  EXPECT_LT(writes, kMarks / 10) << shown;
  EXPECT_GT(growths, 3);
  // A tenth of a second between flushes, with room for a busy machine.
  EXPECT_LE(longest_wait, 250);
}

TEST(MessagePace, ASignalEndShowsTheMarksWrittenSoFar) {
  // The probe writes its marks at once and then waits reading a pipe that
  // nobody writes to: only the signal's end can bring the marks out.
  testing_support::TempFolder folder("message-pace");
  ASSERT_TRUE(folder.made());
  const std::string pipe = folder.path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Held open for writing here, so the probe's open does not wait.
  int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);

  PtySession session;
  start(&session, {"50", "0", pipe});
  ASSERT_TRUE(session.wait_for("[start]"));
  session.drain(300);
  kill(session.pid(), SIGTERM);
  EXPECT_EQ(session.wait_exit(), 128 + SIGTERM);
  EXPECT_NE(session.output().find("[start]" + std::string(50, '.') + "\r\r\n[writes "),
            std::string::npos)
      << session.output();
  EXPECT_EQ(session.output().find("[read]"), std::string::npos);
  close(writer);
}

}  // namespace
}  // namespace console
