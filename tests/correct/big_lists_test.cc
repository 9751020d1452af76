// QUIMAL with word lists far bigger than its first pool: a list of 100,000
// words loaded and a text corrected against it, and a session that adds
// 2,000 entries and saves them all.  The real executable runs under a
// pseudo-terminal (the `ansi` screen); the lists are made by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/number_words.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/vt_screen.h"

namespace {

using testing_support::letters_for;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::VtScreen;

const char kQuimal[] = SUITE_BIN_DIR "/quimal";
const char kEditing[] = "WORD EDIT:";
// A session of thousands of questions on a slow machine (or under the
// sanitizers) takes its time; one step never takes this long.
constexpr int kStepMs = 20000;

class BigLists : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }
  // QUIMAL set up from redirected answers: no setup file, the default
  // alphabet, levels and length, the auto-correction file auto.cor (queries
  // on) and the exceptions file exc.lst; every field.
  void start() {
    folder_.write("answers", "\n\n\n\nauto.cor\n\nexc.lst\n\n\n");
    PtyOptions options;
    options.program = kQuimal;
    options.directory = folder_.path();
    options.stdin_file = folder_.path("answers");
    ASSERT_TRUE(session_.start(options));
  }
  // Waits for text after the place reached so far, then types keys.
  void answer(const std::string& text, const std::string& keys) {
    ASSERT_TRUE(session_.wait_for(text, kStepMs, seen_))
        << "waiting for: " << text << "\n"
        << session_.output().substr(seen_ > 2000 ? seen_ - 2000 : 0);
    seen_ = session_.output().find(text, seen_) + text.size();
    session_.type(keys);
  }
  // How often text occurs in the session's output.
  size_t occurrences(const std::string& text) {
    size_t count = 0;
    for (size_t at = session_.output().find(text); at != std::string::npos;
         at = session_.output().find(text, at + 1))
      ++count;
    return count;
  }

  testing_support::TempFolder folder_{"big-lists"};
  PtySession session_;
  size_t seen_ = 0;
};

// 100,000 words in the exceptions file: the pool grows while it is
// loaded; the words of the text that the list holds pass, and exactly the
// others stop for a correction.
TEST_F(BigLists, AHundredThousandWordListCorrectsAText) {
  std::string list;
  for (int i = 0; i < 100000; ++i) list += "w" + letters_for(i * 13) + "\n";
  folder_.write("exc.lst", list);
  folder_.write("auto.cor", "\"teh\" \"the\"\n");
  std::string text;
  std::vector<std::string> unknown;
  for (int i = 0; i < 3000; ++i) {
    std::string word = "w" + letters_for((i * 7919) % 100000 * 13);
    if (i % 50 == 17) {
      // Not in the list, whose words all begin with "w".
      word[0] = 'x';
      unknown.push_back(word);
    }
    text += word + (i % 12 == 11 ? "\n" : " ");
  }
  text += "\n";
  folder_.write("text.txt", text);
  start();
  answer("Loaded 100000 exceptions from file 1", "");
  answer("Input file: ", "text.txt\r");
  answer("Output file: [text.spl] ", "\r");
  for (const std::string& word : unknown) {
    const size_t before = seen_;
    answer(kEditing, "\r");
    // The context shows the suspect word in reverse video.
    ASSERT_NE(session_.output().substr(before, seen_ - before).find("\x1b[7m" + word),
              std::string::npos)
        << "stopped elsewhere than at " << word;
    answer("Type 1 or <RETURN>: ", "\r");
  }
  answer("Next input file: (<RETURN> if no more) ", "");
  VtScreen vt(80, 24);
  vt.feed(session_.output());
  EXPECT_EQ(vt.text_at(4, 32, 4), "3000") << vt.dump();
  EXPECT_EQ(vt.text_at(4, 44, 4), "  60") << vt.dump();
  EXPECT_EQ(occurrences(kEditing), unknown.size());
  session_.type("\r");
  answer("Reinsert system disk if necessary, then press <RETURN>:", "\r");
  EXPECT_EQ(session_.wait_exit(kStepMs), 0);
  EXPECT_EQ(occurrences("ALLOC-W-POOL GROWN at: exceptions file 1 exc.lst"), 1u);
  EXPECT_EQ(occurrences("NO SPACE"), 0u);
  // The text keeps its own line ends.
  EXPECT_EQ(folder_.read("text.spl"), text);
}

// 2,000 new entries, half auto-corrections and half exceptions, over two
// input files: the pool grows in the middle of the second file's entries;
// the first file's entries are forgotten at its end and offered again with
// the second's, and the merge writes every one of them, newest first,
// after the old lines.
TEST_F(BigLists, TwoThousandNewEntriesAreAllSaved) {
  folder_.write("auto.cor", "\"teh\" \"the\"\n");
  folder_.write("exc.lst", "one\n");
  std::string first_text, second_text, first_out, second_out;
  std::string corrections, exceptions;  // as written by the merge, newest first
  const int first_file_words = 200, words = 2000;
  for (int i = 0; i < words; ++i) {
    const std::string word = "n" + letters_for(i * 31);
    const bool corrected = i % 2 == 1;
    const std::string written = corrected ? word + "z" : word;
    std::string& in = i < first_file_words ? first_text : second_text;
    std::string& out = i < first_file_words ? first_out : second_out;
    // A known word beside each new one: it passes.
    in += "one " + word + "\n";
    out += "one " + written + "\n";
    if (corrected)
      corrections = "\"" + word + "\" \"" + written + "\"\n" + corrections;
    else
      exceptions = word + "\n" + exceptions;
  }
  folder_.write("t1.txt", first_text);
  folder_.write("t2.txt", second_text);
  start();
  answer("Input file: ", "t1.txt\r");
  answer("Output file: [t1.spl] ", "\r");
  for (int i = 0; i < words; ++i) {
    if (i == first_file_words) {
      answer("Update auto-corr & all exceptions files to their current names? [n] ", "\r");
      answer("Type 1, 2, or <RETURN>: ", "\r");
      answer("Type 1, 2, or <RETURN>: ", "\r");
      answer("Next input file: (<RETURN> if no more) ", "t2.txt\r");
      answer("Output file: [t2.spl] ", "\r");
    }
    if (i % 2 == 1) {
      answer(kEditing, "z\r");
      answer("Add to auto-corrections? [n] ", "y\r");
    } else {
      answer(kEditing, "\r");
      answer("Type 1 or <RETURN>: ", "1\r");
    }
  }
  answer("Update auto-corr & all exceptions files to their current names? [n] ", "\r");
  answer("For auto-correction file auto.cor", "");
  answer("Type 1, 2, or <RETURN>: ", "1\r");
  answer("Auto-correction file: [auto.cor] ", "merged.cor\r");
  answer("For exceptions file 1 exc.lst", "");
  answer("Type 1, 2, or <RETURN>: ", "1\r");
  answer("Exceptions file: [exc.lst] ", "\r");
  answer("Next input file: (<RETURN> if no more) ", "\r");
  answer("Reinsert system disk if necessary, then press <RETURN>:", "\r");
  EXPECT_EQ(session_.wait_exit(kStepMs), 0);
  EXPECT_EQ(occurrences("ALLOC-W-POOL GROWN at: new "), 1u);
  const size_t notice = session_.output().find("ALLOC-W-POOL GROWN");
  EXPECT_GT(notice, session_.output().find("[t2.spl]"));
  // It stands in the work area, once the query is over, not amid it.
  EXPECT_EQ(session_.output().substr(notice - 6, 6), "\x1b[7;1f") << session_.output().substr(notice - 300, 600);
  EXPECT_EQ(occurrences("NO SPACE"), 0u);
  EXPECT_EQ(folder_.read("t1.spl"), first_out);
  EXPECT_EQ(folder_.read("t2.spl"), second_out);
  EXPECT_EQ(folder_.read("merged.cor"), "\"teh\" \"the\"\n" + corrections);
  EXPECT_EQ(folder_.read("auto.cor"), "\"teh\" \"the\"\n");
  EXPECT_EQ(folder_.read("exc.lst"), "one\n" + exceptions);
}

}  // namespace
