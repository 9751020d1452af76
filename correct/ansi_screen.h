// The `ansi` screen: every operation is an escape sequence written to a
// stream (the message stream), with rows and columns sent counted from 1.
#ifndef SUITE_CORRECT_ANSI_SCREEN_H_
#define SUITE_CORRECT_ANSI_SCREEN_H_

#include "common/console/stream.h"
#include "correct/screen.h"

namespace correct {

class AnsiScreen : public Screen {
 public:
  // columns: the terminal's width, 0 when unknown.  A terminal narrower
  // than the 80 columns of a fixed row has the row cut at its edge.
  AnsiScreen(console::Stream& out, int columns);

  void move_cursor(int column, int row) override;
  void save_cursor() override;
  void restore_cursor() override;
  void clear_to_end_of_screen() override;
  void clear_to_eol() override;
  // A count of 1 sends the short sequence, any other (0 included) the
  // numbered one.
  void cursor_left(int n) override;
  void cursor_right(int n) override;
  void highlight(bool on) override;
  // Through the text layer: a line feed goes out as CR LF.
  void put_char(int c) override;
  void cut_rows_at_edge(bool on) override;
  int row_width() const override;
  bool wraps_after_last_column() const override { return false; }
  void flush() override;

  bool narrow() const { return narrow_; }

 private:
  void move_along_row(int n, char final_byte);

  console::Stream& out_;
  bool narrow_;
  int columns_;
};

}  // namespace correct

#endif  // SUITE_CORRECT_ANSI_SCREEN_H_
