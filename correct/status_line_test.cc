/*
 * Draws the status line and checks the text, the attributes and the cursor that result. A
 * RecordingVideo keeps the cells of the bios screen, where the line stands on row 8; for the ansi
 * terminal the captured output is replayed in a VtScreen, and the line stands on row 4. The
 * terminal in use and the program name outlive a test, so a test that changes them sets ansi or
 * "VORBEX" again.
 */
#include "correct/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/correct/screen_test_support.h"
#include "correct/terminal.h"
#include "tests/support/vt_screen.h"

namespace correct {
namespace {

using testing::CapturedMessages;
using testing::RecordingVideo;

const char kVorbexHeader[] =
    "VORBEX                               words       Errors       Autocor      Exc";

// The places follow from the widths in status_header: 6 for the name and 31 blanks put "words" at
// 37, its 5 letters and 7 blanks put "Errors" at 49, and so on to "Exc" at 75, whose 3 letters end
// the text at 78.
TEST(StatusHeader, IsTheFixedTextOf78Characters) {
  char header[kHeaderLength + 1];
  status_header(header);
  EXPECT_EQ(std::string(header), kVorbexHeader);
  EXPECT_EQ(strlen(header), 78u);
  EXPECT_EQ(std::string(header).find("words"), 37u);
  EXPECT_EQ(std::string(header).find("Errors"), 49u);
  EXPECT_EQ(std::string(header).find("Autocor"), 62u);
  EXPECT_EQ(std::string(header).find("Exc"), 75u);
  set_status_program("QUIMAL");
  status_header(header);
  // Set back before the check, so that a failure cannot leave the other name behind; header
  // already holds the text made with "QUIMAL".
  set_status_program("VORBEX");
  EXPECT_EQ(std::string(header), std::string("QUIMAL") + (kVorbexHeader + 6));
}

// Draws the status line of a file with some counters.
void draw_sample_status_line() {
  int row = screen_layout().status_row;
  draw_status_header();
  show_file_names("B:\\LEX\\KIN", "KIN.spl", kNamesColumn, row);
  show_count(1234, kWordColumn, row);
  show_count(7, kErrorColumn, row);
  show_count(0, kAutocorColumn, row);
  // "%4ld" is a least width: five digits take columns 70 to 74 and cover the blank before "Exc",
  // which gives "12345Exc" in kSampleLine.
  show_count(12345, kExcColumn, row);
}

const char kSampleLine[] =
    "VORBEX B:\\LEX\\KIN > KIN.spl     1234 words     7 Errors     0 Autocor 12345Exc";

TEST(StatusLine, OnTheBiosScreen) {
  RecordingVideo video;
  use_terminal(TermKind::bios, &video, nullptr);
  draw_sample_status_line();
  // Written after the status line to show that reverse video is off again: this cell must come out
  // normal.
  move_cursor(3, 12);
  screen_puts("x");
  use_terminal(TermKind::ansi, nullptr, nullptr);
  const VirtualScreen& s = video.screen;
  EXPECT_EQ(s.row_text(8), kSampleLine);
  // The header fills columns 0 to 77; the last two must stay normal, though show_on_status_line
  // moves to column 79 before it ends reverse video.
  for (int c = 0; c < 80; ++c) {
    EXPECT_EQ(s.cell(8, c).attribute, c < 78 ? kReverseAttribute : kNormalAttribute) << "column " << c;
  }
  for (int r = 0; r < 25; ++r) {
    if (r != 8 && r != 12) {
      EXPECT_EQ(s.row_text(r), "") << "row " << r;
    }
  }
  EXPECT_EQ(s.cell(12, 3).attribute, kNormalAttribute);
}

TEST(StatusLine, OnTheAnsiTerminal) {
  use_terminal(TermKind::ansi, nullptr, nullptr);
  CapturedMessages messages;
  draw_sample_status_line();
  testing_support::VtScreen vt(80, 24);
  vt.feed(messages.take());
  EXPECT_EQ(vt.row_text(4), kSampleLine);
  EXPECT_TRUE(vt.reverse_at(4, 0, 78));
  EXPECT_EQ(vt.reverse_rows(), std::vector<int>{4});
  // draw_status_header leaves the cursor one row below the line, and the names and counters
  // written later must bring it back there.
  EXPECT_EQ(vt.cursor_row(), 5);
  EXPECT_EQ(vt.cursor_column(), 0);
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(ShowCount, LeavesTheCursorAndTheWorkAreaAsTheyWere) {
  RecordingVideo video;
  use_terminal(TermKind::bios, &video, nullptr);
  move_cursor(15, 13);
  highlight(true);
  screen_puts("rv");
  highlight(false);
  // Shown as "  99" in columns 44 to 47: the digits begin at 46, and the two blanks before them
  // are in reverse video too.
  show_count(99, kErrorColumn, 8);
  EXPECT_EQ(video.screen.cursor_row(), 13);
  EXPECT_EQ(video.screen.cursor_column(), 17);
  screen_putc('w');
  EXPECT_EQ(video.screen.row_text(13), std::string(15, ' ') + "rvw");
  EXPECT_EQ(video.screen.cell(13, 16).attribute, kReverseAttribute);
  EXPECT_EQ(video.screen.cell(13, 17).attribute, kNormalAttribute);
  EXPECT_EQ(video.screen.row_text(8), std::string(46, ' ') + "99");
  for (int c = 44; c < 48; ++c) EXPECT_EQ(video.screen.cell(8, c).attribute, kReverseAttribute);
  use_terminal(TermKind::ansi, nullptr, nullptr);
}

// The glyphs of count cells of a row from a column (a wide character's
// right half adds nothing).
std::string cells_text(const VirtualScreen& screen, int row, int from, int count) {
  std::string text;
  for (int c = from; c < from + count; ++c) text += screen.cell(row, c).glyph();
  return text;
}

TEST(ShowFileNames, ShortensLongNamesSoTheyNeverReachTheCounters) {
  // In the first wide-character case the name takes 13 columns. After "~" there is room for 10:
  // ".sp" and three characters take 9, and a fourth would need 11, so one column stays free. With
  // ".s" four characters fill the 10 exactly.
  struct Case {
    const char* input;
    const char* output;
    const char* field;  // columns 7 to 31, without the blanks at its end
  } cases[] = {
      {"KIN", "KIN.spl", "       KIN > KIN.spl"},
      {"B:\\LEX\\KIN", "KIN.spl", "B:\\LEX\\KIN > KIN.spl"},
      {"abcdefghijk", "lmnopqrstuv", "abcdefghijk > lmnopqrstuv"},
      {"/home/texts/kinela", "/home/out/kinela.spl", "~xts/kinela > ~kinela.spl"},
      // Columns, not bytes, and never half a character.
      {"\xc5\x8b" "ata", "\xc5\x8b" "ata.spl", "      \xc5\x8b" "ata > \xc5\x8b" "ata.spl"},
      {"/t\xc3\xabxts/\xc5\x8b" "a\xc5\x8b" "a\xc5\x8b" "a\xc5\x8b" "a\xc5\x8b" "a", "e\xcc\x81" "e\xcc\x81.spl",
       "~\xc5\x8b" "a\xc5\x8b" "a\xc5\x8b" "a\xc5\x8b" "a\xc5\x8b" "a > e\xcc\x81" "e\xcc\x81.spl"},
      {"\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad.sp", "x",
       "~\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad.sp > x"},
      {"a\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad.s", "x",
       "~\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad.s > x"},
  };
  for (const Case& c : cases) {
    RecordingVideo video;
    use_terminal(TermKind::bios, &video, nullptr);
    draw_status_header();
    show_count(5, kWordColumn, 8);
    // Drawn after the counter, so that a name running too far would overwrite it and fail the last
    // check.
    show_file_names(c.input, c.output, kNamesColumn, 8);
    // Two names of 11 columns and " > " make 25, the whole space from column 7 to 31.
    std::string field = cells_text(video.screen, 8, 7, 25);
    field.erase(field.find_last_not_of(' ') + 1);
    EXPECT_EQ(field, c.field) << c.input << " > " << c.output;
    EXPECT_EQ(cells_text(video.screen, 8, 32, 10), "   5 words") << c.input;
  }
  use_terminal(TermKind::ansi, nullptr, nullptr);
}

}  // namespace
}  // namespace correct
