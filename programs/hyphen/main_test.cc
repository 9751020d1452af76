// HYPHEN as a whole: the real program typed at under a terminal, and run
// from answer files over texts too big to keep in the tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/number_words.h"
#include "tests/support/program_test.h"

namespace {

using testing_support::letters_for;
using testing_support::PtySession;

const char kHyphen[] = SUITE_BIN_DIR "/hyphen";

class HyphenProgram : public testing_support::ProgramTest {
 protected:
  HyphenProgram() : ProgramTest(kHyphen, "hyphen-test") {}
};

TEST_F(HyphenProgram, TypedAtTheTerminalAndTheFinalPauseWaits) {
  folder_.write("table", "\"our \" \"or\"\n");
  folder_.write("text", "\\g Colour of the HOUR\n");
  PtySession session;
  start(&session);
  ASSERT_TRUE(session.wait_for("Otherwise type the characters desired: "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("[99] "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("Type 0, 1, 2, or 3: [0] "));
  size_t menu = session.output().size();
  session.type("5\n");
  ASSERT_TRUE(session.wait_for("Type 0, 1, 2, or 3: [0] ", 5000, menu));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("Change table file: "));
  session.type("table\n");
  ASSERT_TRUE(session.wait_for("(<RETURN> for all fields) "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("Input file: "));
  session.type("text\n");
  ASSERT_TRUE(session.wait_for("Output file: [text.chg] "));
  session.type("\n");
  ASSERT_TRUE(session.wait_for("(<RETURN> if no more) "));
  EXPECT_NE(session.output().find("4 words read, 2 altered."), std::string::npos)
      << session.output();
  session.type("\n");
  ASSERT_TRUE(session.wait_for("Reinsert system disk, then press <RETURN>:"));
  // It waits for the key.
  session.drain(300);
  EXPECT_EQ(folder_.read("text.chg"), "\\g Color of the HOR\n");
  session.type("\n");
  EXPECT_EQ(session.wait_exit(), 0);
  // Typed answers are not repeated by the program: the terminal's own echo
  // is the only one.
  EXPECT_EQ(session.output().find("table\r\ntable"), std::string::npos) << session.output();
  EXPECT_EQ(session.output().find("[text.chg] \r\ntext.chg"), std::string::npos) << session.output();
}

TEST_F(HyphenProgram, RetryAndOverwriteAreAnsweredAtTheKeyboard) {
  folder_.write("table", "\"a\" \"e\"\n");
  folder_.write("cat.txt", "cat\n");
  folder_.write("cat.chg", "old\n");
  folder_.write("answers", "\n\n0\ntable\n\nmissing.txt\n\n\n");
  PtySession session;
  start(&session, {}, "answers");
  ASSERT_TRUE(session.wait_for("Can't open input file, missing.txt\r\r\n"
                                "\t(No such file or directory)\r\r\n\t\tRetry: "));
  session.type("cat.txt\n");
  // The name finally opened is the one shown, and the default output
  // comes from it.
  ASSERT_TRUE(session.wait_for("Retry: cat.txt\r\ncat.txt\r\r\nOutput file: [cat.chg] "));
  ASSERT_TRUE(session.wait_for("\"cat.chg\" already exists.  Overwrite it? [n] "));
  session.type("y\n");
  ASSERT_TRUE(session.wait_for("Reinsert system disk, then press <RETURN>:"));
  session.type("\n");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(folder_.read("cat.chg"), "cet\n");
}

// Word and altered counts beyond what 16 bits hold.
TEST_F(HyphenProgram, CountsDoNotWrap) {
  const int words = 70000;
  {
    std::ofstream text(folder_.path("many.txt"), std::ios::binary);
    for (int i = 0; i < words; ++i) text << (i % 2 ? "ab\n" : "ba\n");
  }
  folder_.write("table", "\"a\" \"x\"\n");
  testing_support::ProgramRun run = run_without_terminal({}, "\n\n0\ntable\n\nmany.txt\n\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.messages;
  EXPECT_NE(run.messages.find("\r\nINPUT: 70000 words.\r\n\r\n70000 words read, 70000 altered."),
            std::string::npos)
      << run.messages.substr(run.messages.size() > 400 ? run.messages.size() - 400 : 0);
  std::string out = folder_.read("many.chg");
  EXPECT_EQ(out.size(), static_cast<size_t>(words) * 3);
  EXPECT_EQ(out.substr(0, 6), "bx\nxb\n");
}

// A text of many buffers: records with markers, capitals, letters of
// two bytes and CR LF line ends, cut by the buffer's end at every place,
// changed in the fields of the field file and left as they are outside.
TEST_F(HyphenProgram, ChangesTheFieldsOfALongTextAsEachRecordAlone) {
  folder_.write("table", "\"ng\" \"nng\"\n\"\xC5\x8B" "a\" \"\xC5\x8B\xC5\x8B" "a\"\n\"pl\" \"ppl\"\n");
  folder_.write("fields", "\\xv\n");
  const int units = 20000;
  std::string text, expected;
  for (int i = 0; i < units; ++i) {
    const std::string filler(static_cast<size_t>(i % 7), 'a');
    text += "\\lx Ring" + filler + "\r\n";
    expected += "\\lx Ring" + filler + "\r\n";
    text += "\\xv Ring PLAN \xC5\x8B" "ari \xC5\x8A" "ari\r\n";
    expected += "\\xv Rinng PPLAN \xC5\x8B\xC5\x8B" "ari \xC5\x8A\xC5\x8B" "ari\r\n";
    text += "\\xe\\xv sing, apple.\r\n\\xvx ring\r\n";
    expected += "\\xe\\xv sinng, appple.\r\n\\xvx ring\r\n";
  }
  folder_.write("text", text);
  testing_support::ProgramRun run = run_without_terminal({}, "\n\n0\ntable\nfields\ntext\n\n\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.messages.substr(0, 2000);
  EXPECT_NE(run.messages.find("\r\n160000 words read, 120000 altered."), std::string::npos)
      << run.messages.substr(run.messages.size() > 400 ? run.messages.size() - 400 : 0);
  const std::string out = folder_.read("text.chg");
  EXPECT_EQ(out.size(), expected.size());
  size_t differs = 0;
  while (differs < std::min(out.size(), expected.size()) && out[differs] == expected[differs])
    ++differs;
  EXPECT_EQ(differs, expected.size()) << "output differs at byte " << differs << ": '"
                                      << out.substr(differs > 40 ? differs - 40 : 0, 80) << "'";
}

// A table far bigger than the first pool: the pool grows, says so once,
// and every change of the table applies, as a plain map of the pairs
// says it must.
TEST_F(HyphenProgram, AChangeTableOfFiftyThousandPairs) {
  const int pairs = 50000;
  std::map<std::string, std::string> changes;
  {
    std::ofstream table(folder_.path("table"), std::ios::binary);
    for (int i = 0; i < pairs; ++i) {
      std::string key = "q" + letters_for(i * 7);
      std::string value = "z" + letters_for(i);
      table << "\"" << key << "\" \"" << value << "\"\n";
      changes[key] = value;  // a later pair for the same key wins
    }
  }
  std::string text, expected;
  for (int i = 0; i < 3000; ++i) {
    // Keys from all over the table, and words that are no key.
    std::string word = i % 3 == 2 ? "qq" + letters_for(i) : "q" + letters_for((i * 331 % pairs) * 7);
    text += word + (i % 10 == 9 ? "\n" : " ");
    auto change = changes.find(word);
    expected += (change == changes.end() ? word : change->second) + (i % 10 == 9 ? "\n" : " ");
  }
  folder_.write("text", text);
  testing_support::ProgramRun run = run_without_terminal({}, "\n\n3\ntable\n\ntext\n\n\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.messages.substr(0, 2000);
  EXPECT_NE(run.messages.find("\r\n50000 changes loaded."), std::string::npos);
  const std::string grown = "ALLOC-W-POOL GROWN at: change table file table\r\n";
  size_t at = run.messages.find(grown);
  EXPECT_NE(at, std::string::npos) << run.messages.substr(0, 2000);
  EXPECT_EQ(run.messages.find(grown, at + 1), std::string::npos) << "said more than once";
  EXPECT_EQ(run.messages.find("NO SPACE"), std::string::npos);
  EXPECT_EQ(folder_.read("text.chg"), expected);
}

// HYPHEN run with at most `kilobytes` of address space (the machine's
// memory as good as exhausted).
testing_support::ProgramRun run_in_little_memory(const std::string& folder, int kilobytes,
                                                 const std::string& answers) {
  return testing_support::run_without_terminal(
      "/bin/sh", {"-c", "ulimit -v " + std::to_string(kilobytes) + " && exec '" + kHyphen + "'"}, folder,
      answers);
}

// Real exhaustion: when the machine refuses the memory (here a limit on
// the address space), the run ends with the pool's report and the
// no-space message naming the table, exit code 1.
TEST_F(HyphenProgram, AMachineOutOfMemoryEndsTheLoadNamingTheTable) {
  const int kilobytes = 10000;
  folder_.write("small", "\"ab\" \"cd\"\n");
  folder_.write("text", "ab\n");
  // A program that cannot start in so little memory (as under a
  // sanitizer, which takes its space first) tells nothing here.
  if (run_in_little_memory(folder_.path(), kilobytes, "\n\n3\nsmall\n\ntext\nsmall.chg\n\n\n")
          .exit_code != 0)
    GTEST_SKIP() << "the program does not start in " << kilobytes << " KB";
  {
    std::ofstream table(folder_.path("table"), std::ios::binary);
    for (int i = 0; i < 300000; ++i) table << "\"q" << letters_for(i * 7) << "\" \"z\"\n";
  }
  testing_support::ProgramRun run =
      run_in_little_memory(folder_.path(), kilobytes, "\n\n3\ntable\n\ntext\n\n\n\n");
  EXPECT_EQ(run.exit_code, 1) << run.messages.substr(0, 2000);
  EXPECT_NE(run.messages.find("ALLOC-W-POOL GROWN at: change table file table"), std::string::npos);
  const std::string end = " bytes.\r\nALLOC-F-NO SPACE LEFT at: change table file table";
  EXPECT_NE(run.messages.find(end), std::string::npos) << run.messages.substr(0, 3000);
  EXPECT_EQ(run.messages.find("changes loaded"), std::string::npos);
}

}  // namespace
