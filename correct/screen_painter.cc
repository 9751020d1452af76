#include "correct/screen_painter.h"

#include <cstdio>
#include <string>

namespace correct {
namespace {

bool is_reverse(unsigned char attribute) { return (attribute & 0x70) != 0; }

void append_position(std::string* out, int row, int column) {
  char text[32];
  snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
  *out += text;
}

// Unchanged cells shorter than this between two changes are written
// again rather than jumped over.
constexpr int kShortGap = 4;

}  // namespace

void ScreenPainter::put_cell(const Cell& cell, std::string* out) {
  int reverse = is_reverse(cell.attribute) ? 1 : 0;
  if (reverse != reverse_) {
    *out += reverse ? "\x1b[0;7m" : "\x1b[0m";
    reverse_ = reverse;
  }
  *out += cell.glyph();
}

void ScreenPainter::draw_row(const VirtualScreen& screen, int row, std::string* out) {
  for (int column = 0; column < kScreenColumns; ++column) {
    const Cell& now = screen.cell(row, column);
    if (now == shown_[row][column]) continue;
    // A right half changes only with its wide character, which draws it.
    if (now.is_right_half()) {
      shown_[row][column] = now;
      continue;
    }
    if (at_row_ == row && at_column_ < column && column - at_column_ < kShortGap) {
      for (int c = at_column_; c < column; ++c)
        if (!shown_[row][c].is_right_half()) put_cell(shown_[row][c], out);
    } else if (at_row_ != row || at_column_ != column) {
      append_position(out, row, column);
    }
    put_cell(now, out);
    shown_[row][column] = now;
    at_row_ = row;
    at_column_ = column + now.width;
    // After the last column the terminal's cursor is not reliably placed.
    if (at_column_ == kScreenColumns) at_row_ = at_column_ = -1;
  }
}

std::string ScreenPainter::draw(VirtualScreen& screen) {
  std::string out;
  uint32_t rows = screen.take_changed_rows();
  if (known_ && rows == 0 && bells_rung_ == screen.bells() &&
      cursor_row_ == screen.cursor_row() && cursor_column_ == screen.cursor_column())
    return out;
  // Positions and video mode are set afresh each time: something else
  // may have written on the terminal in between.
  at_row_ = at_column_ = -1;
  reverse_ = -1;
  if (!known_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    reverse_ = 0;
    at_row_ = at_column_ = 0;
    for (auto& row : shown_)
      for (Cell& c : row) c = Cell{};
    rows = kAllRows;
    known_ = true;
  }
  for (int row = 0; row < kScreenRows; ++row)
    if (rows & (1u << row)) draw_row(screen, row, &out);
  if (reverse_ == 1) out += "\x1b[0m";
  cursor_row_ = screen.cursor_row();
  cursor_column_ = screen.cursor_column();
  append_position(&out, cursor_row_, cursor_column_);
  for (; bells_rung_ < screen.bells(); ++bells_rung_) out += '\a';
  return out;
}

}  // namespace correct
