// A small VT100/xterm screen for tests: renders a program's output bytes
// to a grid, so a test can check what a person would see.  It knows the
// sequences a screen-oriented program sends (cursor position and moves,
// erase in display and line, save and restore of the cursor, SGR 0, 1,
// 7, 22, 27, scrolling region, the alternate screen, line wrapping on and
// off) and UTF-8 with the widths of characters: a wide character fills
// its cell and the next, whose glyph is empty; a combining mark joins the
// glyph before the cursor.  Anything else is recorded in unknown().
#ifndef SUITE_TESTS_SUPPORT_VT_SCREEN_H_
#define SUITE_TESTS_SUPPORT_VT_SCREEN_H_

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class VtScreen {
 public:
  struct Cell {
    std::string glyph = " ";  // one character, UTF-8; empty: the right half of a wide one
    bool reverse = false;
    bool bold = false;
  };

  VtScreen(int columns, int rows);
  void feed(std::string_view bytes);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const Cell& cell(int row, int column) const { return grid()[row][column]; }
  // The glyphs of a row, trailing blanks removed.
  std::string row_text(int row) const;
  // The glyphs of columns [from, from + count) of a row.
  std::string text_at(int row, int from, int count) const;
  // True when every cell of columns [from, from + count) is reverse video.
  bool reverse_at(int row, int from, int count) const;
  // Rows with any reverse-video cell.
  std::vector<int> reverse_rows() const;
  // The whole screen, rows joined with line feeds (for failure messages).
  std::string dump() const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_ >= columns_ ? columns_ - 1 : column_; }
  int bells() const { return bells_; }
  bool on_alternate_screen() const { return alternate_; }
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  using Grid = std::vector<std::vector<Cell>>;
  Grid& grid() { return alternate_ ? alternate_grid_ : main_grid_; }
  const Grid& grid() const { return alternate_ ? alternate_grid_ : main_grid_; }

  void put_glyph(const std::string& glyph);
  void break_wide(int column);
  void line_feed();
  void scroll_up();
  void erase(int row, int from, int to);
  void control(unsigned char c);
  void escape_final(unsigned char c);
  void csi_final(unsigned char c);
  int parameter(size_t index, int fallback) const;
  void clamp_cursor();

  int columns_;
  int rows_;
  Grid main_grid_;
  Grid alternate_grid_;
  bool alternate_ = false;
  int row_ = 0;
  int column_ = 0;  // columns_ means the wrap is pending
  bool reverse_ = false;
  bool bold_ = false;
  bool autowrap_ = true;
  int saved_row_ = 0, saved_column_ = 0;
  bool saved_reverse_ = false, saved_bold_ = false;
  int top_ = 0, bottom_ = 0;  // scrolling region
  int bells_ = 0;

  enum class State { ground, escape, csi } state_ = State::ground;
  std::string sequence_;  // bytes of the escape sequence being read
  std::string utf8_;
  int utf8_left_ = 0;
  std::vector<std::string> unknown_;
};

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_VT_SCREEN_H_
