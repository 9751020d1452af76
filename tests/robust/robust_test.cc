// The programs when their terminal goes away or they are told to stop:
// each ends by itself, soon, and leaves the terminal's modes as it found
// them.  The real executables run under a pseudo-terminal of the test.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/pty_session.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;

std::string program_path(const std::string& name) { return SUITE_BIN_DIR "/" + name; }

class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/robust-test-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~Folder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
  }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(path_ + "/" + name);
  }

 private:
  std::string path_;
};

// The local modes that single-key reading changes.
bool same_key_modes(const struct termios& a, const struct termios& b) {
  const tcflag_t local = ICANON | ECHO | ISIG | IEXTEN;
  const tcflag_t input = IXON | ICRNL;
  return (a.c_lflag & local) == (b.c_lflag & local) && (a.c_iflag & input) == (b.c_iflag & input);
}

// A program stopped while it waits at a question.
struct Stop {
  const char* program;
  const char* question;  // the question it waits at
};

const Stop kStops[] = {
    {"delchk", "Otherwise type delimiter file name: "},
    {"hyphen", "Otherwise type the characters desired: "},
};

bool start_at_question(PtySession* session, const Folder& folder, const Stop& stop) {
  PtyOptions options;
  options.program = program_path(stop.program);
  options.directory = folder.path();
  if (!std::filesystem::exists(options.program)) return false;
  return session->start(options) && session->wait_for(stop.question);
}

TEST(Stopped, SigtermAtAQuestionEndsAndLeavesTheModes) {
  for (const Stop& stop : kStops) {
    SCOPED_TRACE(stop.program);
    Folder folder;
    PtySession session;
    ASSERT_TRUE(start_at_question(&session, folder, stop));
    kill(session.pid(), SIGTERM);
    EXPECT_EQ(session.wait_exit(5000), 128 + SIGTERM);
    struct termios after;
    ASSERT_TRUE(session.modes(&after));
    EXPECT_TRUE(same_key_modes(after, session.modes_at_start()));
  }
}

TEST(Stopped, HangUpAtAQuestionEnds) {
  for (const Stop& stop : kStops) {
    SCOPED_TRACE(stop.program);
    Folder folder;
    PtySession session;
    ASSERT_TRUE(start_at_question(&session, folder, stop));
    session.hang_up();
    int code = session.wait_exit(5000);
    EXPECT_NE(code, -1) << "still running after the hang-up";
    // Ended by the hang-up itself, or by finding no terminal to ask at:
    // never as a run that went well.
    EXPECT_TRUE(code == 128 + SIGHUP || code == 1) << "exit code " << code;
  }
}

}  // namespace
