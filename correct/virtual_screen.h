// The video services of the old machine's BIOS, on an 80 x 25 grid of
// cells kept in memory.  The correction programs' `bios` terminal kind
// writes here; ScreenPainter (screen_painter.h) then draws the grid on
// the real terminal.
//
// The services take bytes, as the old ones did, and read them as UTF-8: a
// cell holds one character as a reader sees it (a base character and the
// combining marks of no width that follow it; a spacing mark takes a
// cell of its own, as terminals give it one), stored as UTF-8.  A wide character
// takes two cells, its own and the next one, which is its right half.
// Invariants: a right half always follows a wide character on its row
// (overwriting either half blanks the other); a wide character never
// stands in column 79; no cell holds a combining mark without a base; a
// cell's text is whole UTF-8 sequences only.
#ifndef SUITE_CORRECT_VIRTUAL_SCREEN_H_
#define SUITE_CORRECT_VIRTUAL_SCREEN_H_

#include <cstdint>
#include <string>
#include <string_view>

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
  // A byte of a UTF-8 sequence (0x80 and above) writes nothing: it gives
  // the attribute of the character that teletype() then completes.
  virtual void write_char_attr(unsigned char c, unsigned char attribute, int count) = 0;
  // Service 0Eh: bell (7) rings, backspace (8) moves left within the
  // row, carriage return (13) goes to column 0, line feed (10) goes down
  // a row; any other byte is put at the cursor, keeping the cell's
  // attribute, and the cursor advances, to the next row after column 79.
  // Going down from row 24 scrolls the screen up one row.  The bytes of a
  // UTF-8 sequence make one character once the sequence is whole: a
  // combining mark of no width joins the character before the cursor (the cursor
  // stays), a wide character takes two cells (on the next row when only
  // one is left on this one), a character of no width that combines with
  // nothing is not shown.  A byte that is not part of a valid sequence is
  // shown as the old machine showed it (code page 437).
  virtual void teletype(unsigned char c) = 0;
};

// Bytes a cell holds: a base character and a few marks.  A mark that
// would not fit whole is left off the cell.
constexpr int kCellBytes = 15;

struct Cell {
  char text[kCellBytes] = {' '};  // UTF-8; the bytes after length are 0
  unsigned char length = 1;
  // 1, or 2 for a wide character; 0 for the right half of one.
  unsigned char width = 1;
  unsigned char attribute = kNormalAttribute;

  std::string_view glyph() const { return {text, length}; }
  bool is_right_half() const { return width == 0; }
  // A cell of one character: its UTF-8 (at most kCellBytes) and width.
  static Cell of(std::string_view utf8, int width, unsigned char attribute);
  static Cell right_half(unsigned char attribute);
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
  // The characters of a row (UTF-8), trailing blanks removed.
  std::string row_text(int row) const;
  // Bells rung since the screen was made (clear() keeps the count, so a
  // painter can follow it).
  long bells() const { return bells_; }

  // Rows changed since the last take_changed_rows(), one bit a row.
  uint32_t take_changed_rows();

 private:
  void scroll_up();
  void mark(int row) { changed_rows_ |= 1u << row; }
  // Puts a cell, blanking the other half of a wide character it covers.
  void put(int row, int column, const Cell& cell);
  void advance_line();
  void put_character(std::string_view utf8, char32_t code, unsigned char attribute);
  void join_previous(std::string_view mark_utf8, unsigned char attribute);
  void put_legacy_byte(unsigned char c, unsigned char attribute);
  unsigned char pending_attribute() const;
  // The bytes of a UTF-8 sequence not yet whole are shown as bytes.
  void flush_pending();
  void take_sequence_byte(unsigned char c);

  Cell cells_[kScreenRows][kScreenColumns];
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  long bells_ = 0;
  uint32_t changed_rows_ = 0;
  // A UTF-8 sequence being received: its bytes, how many it needs, and
  // the attribute write_char_attr() gave for it (-1: keep the cell's).
  char pending_[4] = {};
  int pending_length_ = 0;
  int pending_needed_ = 0;
  int pending_attribute_ = -1;
};

// The UTF-8 form of how the old machine showed a byte (code page 437; 0
// as a blank, 127 as U+2302).
void append_legacy_glyph(std::string* out, unsigned char c);

}  // namespace correct

#endif  // SUITE_CORRECT_VIRTUAL_SCREEN_H_
