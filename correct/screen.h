// The correction screen's drawing operations as one small interface, with
// two implementations chosen once by identify_terminal():
//  - AnsiScreen writes escape sequences to the message stream, which the
//    terminal interprets;
//  - BiosScreen drives the video services of a Video device
//    (virtual_screen.h): an 80 x 25 grid of cells with one current
//    attribute and one saved cursor, drawn on a real terminal by
//    difference (live_screen.h).
// The layout of the screen (where the status line is) is not the
// screen's but the terminal's (terminal.h).  Coordinates are columns
// 0-79 and rows 0-24, counted from 0.
#ifndef SUITE_CORRECT_SCREEN_H_
#define SUITE_CORRECT_SCREEN_H_

namespace correct {

class Screen {
 public:
  virtual ~Screen() = default;

  virtual void move_cursor(int column, int row) = 0;
  // One saved position; a second save replaces it.
  virtual void save_cursor() = 0;
  virtual void restore_cursor() = 0;
  // Blanks from the cursor to the end of the screen, or of its row; the
  // cursor stays.
  virtual void clear_to_end_of_screen() = 0;
  virtual void clear_to_eol() = 0;
  virtual void cursor_left(int n) = 0;
  virtual void cursor_right(int n) = 0;
  // Reverse video on or off for what is written from now on.
  virtual void highlight(bool on) = 0;
  // One character of the correction run's output (a line feed ends the
  // line, a tab goes on to the next multiple of 8).
  virtual void put_char(int c) = 0;

  // Fixed rows written while this is on are cut at the terminal's edge
  // (on a terminal narrower than the screen; elsewhere nothing happens).
  virtual void cut_rows_at_edge(bool on) = 0;
  // The columns a fixed row may fill.
  virtual int row_width() const = 0;
  // A character written in the last column moves the cursor on to the
  // next row by itself (the teletype does), so a line end there would
  // add an empty row.
  virtual bool wraps_after_last_column() const = 0;

  // Writes out everything that is waiting, before a read.
  virtual void flush() = 0;
};

}  // namespace correct

#endif  // SUITE_CORRECT_SCREEN_H_
