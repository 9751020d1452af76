// DELCHK as a whole: the real program, typed at under a terminal, or run
// from an answer file over generated texts too big to keep in the tree.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;

const char kDelchk[] = SUITE_BIN_DIR "/delchk";

class DelchkProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/delchk-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void start(PtySession* session, const std::string& answers_file = "") {
    PtyOptions options;
    options.program = kDelchk;
    options.directory = dir_;
    if (!answers_file.empty()) options.stdin_file = dir_ + "/" + answers_file;
    ASSERT_TRUE(session->start(options));
  }

  std::string dir_;
};

TEST_F(DelchkProgram, CtrlCAtAQuestionEndsAtOnceWithoutTheFinalFlush) {
  write_file("text.txt", "a)\n");
  PtySession session;
  start(&session);
  ASSERT_TRUE(session.wait_for("delimiter file name: "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("[con] "));
  session.type("report.txt\n");
  ASSERT_TRUE(session.wait_for("Input file: "));
  session.type("text.txt\n");
  ASSERT_TRUE(session.wait_for("(<RETURN> if no more) "));
  session.type("\x03");
  EXPECT_EQ(session.wait_exit(), 128 + SIGINT);
  // The report of the first file was still in the buffer.
  EXPECT_EQ(read_file("report.txt"), "");
}

TEST_F(DelchkProgram, AnswersAtTheKeyboardAndTheNamesFinallyOpened) {
  write_file("text.txt", "(a\n");
  write_file("report.txt", "old\n");
  // The answers come from a file; the overwrite question and the retry
  // are answered at the keyboard all the same.
  write_file("answers", "\nreport.txt\nmissing.txt\n\n");
  PtySession session;
  start(&session, "answers");
  ASSERT_TRUE(session.wait_for("\"report.txt\" already exists.  Overwrite it? [n] "));
  session.type("y\n");
  ASSERT_TRUE(session.wait_for("Can't open input file, missing.txt\r\r\n\t\tRetry: "));
  session.type("text.txt\n");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(read_file("report.txt"),
            "\r\ntext.txt\r\nunmatched left ( on line 1;\r\n(a\r\n^\r\n1 errors. \r\n");
  // DELCHK's own questions do not repeat their answers.
  EXPECT_EQ(session.output().find("[con] report.txt"), std::string::npos) << session.output();
}

TEST_F(DelchkProgram, AReportToTheConsoleShowsAmongTheMessages) {
  write_file("text.txt", "x]\n");
  PtySession session;
  start(&session);
  ASSERT_TRUE(session.wait_for("delimiter file name: "));
  session.type("\n\ntext.txt\n");
  ASSERT_TRUE(session.wait_for("(<RETURN> if no more) "));
  EXPECT_NE(session.output().find("unmatched right ] on line 1 \r\r\nx]\r\r\n ^\r\r\n1 errors. "),
            std::string::npos)
      << session.output();
  session.type("\n");
  EXPECT_EQ(session.wait_exit(), 0);
}

TEST_F(DelchkProgram, WordsAfterTheProgramNameChangeNothing) {
  write_file("text.txt", "(a]\n");
  const std::string answers = "\n\ntext.txt\n\n";
  testing_support::ProgramRun plain =
      testing_support::run_without_terminal(kDelchk, {}, dir_, answers);
  testing_support::ProgramRun with_words =
      testing_support::run_without_terminal(kDelchk, {"text.txt", "-x", "report"}, dir_, answers);
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(with_words.exit_code, 0);
  EXPECT_NE(plain.messages.find("2 errors. "), std::string::npos) << plain.messages;
  EXPECT_EQ(with_words.messages, plain.messages);
}

// One million delimiters left open, one a line, and one million nested
// on a single line and closed again, all through the real program.
TEST_F(DelchkProgram, AMillionOpenLevelsRunToTheEnd) {
  const int depth = 1000000;
  {
    std::ofstream open_lines(dir_ + "/open.txt", std::ios::binary);
    for (int i = 0; i < depth; ++i) open_lines << "(\n";
    std::ofstream nested(dir_ + "/nested.txt", std::ios::binary);
    nested << std::string(depth, '[') << std::string(depth, '{') << std::string(depth, '}')
           << std::string(depth, ']') << "\n";
  }
  testing_support::ProgramRun run = testing_support::run_without_terminal(
      kDelchk, {}, dir_, "\nreport.txt\nopen.txt\nnested.txt\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.messages;
  std::string report = read_file("report.txt");
  std::string first = "\r\nopen.txt\r\nunmatched left ( on line 1000000;\r\n(\r\n^\r\n"
                      "unmatched left ( on line 999999;\r\n(\r\n^\r\n";
  std::string last = "unmatched left ( on line 1;\r\n(\r\n^\r\n1000000 errors. \r\n"
                     "\r\nnested.txt\r\n0 errors. \r\n";
  ASSERT_GT(report.size(), first.size() + last.size());
  EXPECT_EQ(report.substr(0, first.size()), first);
  EXPECT_EQ(report.substr(report.size() - last.size()), last);
}

}  // namespace
