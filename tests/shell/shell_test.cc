// The programs as a shell user meets them: --help and --version, "-" for
// the standard output in a pipe, a final pause that nobody can see, and
// outputs that would fall on a file the same run has read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_test.h"
#include "tests/support/sample_onc.h"

namespace {

using testing_support::ProgramRun;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

std::string program_path(const std::string& name) { return SUITE_BIN_DIR "/" + name; }

const char* const kPrograms[] = {"vorbex", "quimal", "dresko", "hyphen", "delchk"};

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    folder_.write("lang.onc", testing_support::kSampleOnc);
    folder_.write("table.cht", "\"ph\" \"p\"\n");
    folder_.write("changes", "\"a\" \"e\"\n");
    folder_.write("fields", "\\tx\n");
    folder_.write("text", "\\tx ngata bata aha\n");
  }

  ProgramRun run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& answers) {
    return testing_support::run_without_terminal(program_path(program), arguments,
                                                 folder_.path(), answers);
  }

  // Runs a shell command line in the folder; $BIN stands for the folder of
  // the programs.
  ProgramRun shell(const std::string& command, const std::string& answers = "") {
    return testing_support::run_without_terminal(
        "/bin/sh", {"-c", "BIN=" SUITE_BIN_DIR "; " + command}, folder_.path(), answers);
  }

  TempFolder folder_{"shell-test"};
};

TEST_F(Shell, HelpAndVersionAnswerOnTheStandardOutputAndAskNothing) {
  for (const std::string program : kPrograms) {
    SCOPED_TRACE(program);
    // The answers would start a dialogue if one were held.
    ProgramRun help = run(program, {"--help"}, "\n\n\n");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.messages, "");
    EXPECT_EQ(help.output.rfind("Usage: " + program + " [--help | --version]\n\n", 0), 0u)
        << help.output;
    for (const std::string& part :
         {std::string("on the standard error stream"), std::string("from the standard input"),
          std::string("Any other word after the program name is ignored.\n"),
          "man " + program + "\n"})
      EXPECT_NE(help.output.find(part), std::string::npos) << part << "\n" << help.output;
    EXPECT_EQ(help.output.find('\r'), std::string::npos) << "plain line feeds on a shell's stream";

    ProgramRun version = run(program, {"--version"}, "\n\n\n");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.messages, "");
    EXPECT_EQ(version.output.rfind(program + " (sftools) ", 0), 0u) << version.output;
    EXPECT_NE(version.output.find("  Version "), std::string::npos) << version.output;

    // Other words are ignored; the first of the two options decides.
    ProgramRun both = run(program, {"extra", "--version", "--help"}, "");
    EXPECT_EQ(both.output, version.output);
    ProgramRun other = run(program, {"--helpme", "-h", "x"}, "");
    EXPECT_EQ(other.output, "");
    EXPECT_NE(other.messages.find("  Version "), std::string::npos) << "the dialogue began";
  }
}

TEST_F(Shell, ADashOutputGoesDownAPipeAndTheMessagesStayApart) {
  const struct {
    const char* program;
    const char* answers;
    const char* written;  // what a file of that name would hold
    const char* question;
  } cases[] = {
      {"dresko", "\n\\\nlang.onc\n\n\n-\ntext\n\n",
       "\nPossible misspelled words in text:\nngata\naha\n", "Output file: [con] -"},
      {"delchk", "\n-\ntext\n\n", "\ntext\n0 errors. \n", "Output file: [con] "},
      {"hyphen", "\n\n0\nchanges\n\ntext\n-\n\n", "\\tx ngete bete ehe\n",
       "Output file: [text.chg] -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    folder_.write("answers", c.answers);
    ProgramRun run = shell(std::string("\"$BIN/") + c.program + "\" < answers | cat");
    EXPECT_EQ(run.exit_code, 0) << run.messages;
    EXPECT_EQ(run.output, c.written);
    EXPECT_NE(run.messages.find(c.question), std::string::npos) << run.messages;
    EXPECT_EQ(run.messages.find(c.written), std::string::npos) << run.messages;
    EXPECT_FALSE(folder_.exists("-"));
  }
  // The pipeline of the manual: one suspect word a line, counted.
  folder_.write("answers", "\n\\\nlang.onc\n\n\n-\ntext\ntext\n\n");
  ProgramRun counted =
      shell("\"$BIN/dresko\" < answers | tr -d '\\r' | grep -v '^Possible' | sort | uniq -c");
  EXPECT_EQ(counted.output, "      2 \n      2 aha\n      2 ngata\n");
}

// `dresko < answers | head -1`: the reader goes away while the output is
// still being written.  The program ends as a pipe's writer does (SIGPIPE,
// 141 in the shell), without a word of a full disk.
TEST_F(Shell, ADashOutputWhoseReaderWentAwayEndsQuietly) {
  // More than a pipe holds, so that the writer meets the closed pipe.
  std::string many_suspects = "\\tx";
  std::string long_text;
  for (int i = 0; i < 20000; ++i) {
    std::string word = "nga";
    for (int n = i; n > 0; n /= 5) word += std::string("t") + "aeiou"[n % 5];
    many_suspects += " " + word;
    long_text += "\\tx ngata bata aha\n";
  }
  folder_.write("suspects", many_suspects + "\n");
  folder_.write("long", long_text);
  const struct {
    const char* program;
    const char* answers;
  } cases[] = {
      {"dresko", "\n\\\nlang.onc\n\n\n-\nsuspects\n\n"},
      {"hyphen", "\n\n0\nchanges\n\nlong\n-\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    folder_.write("answers", c.answers);
    ProgramRun run = shell(std::string("{ \"$BIN/") + c.program +
                           "\" < answers; echo \"exit $?\" >&2; } | head -c 10");
    EXPECT_EQ(run.output.size(), 10u);
    const std::string code = "exit 141\n";
    EXPECT_TRUE(run.messages.size() > code.size() &&
                run.messages.compare(run.messages.size() - code.size(), code.size(), code) == 0)
        << run.messages;
    EXPECT_EQ(run.messages.find("Output file error"), std::string::npos) << run.messages;
    EXPECT_EQ(run.messages.find("disk may be full"), std::string::npos) << run.messages;
    EXPECT_NE(run.messages.find("Output file: "), std::string::npos) << run.messages;
    EXPECT_FALSE(folder_.exists("-"));
  }
}

TEST_F(Shell, ADashAtAnInputQuestionIsRefused) {
  const struct {
    const char* program;
    const char* answers;
  } cases[] = {
      {"dresko", "\n\\\n-\n"},            // the ONC description
      {"dresko", "\n\\\nlang.onc\n-\n"},  // the change table
      {"hyphen", "\n\n0\n-\n"},           // the change table
      {"delchk", "-\n"},                  // the delimiter file
      {"delchk", "\n\n-\n"},              // the text
      {"vorbex", "-\n"},                  // the setup file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " answered " + c.answers);
    ProgramRun run = this->run(c.program, {}, c.answers);
    EXPECT_NE(run.messages.find("\"-\" is the standard input, which carries the answers; "
                                "name a file.\r\nCan't open input file, -\r\n\t\tRetry: "),
              std::string::npos)
        << run.messages;
    EXPECT_EQ(run.exit_code, 1);  // no console to type another name at
  }
}

// The messages go to a file, the answers come from the terminal (or from a
// file, with the terminal still at hand for the pause to read): the pause
// at the end asks where nobody looks, so it must not wait.
TEST_F(Shell, AFinalPauseThatCannotBeSeenDoesNotWait) {
  folder_.write("big", std::string(5000, 'a') + "\n");
  const struct {
    const char* program;
    const char* typed;
    bool from_file;  // the keys as a file of answers on the standard input
    long file_limit;
    int exit_code;
    const char* pause;
  } cases[] = {
      {"dresko", "\n\\\nlang.onc\n\n\nreport\ntext\n\n", false, -1, 0,
       "Reinsert system disk, then press <RETURN>:"},
      // dresko < answers 2>log, at a terminal.
      {"dresko", "\n\\\nlang.onc\n\n\nreport2\ntext\n\n", true, -1, 0,
       "Reinsert system disk, then press <RETURN>:"},
      {"hyphen", "\n\n0\nchanges\n\ntext\n\n\n", false, -1, 0,
       "Reinsert system disk, then press <RETURN>:"},
      // A full disk: HYPHEN's fatal end has the other pause.
      {"hyphen", "\n\n0\nchanges\n\nbig\n\n", false, 1000, 1,
       "Reinsert system disk if necessary, then press <RETURN>: "},
      // The correction screen would be drawn into the file: there is none.
      {"quimal", "\n\n\n\n\n\n\n", false, -1, 1,
       "There is no terminal to show the correction screen on.\r\n"
       "?Unknown terminal type, cannot execute.\r\n\a\r\n"
       "Reinsert system disk if necessary, then press <RETURN>: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " answered " + c.typed);
    PtyOptions options;
    options.program = program_path(c.program);
    options.directory = folder_.path();
    options.stderr_file = folder_.path("messages");
    options.file_size_limit = c.file_limit;
    if (c.from_file) options.stdin_file = folder_.write("answers", c.typed);
    PtySession session;
    ASSERT_TRUE(session.start(options));
    if (!c.from_file) session.type(c.typed);
    EXPECT_EQ(session.wait_exit(3000), c.exit_code);
    EXPECT_NE(folder_.read("messages").find(c.pause), std::string::npos) << folder_.read("messages");
  }
}

TEST_F(Shell, AnOutputNeverFallsOnAFileTheRunHasRead) {
  folder_.write("one.txt", "\\tx bata\n");
  folder_.write("two.txt", "\\tx bata\n");
  folder_.write("words.txt", "\\tx bata\n");
  folder_.write("words.chg", "\"a\" \"e\"\n");
  folder_.write("pairs", "({\n)}\n");
  const struct {
    const char* program;
    const char* answers;
    const char* refused;
  } cases[] = {
      {"dresko", "\n\\\nlang.onc\n\n\nlang.onc\n", "lang.onc"},
      {"dresko", "\n\\\nlang.onc\ntable.cht\n\n./table.cht\n", "./table.cht"},
      {"dresko", "\n\\\nlang.onc\n\nfields\nfields\n", "fields"},
      {"hyphen", "\n\n0\nwords.chg\n\nwords.txt\n\n", "words.chg"},  // the default output
      {"hyphen", "\n\n0\nchanges\nfields\nwords.txt\nfields\n", "fields"},
      {"hyphen", "\n\n0\nchanges\n\none.txt\n\ntwo.txt\none.txt\n", "one.txt"},
      {"delchk", "pairs\npairs\n", "pairs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " answered " + c.answers);
    const std::string before = folder_.read(c.refused);
    ProgramRun run = this->run(c.program, {}, c.answers);
    EXPECT_NE(run.messages.find(std::string("\"") + c.refused +
                                "\" was read by this run; it is not written over.\r\n"
                                "Can't open output file, " + c.refused + "\r\n\t\tRetry: "),
              std::string::npos)
        << run.messages;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(folder_.read(c.refused), before);
  }
}

TEST_F(Shell, AnOutputOnAFileReadIsAskedAgainAtTheTerminal) {
  folder_.write("words.txt", "\\tx bata\n");
  folder_.write("words.chg", "\"a\" \"e\"\n");
  PtySession session;
  PtyOptions options;
  options.program = program_path("hyphen");
  options.directory = folder_.path();
  ASSERT_TRUE(session.start(options));
  session.type("\n\n0\nwords.chg\n\nwords.txt\n\n");
  ASSERT_TRUE(session.wait_for("\"words.chg\" was read by this run; it is not written over."))
      << session.output();
  ASSERT_TRUE(session.wait_for("Retry: "));
  session.type("new.chg\n\n");
  ASSERT_TRUE(session.wait_for("Reinsert system disk, then press <RETURN>:")) << session.output();
  session.type("\n");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(folder_.read("words.chg"), "\"a\" \"e\"\n");
  EXPECT_EQ(folder_.read("new.chg"), "\\tx bete\n");
}

}  // namespace
