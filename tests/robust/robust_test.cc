// The programs when their terminal goes away or they are told to stop:
// each ends by itself, soon, and leaves the terminal's modes as it found
// them.  The real executables run under a pseudo-terminal of the test.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

std::string program_path(const std::string& name) { return SUITE_BIN_DIR "/" + name; }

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

bool start_at_question(PtySession* session, const TempFolder& folder, const Stop& stop) {
  PtyOptions options;
  options.program = program_path(stop.program);
  options.directory = folder.path();
  if (!std::filesystem::exists(options.program)) return false;
  return session->start(options) && session->wait_for(stop.question);
}

TEST(Stopped, SigtermAtAQuestionEndsAndLeavesTheModes) {
  for (const Stop& stop : kStops) {
    SCOPED_TRACE(stop.program);
    TempFolder folder("robust-test");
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
    TempFolder folder("robust-test");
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

// A correction run of VORBEX or QUIMAL under the terminal, started from a
// setup file and brought to the word editor at its first suspect word.
struct Corrector {
  const char* program;
  const char* setup;  // lang.setup
  const char* text;   // text.txt, whose first suspect word is `suspect`
  const char* known_text;  // a text without suspect words
  const char* suspect;
  const char* correction;
};

const char kOnc[] =
    "\\ bl br pl pr tr \\\n\\ ng \\\n\\ p t k b d g m n l r s \\\n\\ h \\\n"
    "\\ a e i o u \\\n([O]N[C]) (ON[C]) (ON[C])\n";

const Corrector kCorrectors[] = {
    {"vorbex", "title\n\n\n\nlang.cor\nn\n\n\nlang.onc\n\n\n", "banga bxa hapla\n",
     "banga hapla banga\n", "bxa", "banga"},
    {"quimal", "title\n\n\n\nlang.cor\nn\nlang.exc\n\n\n", "the cat teh cat\n",
     "the cat the cat\n", "teh", "the"},
};

// The auto-correction file: a comment line and one pair, 40 bytes.
const char kCorrections[] = "auto-corrections of the sample texts\n\"zzz\" \"z\"\n";

// An exceptions file: a comment line and two words, 40 bytes.
const char kExceptions[] = " exceptions of the sample texts\nthe\ncat\n";

class CorrectionRun {
 public:
  // valgrind, when given, runs the program under memcheck.
  CorrectionRun(const Corrector& c, const char* text, long file_size_limit = -1,
                const char* valgrind = nullptr)
      : c_(c) {
    folder_.write("lang.setup", c.setup);
    folder_.write("lang.onc", kOnc);
    folder_.write("lang.cor", kCorrections);
    folder_.write("lang.exc", kExceptions);
    folder_.write("text.txt", text);
    PtyOptions options;
    options.program = program_path(c.program);
    if (valgrind) {
      options.arguments = {"-q", "--error-exitcode=99", "--leak-check=no", options.program};
      options.program = valgrind;
    }
    options.directory = folder_.path();
    options.file_size_limit = file_size_limit;
    started_ = session_.start(options);
  }

  // Through the setup and the file questions to the start of the text.
  // Every wait is generous: the same runs go under valgrind too.
  bool open_text() {
    if (!started_ || !session_.wait_for("Setup file: [none] ", 20000)) return false;
    session_.type("lang.setup\r");
    if (!session_.wait_for("Input file: ", 20000)) return false;
    session_.type("text.txt\r");
    if (!session_.wait_for("Output file: [text.spl] ", 20000)) return false;
    session_.type("\r");
    return true;
  }
  bool open(const char* input, const char* output) {
    if (!started_ || !session_.wait_for("Setup file: [none] ", 20000)) return false;
    session_.type("lang.setup\r");
    if (!session_.wait_for("Input file: ", 20000)) return false;
    session_.type(std::string(input) + "\r");
    if (!session_.wait_for("Output file: [", 20000)) return false;
    session_.type(std::string(output) + "\r");
    return true;
  }
  bool at_suspect_word() {
    // The word as the editor shows it, under its heading: the text line
    // above shows it already.
    if (!open_text() || !session_.wait_for("WORD EDIT: ", 20000)) return false;
    return session_.wait_for(c_.suspect, 20000, session_.output().find("WORD EDIT: "));
  }

  PtySession& session() { return session_; }
  const TempFolder& folder() const { return folder_; }

 private:
  const Corrector& c_;
  TempFolder folder_{"robust-test"};
  PtySession session_;
  bool started_ = false;
};

TEST(CorrectionStopped, SigtermInTheEditorEndsAndPutsTheTerminalBack) {
  for (const Corrector& c : kCorrectors) {
    SCOPED_TRACE(c.program);
    CorrectionRun run(c, c.text);
    ASSERT_TRUE(run.at_suspect_word());
    struct termios during;
    ASSERT_TRUE(run.session().modes(&during));
    EXPECT_FALSE(during.c_lflag & ICANON);  // single keys while the editor waits
    kill(run.session().pid(), SIGTERM);
    EXPECT_EQ(run.session().wait_exit(5000), 128 + SIGTERM);
    struct termios after;
    ASSERT_TRUE(run.session().modes(&after));
    EXPECT_TRUE(same_key_modes(after, run.session().modes_at_start()));
    EXPECT_EQ(run.folder().read("text.txt"), c.text);
    EXPECT_EQ(run.folder().read("lang.cor"), kCorrections);
  }
}

TEST(CorrectionStopped, HangUpInTheEditorEnds) {
  for (const Corrector& c : kCorrectors) {
    SCOPED_TRACE(c.program);
    CorrectionRun run(c, c.text);
    ASSERT_TRUE(run.at_suspect_word());
    run.session().hang_up();
    // Ended by the hang-up, or (had it been ignored) by a keyboard that
    // gives no more keys: either way soon.
    int code = run.session().wait_exit(5000);
    EXPECT_NE(code, -1) << "still running after the hang-up";
    EXPECT_EQ(run.folder().read("text.txt"), c.text);
    EXPECT_EQ(run.folder().read("lang.cor"), kCorrections);
  }
}

TEST(CorrectionFullDisk, TheOutputTextIsDeletedAndTheRunEndsWithCode1) {
  for (const Corrector& c : kCorrectors) {
    SCOPED_TRACE(c.program);
    // Room for less than the corrected text.
    CorrectionRun run(c, c.known_text, 8);
    ASSERT_TRUE(run.open_text());
    ASSERT_TRUE(run.session().wait_for("?TXTOUT-F-Output file error (disk may be full) -- "));
    ASSERT_TRUE(run.session().wait_for("text.spl deleted"));
    ASSERT_TRUE(run.session().wait_for("press <RETURN>: "));
    run.session().type("\r");
    EXPECT_EQ(run.session().wait_exit(5000), 1);
    EXPECT_FALSE(run.folder().exists("text.spl"));
    EXPECT_EQ(run.folder().read("text.txt"), c.known_text);
  }
}

TEST(CorrectionFullDisk, AListUpdateWarnsAndLeavesTheListReadable) {
  for (const Corrector& c : kCorrectors) {
    SCOPED_TRACE(c.program);
    // The corrected text fits; the auto-correction file, at the limit
    // already, cannot grow.
    CorrectionRun run(c, c.text, sizeof kCorrections - 1);
    ASSERT_TRUE(run.at_suspect_word());
    run.session().type(std::string("\x15") + c.correction + "\r");
    ASSERT_TRUE(run.session().wait_for("Add to auto-corrections? [n] "));
    run.session().type("y\r");
    ASSERT_TRUE(run.session().wait_for("Update auto-correction file to its current name? [n] "));
    run.session().type("y\r");
    ASSERT_TRUE(run.session().wait_for(
        "QUIMAL-W-Write error on new auto-correction file (update incomplete)"));
    ASSERT_TRUE(run.session().wait_for("Next input file: "));
    run.session().type("\r");
    ASSERT_TRUE(run.session().wait_for("press <RETURN>: "));
    run.session().type("\r");
    EXPECT_EQ(run.session().wait_exit(5000), 0);
    EXPECT_EQ(run.folder().read("lang.cor"), kCorrections);
    std::string corrected = c.text;
    corrected.replace(corrected.find(c.suspect), strlen(c.suspect), c.correction);
    EXPECT_EQ(run.folder().read("text.spl"), corrected);
  }
}

TEST(CorrectionFullDisk, AnExceptionsUpdateWarnsAndLeavesTheListReadable) {
  const Corrector& quimal = kCorrectors[1];
  CorrectionRun run(quimal, quimal.text, sizeof kExceptions - 1);
  ASSERT_TRUE(run.at_suspect_word());
  run.session().type("\r");  // the word stays as it is
  ASSERT_TRUE(run.session().wait_for("or <RETURN>: "));
  run.session().type("1\r");
  ASSERT_TRUE(run.session().wait_for("Update all exceptions files to their current names? [n] "));
  run.session().type("y\r");
  ASSERT_TRUE(run.session().wait_for(
      "QUIMAL-W-Write error on new exceptions file (update incomplete)"));
  ASSERT_TRUE(run.session().wait_for("Next input file: "));
  run.session().type("\r");
  ASSERT_TRUE(run.session().wait_for("press <RETURN>: "));
  run.session().type("\r");
  EXPECT_EQ(run.session().wait_exit(5000), 0);
  EXPECT_EQ(run.folder().read("lang.exc"), kExceptions);
  EXPECT_EQ(run.folder().read("text.spl"), "the cat teh cat\n");
}

TEST(CorrectionReadError, TheRunSaysTheInputWasNotReadToItsEnd) {
  for (const Corrector& c : kCorrectors) {
    SCOPED_TRACE(c.program);
    CorrectionRun run(c, c.text);
    // Every read of this file fails with an I/O error.
    ASSERT_TRUE(run.open("/proc/self/mem", "mem.spl"));
    ASSERT_TRUE(run.session().wait_for(
        "INPUT-W-Read error: the input file could not be read to its end."));
    ASSERT_TRUE(run.session().wait_for("Next input file: "));
    run.session().type("\r");
    ASSERT_TRUE(run.session().wait_for("press <RETURN>: "));
    run.session().type("\r");
    EXPECT_EQ(run.session().wait_exit(5000), 0);
    EXPECT_EQ(run.folder().read("mem.spl"), "");
  }
}

TEST(CorrectionUnderValgrind, ASessionMakesNoMemoryError) {
#ifndef SUITE_VALGRIND
  GTEST_SKIP() << "no valgrind in this build";
#else
  for (const Corrector& c : kCorrectors) {
    SCOPED_TRACE(c.program);
    CorrectionRun run(c, c.text, -1, SUITE_VALGRIND);
    ASSERT_TRUE(run.at_suspect_word());
    run.session().type(std::string("\x15") + c.correction + "\r");
    ASSERT_TRUE(run.session().wait_for("Add to auto-corrections? [n] ", 20000));
    run.session().type("y\r");
    ASSERT_TRUE(run.session().wait_for("Update auto-correction file to its current name? [n] ", 20000));
    run.session().type("y\r");
    ASSERT_TRUE(run.session().wait_for("Next input file: ", 20000));
    run.session().type("\r");
    ASSERT_TRUE(run.session().wait_for("press <RETURN>: ", 20000));
    run.session().type("\r");
    EXPECT_EQ(run.session().wait_exit(30000), 0) << "99 is a memory error";
    EXPECT_EQ(run.folder().read("lang.cor"),
              std::string(kCorrections) + "\"" + c.suspect + "\" \"" + c.correction + "\"\n");
  }
#endif
}

}  // namespace
