// ufopen and check_output as users meet them: a small program that opens
// files through them runs in a temporary folder, under a terminal that the
// test types into, or with no terminal at all.
#include "common/console/ufopen.h"


#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_test.h"

namespace console {
namespace {

using testing_support::ProgramRun;
using testing_support::PtySession;

const char kProbe[] = SUITE_BIN_DIR "/ufopen_probe";

class UfopenTest : public testing_support::ProgramTest {
 protected:
  UfopenTest() : ProgramTest(kProbe, "ufopen-test") {}
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    folder_.write("given.txt", "first line\r\nsecond\r\n");
    folder_.write("old.txt", "old text\n");
    std::filesystem::create_directory(folder_.path("sub"));
  }
};

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(UfopenTest, AsksForANameWhenItHasNone) {
  struct Case {
    const char* mode;
    const char* name;  // "-": no buffer at all
    const char* question;
    const char* answer;
  } cases[] = {
      {"r", "-", "\tInput file: ", "given.txt"},
      {"r", "", "\tInput file: ", "given.txt"},
      {"w", "-", "\tOutput file: ", "new.txt"},
      {"a", "", "\tOutput file: ", "new.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode + ", name '" + c.name + "'");
    PtySession session;
    start(&session, {c.mode, c.name});
    ASSERT_TRUE(session.wait_for(c.question));
    session.type(std::string(c.answer) + "\n");
    EXPECT_EQ(session.wait_exit(), 0);
    // Typed at the keyboard, the answer shows once: the terminal's echo.
    std::string shown = session.output();
    EXPECT_EQ(count(shown, c.answer), c.name[0] == '-' ? 1u : 2u) << shown;
    if (c.name[0] != '-') {
      EXPECT_NE(shown.find(std::string("[opened ") + c.answer + "]"), std::string::npos) << shown;
    }
    EXPECT_EQ(count(shown, "\n\t"), 1u) << shown;
    std::filesystem::remove(folder_.path("new.txt"));
  }
}

TEST_F(UfopenTest, ARedirectedAnswerIsRepeatedAfterTheQuestion) {
  folder_.write("answers", "given.txt\n");
  PtySession session;
  start(&session, {"r", ""}, "answers");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_NE(session.output().find("\tInput file: given.txt\r"), std::string::npos) << session.output();
  EXPECT_NE(session.output().find("[opened given.txt]"), std::string::npos) << session.output();
}

TEST_F(UfopenTest, ABadModeWarnsAndReads) {
  for (const char* mode : {"x", "", "Read"}) {
    SCOPED_TRACE(std::string("mode '") + mode + "'");
    ProgramRun run = run_without_terminal({mode, "given.txt"}, "");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.messages,
              "\r\nUFOPEN-W-BAD MODE--opening file for reading.\r\n"
              "\r\n[opened given.txt]\r\n[read first line]\r\n[done]\r\n");
  }
  // Only the first letter counts.
  ProgramRun run = run_without_terminal({"r+b", "given.txt"}, "");
  EXPECT_EQ(run.messages, "\r\n[opened given.txt]\r\n[read first line]\r\n[done]\r\n");
}

TEST_F(UfopenTest, RetriesAtTheKeyboardUntilAFileOpens) {
  // The standard input is a file: the retries still come from the keyboard.
  folder_.write("answers", "given.txt\n");
  PtySession session;
  start(&session, {"r", "missing.txt"}, "answers");
  ASSERT_TRUE(session.wait_for("Can't open input file, missing.txt\r\r\n"
                                "\t(No such file or directory)\r\r\n\t\tRetry: "))
      << session.output();
  session.type("\n");
  size_t from = session.output().size();
  ASSERT_TRUE(session.wait_for("Can't open input file, \r\r\n\t\tRetry: ", 5000, from));
  // Each refusal gives the system's reason on the line after.
  const struct {
    const char* name;
    const char* reason;
  } refusals[] = {{"sub", "Is a directory"}, {"Com3", "No such device"}, {"aux", "No such device"}};
  for (const auto& refused : refusals) {
    from = session.output().size();
    session.type(std::string(refused.name) + "\n");
    ASSERT_TRUE(session.wait_for(std::string("Can't open input file, ") + refused.name +
                                     "\r\r\n\t(" + refused.reason + ")\r\r\n\t\tRetry: ",
                                 5000, from))
        << refused.name << session.output().substr(from);
  }
  session.type("given.txt\n");
  EXPECT_EQ(session.wait_exit(), 0);
  // The name finally opened is written back to the caller.
  EXPECT_NE(session.output().find("[opened given.txt]"), std::string::npos) << session.output();
  EXPECT_NE(session.output().find("[read first line]"), std::string::npos);
}

TEST_F(UfopenTest, AsksBeforeWritingOverAFile) {
  folder_.write("answers", "");
  PtySession session;
  start(&session, {"w", "old.txt"}, "answers");
  const std::string question = "\"old.txt\" already exists.  Overwrite it? [n] ";
  for (const char* refusal : {"n", "", "x", " y"}) {
    size_t from = session.output().size();
    ASSERT_TRUE(session.wait_for(question, 5000, from)) << session.output();
    from = session.output().size();
    session.type(std::string(refusal) + "\n");
    ASSERT_TRUE(session.wait_for("Can't open output file, old.txt\r\r\n\t\tRetry: ", 5000, from))
        << "answer '" << refusal << "'";
    EXPECT_EQ(folder_.read("old.txt"), "old text\n");
    session.type("old.txt\n");
  }
  ASSERT_TRUE(session.wait_for(question, 5000, session.output().size()));
  session.type("Yes\n");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(folder_.read("old.txt"), "probe\n");  // a new file ends its lines with a line feed
}

TEST_F(UfopenTest, DeviceNamesForWriting) {
  const std::string kAsks = "Overwrite it? [n] ";
  const std::string kRetry = "\t\tRetry: ";
  struct Case {
    const char* name;
    const std::string& prompt;  // the question it puts first, if any
    const char* answer;
  } cases[] = {
      {"con", std::string(), ""},
      {"CON", std::string(), ""},
      {"NUL", std::string(), ""},
      {"nul", std::string(), ""},
      // Only the exact forms count as devices for the overwrite question.
      {"Nul", kAsks, "y\n"},
      // Devices this machine lacks cannot be opened.
      {"prn", kRetry, "nul\n"},
      {"LPT1", kRetry, "nul\n"},
      {"com2", kRetry, "nul\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session;
    start(&session, {"w", c.name});
    if (!c.prompt.empty()) {
      ASSERT_TRUE(session.wait_for(c.prompt)) << session.output();
      session.type(c.answer);
    }
    EXPECT_EQ(session.wait_exit(), 0);
    const std::string& shown = session.output();
    EXPECT_EQ(shown.find(kAsks) != std::string::npos, &c.prompt == &kAsks) << shown;
    if (&c.prompt == &kRetry) {
      EXPECT_NE(shown.find(std::string("Can't open output file, ") + c.name), std::string::npos);
    }
    // Written to the console, the text shows among the messages.
    std::string name = c.name;
    EXPECT_EQ(shown.find("probe") != std::string::npos, name == "con" || name == "CON") << shown;
  }
}

TEST_F(UfopenTest, WithoutATerminalNothingWaitsAndARetryEnds) {
  // The overwrite question cannot be answered: refused, and the retry ends.
  ProgramRun run = run_without_terminal({"w", "old.txt"}, "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.messages,
            "\r\n\"old.txt\" already exists.  Overwrite it? [n] "
            "\r\nCan't open output file, old.txt\r\n\t\tRetry: "
            "\r\n?UFOPEN-F-No console to type a new name at; cannot go on.\r\n");
  EXPECT_EQ(folder_.read("old.txt"), "old text\n");

  run = run_without_terminal({"r", "missing.txt"}, "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.messages.find("?UFOPEN-F-"), std::string::npos);

  // The name question reads the standard input and repeats the answer,
  // without its own line end, followed by one line end.
  run = run_without_terminal({"r", "-"}, "given.txt\r\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.messages,
            "\r\n\tInput file: given.txt\r\n"
            "\r\n[opened -]\r\n[read first line]\r\n[done]\r\n");
}

TEST_F(UfopenTest, AFullDiskDeletesTheOutputAndEnds) {
  ProgramRun run = run_without_terminal({"fill", "out.txt", "5000"}, "", 1000);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.messages,
            "\r\n?TXTOUT-F-Output file error (disk may be full) -- out.txt deleted\r\n"
            "\a\r\nReinsert system disk if necessary, then press <RETURN>: ");
  EXPECT_FALSE(folder_.exists("out.txt"));

  // Within the limit nothing happens.
  run = run_without_terminal({"fill", "out.txt", "1000"}, "", 1000);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.messages, "\r\n[filled out.txt]\r\n[done]\r\n");
  EXPECT_EQ(folder_.read("out.txt"), std::string(1000, 'x'));
}

TEST_F(UfopenTest, AWriteErrorOnADeviceDeletesNothing) {
  struct stat before;
  ASSERT_EQ(stat("/dev/full", &before), 0);
  PtySession session;
  start(&session, {"fill", "/dev/full", "100000"});
  ASSERT_TRUE(session.wait_for("Overwrite it? [n] "));
  session.type("y\r");
  ASSERT_TRUE(session.wait_for("Output file error (disk may be full) -- /dev/full deleted"));
  session.type("\r");
  EXPECT_EQ(session.wait_exit(), 1);
  struct stat after;
  ASSERT_EQ(stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
}

}  // namespace
}  // namespace console
