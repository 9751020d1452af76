// The correction screen on a real terminal: the test program
// tests/support/screen_probe runs under a pseudo-terminal of either size,
// keys are typed as a terminal sends them, and what it draws is rendered
// with a terminal emulator and compared with what a person must see.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/vt_screen.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;
using testing_support::VtScreen;

const std::string kProbe = std::string(SUITE_BIN_DIR) + "/screen_probe";

// The text is 78 characters long and its columns matter: expect_edit_screen reads the counts at
// columns 32, 44 and 57.
const char kStatusLine[] =
    "VORBEX B:\\LEX\\KIN > KIN.spl     1234 words     7 Errors     0 Autocor 56789Exc";
const char kEditHeading[] = "WORD EDIT: <-, ->, DEL, CTRL/U, CTRL/R, RETURN when done, ? for help";

// One run of the probe program under a pseudo-terminal, started by the constructor. folder_ is
// declared before session_, so it exists before the program starts and is destroyed after the
// session.
class Probe {
 public:
  Probe(int columns, int rows, std::vector<std::string> arguments, std::string stdin_text = "")
      : columns_(columns), rows_(rows) {
    result_ = folder_.path("result");
    PtyOptions options;
    options.program = kProbe;
    // The result path goes first, ahead of the mode and its own arguments.
    options.arguments.push_back(result_);
    for (const std::string& a : arguments) options.arguments.push_back(a);
    options.columns = columns;
    options.rows = rows;
    // An empty text leaves standard input unredirected; it does not stand for an empty file.
    if (!stdin_text.empty()) {
      options.stdin_file = folder_.write("answers", stdin_text);
    }
    started_ = session_.start(options);
  }
  bool started() const { return started_; }
  PtySession& session() { return session_; }
  void type(const std::string& keys) { session_.type(keys); }

  // Feeds everything put out since the start to a fresh emulator, so each call gives the whole
  // present state, and its bells count from the start of the run.
  VtScreen screen() const {
    VtScreen vt(columns_, rows_);
    vt.feed(session_.output());
    return vt;
  }
  // Reads the output until the rendered screen satisfies the check.
  bool wait_screen(const std::function<bool(const VtScreen&)>& check, int timeout_ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      if (check(screen())) return true;
      session_.drain(20);
    }
    // One last look after the deadline, so that bytes taken in by the final drain still count.
    return check(screen());
  }
  // The row must match exactly; row_text gives no trailing blanks, so a blank row equals the empty
  // string.
  bool wait_row(int row, const std::string& text) {
    return wait_screen([&](const VtScreen& vt) { return vt.row_text(row) == text; });
  }
  // To be read after wait_exit, once the probe can write no more to the file.
  std::string result() const { return folder_.read("result"); }

 private:
  int columns_, rows_;
  TempFolder folder_{"screen-probe"};
  std::string result_;
  PtySession session_;
  bool started_ = false;
};

struct Size {
  int columns, rows;
  const char* kind;
  // Counted from 0. The editor's heading stands one row below and its word two below: rows 5 and 6
  // on the small terminal, 9 and 10 on the large.
  int status_row;
};
const Size kSmall = {80, 24, "ansi", 4};
const Size kLarge = {80, 25, "bios", 8};

TEST(ScreenOnATerminal, TheKindFollowsTheSizeOfTheTerminal) {
  struct Case {
    int columns, rows;
    // The cases lie on both sides of the limit: 80x24 is one row short and 79x40 one column short,
    // and both give ansi; 80x25 just reaches bios.
    std::string kind;
  } cases[] = {{80, 24, "ansi"}, {80, 25, "bios"}, {79, 40, "ansi"}, {132, 50, "bios"}};
  for (const Case& c : cases) {
    Probe probe(c.columns, c.rows, {"keys", "1"});
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.session().wait_for("words")) << c.columns << "x" << c.rows;
    probe.type("q");
    EXPECT_EQ(probe.session().wait_exit(), 0);
    // The key is reported as its character code, and q is 113 in ASCII.
    EXPECT_EQ(probe.result(), c.kind + " 113 ") << c.columns << "x" << c.rows;
  }
}

// The status line and the word editor as a person sees them.
void expect_edit_screen(const VtScreen& vt, const Size& size, const std::string& word, int cursor) {
  int row = size.status_row;
  EXPECT_EQ(vt.row_text(row), kStatusLine) << size.kind << "\n" << vt.dump();
  // The bar is as long as kStatusLine, 78 columns, and the next check allows reverse video on no
  // other row.
  EXPECT_TRUE(vt.reverse_at(row, 0, 78)) << size.kind;
  EXPECT_EQ(vt.reverse_rows(), std::vector<int>{row}) << size.kind << "\n" << vt.dump();
  EXPECT_EQ(vt.text_at(row, 32, 10), "1234 words");
  // The blanks before the 7 belong to the field, which keeps its place as the number grows.
  EXPECT_EQ(vt.text_at(row, 44, 11), "   7 Errors");
  EXPECT_EQ(vt.text_at(row, 57, 12), "   0 Autocor");
  EXPECT_EQ(vt.row_text(row + 1), kEditHeading) << size.kind;
  EXPECT_EQ(vt.row_text(row + 2), word) << size.kind << "\n" << vt.dump();
  EXPECT_EQ(vt.cursor_row(), row + 2) << size.kind;
  EXPECT_EQ(vt.cursor_column(), cursor) << size.kind;
  // Outside the status line, heading and word the screen must be blank, so that remains of a help
  // page or an earlier drawing fail here.
  for (int r = 0; r < vt.rows(); ++r) {
    if (r < row || r > row + 2) {
      EXPECT_EQ(vt.row_text(r), "") << size.kind << " row " << r << "\n" << vt.dump();
    }
  }
  EXPECT_TRUE(vt.unknown().empty()) << size.kind;
}

TEST(ScreenOnATerminal, TheWordEditorTakesTheKeysOfBothSizesAndEveryArrowForm) {
  // The cursor starts after the word, at column 6 of kinela. Two lefts take it to 4, where x gives
  // kinexla with the cursor at 5. Six lefts reach column 0 and a seventh wraps to the end, so z
  // gives kinelaz. CTRL/U (\x15) empties the word and CTRL/R (\x12) brings the first one back.
  struct Case {
    std::string keys;
    std::string shown;
    int cursor;
    std::string result;
  } cases[] = {
      {"\x1b[D\x1b[Dx", "kinexla", 5, "kinexla"},
      {"\x1bOD\x1bODx", "kinexla", 5, "kinexla"},
      {"\x1b[1;5D\x1b[1;2Dx", "kinexla", 5, "kinexla"},
      {"\x1b[C" "y", "ykinela", 1, "ykinela"},          // right at the end wraps to the start
      {"\x1bOC\x1bOC\x1b[A\x1b[H\x1b[3~\x7f", "inela", 0, "inela"},
      {"\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x1b[Dz", "kinelaz", 7, "kinelaz"},
      {"\x15", "", 0, ""},
      {"\x7f\x08zz\x12", "kinela", 6, "kinela"},
  };
  for (const Size& size : {kSmall, kLarge}) {
    for (const Case& c : cases) {
      Probe probe(size.columns, size.rows, {"edit", "kinela"});
      ASSERT_TRUE(probe.started());
      ASSERT_TRUE(probe.wait_row(size.status_row + 2, "kinela")) << size.kind << "\n" << probe.screen().dump();
      probe.type(c.keys);
      // The keys are drawn as the probe gets to them, so the test waits for text and cursor
      // together; the text alone could match before the last cursor move.
      ASSERT_TRUE(probe.wait_screen([&](const VtScreen& vt) {
        return vt.row_text(size.status_row + 2) == c.shown && vt.cursor_column() == c.cursor;
      })) << size.kind << " keys " << testing::PrintToString(c.keys) << "\n" << probe.screen().dump();
      expect_edit_screen(probe.screen(), size, c.shown, c.cursor);
      probe.type("\r");
      EXPECT_EQ(probe.session().wait_exit(), 0);
      EXPECT_EQ(probe.result(), std::string(size.kind) + " [" + c.result + "]") << size.kind;
    }
  }
}

// Keys typed as soon as the editor shows, on a run so slow that the
// screen is out before the read that follows it: none is taken by the
// terminal's line mode (which would eat CTRL/U and DELETE and echo the
// rest).
TEST(ScreenOnATerminal, KeysTypedAsTheEditorShowsAreTakenAsKeysOnASlowRun) {
  // Two DELETEs leave kine, and x makes it kinex; the line mode would have used up those DELETEs
  // itself.
  struct Case {
    std::string keys;
    std::string result;
  } cases[] = {
      {"\x15the\r", "the"},
      {"\x7f\x7fx\r", "kinex"},
      {"\x15", ""},  // RETURN typed later, once CTRL/U has been read
  };
  for (const Case& c : cases) {
    Probe probe(kSmall.columns, kSmall.rows, {"late-edit", "kinela"});
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.wait_row(kSmall.status_row + 2, "kinela")) << probe.screen().dump();
    probe.type(c.keys);
    // The emptied row proves that CTRL/U arrived as a key before RETURN is sent.
    if (c.keys.back() != '\r') {
      ASSERT_TRUE(probe.wait_row(kSmall.status_row + 2, "")) << probe.screen().dump();
      probe.type("\r");
    }
    EXPECT_EQ(probe.session().wait_exit(), 0);
    EXPECT_EQ(probe.result(), "ansi [" + c.result + "]")
        << "keys " << testing::PrintToString(c.keys) << "\n" << probe.screen().dump();
    // An echo by the terminal itself would not alter the result file, but it would show in this
    // row.
    EXPECT_EQ(probe.screen().row_text(kSmall.status_row + 2), c.result) << probe.screen().dump();
  }
}

TEST(ScreenOnATerminal, ALoneEscIsAKeyOfItsOwn) {
  for (const Size& size : {kSmall, kLarge}) {
    Probe probe(size.columns, size.rows, {"edit", "kinela"});
    ASSERT_TRUE(probe.wait_row(size.status_row + 2, "kinela"));
    probe.type("\x1b");
    // The pause must outlast the program's wait for the rest of an arrow sequence. If it were
    // shorter, the bytes would join into one left arrow and the word would stay kinela.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Too late to make an arrow: ESC takes the "[", the "D" is inserted.
    probe.type("[D\r");
    EXPECT_EQ(probe.session().wait_exit(), 0);
    EXPECT_EQ(probe.result(), std::string(size.kind) + " [kinelaD]");
  }
}

TEST(ScreenOnATerminal, HelpShowsAndTheEditsStay) {
  for (const Size& size : {kSmall, kLarge}) {
    Probe probe(size.columns, size.rows, {"edit", "kinela"});
    ASSERT_TRUE(probe.wait_row(size.status_row + 2, "kinela"));
    // The left arrow goes from column 6 to 5, so x lands before the last a: kinelxa. The question
    // mark opens the help and is not inserted.
    probe.type("\x1b[Dx?");
    ASSERT_TRUE(probe.wait_row(size.status_row + 1,
                               "word edit commands are: <-, ->, DEL, CTRL/U, CTRL/R, RETURN, ?"))
        << probe.screen().dump();
    // The help takes four RETURNs on the small screen and one on the large. The count must be
    // exact, since a RETURN that reaches the editor ends it.
    int pages = size.status_row == 4 ? 4 : 1;
    for (int i = 0; i < pages; ++i) probe.type("\r");
    ASSERT_TRUE(probe.wait_row(size.status_row + 2, "kinelxa")) << probe.screen().dump();
    // The x left the cursor at column 6, but after the help it stands at the end of the word, at
    // 7; this is why the next key is appended.
    expect_edit_screen(probe.screen(), size, "kinelxa", 7);
    probe.type("!\r");
    EXPECT_EQ(probe.session().wait_exit(), 0);
    EXPECT_EQ(probe.result(), std::string(size.kind) + " [kinelxa!]");
  }
}

TEST(ScreenOnATerminal, CtrlCReachesTheBreakAtOnce) {
  struct Case {
    std::vector<std::string> arguments;
    std::string keys;
  } cases[] = {
      {{"edit", "kinela"}, "ab\x03"},
      {{"reply"}, "ab\x03"},
      {{"keys", "5"}, "a\x03"},
  };
  for (const Size& size : {kSmall, kLarge}) {
    for (const Case& c : cases) {
      Probe probe(size.columns, size.rows, c.arguments);
      ASSERT_TRUE(probe.session().wait_for("words"));
      // The outcome is not tested: where this row stays empty, the wait runs out after half a
      // second and the keys are typed all the same.
      probe.wait_screen([&](const VtScreen& vt) { return !vt.row_text(size.status_row + 2).empty(); }, 500);
      probe.type(c.keys);  // no RETURN
      EXPECT_EQ(probe.session().wait_exit(), 0) << size.kind << " " << c.arguments[0];
      // A break leaves this word alone in the result, without the kind of screen before it.
      EXPECT_EQ(probe.result(), "break") << size.kind << " " << c.arguments[0];
    }
  }
}

TEST(ScreenOnATerminal, AnswersAreTypedWithEchoAndEditing) {
  for (const Size& size : {kSmall, kLarge}) {
    Probe probe(size.columns, size.rows, {"reply"});
    int row = size.status_row + 3;
    ASSERT_TRUE(probe.wait_row(row, "Output file: [KIN.spl]")) << probe.screen().dump();
    // DELETE takes back the x, so that kin and g.out make king.out.
    probe.type("kinx\x7fg.out");
    ASSERT_TRUE(probe.wait_row(row, "Output file: [KIN.spl] king.out")) << probe.screen().dump();
    probe.type("\r");
    EXPECT_EQ(probe.session().wait_exit(), 0);
    // The first pair of brackets is the answer read from redirected input, empty here because
    // nothing was redirected; the second is the typed one.
    EXPECT_EQ(probe.result(), std::string(size.kind) + " [][king.out]");
  }
}

TEST(ScreenOnATerminal, AnswersComeFromTheKeyboardWhenTheInputWasRedirected) {
  for (const Size& size : {kSmall, kLarge}) {
    Probe probe(size.columns, size.rows, {"setup-reply"}, "from the file\nsecond line\n");
    ASSERT_TRUE(probe.wait_row(size.status_row + 3, "Output file: [KIN.spl]")) << probe.screen().dump();
    probe.type("typed\r");
    EXPECT_EQ(probe.session().wait_exit(), 0);
    // One line is taken from the file. The second answer comes from the keyboard although the file
    // still holds another line.
    EXPECT_EQ(probe.result(), std::string(size.kind) + " [from the file][typed]");
  }
}

int bells_in(const std::string& bytes) {
  int n = 0;
  for (char c : bytes) n += c == '\a';
  return n;
}

TEST(ScreenOnATerminal, AskNumberRefusesANumberOutOfRange) {
  for (const Size& size : {kSmall, kLarge}) {
    Probe probe(size.columns, size.rows, {"ask", "1", "2"});
    int row = size.status_row + 2;
    // The question fills columns 0 to 30 and a blank follows it, so the answer starts at column
    // 32, where the cursor must return after a refusal.
    const std::string question = "        Type 1, 2, or <RETURN>:";
    ASSERT_TRUE(probe.wait_row(row, question)) << probe.screen().dump();
    probe.type("3");
    ASSERT_TRUE(probe.wait_row(row, question + " 3"));
    // Taken before RETURN, so that a bell rung earlier in the run is not mistaken for the refusal.
    int bells_before = bells_in(probe.session().output());
    probe.type("\r");
    // The bell, the 3 erased and the cursor back after the question.
    ASSERT_TRUE(probe.wait_screen([&](const VtScreen& vt) {
      return vt.bells() > bells_before && vt.row_text(row) == question && vt.cursor_row() == row &&
             vt.cursor_column() == 32;
    })) << size.kind << "\n" << probe.screen().dump();
    // The refusal rings once; the wait above would also have passed with more bells.
    EXPECT_EQ(probe.screen().bells(), bells_before + 1);
    probe.type("2\r");
    EXPECT_EQ(probe.session().wait_exit(), 0);
    EXPECT_EQ(probe.result(), std::string(size.kind) + " 2");
    VtScreen vt = probe.screen();
    EXPECT_EQ(vt.row_text(row), question + " 2");
  }
}

TEST(ScreenOnATerminal, TabsAndMessagesLandWhereTheyWouldOnTheOldScreen) {
  for (const Size& size : {kSmall, kLarge}) {
    Probe ops(size.columns, size.rows, {"ops"});
    int row = size.status_row + 2;
    // Tab stops are multiples of 8. After 8 characters the cursor already stands on one, so the
    // tab goes on to 16; after 5, in the row above, it goes to 8.
    ASSERT_TRUE(ops.wait_row(row + 1, "12345678        Tab")) << ops.screen().dump();
    EXPECT_EQ(ops.screen().row_text(row), "12345   Tab");
    ops.type("q");
    EXPECT_EQ(ops.session().wait_exit(), 0);

    Probe message(size.columns, size.rows, {"message"});
    ASSERT_TRUE(message.wait_row(row + 1, "        Can't open input file, x.txt")) << message.screen().dump();
    EXPECT_EQ(message.screen().row_text(size.status_row), kStatusLine);
    message.type("q");
    EXPECT_EQ(message.session().wait_exit(), 0);
    EXPECT_EQ(message.result(), std::string(size.kind) + " done");
  }
}

TEST(ScreenOnATerminal, WhatTheTerminalEchoesOfANameReadInItsLineModeDoesNotStay) {
  for (const Size& size : {kSmall, kLarge}) {
    Probe probe(size.columns, size.rows, {"retry"});
    int row = size.status_row + 4;
    ASSERT_TRUE(probe.wait_row(row, "                Retry:")) << probe.screen().dump();
    // The terminal echoes this name itself, so the program's own grid does not hold it. A drawing
    // by difference alone would take those cells for unchanged and leave the echo standing.
    probe.type("kinela.txt\r");
    ASSERT_TRUE(probe.wait_row(size.status_row + 1, "Next input file:")) << probe.screen().dump();
    VtScreen vt = probe.screen();
    // The next question fills the row under the status line, so the blank rows begin one further
    // down.
    for (int r = size.status_row + 2; r < vt.rows(); ++r) {
      EXPECT_EQ(vt.row_text(r), "") << size.kind << " row " << r << "\n" << vt.dump();
    }
    EXPECT_EQ(vt.row_text(size.status_row), kStatusLine) << size.kind;
    probe.type("q");
    EXPECT_EQ(probe.session().wait_exit(), 0);
    EXPECT_EQ(probe.result(), std::string(size.kind) + " [kinela.txt]");
  }
}

// Compares the input, output and local flags and the two read limits, VMIN and VTIME, which
// single-key reading depends on. c_cflag and the other control characters are left out.
bool same_modes(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TEST(ScreenOnATerminal, TheTerminalIsPutBackHoweverTheProgramEnds) {
  struct Case {
    const char* how;
    // A positive number is sent with kill; -1 means that Ctrl-C is typed as a key.
    int signal;  // 0: a normal end
  } cases[] = {{"normal end", 0}, {"SIGTERM", SIGTERM}, {"hang-up", SIGHUP}, {"Ctrl-C", -1}};
  for (const Size& size : {kSmall, kLarge}) {
    for (const Case& c : cases) {
      Probe probe(size.columns, size.rows, {"keys", "3"});
      ASSERT_TRUE(probe.session().wait_for("words"));
      // Waiting for a key: the terminal is in single-key mode now.
      ASSERT_TRUE(probe.wait_screen([&](const VtScreen& vt) { return vt.row_text(size.status_row) == kStatusLine; }));
      struct termios now;
      // The status line may show before the program has switched modes for its read, so it gets a
      // moment to reach it.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_TRUE(probe.session().modes(&now));
      EXPECT_FALSE(now.c_lflag & ECHO) << c.how;
      EXPECT_FALSE(now.c_lflag & ICANON) << c.how;
      // With ISIG off the terminal makes no signal of Ctrl-C; the program reads it as byte 3.
      EXPECT_FALSE(now.c_lflag & ISIG) << c.how;
      int code;
      if (c.signal > 0) {
        kill(probe.session().pid(), c.signal);
        code = probe.session().wait_exit();
        // An end by signal gives 128 plus its number: 143 for SIGTERM (15), 129 for SIGHUP (1).
        EXPECT_EQ(code, 128 + c.signal) << c.how;
      } else if (c.signal < 0) {
        probe.type("\x03");
        code = probe.session().wait_exit();
        EXPECT_EQ(code, 0) << c.how;
        EXPECT_EQ(probe.result(), "break");
      } else {
        // The probe was asked for three keys, so the third ends it without a RETURN.
        probe.type("abc");
        code = probe.session().wait_exit();
        EXPECT_EQ(code, 0) << c.how;
      }
      // Read again after the program has gone, because a mode it left changed would stay with the
      // terminal.
      ASSERT_TRUE(probe.session().modes(&now)) << c.how;
      EXPECT_TRUE(same_modes(now, probe.session().modes_at_start())) << size.kind << " " << c.how;
      EXPECT_FALSE(probe.screen().cell(size.status_row + 1, 0).reverse);
    }
  }
}

TEST(ScreenWithoutATerminal, EndsWithAMessageAndExitCode1) {
  TempFolder folder("screen-probe");
  ASSERT_TRUE(folder.made());
  std::string messages = folder.path("messages");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A new session has no controlling terminal. Without this the child could still reach the one
    // the tests were started from.
    setsid();
    // The closing message asks for a RETURN; the null device gives end of input at once, so the
    // child does not wait for a person.
    int in = open("/dev/null", O_RDONLY);
    int err = open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    // Both output streams share one open file and so one position, which keeps their text in the
    // order written.
    dup2(err, 1);
    dup2(err, 2);
    execl(kProbe.c_str(), kProbe.c_str(), folder.path("result").c_str(), "keys", "1", nullptr);
    // Reached if execl fails. _exit skips the exit handlers and buffers copied from the test
    // process, and 127 cannot be taken for the expected 1.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(testing_support::read_file(messages),
            "\r\nThere is no terminal to show the correction screen on.\r\n"
            "?Unknown terminal type, cannot execute.\r\n"
            "\a\r\nReinsert system disk if necessary, then press <RETURN>: ");
  // The run ended before any key was read, so no result was written.
  EXPECT_FALSE(folder.exists("result"));
}

}  // namespace
