// DELCHK's report, and a text sent to the terminal, as users get them: on
// their terminal no byte of a text acts as a control sequence, and a line
// of any length gives report lines of bounded length.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

std::string program_path(const std::string& name) { return SUITE_BIN_DIR "/" + name; }

// A text that retitles the terminal, clears it and rings its bell, with
// delimiters around, and a file name with an escape in it.
const char kHostile[] = "title \x1b]0;owned\x07 (here\n\x1b[2J clear ) \x9b" "31m red\n";
const char kHostileName[] = "t\x1b[1m.txt";

TEST(DelchkReport, ControlSequencesOfATextReachTheTerminalOnlyInCaretForm) {
  TempFolder folder("report-test");
  ASSERT_TRUE(folder.made());
  folder.write(kHostileName, kHostile);
  folder.write("answers", std::string("\n\n") + kHostileName + "\n\n");
  PtyOptions options;
  options.program = program_path("delchk");
  options.directory = folder.path();
  options.stdin_file = folder.path("answers");
  PtySession session;
  ASSERT_TRUE(session.start(options));
  ASSERT_EQ(session.wait_exit(10000), 0) << session.output();
  const std::string& screen = session.output();
  EXPECT_EQ(screen.find('\x1b'), std::string::npos) << screen;
  EXPECT_EQ(screen.find('\x07'), std::string::npos) << screen;
  EXPECT_EQ(screen.find('\x9b'), std::string::npos) << screen;
  EXPECT_NE(screen.find("t^[[1m.txt"), std::string::npos) << screen;
  // The caret stands under the ")" in the line as shown: the escape
  // shown as "^[" takes one column more.
  // (The terminal adds its carriage return to the report's own.)
  EXPECT_NE(screen.find("^[[2J clear )\r\r\n            ^\r\r\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("title ^[]0;owned^G (here"), std::string::npos) << screen;
}

// HYPHEN's output text sent to the terminal ("con"): the text's control
// sequences are shown, its line ends kept; the same text to a file keeps
// its bytes.
TEST(TextOnTheTerminal, AnOutputTextSentToConShowsItsControlCharacters) {
  TempFolder folder("report-test");
  ASSERT_TRUE(folder.made());
  folder.write("changes.chg", "\"our\" \"or\"\n");
  // A UTF-8 text, with a C1 control in its UTF-8 form.
  const std::string text = "title \x1b]0;owned\x07 (here\n\x1b[2J clear ) \xc2\x9b" "31m r\xc3\xa9" "d\n";
  folder.write("words.txt", text);
  folder.write("answers", "\n\n0\nchanges.chg\n\nwords.txt\ncon\n\n");
  PtyOptions options;
  options.program = program_path("hyphen");
  options.directory = folder.path();
  options.stdin_file = folder.path("answers");
  PtySession session;
  ASSERT_TRUE(session.start(options));
  const int code = session.reply_until_exit({{"then press <RETURN>", "\r"}});
  const std::string& screen = session.output();
  EXPECT_EQ(code, 0) << screen;
  EXPECT_EQ(screen.find("\x1b]0;"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\x1b[2J"), std::string::npos) << screen;
  EXPECT_EQ(screen.find('\x9b'), std::string::npos) << screen;
  // (The terminal adds its carriage return to the line feed.)
  EXPECT_NE(screen.find("title ^[]0;owned^G (here\r\n^[[2J clear ) M-^[31m r\xc3\xa9" "d\r\n"),
            std::string::npos)
      << screen;

  folder.write("answers", "\n\n0\nchanges.chg\n\nwords.txt\nout.txt\n\n");
  auto run = testing_support::run_without_terminal(program_path("hyphen"), {}, folder.path(),
                                                   folder.read("answers"));
  EXPECT_EQ(run.exit_code, 0) << run.messages;
  EXPECT_EQ(folder.read("out.txt"), text);
}

// QUIMAL writing to "con", stopped by Ctrl-C and "save": the rest of the
// text copied to the terminal shows its control characters too.
TEST(TextOnTheTerminal, TheRestOfATextCopiedToConAfterCtrlCIsShownVisibly) {
  TempFolder folder("report-test");
  ASSERT_TRUE(folder.made());
  folder.write("answers", "\n\n\n\n\nexc.lst\n\n\n");
  folder.write("exc.lst", "one\n");
  folder.write("t1.txt", "one zzz\nrest \x1b]0;owned\x07 and \x1b[2J end\n");
  PtyOptions options;
  options.program = program_path("quimal");
  options.directory = folder.path();
  options.stdin_file = folder.path("answers");
  options.rows = 25;
  PtySession session;
  ASSERT_TRUE(session.start(options));
  ASSERT_TRUE(session.wait_for("Input file:", 8000)) << session.output();
  session.type("t1.txt\r");
  ASSERT_TRUE(session.wait_for("Output file: [t1.spl]", 8000));
  session.type("con\r");
  ASSERT_TRUE(session.wait_for("RETURN when done", 8000)) << session.output();
  session.type("\x03");
  ASSERT_TRUE(session.wait_for("Do you wish to save the corrections made thus far?", 8000));
  session.type("\r");
  const int code = session.reply_until_exit({{"then press <RETURN>", "\r"}});
  const std::string& screen = session.output();
  EXPECT_EQ(code, 0) << screen;
  EXPECT_NE(screen.find("rest ^[]0;owned^G and ^[[2J end"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\x1b]0;owned"), std::string::npos) << screen;
}

TEST(DelchkReport, AFileKeepsTheTextsBytes) {
  TempFolder folder("report-test");
  ASSERT_TRUE(folder.made());
  folder.write("t.txt", kHostile);
  auto run = testing_support::run_without_terminal(program_path("delchk"), {}, folder.path(),
                                                   "\nreport.txt\nt.txt\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.messages;
  // The caret counts bytes: eleven before the ")".
  EXPECT_NE(folder.read("report.txt").find("\x1b[2J clear )\n           ^\n"),
            std::string::npos);
}

TEST(DelchkReport, GrowsLinearlyWithALinesLength) {
  // 20,001 delimiters on one line, every one of them an error: once
  // closing ones, once opening ones left open.
  for (char delimiter : {')', '('}) {
    SCOPED_TRACE(delimiter);
    TempFolder folder("report-test");
    ASSERT_TRUE(folder.made());
    const long count = 20001;
    folder.write("t.txt", std::string(count, delimiter) + "\n");
    auto run = testing_support::run_without_terminal(program_path("delchk"), {}, folder.path(),
                                                     "\nreport.txt\nt.txt\n\n");
    ASSERT_EQ(run.exit_code, 0) << run.messages;
    const std::string report = folder.read("report.txt");
    // A header, a shown text of at most 99 characters and a caret line
    // each, whatever the column.
    EXPECT_LT(report.size(), static_cast<size_t>(count * 260)) << report.size();
    size_t longest = 0;
    for (size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
      longest = std::max(longest, end - start);
    EXPECT_LE(longest, 101u);
    EXPECT_NE(report.find(", column 20001"), std::string::npos);
    EXPECT_NE(report.find("20001 errors."), std::string::npos);
  }
}

// The peak memory (kilobytes) of DELCHK run in folder with answers.
long peak_kilobytes(const TempFolder& folder, const std::string& answers) {
  folder.write("answers", answers);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(folder.path().c_str()) != 0) _exit(126);
    dup2(open("answers", O_RDONLY), 0);
    dup2(open("/dev/null", O_WRONLY), 1);
    dup2(open("/dev/null", O_WRONLY), 2);
    execl(SUITE_BIN_DIR "/delchk", "delchk", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
#define SUITE_MEMORY_MEASURED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_MEMORY_MEASURED 0
#endif
#endif
#ifndef SUITE_MEMORY_MEASURED
#define SUITE_MEMORY_MEASURED 1
#endif

TEST(DelchkReport, AnOpenDelimiterCostsAtMostSixteenBytes) {
  if (!SUITE_MEMORY_MEASURED) GTEST_SKIP() << "memory figures mean nothing under the sanitizers";
  TempFolder folder("report-test");
  ASSERT_TRUE(folder.made());
  folder.write("small.txt", "(\n");
  folder.write("pairs.txt", "\xc2\xab\n\xc2\xbb\n");  // « »
  const long base = peak_kilobytes(folder, "\nnul\nsmall.txt\n\n");
  ASSERT_GT(base, 0);
  const long levels = 2000000;
  std::string lines;
  for (long i = 0; i < levels; ++i) lines += "(\n";
  std::string guillemets;
  // Shown in windows whose column a terminal counts otherwise than the
  // bytes: the header's column is the one kept.
  for (int i = 0; i < 120; ++i) guillemets += "\xc3\xa9";  // é
  for (long i = 0; i < levels; ++i) guillemets += "\xc2\xab";
  struct Case {
    const char* what;
    std::string text, delimiters;
  } cases[] = {
      {"one line", std::string(levels, '(') + "\n", ""},
      {"one a line", lines, ""},
      {"UTF-8, one line", guillemets + "\n", "pairs.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write("deep.txt", c.text);
    const long peak = peak_kilobytes(folder, c.delimiters + "\nnul\ndeep.txt\n\n");
    ASSERT_GT(peak, 0);
    // 12 bytes of level and one or two of context; a string that doubles
    // may hold up to twice its context bytes.
    EXPECT_LE((peak - base) * 1024 / levels, 16) << peak << " KB against " << base << " KB";
  }
}

}  // namespace
