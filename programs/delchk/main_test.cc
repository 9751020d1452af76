// DELCHK as a whole: the real program, typed at under a terminal, or run
// from an answer file over generated texts too big to keep in the tree.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/program_test.h"

namespace {

using testing_support::PtySession;

const char kDelchk[] = SUITE_BIN_DIR "/delchk";

class DelchkProgram : public testing_support::ProgramTest {
 protected:
  DelchkProgram() : ProgramTest(kDelchk, "delchk-test") {}
};

TEST_F(DelchkProgram, CtrlCAtAQuestionEndsAtOnceWithoutTheFinalFlush) {
  folder_.write("text.txt", "a)\n");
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
  EXPECT_EQ(folder_.read("report.txt"), "");
}

TEST_F(DelchkProgram, AnswersAtTheKeyboardAndTheNamesFinallyOpened) {
  folder_.write("text.txt", "(a\n");
  folder_.write("report.txt", "old\n");
  // The answers come from a file; the overwrite question and the retry
  // are answered at the keyboard all the same.
  folder_.write("answers", "\nreport.txt\nmissing.txt\n\n");
  PtySession session;
  start(&session, {}, "answers");
  ASSERT_TRUE(session.wait_for("\"report.txt\" already exists.  Overwrite it? [n] "));
  session.type("y\n");
  ASSERT_TRUE(session.wait_for("Can't open input file, missing.txt\r\r\n"
                                "\t(No such file or directory)\r\r\n\t\tRetry: "));
  session.type("text.txt\n");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(folder_.read("report.txt"),
            "\ntext.txt\nunmatched left ( on line 1;\n(a\n^\n1 errors. \n");
  // DELCHK's own questions do not repeat their answers.
  EXPECT_EQ(session.output().find("[con] report.txt"), std::string::npos) << session.output();
}

TEST_F(DelchkProgram, AReportToTheConsoleShowsAmongTheMessages) {
  folder_.write("text.txt", "x]\n");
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
  folder_.write("text.txt", "(a]\n");
  const std::string answers = "\n\ntext.txt\n\n";
  testing_support::ProgramRun plain = run_without_terminal({}, answers);
  testing_support::ProgramRun with_words =
      run_without_terminal({"text.txt", "-x", "report"}, answers);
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
    std::ofstream open_lines(folder_.path("open.txt"), std::ios::binary);
    for (int i = 0; i < depth; ++i) open_lines << "(\n";
    std::ofstream nested(folder_.path("nested.txt"), std::ios::binary);
    nested << std::string(depth, '[') << std::string(depth, '{') << std::string(depth, '}')
           << std::string(depth, ']') << "\n";
  }
  testing_support::ProgramRun run =
      run_without_terminal({}, "\nreport.txt\nopen.txt\nnested.txt\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.messages;
  std::string report = folder_.read("report.txt");
  std::string first = "\nopen.txt\nunmatched left ( on line 1000000;\n(\n^\n"
                      "unmatched left ( on line 999999;\n(\n^\n";
  std::string last = "unmatched left ( on line 1;\n(\n^\n1000000 errors. \n"
                     "\nnested.txt\n0 errors. \n";
  ASSERT_GT(report.size(), first.size() + last.size());
  EXPECT_EQ(report.substr(0, first.size()), first);
  EXPECT_EQ(report.substr(report.size() - last.size()), last);
}

}  // namespace
