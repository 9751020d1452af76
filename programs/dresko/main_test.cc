// DRESKO as a whole: typed at under a terminal, answered from a file, and
// over texts too big to keep in the tree.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/program_test.h"
#include "tests/support/sample_onc.h"

namespace {

using testing_support::PtySession;

const char kDresko[] = SUITE_BIN_DIR "/dresko";

using testing_support::kSampleOnc;

class DreskoProgram : public testing_support::ProgramTest {
 protected:
  DreskoProgram() : ProgramTest(kDresko, "dresko-test") {}
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    folder_.write("lang.onc", kSampleOnc);
  }
};

TEST_F(DreskoProgram, TypedAtTheTerminalWithTheReportOnTheConsole) {
  folder_.write("text", "\\tx Bata aha\n");
  PtySession session;
  start(&session);
  ASSERT_TRUE(session.wait_for("Otherwise type the characters desired: "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("classes: [\\] "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("ONC file: "));
  session.type("lang.onc\n");
  ASSERT_TRUE(session.wait_for("Orthography change table file: [None] "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("(<RETURN> for all fields) "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("Output file: [con] "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("Input file: "));
  session.type("text\n");
  ASSERT_TRUE(session.wait_for("(<RETURN> if no more) "));
  // The report's lines stand among the progress marks (the terminal adds
  // a carriage return to each it is given).
  EXPECT_NE(session.output().find("\r\r\nPossible misspelled words in text:\r\r\n.aha\r\r\n"
                                  "\r\r\nINPUT: 2 words.\r\r\n\r\r\n1 possible errors in text."),
            std::string::npos)
      << session.output();
  session.type("\n");
  ASSERT_TRUE(session.wait_for("Reinsert system disk, then press <RETURN>:"));
  session.type("\n");
  EXPECT_EQ(session.wait_exit(), 0);
  // Typed answers are shown once, by the terminal's own echo.
  EXPECT_EQ(session.output().find("lang.onc\r\nlang.onc"), std::string::npos) << session.output();
}

TEST_F(DreskoProgram, AnsweredFromAFileThePauseWaitsAtTheKeyboard) {
  folder_.write("text", "\\tx ngata\n");
  folder_.write("answers", "\n\\\nlang.onc\n\n\nreport\ntext\n\n");
  PtySession session;
  start(&session, {}, "answers");
  ASSERT_TRUE(session.wait_for("Reinsert system disk, then press <RETURN>:"));
  size_t paused = session.output().size();
  session.drain(300);
  EXPECT_EQ(session.output().size(), paused) << session.output();
  session.type("\n");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_NE(session.output().find("ONC file: lang.onc"), std::string::npos) << session.output();
  EXPECT_EQ(folder_.read("report"), "\nPossible misspelled words in text:\nngata\n");
}

// Suspect and word counts beyond what 16 bits hold.
TEST_F(DreskoProgram, CountsDoNotWrap) {
  {
    std::ofstream text(folder_.path("many.txt"), std::ios::binary);
    for (int i = 0; i < 35000; ++i) text << "aha ba\n";
  }
  testing_support::ProgramRun run =
      run_without_terminal({}, "\n\\\nlang.onc\n\n\nnul\nmany.txt\nmany.txt\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.messages.substr(0, 2000);
  EXPECT_NE(run.messages.find("\r\nINPUT: 70000 words.\r\n\r\n35000 possible errors in many.txt."),
            std::string::npos);
  EXPECT_NE(run.messages.find("\r\nINPUT: 140000 words.\r\n\r\n35000 possible errors in many.txt."),
            std::string::npos);
  std::string many(35000, '.');
  EXPECT_EQ(run.messages.find(many + "."), std::string::npos);  // one mark per divisible word
}

// A marker file of 3,000 markers, far more than DRESKO's small pool
// holds: the pool grows, says so once, and every marker selects its field.
TEST_F(DreskoProgram, AMarkerFileBiggerThanThePool) {
  std::string markers;
  for (int i = 0; i < 3000; ++i) markers += "\\m" + std::to_string(i) + "\n";
  folder_.write("markers", markers);
  folder_.write("text", "\\m2999 Aha ba\n\\zz AHA ba\n\\m0 aHa\n\\m1500 ahA\n");
  testing_support::ProgramRun run =
      run_without_terminal({}, "\n\\\nlang.onc\n\nmarkers\nreport\ntext\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.messages.substr(0, 2000);
  const std::string grown = "\r\nALLOC-W-POOL GROWN at: marker file markers\r\n\t10904 bytes";
  size_t at = run.messages.find(grown);
  EXPECT_NE(at, std::string::npos) << run.messages.substr(0, 2000);
  EXPECT_EQ(run.messages.find("POOL GROWN", at + grown.size()), std::string::npos);
  EXPECT_EQ(folder_.read("report"), "\nPossible misspelled words in text:\nAha\naha\naha\n");
}

}  // namespace
