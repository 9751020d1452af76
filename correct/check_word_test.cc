#include "correct/check_word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/alphabet.h"
#include "tests/support/text/test_streams.h"
#include "common/text/wordstream.h"
#include "correct/driver.h"
#include "tests/support/correct/screen_test_support.h"
#include "correct/terminal.h"
#include "tests/support/vt_screen.h"

namespace correct {
namespace {

using text::DialogueCapture;
using text::TestStream;

// The record and the count the tests read into.
text::WordRecord word_record;
int32_t words_read = 0;

void use_alphabet() {
  DialogueCapture quiet("");
  text::setup_alphabetics("", text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  text::build_token_starts();
}

std::string printable(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c == '\n') shown += "\\n";
    else if (c < 32 || c > 126) shown += "<" + std::to_string(c) + ">";
    else shown += static_cast<char>(c);
  }
  return shown;
}

// Every record of text as "marker|word|after", read plainly, or with the
// context shown before each record's word is taken.
std::vector<std::string> records(const std::string& text, bool show) {
  DialogueCapture quiet("");
  TestStream in;
  in.attach_memory_input(text);
  std::vector<std::string> found;
  while (text::next_word(in, word_record, words_read)) {
    const text::WordRecord& r = word_record;
    if (show) show_context(word_record, in);
    found.push_back(std::string(r.marker ? r.marker : "-") + "|" + r.word + "|" +
                    std::string(r.after, static_cast<size_t>(r.after_length)));
  }
  return found;
}

TEST(ShowContext, LeavesTheInputExactlyWhereItWas) {
  use_alphabet();
  use_terminal(TermKind::ansi, nullptr, nullptr);
  const std::string texts[] = {
      "\\hw bata\n\\gl Xata tomo bxb.\n\\hw xata\n\\nt Pala kiso.\n",
      "one two\r\nthree\r\n\r\nfour five six seven\neight",
      // A byte above 127 where a word begins: read filtered, it is given
      // back filtered, and the next record must begin the same.
      "x \xe1" "b c\xe9" "d \xe1",
      "word\x1a after the end",
      std::string("a ") + std::string(150, 'b') + " c\n" + std::string(120, 'd') + "\n",
      "\\dat 12/03/87\n",
      "",
  };
  for (const std::string& text : texts)
    EXPECT_EQ(records(text, true), records(text, false)) << printable(text);
}

// What a person sees of the context area on the small screen.
testing_support::VtScreen context_of(const std::string& text, const std::string& word) {
  DialogueCapture capture("");
  TestStream in;
  in.attach_memory_input(text);
  while (text::next_word(in, word_record, words_read) && word != word_record.word) {
  }
  capture.messages();
  std::string before = capture.messages();
  show_context(word_record, in);
  testing_support::VtScreen vt(80, 24);
  vt.feed(capture.messages().substr(before.size()));
  return vt;
}

TEST(ShowContext, ShowsTheWordInReverseVideoAmidItsText) {
  use_alphabet();
  use_terminal(TermKind::ansi, nullptr, nullptr);
  testing_support::VtScreen vt =
      context_of("\\hw bata\n\\gl Xata tomo bxb.\n\\hw xata\n\\nt Pala kiso.\n\\hw more\n", "xata");
  EXPECT_EQ(vt.row_text(0), "") << vt.dump();
  EXPECT_EQ(vt.row_text(1), "\\gl Xata tomo bxb.") << vt.dump();
  EXPECT_TRUE(vt.reverse_at(1, 4, 4));
  EXPECT_FALSE(vt.reverse_at(1, 3, 1));
  EXPECT_FALSE(vt.reverse_at(1, 8, 1));
  EXPECT_EQ(vt.row_text(2), "\\hw xata");
  EXPECT_EQ(vt.row_text(3), "\\nt Pala kiso.");
  EXPECT_EQ(vt.cursor_row(), 3) << "the last line is written without its line end";
  EXPECT_EQ(vt.row_text(4), "");
}

TEST(ShowContext, KeepsToTheContextArea) {
  use_alphabet();
  use_terminal(TermKind::ansi, nullptr, nullptr);
  // A marker text of five lines: the word stays on the last context row.
  testing_support::VtScreen vt = context_of("\\a\n\\b\n\\c\n\\d\n\\e\n\\f word\nnext\n", "word");
  EXPECT_EQ(vt.row_text(0), "\\c") << vt.dump();
  EXPECT_EQ(vt.row_text(3), "\\f word") << vt.dump();
  EXPECT_TRUE(vt.reverse_at(3, 3, 4));
  EXPECT_EQ(vt.row_text(4), "") << vt.dump();

  // A long following line is cut at the edge; tabs become blanks.
  vt = context_of("word\t" + std::string(100, 'x') + "\nnext\n", "word");
  EXPECT_EQ(vt.row_text(1), "word    " + std::string(72, 'x')) << vt.dump();
  EXPECT_EQ(vt.row_text(2), "next");
  EXPECT_EQ(vt.row_text(3), "");

  // Control characters show as blanks, so the terminal never acts on them.
  vt = context_of("word \x1b[2Jx\n", "word");
  EXPECT_EQ(vt.row_text(1), "word  [2Jx") << vt.dump();
}

// On the large screen a row of 80 characters moves the cursor to the next
// row by itself (the teletype wraps); its line end must not add an empty
// row, or the following lines slide out of the context area.
TEST(ShowContext, FullRowsOnTheLargeScreenTakeOneRowEach) {
  use_alphabet();
  testing::RecordingVideo video;
  use_terminal(TermKind::bios, &video, nullptr);
  std::string text = "\\tx bxa " + std::string(90, 'a') + "\n";
  for (char c : std::string("bcde")) text += std::string(90, c) + "\n";
  {
    DialogueCapture capture("");
    TestStream in;
    in.attach_memory_input(text);
    while (text::next_word(in, word_record, words_read) && std::string("bxa") != word_record.word) {
    }
    show_context(word_record, in);
  }
  testing::SeenScreen seen = testing::seen_on(video.screen);
  EXPECT_EQ(seen.rows[3], "\\tx bxa " + std::string(72, 'a')) << seen.dump();
  EXPECT_EQ(seen.rows[4], std::string(80, 'b')) << seen.dump();
  EXPECT_EQ(seen.rows[5], std::string(80, 'c')) << seen.dump();
  EXPECT_EQ(seen.rows[6], std::string(80, 'd')) << seen.dump();
  EXPECT_EQ(seen.rows[7], std::string(80, 'e')) << seen.dump();
  for (int row = 8; row < kScreenRows; ++row) EXPECT_EQ(seen.rows[row], "") << seen.dump();
  use_terminal(TermKind::ansi, nullptr, nullptr);
}

TEST(CorrectionOutputName, TakesTheBaseNameCutAtItsFirstDot) {
  struct Case {
    const char* input;
    const char* output;
    const char* shown;
  } cases[] = {
      {"TEXT.DOC", "TEXT.spl", "TEXT"},
      {"B:\\LEX\\KIN.TXT", "KIN.spl", "B:\\LEX\\KIN"},
      {"a.b.c", "a.spl", "a"},
      {"story", "story.spl", "story"},
      {"texts/old.d/story.txt", "story.spl", "texts/old.d/story"},
      {"../notes.txt", "notes.spl", "../notes"},
      // A base of 79 characters is cut, not the extension.
      {"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
       "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN.spl",
       "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
      {"d/NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
       "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN.spl",
       "d/NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
  };
  for (const Case& c : cases) {
    char input[console::kNameSize];
    char output[console::kNameSize];
    snprintf(input, sizeof input, "%s", c.input);
    default_output_name(input, output);
    EXPECT_STREQ(output, c.output) << c.input;
    EXPECT_STREQ(input, c.shown) << c.input;
  }
}

}  // namespace
}  // namespace correct
