/*
 * Checks the screen operations in both kinds of terminal: for `ansi` by the exact bytes that reach
 * the message stream, for `bios` by the cells, cursor and counters of a video that records what it
 * is given. The kind, the devices, the attribute and the saved cursor outlive a single call, so
 * each fixture sets them through use_terminal() before a test and goes back to `ansi` without
 * devices after it. The tests call the same free functions in either kind.
 */
#include "correct/terminal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/console/stream.h"
#include "tests/support/correct/screen_test_support.h"
#include "correct/status_line.h"

namespace correct {
namespace {

using testing::CapturedMessages;
using testing::RecordingVideo;

class AnsiTerminal : public ::testing::Test {
 protected:
  void SetUp() override { use_terminal(TermKind::ansi, nullptr, nullptr); }
  void TearDown() override { use_terminal(TermKind::ansi, nullptr, nullptr); }
  CapturedMessages messages;
};

// The operations count from 0 and the sequences from 1: clear_work_area() starts at row status_row
// + 1 = 5, which is sent as 6. move_cursor(120, 30) goes out as 31;121, because this kind does not
// limit the position.
TEST_F(AnsiTerminal, EveryOperationSendsItsSequence) {
  struct Case {
    const char* what;
    std::function<void()> op;
    std::string sent;
  } cases[] = {
      {"move_cursor(120, 30)", [] { move_cursor(120, 30); }, "\x1b[31;121f"},
      {"move_cursor(0, 0)", [] { move_cursor(0, 0); }, "\x1b[1;1f"},
      {"save_cursor", [] { save_cursor(); }, "\x1b[s"},
      {"restore_cursor", [] { restore_cursor(); }, "\x1b[u"},
      {"clear_screen", [] { clear_screen(); }, "\x1b[1;1f\x1b[J"},
      {"clear_work_area", [] { clear_work_area(); }, "\x1b[6;1f\x1b[J"},
      {"clear_to_eol", [] { clear_to_eol(); }, "\x1b[K"},
      {"cursor_left(1)", [] { cursor_left(1); }, "\x1b[D"},
      {"cursor_left(0)", [] { cursor_left(0); }, "\x1b[0D"},
      {"cursor_left(12)", [] { cursor_left(12); }, "\x1b[12D"},
      {"cursor_right(1)", [] { cursor_right(1); }, "\x1b[C"},
      {"cursor_right(0)", [] { cursor_right(0); }, "\x1b[0C"},
      {"cursor_right(3)", [] { cursor_right(3); }, "\x1b[3C"},
      {"highlight(on)", [] { highlight(true); }, "\x1b[1m\x1b[7m"},
      {"highlight(off)", [] { highlight(false); }, "\x1b[0m"},
      {"clear_context_area", [] { clear_context_area(); },
       "\x1b[1;1f\x1b[K\x1b[2;1f\x1b[K\x1b[3;1f\x1b[K\x1b[4;1f\x1b[K\x1b[1;1f"},
      {"screen_puts", [] { screen_puts("a\tb\n"); }, "a\tb\r\n"},
      {"screen_print", [] { screen_print("\"%s\" > \"%s\" ? [y] ", "teh", "the"); }, "\"teh\" > \"the\" ? [y] "},
      {"screen_print long", [] { screen_print("%s|", std::string(600, 'w').c_str()); }, std::string(600, 'w') + "|"},
  };
  // The cases share one capture, so each take() has to leave it empty for the next operation.
  for (const Case& c : cases) {
    c.op();
    EXPECT_EQ(messages.take(), c.sent) << c.what;
  }
}

TEST_F(AnsiTerminal, LayoutIsTheSmallOne) {
  EXPECT_EQ(screen_layout().status_row, 4);
  EXPECT_EQ(screen_layout().page_lines, 3);
  EXPECT_EQ(screen_layout().lines_before, 2);
  EXPECT_EQ(screen_layout().lines_after, 2);
}

class BiosTerminal : public ::testing::Test {
 protected:
  void SetUp() override { use_terminal(TermKind::bios, &video, nullptr); }
  // Lets go of the pointer to `video` before the fixture that owns it is destroyed.
  void TearDown() override { use_terminal(TermKind::ansi, nullptr, nullptr); }
  int row() const { return video.screen.cursor_row(); }
  int column() const { return video.screen.cursor_column(); }
  RecordingVideo video;
};

TEST_F(BiosTerminal, LayoutIsTheLargeOne) {
  EXPECT_EQ(screen_layout().status_row, 8);
  EXPECT_EQ(screen_layout().page_lines, 14);
  EXPECT_EQ(screen_layout().lines_before, 4);
  EXPECT_EQ(screen_layout().lines_after, 4);
}

TEST_F(BiosTerminal, CursorMovesStayOnTheScreen) {
  move_cursor(120, 30);
  EXPECT_EQ(row(), 24);
  EXPECT_EQ(column(), 79);
  move_cursor(3, 6);
  // 3 - 5 would be column -2, so the cursor stops at 0. Moves left and right never change the row,
  // which is still 6 at the end.
  cursor_left(5);
  EXPECT_EQ(column(), 0);
  cursor_right(100);
  EXPECT_EQ(column(), 79);
  cursor_left(1);
  EXPECT_EQ(column(), 78);
  cursor_right(0);
  EXPECT_EQ(column(), 78);
  EXPECT_EQ(row(), 6);
}

TEST_F(BiosTerminal, ClearsWriteTheirBlankCountsAndLeaveTheCursor) {
  video.screen.write_char_attr('x', kNormalAttribute, kScreenCells);
  clear_work_area();
  // Rows 9 to 24 are 16 rows of 80 cells, 1280 blanks. The 'x' cells left in row 8 show that the
  // status line is spared.
  EXPECT_EQ(video.blanks, 1280);
  EXPECT_EQ(row(), 9);
  EXPECT_EQ(column(), 0);
  EXPECT_EQ(video.screen.row_text(8), std::string(80, 'x'));
  for (int r = 9; r < kScreenRows; ++r) EXPECT_EQ(video.screen.row_text(r), "") << "row " << r;

  video.blanks = 0;
  move_cursor(30, 2);
  clear_to_eol();
  EXPECT_EQ(video.blanks, 50);
  EXPECT_EQ(video.screen.row_text(2), std::string(30, 'x'));
  EXPECT_EQ(column(), 30);

  video.blanks = 0;
  // The attribute stays reverse to the end of the test; use_terminal() in the next SetUp() makes
  // it normal again.
  highlight(true);
  move_cursor(7, 7);
  clear_screen();
  EXPECT_EQ(video.blanks, 2000);
  EXPECT_EQ(row(), 0);
  EXPECT_EQ(column(), 0);
  EXPECT_EQ(video.screen.cell(24, 79).attribute, kReverseAttribute);  // the current attribute
}

TEST_F(BiosTerminal, ClearContextAreaBlanksTheRowsAboveTheStatusLine) {
  video.screen.write_char_attr('x', kNormalAttribute, kScreenCells);
  clear_context_area();
  for (int r = 0; r < 8; ++r) EXPECT_EQ(video.screen.row_text(r), "") << "row " << r;
  EXPECT_EQ(video.screen.row_text(8), std::string(80, 'x'));
  EXPECT_EQ(row(), 0);
  EXPECT_EQ(column(), 0);
}

// A tab writes 8 - column % 8 blanks: 3 at column 5, a full 8 at columns 0 and 8, and 1 at column
// 79.
TEST_F(BiosTerminal, TabWritesBlanksToTheNextMultipleOfEight) {
  struct Case {
    int column;
    int blanks;
  } cases[] = {{5, 3}, {8, 8}, {0, 8}, {7, 1}, {79, 1}};
  for (const Case& c : cases) {
    move_cursor(c.column, 3);
    video.teletyped.clear();
    screen_putc('\t');
    EXPECT_EQ(video.teletyped, std::string(c.blanks, ' ')) << "tab at column " << c.column;
  }
  EXPECT_EQ(row(), 4);  // the tab at 79 went on to the next row
  EXPECT_EQ(column(), 0);
}

TEST_F(BiosTerminal, CharactersGoThroughTheTeletypeWithTheCurrentAttribute) {
  move_cursor(0, 2);
  highlight(true);
  screen_puts("ab");
  highlight(false);
  // The line feed goes out as CR LF, so 'd' lands at (3, 0). The bell fills no cell, which leaves
  // the cursor at (3, 1) for the save below.
  screen_puts("c\nd\a");
  EXPECT_EQ(video.teletyped, "abc\r\nd\a");
  EXPECT_EQ(video.screen.cell(2, 0).attribute, kReverseAttribute);
  EXPECT_EQ(video.screen.cell(2, 1).attribute, kReverseAttribute);
  EXPECT_EQ(video.screen.cell(2, 2).attribute, kNormalAttribute);
  EXPECT_EQ(video.screen.row_text(3), "d");
  EXPECT_EQ(video.screen.bells(), 1);
  save_cursor();
  move_cursor(50, 20);
  restore_cursor();
  EXPECT_EQ(row(), 3);
  EXPECT_EQ(column(), 1);
}

TEST_F(BiosTerminal, MessagesLandOnTheScreenThroughTheSink) {
  console::Stream& messages = console::message_stream();
  // Bytes already waiting go to the earlier sink, so they do not land on the grid.
  messages.flush();
  messages.set_sink(screen_message_sink());
  move_cursor(0, 10);
  // From row 10 the first line feed leads to row 11, the tab gives the 8 blanks, and the last line
  // feed leads to row 12. Finding "after" there shows that the message reached the grid before
  // screen_puts() wrote; in the other order it would stand on row 10.
  messages.print("\n\tCan't open %s\n", "x.txt");
  screen_puts("after");
  messages.flush();
  messages.set_sink(nullptr);
  EXPECT_EQ(video.screen.row_text(11), "        Can't open x.txt");
  EXPECT_EQ(video.screen.row_text(12), "after");
}

}  // namespace
}  // namespace correct
