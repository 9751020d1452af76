// Whole correction sessions: the real vorbex and quimal executables run
// under a pseudo-terminal of either size (80 x 24 gives the `ansi` screen,
// 80 x 25 the `bios` one), keys are typed as a person types them, the
// screen is rendered with a terminal emulator at the moments that matter,
// and the files the session leaves are compared byte for byte.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/pty_session.h"
#include "tests/support/sample_onc.h"
#include "tests/support/temp_folder.h"
#include "tests/support/vt_screen.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::VtScreen;

using testing_support::kSampleOnc;

const char kEditHeading[] = "WORD EDIT: <-, ->, DEL, CTRL/U, CTRL/R, RETURN when done, ? for help";
const char kReinsert[] = "Reinsert system disk if necessary, then press <RETURN>:";

struct Size {
  int columns, rows;
  int status_row;
  int word_row;  // the row of a suspect word in the context area
};
const Size kAnsi = {80, 24, 4, 1};
const Size kBios = {80, 25, 8, 3};
const Size kNarrow = {60, 20, 4, 1};  // narrower than the screen's 80 columns

// The status line as it shows the names and counters.
std::string status_text(const std::string& program, const char* input, const char* output,
                        int words, int errors, int autocor, int exc) {
  std::string row = program + std::string(31, ' ') + "words" + std::string(7, ' ') + "Errors" +
                    std::string(7, ' ') + "Autocor" + std::string(6, ' ') + "Exc";
  char field[32];
  snprintf(field, sizeof field, "%10s > %-10s", input, output);
  row.replace(7, strlen(field), field);
  const int columns[] = {32, 44, 57, 70};
  const int values[] = {words, errors, autocor, exc};
  for (int i = 0; i < 4; ++i) {
    snprintf(field, sizeof field, "%4d", values[i]);
    row.replace(columns[i], 4, field);
  }
  return row;
}

// The first row that is exactly text; -1 when none is.
int row_of(const VtScreen& vt, const std::string& text) {
  for (int row = 0; row < vt.rows(); ++row)
    if (vt.row_text(row) == text) return row;
  return -1;
}

class Session {
 public:
  // file_limit, when set, limits every file the program writes to that
  // many bytes (a full disk).
  Session(const std::string& program, const Size& size, const std::string& folder,
          const std::string& answers_file = "", rlim_t file_limit = 0)
      : size_(size) {
    PtyOptions options;
    options.program = std::string(SUITE_BIN_DIR) + "/" + program;
    options.directory = folder;
    options.columns = size.columns;
    options.rows = size.rows;
    options.stdin_file = answers_file;
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    void (*saved_handler)(int) = SIG_DFL;
    if (file_limit) {
      // Both are inherited by the program and put back here at once.
      saved_handler = signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {file_limit, saved.rlim_max};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    started_ = session_.start(options);
    if (file_limit) {
      setrlimit(RLIMIT_FSIZE, &saved);
      signal(SIGXFSZ, saved_handler);
    }
  }

  bool started() const { return started_; }
  void type(const std::string& keys) { session_.type(keys); }

  VtScreen screen() const {
    VtScreen vt(size_.columns, size_.rows);
    vt.feed(session_.output());
    return vt;
  }
  bool wait_screen(const std::function<bool(const VtScreen&)>& check, int timeout_ms = 8000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      if (check(screen())) return true;
      session_.drain(20);
    }
    return check(screen());
  }
  // Waits until text stands on the screen (blanks at its end are not
  // seen at the end of a row).
  bool wait_shown(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return wait_screen([&](const VtScreen& vt) { return vt.dump().find(text) != std::string::npos; });
  }
  bool wait_gone(const std::string& text) {
    return wait_screen([&](const VtScreen& vt) { return vt.dump().find(text) == std::string::npos; });
  }
  bool wait_row(int row, const std::string& text) {
    return wait_screen([&](const VtScreen& vt) { return vt.row_text(row) == text; });
  }
  // Waits for the question and answers it.
  void answer(const std::string& question, const std::string& keys) {
    ASSERT_TRUE(wait_shown(question)) << "waiting for: " << question << "\n" << screen().dump();
    type(keys);
  }
  // The words of the status line.
  std::string status() const { return screen().row_text(size_.status_row); }
  // Waits for the suspect word in reverse video in its context row.
  void expect_suspect(const std::string& shown_word, int column) {
    int row = size_.word_row;
    std::string heading = std::string(kEditHeading).substr(0, size_.columns);
    while (heading.back() == ' ') heading.pop_back();
    ASSERT_TRUE(wait_screen([&](const VtScreen& vt) {
      return vt.text_at(row, column, static_cast<int>(shown_word.size())) == shown_word &&
             vt.reverse_at(row, column, static_cast<int>(shown_word.size())) &&
             vt.row_text(size_.status_row + 1) == heading;
    })) << "suspect " << shown_word << "\n" << screen().dump();
    VtScreen vt = screen();
    EXPECT_FALSE(vt.reverse_at(row, column + static_cast<int>(shown_word.size()), 1))
        << vt.dump();
    EXPECT_TRUE(vt.reverse_at(size_.status_row, 0, std::min(78, size_.columns))) << vt.dump();
  }
  // Answers the closing pause and gives the exit code.
  int finish() {
    EXPECT_TRUE(wait_shown(kReinsert)) << screen().dump();
    type("\r");
    return session_.wait_exit();
  }
  const std::string& output() const { return session_.output(); }

 private:
  Size size_;
  PtySession session_;
  bool started_ = false;
};

// Answers the three questions that open the first file of a run: the
// setup file, "text.txt" as input and `output` to the output question.
void open_text_txt(Session& s, const char* setup, const char* output = "\r") {
  s.answer("Setup file: [none] ", setup);
  s.answer("Input file: ", "text.txt\r");
  s.answer("Output file: [text.spl] ", output);
}

class CorrectionSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    folder_.write("sample.onc", kSampleOnc);
  }

  testing_support::TempFolder folder_{"correct-session"};
};

// VORBEX on the `ansi` screen, set up from a setup file: a suspect word is
// corrected in the editor and kept as an auto-correction, so that its next
// occurrence is corrected by itself; a word left as it was goes to the
// exceptions file; both lists are updated to their names.
TEST_F(CorrectionSession, VorbexCorrectsLearnsAndUpdatesItsLists) {
  folder_.write("v.setup", "VORBEX test set-up\n\n\n\nauto.cor\nn\nexc.lst\n\n\nsample.onc\n\n\n");
  folder_.write("auto.cor", "; corrections\n\"teh\" \"the\"\n");
  folder_.write("exc.lst", "known\n");
  folder_.write("text.txt", "\\hw bata\n\\gl Xata tomo bxb.\n\\hw xata\n\\nt Pala kiso.\n");
  Session s("vorbex", kAnsi, folder_.path());
  ASSERT_TRUE(s.started());
  open_text_txt(s, "v.setup\r");

  s.expect_suspect("Xata", 4);
  VtScreen vt = s.screen();
  EXPECT_EQ(vt.row_text(0), "");
  EXPECT_EQ(vt.row_text(1), "\\gl Xata tomo bxb.") << vt.dump();
  EXPECT_EQ(vt.row_text(2), "\\hw xata");
  EXPECT_EQ(vt.row_text(3), "\\nt Pala kiso.");
  EXPECT_EQ(vt.row_text(4), status_text("VORBEX", "text", "text.spl", 2, 1, 0, 0));
  EXPECT_EQ(vt.row_text(6), "xata");
  s.type("\x15kata\r");
  s.answer("Add to auto-corrections? [n] ", "");
  vt = s.screen();
  EXPECT_EQ(vt.row_text(6), "\"xata\" > \"kata\"") << vt.dump();
  EXPECT_EQ(vt.row_text(7), "Add to auto-corrections? [n]");
  EXPECT_EQ(vt.row_text(0), "") << "the context is cleared for the question\n" << vt.dump();
  s.type("y\r");

  s.expect_suspect("bxb", 0);
  vt = s.screen();
  EXPECT_EQ(vt.row_text(1), "bxb.") << vt.dump();
  EXPECT_EQ(vt.row_text(2), "\\hw xata");
  EXPECT_EQ(vt.row_text(3), "\\nt Pala kiso.");
  s.type("\r");
  ASSERT_TRUE(s.wait_shown("Type 1 or <RETURN>:")) << s.screen().dump();
  vt = s.screen();
  EXPECT_EQ(vt.row_text(6), "Add \"bxb\" to exceptions file?") << vt.dump();
  EXPECT_EQ(vt.row_text(7), "        1 - exc.lst");
  EXPECT_EQ(vt.row_text(8), "        <RETURN> to not save this exception");
  EXPECT_EQ(vt.row_text(9), "        Type 1 or <RETURN>:");
  s.type("1\r");

  s.answer("Update auto-corr & all exceptions files to their current names? [n] ", "y\r");
  s.answer("Next input file: (<RETURN> if no more) ", "");
  vt = s.screen();
  // The second xata was corrected without a question.
  EXPECT_EQ(vt.row_text(4), status_text("VORBEX", "text", "text.spl", 7, 2, 1, 0)) << vt.dump();
  EXPECT_NE(vt.dump().find("Updating auto-correction file auto.cor"), std::string::npos);
  EXPECT_NE(vt.dump().find("Updating exceptions file 1 exc.lst"), std::string::npos);
  s.type("\r");
  EXPECT_EQ(s.finish(), 0);

  EXPECT_EQ(folder_.read("text.spl"),
            "\\hw bata\n\\gl Kata tomo bxb.\n\\hw kata\n\\nt Pala kiso.\n");
  EXPECT_EQ(folder_.read("auto.cor"), "; corrections\n\"teh\" \"the\"\n\"xata\" \"kata\"\n");
  EXPECT_EQ(folder_.read("exc.lst"), "known\nbxb\n");
  EXPECT_EQ(folder_.read("text.txt"),
            "\\hw bata\n\\gl Xata tomo bxb.\n\\hw xata\n\\nt Pala kiso.\n");
}

// On a terminal narrower than 80 columns every fixed row keeps to its
// row, cut at the edge: a long context line, the status line (without
// the counters that do not fit) and the editor's heading never run on
// into the rows below.  Line wrapping is on again at the end.
TEST_F(CorrectionSession, FixedRowsAreCutAtTheEdgeOfANarrowTerminal) {
  folder_.write("v.setup", "VORBEX test set-up\n\n\n\n\n\n\nsample.onc\n\n\n");
  std::string long_line = "\\gl Xata";
  for (int i = 0; i < 15; ++i) long_line += " bata";
  folder_.write("text.txt", "\\hw bata\n" + long_line + "\n\\hw bata\n");
  Session s("vorbex", kNarrow, folder_.path());
  ASSERT_TRUE(s.started());
  open_text_txt(s, "v.setup\r");
  s.expect_suspect("Xata", 4);
  VtScreen vt = s.screen();
  EXPECT_EQ(vt.row_text(1), long_line.substr(0, 60)) << vt.dump();
  EXPECT_EQ(vt.row_text(2), "\\hw bata") << vt.dump();
  EXPECT_EQ(vt.row_text(3), "");
  std::string status = status_text("VORBEX", "text", "text.spl", 2, 1, 0, 0).substr(0, 55);
  EXPECT_EQ(vt.row_text(4), status) << vt.dump();
  EXPECT_EQ(vt.row_text(5), std::string(kEditHeading).substr(0, 59)) << vt.dump();
  EXPECT_EQ(vt.row_text(6), "xata") << vt.dump();
  s.type("\x15kata\r");
  s.answer("Add to auto-corrections? [n] ", "\r");
  s.answer("Next input file: (<RETURN> if no more) ", "\r");
  EXPECT_EQ(s.finish(), 0);
  std::string corrected = long_line;
  corrected.replace(4, 4, "Kata");
  EXPECT_EQ(folder_.read("text.spl"), "\\hw bata\n" + corrected + "\n\\hw bata\n");
  const std::string& bytes = s.output();
  size_t off = bytes.rfind("\x1b[?7l");
  ASSERT_NE(off, std::string::npos) << "line wrapping is turned off for the fixed rows";
  EXPECT_NE(bytes.find("\x1b[?7h", off), std::string::npos) << "and on again";
}

// QUIMAL on the `bios` screen, set up from redirected answers: the update
// menus with both choices and forgetting, a merge to a new name and a
// later update going to that name.
TEST_F(CorrectionSession, QuimalMenusSaveMergeAndForget) {
  folder_.write("answers", "\n\n\n\nauto.cor\n\nexc.lst\n\n\n");
  folder_.write("auto.cor", "\"teh\" \"the\"\n");
  folder_.write("exc.lst", "one\n");
  folder_.write("t1.txt", "one teh two three\n");
  folder_.write("t2.txt", "two three four\n");
  folder_.write("t3.txt", "five\n");
  Session s("quimal", kBios, folder_.path(), folder_.path("answers"));
  ASSERT_TRUE(s.started());

  s.answer("Input file: ", "t1.txt\r");
  s.answer("Output file: [t1.spl] ", "\r");
  // The auto-correction is offered first (query on); RETURN takes it.
  s.answer("\"teh\" > \"the\" ? [y]", "");
  VtScreen vt = s.screen();
  EXPECT_EQ(vt.row_text(3), "teh two three") << vt.dump();
  EXPECT_TRUE(vt.reverse_at(3, 0, 3)) << vt.dump();
  EXPECT_FALSE(vt.reverse_at(3, 3, 1)) << vt.dump();
  EXPECT_EQ(vt.row_text(8), status_text("QUIMAL", "t1", "t1.spl", 2, 0, 1, 1));
  EXPECT_EQ(vt.row_text(10), "\"teh\" > \"the\" ? [y]");
  s.type("\r");
  s.expect_suspect("two", 0);
  s.type("\x08\x08oo\r");
  s.answer("Add to auto-corrections? [n] ", "y\r");
  s.expect_suspect("three", 0);
  s.type("\r");
  s.answer("Type 1 or <RETURN>: ", "1\r");
  s.answer("Update auto-corr & all exceptions files to their current names? [n] ", "\r");
  ASSERT_TRUE(s.wait_shown("Type 1, 2, or <RETURN>:")) << s.screen().dump();
  vt = s.screen();
  EXPECT_EQ(vt.row_text(8), status_text("QUIMAL", "t1", "t1.spl", 4, 2, 1, 1)) << vt.dump();
  int menu = row_of(vt, "For auto-correction file auto.cor");
  ASSERT_GT(menu, 10) << vt.dump();
  EXPECT_EQ(vt.row_text(10),
            "Update auto-corr & all exceptions files to their current names? [n]");
  EXPECT_EQ(vt.row_text(menu + 1), "        1 - save both new and old auto-corrections");
  EXPECT_EQ(vt.row_text(menu + 2), "        2 - save only new auto-corrections");
  EXPECT_EQ(vt.row_text(menu + 3), "        <RETURN> to forget new auto-corrections");
  EXPECT_EQ(vt.row_text(menu + 4), "        Type 1, 2, or <RETURN>:");
  s.type("2\r");
  s.answer("File for new auto-corrections: ", "new.cor\r");
  ASSERT_TRUE(s.wait_shown("For exceptions file 1 exc.lst")) << s.screen().dump();
  s.type("\r");  // forget, for now

  s.answer("Next input file: (<RETURN> if no more) ", "t2.txt\r");
  s.answer("Output file: [t2.spl] ", "\r");
  s.answer("\"two\" > \"too\" ? [y]", "\r");
  s.expect_suspect("four", 0);
  s.type("\x7f\x7fr\r");
  s.answer("Add to auto-corrections? [n] ", "y\r");
  s.answer("Update auto-corr & all exceptions files to their current names? [n] ", "n\r");
  s.answer("For auto-correction file auto.cor", "1\r");
  s.answer("Auto-correction file: [auto.cor] ", "merged.cor\r");
  // The exception forgotten after the first file is offered again.
  s.answer("For exceptions file 1 exc.lst", "1\r");
  s.answer("Exceptions file: [exc.lst] ", "\r");

  s.answer("Next input file: (<RETURN> if no more) ", "t3.txt\r");
  s.answer("Output file: [t3.spl] ", "\r");
  s.expect_suspect("five", 0);
  s.type("\x7f\x7f" "fe\r");
  s.answer("Add to auto-corrections? [n] ", "y\r");
  s.answer("Update auto-correction file to its current name? [n] ", "y\r");
  s.answer("Next input file: (<RETURN> if no more) ", "");
  EXPECT_NE(s.screen().dump().find("Updating auto-correction file merged.cor"), std::string::npos)
      << s.screen().dump();
  s.type("\r");
  EXPECT_EQ(s.finish(), 0);

  EXPECT_EQ(folder_.read("t1.spl"), "one the too three\n");
  EXPECT_EQ(folder_.read("t2.spl"), "too three for\n");
  EXPECT_EQ(folder_.read("t3.spl"), "fife\n");
  EXPECT_EQ(folder_.read("new.cor"), "\"two\">\"too\"\n");
  EXPECT_EQ(folder_.read("auto.cor"), "\"teh\" \"the\"\n");
  EXPECT_EQ(folder_.read("merged.cor"),
            "\"teh\" \"the\"\n\"four\" \"for\"\n\"two\" \"too\"\n\"five\" \"fife\"\n");
  EXPECT_EQ(folder_.read("exc.lst"), "one\nthree\n");
  // The redirected set-up answers were echoed after their questions.
  EXPECT_NE(s.output().find("Auto-corrections file: [none] auto.cor"), std::string::npos);
}

// A name typed at the file opening's retry, and the next question, stand
// where the old console put them: the name after "Retry:", its RETURN
// ending the line.
TEST_F(CorrectionSession, ANameTypedAtARetryStaysOnTheScreen) {
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("r.setup", "retry test\n\n\n\n\n\n\nsample.onc\n\n\n");
    folder_.write("text.txt", "bata\n");
    folder_.write("text.spl", "old\n");
    Session s("vorbex", size, folder_.path());
    ASSERT_TRUE(s.started());
    s.answer("Setup file: [none] ", "r.setup\r");
    s.answer("Input file: ", "missing.txt\r");
    s.answer("Retry: ", "text.txt\r");
    s.answer("Output file: [text.spl] ", "\r");
    ASSERT_TRUE(s.wait_shown("already exists.  Overwrite it? [n]")) << s.screen().dump();
    VtScreen vt = s.screen();
    int row = size.status_row;
    EXPECT_EQ(vt.row_text(row + 2), "Input file: missing.txt") << vt.dump();
    EXPECT_EQ(vt.row_text(row + 4), "Can't open input file, missing.txt") << vt.dump();
    EXPECT_EQ(vt.row_text(row + 5), "        (No such file or directory)") << vt.dump();
    EXPECT_EQ(vt.row_text(row + 6), "                Retry: text.txt") << vt.dump();
    EXPECT_EQ(vt.row_text(row + 7), "") << vt.dump();
    EXPECT_EQ(vt.row_text(row + 8), "Output file: [text.spl]") << vt.dump();
    EXPECT_EQ(vt.row_text(row + 10), "\"text.spl\" already exists.  Overwrite it? [n]")
        << vt.dump();
    s.type("y\r");
    s.answer("Next input file: (<RETURN> if no more) ", "\r");
    EXPECT_EQ(s.finish(), 0) << size.rows;
    EXPECT_EQ(folder_.read("text.spl"), "bata\n") << size.rows;
  }
}

// An output named as a file the run has read (the setup file, the
// auto-correction and exceptions lists) is refused and asked again; the
// file keeps its text.
TEST_F(CorrectionSession, AnOutputIsNeverOpenedOverAFileTheRunRead) {
  const std::string setup = "read test\n\n\n\nwords.cor\n\nwords.exc\n\n\n";
  for (const char* refused : {"r.setup", "words.cor", "./words.exc"}) {
    folder_.write("r.setup", setup);
    folder_.write("words.cor", "\"zz\" \"za\"\n");
    folder_.write("words.exc", "bata\n");
    folder_.write("text.txt", "bata\n");
    unlink(folder_.path("text.spl").c_str());
    Session s("quimal", kAnsi, folder_.path());
    ASSERT_TRUE(s.started());
    s.answer("Setup file: [none] ", "r.setup\r");
    s.answer("Input file: ", "text.txt\r");
    s.answer("Output file: [text.spl] ", std::string(refused) + "\r");
    ASSERT_TRUE(s.wait_shown("\"" + std::string(refused) + "\" was read by this run; it is not "
                             "written over."))
        << refused << "\n" << s.screen().dump();
    s.answer("Retry: ", "text.spl\r");
    s.answer("Next input file: (<RETURN> if no more) ", "\r");
    EXPECT_EQ(s.finish(), 0) << refused;
    EXPECT_EQ(folder_.read("r.setup"), setup);
    EXPECT_EQ(folder_.read("words.cor"), "\"zz\" \"za\"\n");
    EXPECT_EQ(folder_.read("words.exc"), "bata\n");
    EXPECT_EQ(folder_.read("text.spl"), "bata\n") << refused;
  }
}

// An input name of 79 characters without a dot: the default output name
// cuts the base name, not its ".spl", so the default is never the input
// itself.
TEST_F(CorrectionSession, ALongInputNameKeepsSplInTheDefaultOutputName) {
  folder_.write("t.setup", "long name\n\n\n\n\nwords.exc\n\n\n");
  folder_.write("words.exc", "bata\n");
  const std::string input(79, 'n');
  folder_.write(input, "bata\n");
  Session s("quimal", kAnsi, folder_.path());
  ASSERT_TRUE(s.started());
  s.answer("Setup file: [none] ", "t.setup\r");
  s.answer("Input file: ", input + "\r");
  s.answer("Output file: [", "\r");
  s.answer("Next input file: (<RETURN> if no more) ", "\r");
  EXPECT_EQ(s.finish(), 0) << s.screen().dump();
  EXPECT_EQ(folder_.read(std::string(75, 'n') + ".spl"), "bata\n");
}

// The same with a name of 79 Cyrillic letters, typed at the keyboard:
// the room of a name counts characters, so it is taken whole, and the
// default output name keeps 75 of them before its ".spl".
TEST_F(CorrectionSession, ALongUtf8InputNameIsTakenWholeAndKeepsSplInItsDefault) {
  folder_.write("t.setup", "long name\n\n\n\n\nwords.exc\n\n\n");
  folder_.write("words.exc", "bata\n");
  auto letters = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\xD0\xB6";  // ж
    return text;
  };
  const std::string input = letters(79);
  folder_.write(input, "bata\n");
  Session s("quimal", kAnsi, folder_.path());
  ASSERT_TRUE(s.started());
  s.answer("Setup file: [none] ", "t.setup\r");
  s.answer("Input file: ", input + "\r");
  s.answer("Output file: [", "\r");
  s.answer("Next input file: (<RETURN> if no more) ", "\r");
  EXPECT_EQ(s.finish(), 0) << s.screen().dump();
  EXPECT_EQ(folder_.read(letters(75) + ".spl"), "bata\n");
}

// ESC makes the editor take the next key and ignore both, a special key
// (an arrow, Home, F1) with all its codes: a key pressed after ESC never
// lands in the word.
TEST_F(CorrectionSession, EscAndTheKeyAfterItChangeNothing) {
  const char* const after_esc[] = {"\x1b[D", "\x1b[C", "\x1b[H", "\x1bOP", "x"};
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("e.setup", "esc test\n\n\n\n\n\n\n");
    folder_.write("text.txt", "\\tx zz\n");
    unlink(folder_.path("text.spl").c_str());
    Session s("quimal", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "e.setup\r");
    s.expect_suspect("zz", 4);
    for (const char* key : after_esc) {
      s.type("\x1b");
      // Long enough for the ESC to be taken as the ESC key by itself.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      s.type(key);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    s.type("!\r");
    s.answer("Add to auto-corrections? [n] ", "");
    VtScreen vt = s.screen();
    EXPECT_EQ(vt.row_text(size.status_row + 2), "\"zz\" > \"zz!\"") << vt.dump();
    s.type("\r");
    s.answer("Next input file: (<RETURN> if no more) ", "\r");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(folder_.read("text.spl"), "\\tx zz!\n") << size.rows;
  }
}

const char kBreakSetup[] = "break test\n\n\n\n\n\n\nsample.onc\n\n\n";
// Carriage returns, eight-bit bytes and a Ctrl-Z in the part that is not
// read before the interruption.
const char kBreakText[] =
    "\\hw bata\r\n\\gl Xata tomo\r\n\\nt bxb pala \xe9t\xe9\r\nend\x1a more\r\n";

// Ctrl-C in the word editor, answered with RETURN: the corrected text so
// far, the record in hand as it was read, then the rest of the input
// exactly as it stands.
TEST_F(CorrectionSession, CtrlCInTheMiddleKeepsTheCorrectionsAndTheRestOfTheInput) {
  for (const Size& size : {kBios, kAnsi}) {
    folder_.write("b.setup", kBreakSetup);
    folder_.write("text.txt", kBreakText);
    unlink((folder_.path("text.spl")).c_str());
    Session s("vorbex", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "b.setup\r");
    s.expect_suspect("Xata", 4);
    s.type("\x15kata\r");
    s.answer("Add to auto-corrections? [n] ", "\r");
    s.expect_suspect("bxb", 4);
    s.type("xx\x03");
    s.answer("Do you wish to save the corrections made thus far? [y] ", "\r");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(folder_.read("text.spl"),
              "\\hw bata\r\n\\gl Kata tomo\r\n\\nt bxb pala \xe9t\xe9\r\nend\x1a more\r\n")
        << size.rows;
    EXPECT_EQ(folder_.read("text.txt"), kBreakText);
  }
}

// An output name that leads to the input file itself (the default
// offered for a second pass over a .spl file, say) would empty the text
// before it is read: it cannot be opened, and another name is asked for.
TEST_F(CorrectionSession, TheInputFileIsNeverTakenAsTheOutput) {
  const char kText[] = "\\gl Xata tomo\r\n";
  for (const char* answer : {"text.txt\r", "./text.txt\r"}) {
    folder_.write("b.setup", kBreakSetup);
    folder_.write("text.txt", kText);
    unlink((folder_.path("text.spl")).c_str());
    Session s("vorbex", kAnsi, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "b.setup\r", answer);
    std::string name(answer, strlen(answer) - 1);
    ASSERT_TRUE(s.wait_shown("\"" + name + "\" is being read; it cannot be written at the same time."))
        << s.screen().dump();
    EXPECT_EQ(s.screen().dump().find("Overwrite"), std::string::npos) << s.screen().dump();
    s.answer("Retry: ", "text.spl\r");
    s.expect_suspect("Xata", 4);
    s.type("\x15kata\r");
    s.answer("Add to auto-corrections? [n] ", "\r");
    s.answer("Next input file: (<RETURN> if no more) ", "\r");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(folder_.read("text.txt"), kText);
    EXPECT_EQ(folder_.read("text.spl"), "\\gl Kata tomo\r\n");
  }
}

// An input that could not be read to its end says so where the user
// looks before the next file: the list update that clears the work area
// does not take the warning away.
TEST_F(CorrectionSession, AReadErrorStaysOnTheScreenUntilTheNextFileQuestion) {
  const char kWarning[] = "INPUT-W-Read error: the input file could not be read to its end.";
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("b.setup", kBreakSetup);
    unlink((folder_.path("mem.spl")).c_str());
    Session s("vorbex", size, folder_.path());
    ASSERT_TRUE(s.started());
    s.answer("Setup file: [none] ", "b.setup\r");
    // Every read of this file fails with an I/O error.
    s.answer("Input file: ", "/proc/self/mem\r");
    s.answer("Output file: [mem.spl] ", "\r");
    ASSERT_TRUE(s.wait_shown("Next input file: (<RETURN> if no more)")) << s.screen().dump();
    VtScreen vt = s.screen();
    int question = row_of(vt, "Next input file: (<RETURN> if no more)");
    int warning = row_of(vt, kWarning);
    EXPECT_GT(warning, size.status_row) << vt.dump();
    EXPECT_LT(warning, question) << vt.dump();
    s.type("\r");
    EXPECT_EQ(s.finish(), 0);
  }
}

// The notice that a text is not UTF-8 comes as its reading begins, and
// that of NUL bytes left out as it ends; the first suspect word, and the
// list update, clear them with the work area: they are said again where
// the user looks before the next file, as a read error is.
TEST_F(CorrectionSession, TheNoticesOfTheReadingStayOnTheScreenUntilTheNextFileQuestion) {
  struct Case {
    std::string text, notice, output;
  } cases[] = {
      {"\\gl Xata caf\xe9\n", "INPUT-W-text.txt is not UTF-8: its bytes over 127 are read as their low 7 bits",
       "\\gl Xata cafi\n"},
      {std::string("\\gl Xata cafi\0\n", 15), "INPUT-W-1 NUL bytes of the input were left out.",
       "\\gl Xata cafi\n"},
  };
  for (const Case& c : cases) {
    for (const Size& size : {kAnsi, kBios}) {
      folder_.write("b.setup", kBreakSetup);
      folder_.write("text.txt", c.text);
      unlink((folder_.path("text.spl")).c_str());
      Session s("vorbex", size, folder_.path());
      ASSERT_TRUE(s.started());
      open_text_txt(s, "b.setup\r");
      s.expect_suspect("Xata", 4);
      s.type("\r");
      s.expect_suspect("cafi", 0);
      s.type("\r");
      ASSERT_TRUE(s.wait_shown("Next input file: (<RETURN> if no more)")) << s.screen().dump();
      VtScreen vt = s.screen();
      int question = row_of(vt, "Next input file: (<RETURN> if no more)");
      int notice = -1;
      for (int row = 0; row < size.rows; ++row)
        if (vt.row_text(row).rfind(c.notice, 0) == 0) notice = row;
      EXPECT_GT(notice, size.status_row) << c.notice << "\n" << vt.dump();
      EXPECT_LT(notice, question) << c.notice << "\n" << vt.dump();
      s.type("\r");
      EXPECT_EQ(s.finish(), 0);
      EXPECT_EQ(folder_.read("text.spl"), c.output) << c.notice;
    }
  }
}

// The word reader has taken the byte after the record's text through the
// text layer (an eight-bit byte whose low seven bits start a word, or a
// plain letter) when Ctrl-C comes: the rest still begins with that byte
// as it stands in the input.
TEST_F(CorrectionSession, CtrlCCopiesTheByteAfterTheRecordAsItStands) {
  const char* const kTexts[] = {
      "\\gl Xata \xe1ta pala\r\nend\r\n",
      "\\gl Xata \xc2\x61ta\xe9 \x8dpala\n",  // \x61 is "a"
      "\\gl Xata tomo\r\n",
  };
  for (const char* text : kTexts) {
    folder_.write("b.setup", kBreakSetup);
    folder_.write("text.txt", text);
    unlink((folder_.path("text.spl")).c_str());
    Session s("vorbex", kAnsi, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "b.setup\r");
    s.expect_suspect("Xata", 4);
    s.type("\x15kata\x03");
    s.answer("Do you wish to save the corrections made thus far? [y] ", "\r");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(folder_.read("text.spl"), text);
  }
}

// Ctrl-C while suggestions longer than the question are offered under
// the word: the question stands alone on their row, the answer after it.
TEST_F(CorrectionSession, CtrlCAmidSuggestionsAsksOnARowOfItsOwn) {
  const std::string kQuestion = "Do you wish to save the corrections made thus far? [y]";
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("q.setup", "title\n\n\n\n\nexc.lst\n\n\n");
    folder_.write("exc.lst", "kalapatome\nkalapatomi\nkalapatomo\nkalapatomu\nkalapatama\n");
    folder_.write("text.txt", "\\gl kalapatoma tomo\n");
    unlink(folder_.path("text.spl").c_str());
    Session s("quimal", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "q.setup\r");
    s.expect_suspect("kalapatoma", 4);
    const int row = size.status_row + 3;
    ASSERT_TRUE(s.wait_screen([&](const VtScreen& vt) {
      return vt.row_text(row).rfind("CTRL/N, CTRL/P: 1 ", 0) == 0 && vt.row_text(row).size() > kQuestion.size() + 2;
    })) << s.screen().dump();
    s.type("\x03");
    ASSERT_TRUE(s.wait_shown(kQuestion)) << s.screen().dump();
    EXPECT_EQ(s.screen().row_text(row), kQuestion) << s.screen().dump();
    s.type("y");
    ASSERT_TRUE(s.wait_row(row, kQuestion + " y")) << s.screen().dump();
    s.type("\r");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(folder_.read("text.spl"), "\\gl kalapatoma tomo\n") << size.rows;
  }
}

TEST_F(CorrectionSession, CtrlCAnsweredNoDeletesTheOutput) {
  folder_.write("b.setup", kBreakSetup);
  folder_.write("text.txt", kBreakText);
  Session s("vorbex", kAnsi, folder_.path());
  ASSERT_TRUE(s.started());
  open_text_txt(s, "b.setup\r", "out.spl\r");
  s.expect_suspect("Xata", 4);
  s.type("\x03");
  s.answer("Do you wish to save the corrections made thus far? [y] ", "n\r");
  EXPECT_EQ(s.finish(), 0);
  EXPECT_FALSE(folder_.exists("out.spl"));
  EXPECT_EQ(folder_.read("text.txt"), kBreakText);
}

// Ctrl-C at the next-file question: no file is open, so nothing is asked
// about the corrections; the list update follows and the run ends.
TEST_F(CorrectionSession, CtrlCAtTheNextFileQuestionGoesToTheListUpdate) {
  folder_.write("q.setup", "title\n\n\n\nauto.cor\nn\n\n\n");
  folder_.write("auto.cor", "");
  folder_.write("text.txt", "teh cat\n");
  Session s("quimal", kAnsi, folder_.path());
  ASSERT_TRUE(s.started());
  open_text_txt(s, "q.setup\r");
  s.expect_suspect("teh", 0);
  s.type("\x08\x08he\r");
  s.answer("Add to auto-corrections? [n] ", "y\r");
  s.expect_suspect("cat", 0);
  s.type("\r");
  s.answer("Update auto-correction file to its current name? [n] ", "\r");
  s.answer("Type 1, 2, or <RETURN>: ", "\r");  // forget
  s.answer("Next input file: (<RETURN> if no more) ", "\x03");
  ASSERT_TRUE(s.wait_gone("Next input file")) << s.screen().dump();
  s.answer("Update auto-correction file to its current name? [n] ", "y\r");
  EXPECT_EQ(s.finish(), 0);
  EXPECT_EQ(s.output().find("Do you wish to save"), std::string::npos);
  EXPECT_EQ(folder_.read("text.spl"), "the cat\n");
  EXPECT_EQ(folder_.read("auto.cor"), "\"teh\" \"the\"\n");
}

// A full disk: the output's write error shows when the file is closed;
// the output is deleted, the message stays on the screen, the list
// update is still offered, and the run ends with exit code 1.
TEST_F(CorrectionSession, AFullDiskDeletesTheOutputAndStillOffersTheLists) {
  folder_.write("f.setup", "title\n\n\n\nauto.cor\nn\n\n\nsample.onc\n\n\n");
  folder_.write("auto.cor", "");
  std::string text = "\\tx Xata";
  for (int i = 0; i < 1000; ++i) text += " bata";
  folder_.write("text.txt", text + "\n");
  Session s("vorbex", kAnsi, folder_.path(), "", 2000);
  ASSERT_TRUE(s.started());
  open_text_txt(s, "f.setup\r");
  s.expect_suspect("Xata", 4);
  s.type("\x15kata\r");
  s.answer("Add to auto-corrections? [n] ", "y\r");
  s.answer("Update auto-correction file to its current name? [n] ", "");
  VtScreen vt = s.screen();
  EXPECT_EQ(row_of(vt, "?TXTOUT-F-Output file error (disk may be full) -- text.spl deleted"), 1)
      << vt.dump();
  s.type("y\r");
  ASSERT_TRUE(s.wait_shown(kReinsert)) << s.screen().dump();
  vt = s.screen();
  // The message is shown again after the list dialogue.
  EXPECT_EQ(row_of(vt, "?TXTOUT-F-Output file error (disk may be full) -- text.spl deleted"), 8)
      << vt.dump();
  EXPECT_EQ(s.finish(), 1);
  EXPECT_FALSE(folder_.exists("text.spl"));
  EXPECT_EQ(folder_.read("auto.cor"), "\"xata\" \"kata\"\n");
}

// The same full disk, with an auto-correction file already past the limit:
// saving the new entry fails too, and its warning must not vanish when
// the screen is cleared for the fatal message, or the user who answered
// "y" would take the entry for saved.
TEST_F(CorrectionSession, AListThatCouldNotBeSavedAtTheFatalEndStaysOnTheScreen) {
  folder_.write("f.setup", "title\n\n\n\nauto.cor\nn\n\n\nsample.onc\n\n\n");
  std::string old_list;
  while (old_list.size() < 2100) old_list += "; corrections of the sample texts\n";
  folder_.write("auto.cor", old_list);
  std::string text = "\\tx Xata";
  for (int i = 0; i < 1000; ++i) text += " bata";
  folder_.write("text.txt", text + "\n");
  Session s("vorbex", kAnsi, folder_.path(), "", 2000);
  ASSERT_TRUE(s.started());
  open_text_txt(s, "f.setup\r");
  s.expect_suspect("Xata", 4);
  s.type("\x15kata\r");
  s.answer("Add to auto-corrections? [n] ", "y\r");
  s.answer("Update auto-correction file to its current name? [n] ", "y\r");
  ASSERT_TRUE(s.wait_shown(kReinsert)) << s.screen().dump();
  VtScreen vt = s.screen();
  int message_row =
      row_of(vt, "?TXTOUT-F-Output file error (disk may be full) -- text.spl deleted");
  EXPECT_EQ(message_row, 8) << vt.dump();
  EXPECT_EQ(row_of(vt, "QUIMAL-W-Write error on new auto-correction file (update incomplete)"),
            message_row - 1)
      << vt.dump();
  EXPECT_EQ(s.finish(), 1);
  EXPECT_EQ(folder_.read("auto.cor").substr(0, old_list.size()), old_list);
}

}  // namespace

// Waits until the word editor's row holds text with the cursor at its end.
void expect_edited(Session& s, const Size& size, const std::string& text, int columns) {
  int row = size.status_row + 2;
  ASSERT_TRUE(s.wait_screen([&](const VtScreen& vt) {
    return vt.row_text(row) == text && vt.cursor_row() == row && vt.cursor_column() == columns;
  })) << "editing " << text << "\n" << s.screen().dump();
}

// The correction just taken goes to the auto-corrections, shown on the
// message row as "word" > "correction"; the list is saved under its name
// and the run ends there.
void add_correction_and_finish(Session& s, const Size& size, const std::string& shown) {
  s.answer("Add to auto-corrections? [n] ", "y\r");
  EXPECT_EQ(s.screen().row_text(size.status_row + 2), shown) << s.screen().dump();
  s.answer("Update auto-correction file to its current name? [n] ", "y\r");
  s.answer("Next input file: (<RETURN> if no more) ", "\r");
  EXPECT_EQ(s.finish(), 0);
}

// QUIMAL on both screens: the suggestions for a capitalised word stand
// under the editor, the nearest word met in the text first; CTRL/N takes
// them one after another, CTRL/P goes back, CTRL/R brings the word as
// read back and the next CTRL/N the best again.  The correction kept as
// an auto-correction is in small letters; the text gets its capital.
TEST_F(CorrectionSession, QuimalTakesASuggestionWithCtrlNAndGoesBackWithCtrlP) {
  const char kLine[] = "CTRL/N, CTRL/P: 1 Uikoto  2 Uicato  3 Pikoto";
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("q.setup", "QUIMAL test set-up\n\n\n\nauto.cor\nn\nexc.lst\n\n\n");
    folder_.write("auto.cor", "\"teh\" \"the\"\n");
    folder_.write("exc.lst", "uikoto\nuicato\npikoto\nkinela\n");
    folder_.write("text.txt", "\\hw uikoto\n\\gl Uicoto kinela.\n");
    unlink(folder_.path("text.spl").c_str());
    Session s("quimal", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "q.setup\r");
    s.expect_suspect("Uicoto", 4);
    ASSERT_TRUE(s.wait_row(size.status_row + 3, kLine)) << s.screen().dump();
    expect_edited(s, size, "uicoto", 6);

    s.type("\x0e");
    expect_edited(s, size, "Uikoto", 6);
    s.type("\x0e");
    expect_edited(s, size, "Uicato", 6);
    s.type("\x10");
    expect_edited(s, size, "Uikoto", 6);
    s.type("\x12");
    expect_edited(s, size, "uicoto", 6);
    s.type("\x0e");
    expect_edited(s, size, "Uikoto", 6);
    // The heading, the context and the status line stay where they were.
    VtScreen vt = s.screen();
    EXPECT_EQ(vt.row_text(size.status_row + 3), kLine) << vt.dump();
    EXPECT_EQ(vt.row_text(size.status_row + 1), kEditHeading);
    EXPECT_EQ(vt.row_text(size.status_row), status_text("QUIMAL", "text", "text.spl", 2, 1, 0, 1));
    EXPECT_EQ(vt.row_text(size.word_row), "\\gl Uicoto kinela.");
    s.type("\r");

    add_correction_and_finish(s, size, "\"uicoto\" > \"uikoto\"");
    EXPECT_EQ(folder_.read("text.spl"), "\\hw uikoto\n\\gl Uikoto kinela.\n") << size.rows;
    EXPECT_EQ(folder_.read("auto.cor"), "\"teh\" \"the\"\n\"uicoto\" \"uikoto\"\n");
    EXPECT_EQ(folder_.read("exc.lst"), "uikoto\nuicato\npikoto\nkinela\n");
  }
}

// VORBEX on both screens: a word with no neighbour in the lists gets the
// single edits that divide into syllables, in the capitals of the word;
// the one taken becomes the correction, and the next occurrence is
// corrected by itself.
TEST_F(CorrectionSession, VorbexOffersTheEditsThatFitTheLanguage) {
  const char kLine[] = "CTRL/N, CTRL/P: 1 BA  2 BLA  3 BRA";
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("v.setup", "VORBEX test set-up\n\n\n\nauto.cor\nn\nexc.lst\n\n\nsample.onc\n\n\n");
    folder_.write("auto.cor", "; corrections\n");
    folder_.write("exc.lst", "known\n");
    folder_.write("text.txt", "\\hw bata\n\\gl BXA tomo bxa.\n");
    unlink(folder_.path("text.spl").c_str());
    Session s("vorbex", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "v.setup\r");
    s.expect_suspect("BXA", 4);
    ASSERT_TRUE(s.wait_row(size.status_row + 3, kLine)) << s.screen().dump();
    s.type("\x0e");
    expect_edited(s, size, "BA", 2);
    s.type("\x0e");
    expect_edited(s, size, "BLA", 3);
    s.type("\x10");
    expect_edited(s, size, "BA", 2);
    // The editing goes on as always from there.
    s.type("x");
    expect_edited(s, size, "BAx", 3);
    s.type("\x7f");
    expect_edited(s, size, "BA", 2);
    s.type("\r");
    add_correction_and_finish(s, size, "\"bxa\" > \"ba\"");
    EXPECT_EQ(folder_.read("text.spl"), "\\hw bata\n\\gl BA tomo ba.\n") << size.rows;
    EXPECT_EQ(folder_.read("auto.cor"), "; corrections\n\"bxa\" \"ba\"\n");
    EXPECT_EQ(folder_.read("exc.lst"), "known\n");
  }
}

// A text in UTF-8 on both screens: the word and its suggestion compare by
// their characters, case and composition aside (the list holds the word
// decomposed), and the suggestion taken keeps the word's capital.
TEST_F(CorrectionSession, SuggestionsForAWordOfUnicodeLetters) {
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("q.setup", "QUIMAL test set-up\n\n\n\nauto.cor\nn\nexc.lst\n\n\n");
    folder_.write("auto.cor", "\"teh\" \"the\"\n");
    folder_.write("exc.lst", "n\xcc\x83" "andu\xcc\x81\nkinela\n");  // ñandú, decomposed
    folder_.write("text.txt", "\\tx \xc3\x91" "andu kinela\n");      // Ñandu
    unlink(folder_.path("text.spl").c_str());
    Session s("quimal", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "q.setup\r");
    // The word takes five columns in reverse video.
    ASSERT_TRUE(s.wait_screen([&](const VtScreen& vt) {
      return vt.row_text(size.word_row) == "\\tx \xc3\x91" "andu kinela" &&
             vt.reverse_at(size.word_row, 4, 5) && !vt.reverse_at(size.word_row, 9, 1);
    })) << s.screen().dump();
    ASSERT_TRUE(s.wait_row(size.status_row + 3, "CTRL/N, CTRL/P: 1 \xc3\x91" "and\xc3\xba"))
        << s.screen().dump();
    s.type("\x0e");
    expect_edited(s, size, "\xc3\x91" "and\xc3\xba", 5);
    s.type("\r");
    add_correction_and_finish(s, size, "\"\xc3\xb1" "andu\" > \"\xc3\xb1" "and\xc3\xba\"");
    EXPECT_EQ(folder_.read("text.spl"), "\\tx \xc3\x91" "and\xc3\xba kinela\n") << size.rows;
    EXPECT_EQ(folder_.read("auto.cor"),
              "\"teh\" \"the\"\n\"\xc3\xb1" "andu\" \"\xc3\xb1" "and\xc3\xba\"\n");
  }
}

namespace {

// Waits until the suspect word stands in reverse video at column of the
// context row, taking `columns` columns, and the editor's heading is up.
void expect_suspect_in_columns(Session& s, const Size& size, const std::string& shown, int column,
                               int columns) {
  int row = size.word_row;
  ASSERT_TRUE(s.wait_screen([&](const VtScreen& vt) {
    return vt.text_at(row, column, columns) == shown && vt.reverse_at(row, column, columns) &&
           !vt.reverse_at(row, column + columns, 1) && vt.row_text(size.status_row + 1) == kEditHeading;
  })) << "suspect " << shown << "\n" << s.screen().dump();
}

}  // namespace

// VORBEX on both screens with a text in UTF-8: IPA letters, an accent
// written as a combining mark, wide characters and a capitalised word
// whose capital is not ASCII.  The context shows every character at its
// column, the editor takes letters typed as several bytes each and
// deletes whole characters, and the text and lists come out byte for
// byte.
TEST_F(CorrectionSession, VorbexShowsAndEditsAnyCharacter) {
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("v.setup", "VORBEX test set-up\n\n\n\nauto.cor\nn\nexc.lst\n\n\nsample.onc\n\n\n");
    folder_.write("auto.cor", "\"teh\" \"the\"\n");
    folder_.write("exc.lst", "known\n");
    // ŋata / kata café bata (é as e and a combining acute) / 中文 Ŋata
    folder_.write("text.txt",
                  "\\lx \xc5\x8b" "ata\n\\ge kata cafe\xcc\x81 bata\n\\nt \xe4\xb8\xad\xe6\x96\x87 \xc5\x8a" "ata\n");
    unlink(folder_.path("text.spl").c_str());
    Session s("vorbex", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "v.setup\r");

    expect_suspect_in_columns(s, size, "\xc5\x8b" "ata", 4, 4);
    VtScreen vt = s.screen();
    int row = size.word_row;
    EXPECT_EQ(vt.row_text(row), "\\lx \xc5\x8b" "ata") << vt.dump();
    EXPECT_EQ(vt.row_text(row + 1), "\\ge kata cafe\xcc\x81 bata") << vt.dump();
    EXPECT_EQ(vt.cell(row + 1, 12).glyph, "e\xcc\x81") << "the mark is on its letter\n" << vt.dump();
    EXPECT_EQ(vt.row_text(row + 2), "\\nt \xe4\xb8\xad\xe6\x96\x87 \xc5\x8a" "ata") << vt.dump();
    EXPECT_EQ(vt.text_at(row + 2, 9, 4), "\xc5\x8a" "ata") << "after two wide characters\n" << vt.dump();
    // ŋ for ɲ: three moves left put the cursor after ŋ, BACKSPACE takes
    // its two bytes, the two keys of ɲ make one letter.
    expect_edited(s, size, "\xc5\x8b" "ata", 4);
    s.type("\x1b[D\x1b[D\x1b[D");
    ASSERT_TRUE(s.wait_screen([&](const VtScreen& v) { return v.cursor_column() == 1; })) << s.screen().dump();
    s.type("\x7f");
    expect_edited(s, size, "ata", 0);
    s.type("\xc9");
    s.type("\xb2");
    ASSERT_TRUE(s.wait_screen([&](const VtScreen& v) {
      return v.row_text(size.status_row + 2) == "\xc9\xb2" "ata" && v.cursor_column() == 1;
    })) << s.screen().dump();
    s.type("\r");
    s.answer("Add to auto-corrections? [n] ", "y\r");
    vt = s.screen();
    EXPECT_EQ(vt.row_text(size.status_row + 2), "\"\xc5\x8b" "ata\" > \"\xc9\xb2" "ata\"") << vt.dump();

    // café, shown composed as the word: BACKSPACE takes the é, e and a
    // combining acute typed give it back, and the word left as it was is
    // offered for the exceptions file.
    expect_suspect_in_columns(s, size, "caf\xc3\xa9", 0, 4);
    s.type("\b");
    expect_edited(s, size, "caf", 3);
    s.type("e\xcc\x81");
    expect_edited(s, size, "cafe\xcc\x81", 4);
    s.type("\r");
    s.answer("Type 1 or <RETURN>: ", "1\r");
    vt = s.screen();
    EXPECT_NE(vt.dump().find("Add \"caf\xc3\xa9\" to exceptions file?"), std::string::npos) << vt.dump();

    // 中文: the cursor moves two columns a character; DELETE takes 中.
    expect_suspect_in_columns(s, size, "\xe4\xb8\xad\xe6\x96\x87", 4, 4);
    expect_edited(s, size, "\xe4\xb8\xad\xe6\x96\x87", 4);
    s.type("\x1b[D");
    ASSERT_TRUE(s.wait_screen([&](const VtScreen& v) { return v.cursor_column() == 2; })) << s.screen().dump();
    s.type("\x7f");
    expect_edited(s, size, "\xe6\x96\x87", 0);
    s.type("\r");
    s.answer("Add to auto-corrections? [n] ", "\r");

    // Ŋata is corrected by the new auto-correction, with its capital.
    s.answer("Update auto-corr & all exceptions files to their current names? [n] ", "y\r");
    s.answer("Next input file: (<RETURN> if no more) ", "\r");
    EXPECT_EQ(s.finish(), 0) << size.rows;
    EXPECT_EQ(folder_.read("text.spl"),
              "\\lx \xc9\xb2" "ata\n\\ge kata cafe\xcc\x81 bata\n\\nt \xe6\x96\x87 \xc6\x9d" "ata\n")
        << size.rows;
    EXPECT_EQ(folder_.read("auto.cor"), "\"teh\" \"the\"\n\"\xc5\x8b" "ata\" \"\xc9\xb2" "ata\"\n") << size.rows;
    EXPECT_EQ(folder_.read("exc.lst"), "known\ncaf\xc3\xa9\n") << size.rows;
  }
}

// QUIMAL on the small screen and on a terminal wider than 80 columns:
// IPA letters in the context and the editor, a file name typed in UTF-8
// at the next-file question and shown by its columns on the status line,
// then an old 8-bit text, which shows its characters as it always has.
TEST_F(CorrectionSession, QuimalTakesUtf8AnswersAndShowsAnOldTextAsBefore) {
  const Size kWide = {100, 30, 8, 3};
  for (const Size& size : {kAnsi, kWide}) {
    // Words of three letters or more are checked: ŋa, two letters in
    // three bytes, is not.
    folder_.write("q.setup", "QUIMAL test set-up\n\n\n3\nauto.cor\nn\nexc.lst\n\n\n");
    folder_.write("auto.cor", "\"teh\" \"the\"\n");
    folder_.write("exc.lst", "kinela\n\xca\x83ip\n");
    folder_.write("text.txt", "\\tx \xca\x83ip \xc5\x8b" "a \xce\xb8in kinela\n");  // ʃip ŋa θin kinela
    folder_.write("\xc5\x8b" "a\xc5\x8b" "a.txt", "kinela caf\xe9\n");   // Latin-1 é
    unlink(folder_.path("text.spl").c_str());
    unlink(folder_.path("\xc5\x8b" "a\xc5\x8b" "a.spl").c_str());
    Session s("quimal", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "q.setup\r");

    expect_suspect_in_columns(s, size, "\xce\xb8in", 0, 3);
    VtScreen vt = s.screen();
    EXPECT_EQ(vt.row_text(size.word_row), "\xce\xb8in kinela") << vt.dump();
    s.type("\x15\xc3\xb0in");  // CTRL/U, then ðin
    expect_edited(s, size, "\xc3\xb0in", 3);
    s.type("\r");
    s.answer("Add to auto-corrections? [n] ", "y\r");
    s.answer("Update auto-correction file to its current name? [n] ", "y\r");
    // A name typed in UTF-8, one key a byte; BACKSPACE takes back ŋ whole.
    s.answer("Next input file: (<RETURN> if no more) ", "\xc5\x8b\x7f\xc5\x8b" "a\xc5\x8b" "a.txt\r");
    s.answer("Output file: [\xc5\x8b" "a\xc5\x8b" "a.spl] ", "\r");

    // The old text is read in seven bits, as before: é (0xE9) is i.
    expect_suspect_in_columns(s, size, "cafi", 0, 4);
    vt = s.screen();
    std::string status = vt.text_at(size.status_row, 0, 32);
    EXPECT_EQ(status, "QUIMAL       \xc5\x8b" "a\xc5\x8b" "a > \xc5\x8b" "a\xc5\x8b" "a.spl    ") << vt.dump();
    EXPECT_EQ(vt.row_text(size.word_row), "cafi") << vt.dump();
    s.type("\r");
    s.answer("Type 1 or <RETURN>: ", "\r");
    s.answer("Next input file: (<RETURN> if no more) ", "\r");
    EXPECT_EQ(s.finish(), 0) << size.columns;
    EXPECT_EQ(folder_.read("text.spl"), "\\tx \xca\x83ip \xc5\x8b" "a \xc3\xb0in kinela\n") << size.columns;
    EXPECT_EQ(folder_.read("auto.cor"), "\"teh\" \"the\"\n\"\xce\xb8in\" \"\xc3\xb0in\"\n") << size.columns;
    EXPECT_EQ(folder_.read("exc.lst"), "kinela\n\xca\x83ip\n") << size.columns;
    EXPECT_EQ(folder_.read("\xc5\x8b" "a\xc5\x8b" "a.spl"), "kinela cafi\n") << size.columns;
  }
}

namespace {

std::string repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

int bells_in(const std::string& bytes) { return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\a')); }

// Types one more key into a full word: the bell rings and the word and
// the cursor stay as they were.
void expect_refused(Session& s, const Size& size, const std::string& key, const std::string& word,
                    int columns) {
  int bells = bells_in(s.output());
  s.type(key);
  ASSERT_TRUE(s.wait_screen([&](const VtScreen&) { return bells_in(s.output()) > bells; }))
      << "no bell for " << key << "\n" << s.screen().dump();
  expect_edited(s, size, word, columns);
  EXPECT_EQ(bells_in(s.output()), bells + 1);
}

}  // namespace

// QUIMAL on both screens: the word editor holds 79 characters in 79
// columns, whatever their bytes.  A correction of 79 letters of two and
// three bytes is typed to the limit, and the next key rings the bell; a
// word of wide characters is full at 79 columns; a suspect word wider than
// the editor's row is left as it stands.  The text and the list get the
// words byte for byte.
TEST_F(CorrectionSession, TheEditorHoldsSeventyNineCharactersInSeventyNineColumns) {
  const std::string kEng = "\xc5\x8b", kWide = "\xe4\xb8\xad";
  // ɲẹ 39 times and ŋ: 79 letters in 197 bytes.
  const std::string kLong = repeated("\xc9\xb2\xe1\xba\xb9", 39) + kEng;
  const std::string kTooWide = repeated(kWide, 40);  // 40 characters, 80 columns
  const std::string kFullWidth = repeated(kWide, 39) + kEng;
  for (const Size& size : {kAnsi, kBios}) {
    folder_.write("q.setup", "QUIMAL test set-up\n\n\n\nauto.cor\nn\nexc.lst\n\n\n");
    folder_.write("auto.cor", "\"teh\" \"the\"\n");
    folder_.write("exc.lst", "kinela\n");
    folder_.write("text.txt", "\\tx " + kEng + "ata\n\\tx " + kTooWide + "\n\\tx " + repeated(kWide, 39) + "\n");
    unlink(folder_.path("text.spl").c_str());
    Session s("quimal", size, folder_.path());
    ASSERT_TRUE(s.started());
    open_text_txt(s, "q.setup\r");

    expect_suspect_in_columns(s, size, kEng + "ata", 4, 4);
    s.type("\x15" + kLong);
    expect_edited(s, size, kLong, 79);
    expect_refused(s, size, kEng, kLong, 79);
    expect_refused(s, size, "a", kLong, 79);
    s.type("\r");
    s.answer("Add to auto-corrections? [n] ", "y\r");

    s.answer("A word over 79 characters or 79 columns is left as it stands; press <RETURN> ", "\r");

    // In its context the word is cut at the screen's edge, in the editor whole.
    expect_suspect_in_columns(s, size, repeated(kWide, 38), 4, 76);
    expect_edited(s, size, repeated(kWide, 39), 78);
    expect_refused(s, size, kWide, repeated(kWide, 39), 78);
    s.type(kEng);
    expect_edited(s, size, kFullWidth, 79);
    expect_refused(s, size, "b", kFullWidth, 79);
    s.type("\r");
    s.answer("Add to auto-corrections? [n] ", "\r");

    s.answer("Update auto-correction file to its current name? [n] ", "y\r");
    s.answer("Next input file: (<RETURN> if no more) ", "\r");
    EXPECT_EQ(s.finish(), 0) << size.rows;
    EXPECT_EQ(folder_.read("text.spl"), "\\tx " + kLong + "\n\\tx " + kTooWide + "\n\\tx " + kFullWidth + "\n")
        << size.rows;
    EXPECT_EQ(folder_.read("auto.cor"), "\"teh\" \"the\"\n\"" + kEng + "ata\" \"" + kLong + "\"\n") << size.rows;
  }
}
