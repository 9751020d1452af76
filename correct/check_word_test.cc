#include "correct/check_word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/alphabet.h"
#include "tests/support/text/test_streams.h"
#include "common/text/wordstream.h"
#include "correct/driver.h"
#include "tests/support/correct/screen_test_support.h"
#include "correct/screen_painter.h"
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
// context shown before each record's word is taken, and the count of NUL
// bytes the reading dropped.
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
  found.push_back("NUL bytes dropped: " + std::to_string(in.nuls_dropped()));
  return found;
}

TEST(ShowContext, LeavesTheInputExactlyWhereItWas) {
  use_alphabet();
  use_terminal(TermKind::ansi, nullptr, nullptr);
  std::string marked;
  for (int i = 0; i < 80; ++i) marked += "e\xcc\x81";
  const std::string texts[] = {
      "\\hw bata\n\\gl Xata tomo bxb.\n\\hw xata\n\\nt Pala kiso.\n",
      "one two\r\nthree\r\n\r\nfour five six seven\neight",
      // A byte above 127 where a word begins: read filtered, it is given
      // back filtered, and the next record must begin the same.
      "x \xe1" "b c\xe9" "d \xe1",
      "word\x1a after the end",
      std::string("a ") + std::string(150, 'b') + " c\n" + std::string(120, 'd') + "\n",
      // A last line read in several pieces, the first cut between a
      // letter and its mark.
      "a\nb\n" + std::string(98, 'd') + marked + "\nf\n",
      "\\dat 12/03/87\n",
      // The NUL bytes of the text that the context reads ahead are
      // counted once.
      std::string("a b\0 c\nd\0\ne\n", 12),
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

// The context of word shown on either kind, as a person sees it: the
// large screen's grid drawn on a test terminal of 80 x 25 by its painter.
testing_support::VtScreen context_on(TermKind kind, const std::string& text, const std::string& word) {
  if (kind == TermKind::ansi) {
    use_terminal(TermKind::ansi, nullptr, nullptr);
    return context_of(text, word);
  }
  testing::RecordingVideo video;
  use_terminal(TermKind::bios, &video, nullptr);
  {
    DialogueCapture capture("");
    TestStream in;
    in.attach_memory_input(text);
    while (text::next_word(in, word_record, words_read) && word != word_record.word) {
    }
    show_context(word_record, in);
  }
  use_terminal(TermKind::ansi, nullptr, nullptr);
  ScreenPainter painter;
  testing_support::VtScreen vt(80, 25);
  vt.feed(painter.draw(video.screen));
  return vt;
}

TEST(ShowContext, ShowsEveryCharacterAtItsColumnOnBothKinds) {
  use_alphabet();
  const std::string text =
      "\\lx t\xc9\x9bst\n\\ge \xc5\x8b" "a\xc5\x8b" "a caf\xc3\xa9 cafe\xcc\x81 \xc5\x8a" "ata"
      " \xe4\xb8\xad\xe6\x96\x87 \xca\x83ip\n\\nt \xc9\x99nd\n";
  for (TermKind kind : {TermKind::ansi, TermKind::bios}) {
    const int word_row = kind == TermKind::ansi ? 1 : 3;
    const char* what = kind == TermKind::ansi ? "ansi" : "bios";
    testing_support::VtScreen vt = context_on(kind, text, "\xc5\x8b" "a\xc5\x8b" "a");
    EXPECT_EQ(vt.row_text(word_row),
              "\\ge \xc5\x8b" "a\xc5\x8b" "a caf\xc3\xa9 cafe\xcc\x81 \xc5\x8a" "ata \xe4\xb8\xad\xe6\x96\x87 \xca\x83ip")
        << what << "\n" << vt.dump();
    EXPECT_TRUE(vt.reverse_at(word_row, 4, 4)) << what << "\n" << vt.dump();
    EXPECT_FALSE(vt.reverse_at(word_row, 3, 1)) << what;
    EXPECT_FALSE(vt.reverse_at(word_row, 8, 1)) << what;
    // Both forms of é take one column; the mark is on its letter.
    EXPECT_EQ(vt.cell(word_row, 12).glyph, "\xc3\xa9") << what;
    EXPECT_EQ(vt.cell(word_row, 17).glyph, "e\xcc\x81") << what;
    EXPECT_EQ(vt.text_at(word_row, 19, 4), "\xc5\x8a" "ata") << what;
    EXPECT_EQ(vt.text_at(word_row, 24, 4), "\xe4\xb8\xad\xe6\x96\x87") << what;
    EXPECT_EQ(vt.text_at(word_row, 29, 3), "\xca\x83ip") << what;
    EXPECT_EQ(vt.row_text(word_row + 1), "\\nt \xc9\x99nd") << what << "\n" << vt.dump();
    // A capitalised word is shown with its capital; a wide word takes
    // two columns a character.
    vt = context_on(kind, text, "\xc5\x8b" "ata");
    EXPECT_EQ(vt.text_at(word_row, 0, 4), "\xc5\x8a" "ata") << what << "\n" << vt.dump();
    EXPECT_TRUE(vt.reverse_at(word_row, 0, 4)) << what << "\n" << vt.dump();
    EXPECT_FALSE(vt.reverse_at(word_row, 4, 1)) << what << "\n" << vt.dump();
    vt = context_on(kind, text, "\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_EQ(vt.text_at(word_row, 0, 4), "\xe4\xb8\xad\xe6\x96\x87") << what << "\n" << vt.dump();
    EXPECT_TRUE(vt.reverse_at(word_row, 0, 4)) << what << "\n" << vt.dump();
    EXPECT_FALSE(vt.reverse_at(word_row, 4, 1)) << what << "\n" << vt.dump();
    EXPECT_EQ(vt.text_at(word_row, 5, 3), "\xca\x83ip") << what;
  }
}

// A spacing mark takes the column a terminal gives it, so what follows
// stands where the terminal shows it, and a row is cut at the edge.
TEST(ShowContext, SpacingMarksTakeTheirColumns) {
  use_alphabet();
  std::string kita;  // कि and ता: four columns
  kita = "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe";
  std::string long_line;
  for (int i = 0; i < 20; ++i) long_line += kita;
  const std::string text = "word " + kita + "b x\n" + long_line + "\n";
  for (TermKind kind : {TermKind::ansi, TermKind::bios}) {
    const int word_row = kind == TermKind::ansi ? 1 : 3;
    const char* what = kind == TermKind::ansi ? "ansi" : "bios";
    testing_support::VtScreen vt = context_on(kind, text, "word");
    EXPECT_EQ(vt.text_at(word_row, 11, 1), "x") << what << "\n" << vt.dump();
    EXPECT_EQ(vt.row_text(word_row + 1), long_line) << what << "\n" << vt.dump();
  }
}

TEST(ShowContext, CutsALongLineAtTheEdgeBetweenCharacters) {
  use_alphabet();
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xe4\xb8\xad";
  std::string marked = std::string(74, 'a') + "e\xcc\x81\xcc\xa3" "xyz";
  // "word " and 37 wide characters fill 79 columns: the 38th would
  // stand half past the edge and is not shown.  A mark at the edge stays
  // with its letter, and nothing after the edge is shown.
  const std::string text = "word " + wide + "\n" + "next " + marked + "\n";
  for (TermKind kind : {TermKind::ansi, TermKind::bios}) {
    const int word_row = kind == TermKind::ansi ? 1 : 3;
    const char* what = kind == TermKind::ansi ? "ansi" : "bios";
    testing_support::VtScreen vt = context_on(kind, text, "word");
    EXPECT_EQ(vt.row_text(word_row), "word " + wide.substr(0, 37 * 3)) << what << "\n" << vt.dump();
    EXPECT_EQ(vt.row_text(word_row + 1), "next " + std::string(74, 'a') + "e\xcc\x81\xcc\xa3")
        << what << "\n" << vt.dump();
    EXPECT_EQ(vt.row_text(word_row + 2), "") << what << "\n" << vt.dump();
  }
}

// A line of the following text counts its room in characters, as the
// text rules do, so one of letters of two or three bytes is one line of
// the context as the same line in ASCII is; and the last line shown goes
// on to the edge, even when its marks make its characters more than its
// room.
TEST(ShowContext, LinesOfLettersOfSeveralBytesFillTheirRowsAsInAscii) {
  use_alphabet();
  std::string cyrillic;  // 60 columns in 120 bytes
  for (int i = 0; i < 60; ++i) cyrillic += "\xd0\xb4";
  std::string wide;  // 80 columns in 120 bytes
  for (int i = 0; i < 40; ++i) wide += "\xe4\xb8\xad";
  std::string marked;  // 70 columns in 140 characters
  for (int i = 0; i < 70; ++i) marked += "e\xcc\x81";
  const std::string text = "word\n" + cyrillic + "\n" + wide + "\n\\ref\n" + marked + "\nnext\n";
  struct Case {
    TermKind kind;
    std::vector<std::string> rows;  // from the word's row down
  } cases[] = {
      {TermKind::ansi, {"word", cyrillic, wide}},
      {TermKind::bios, {"word", cyrillic, wide, "\\ref", marked}},
  };
  for (const Case& c : cases) {
    const int word_row = c.kind == TermKind::ansi ? 1 : 3;
    const char* what = c.kind == TermKind::ansi ? "ansi" : "bios";
    testing_support::VtScreen vt = context_on(c.kind, text, "word");
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(vt.row_text(word_row + static_cast<int>(i)), c.rows[i]) << what << " row " << i << "\n"
                                                                       << vt.dump();
  }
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
