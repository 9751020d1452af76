#include "correct/virtual_screen.h"

namespace correct {
namespace {

int clamp(int value, int high) {
  if (value < 0) return 0;
  return value > high ? high : value;
}

}  // namespace

void VirtualScreen::clear() {
  for (auto& row : cells_)
    for (Cell& c : row) c = Cell{};
  cursor_row_ = cursor_column_ = 0;
  changed_rows_ = kAllRows;
}

void VirtualScreen::set_cursor(int row, int column) {
  cursor_row_ = clamp(row, kScreenRows - 1);
  cursor_column_ = clamp(column, kScreenColumns - 1);
}

void VirtualScreen::read_cursor(int* row, int* column) const {
  *row = cursor_row_;
  *column = cursor_column_;
}

void VirtualScreen::write_char_attr(unsigned char c, unsigned char attribute, int count) {
  int index = cursor_row_ * kScreenColumns + cursor_column_;
  for (int i = 0; i < count && index < kScreenCells; ++i, ++index) {
    int row = index / kScreenColumns;
    cells_[row][index % kScreenColumns] = Cell{c, attribute};
    mark(row);
  }
}

void VirtualScreen::scroll_up() {
  for (int r = 1; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) cells_[r - 1][c] = cells_[r][c];
  for (Cell& c : cells_[kScreenRows - 1]) c = Cell{};
  changed_rows_ = kAllRows;
}

void VirtualScreen::teletype(unsigned char c) {
  switch (c) {
    case 7:
      ++bells_;
      return;
    case 8:
      if (cursor_column_ > 0) --cursor_column_;
      return;
    case 13:
      cursor_column_ = 0;
      return;
    case 10:
      break;
    default:
      cells_[cursor_row_][cursor_column_].character = c;
      mark(cursor_row_);
      if (++cursor_column_ < kScreenColumns) return;
      cursor_column_ = 0;
      break;
  }
  if (cursor_row_ == kScreenRows - 1)
    scroll_up();
  else
    ++cursor_row_;
}

std::string VirtualScreen::row_text(int row) const {
  std::string text;
  for (const Cell& c : cells_[row]) text += static_cast<char>(c.character);
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

uint32_t VirtualScreen::take_changed_rows() {
  uint32_t rows = changed_rows_;
  changed_rows_ = 0;
  return rows;
}

}  // namespace correct
