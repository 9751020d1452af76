// The video services of the old machine's BIOS, on an 80 x 25 grid of
// cells kept in memory.  The correction programs' `bios` terminal kind
// writes here; ScreenPainter (screen_painter.h) then draws the grid on
// the real terminal.
#ifndef SUITE_CORRECT_VIRTUAL_SCREEN_H_
#define SUITE_CORRECT_VIRTUAL_SCREEN_H_

#include <cstdint>
#include <string>

namespace correct {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kScreenCells = kScreenRows * kScreenColumns;
// The changed-rows mask with every row in it.
constexpr uint32_t kAllRows = (1u << kScreenRows) - 1;

// Cell attributes: light grey on black, and black on light grey.
constexpr unsigned char kNormalAttribute = 0x07;
constexpr unsigned char kReverseAttribute = 0x70;

// The four video services the correction screen uses (page 0 only).
// Rows 0-24 and columns 0-79, counted from 0.
class Video {
 public:
  virtual ~Video() = default;
  // Service 02h.
  virtual void set_cursor(int row, int column) = 0;
  // Service 03h.
  virtual void read_cursor(int* row, int* column) const = 0;
  // Service 09h: count copies of the character with the attribute from
  // the cursor on, row after row up to the last cell; the cursor stays.
  virtual void write_char_attr(unsigned char c, unsigned char attribute, int count) = 0;
  // Service 0Eh: bell (7) rings, backspace (8) moves left within the
  // row, carriage return (13) goes to column 0, line feed (10) goes down
  // a row; any other byte is put at the cursor, keeping the cell's
  // attribute, and the cursor advances, to the next row after column 79.
  // Going down from row 24 scrolls the screen up one row.
  virtual void teletype(unsigned char c) = 0;
};

struct Cell {
  unsigned char character = ' ';
  unsigned char attribute = kNormalAttribute;
  bool operator==(const Cell&) const = default;
};

class VirtualScreen : public Video {
 public:
  VirtualScreen() { clear(); }

  void set_cursor(int row, int column) override;
  void read_cursor(int* row, int* column) const override;
  void write_char_attr(unsigned char c, unsigned char attribute, int count) override;
  void teletype(unsigned char c) override;

  // Blank cells of normal attribute, cursor at (0, 0).
  void clear();

  const Cell& cell(int row, int column) const { return cells_[row][column]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // The characters of a row, trailing blanks removed.
  std::string row_text(int row) const;
  // Bells rung since the screen was made (clear() keeps the count, so a
  // painter can follow it).
  long bells() const { return bells_; }

  // Rows changed since the last take_changed_rows(), one bit a row.
  uint32_t take_changed_rows();

 private:
  void scroll_up();
  void mark(int row) { changed_rows_ |= 1u << row; }

  Cell cells_[kScreenRows][kScreenColumns];
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  long bells_ = 0;
  uint32_t changed_rows_ = 0;
};

}  // namespace correct

#endif  // SUITE_CORRECT_VIRTUAL_SCREEN_H_
