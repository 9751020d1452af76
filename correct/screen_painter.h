// Draws a VirtualScreen on a real terminal with escape sequences, by
// difference: only the cells that changed since the last drawing are
// written.  A cell's character is written as the UTF-8 it holds (a wide
// one fills its own and the next column); control bytes never reach the
// terminal as such, since the grid holds them as their old glyphs.
// Cells of a reverse attribute are drawn in reverse video.
#ifndef SUITE_CORRECT_SCREEN_PAINTER_H_
#define SUITE_CORRECT_SCREEN_PAINTER_H_

#include <string>

#include "correct/virtual_screen.h"

namespace correct {

class ScreenPainter {
 public:
  // The bytes that bring the terminal from what was drawn last to the
  // screen as it is now, ending with the terminal's cursor at the
  // screen's cursor, normal video, and a bell for every bell rung since.
  // The first drawing (and the first after invalidate) clears the
  // terminal and draws every cell that is not blank.
  std::string draw(VirtualScreen& screen);

  // The terminal's contents are no longer known (something else wrote
  // on it): the next drawing starts afresh.
  void invalidate() { known_ = false; }

 private:
  void draw_row(const VirtualScreen& screen, int row, std::string* out);
  void put_cell(const Cell& cell, std::string* out);

  Cell shown_[kScreenRows][kScreenColumns];
  bool known_ = false;
  long bells_rung_ = 0;
  int cursor_row_ = -1;  // where the last drawing left the cursor
  int cursor_column_ = -1;
  // Within one drawing: where the terminal's cursor is, -1 when unknown,
  // and whether reverse video is on (1), off (0) or not known (-1).
  int at_row_ = -1;
  int at_column_ = -1;
  int reverse_ = -1;
};

}  // namespace correct

#endif  // SUITE_CORRECT_SCREEN_PAINTER_H_
