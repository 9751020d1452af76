/*
 * Turns terminal output bytes into a grid of cells and a cursor. feed sorts the bytes into
 * characters, controls and escape sequences, and the handlers for these change the cursor, the
 * attributes and the grid now shown. The parsing state lives in the object, so a sequence or a
 * character may be split between calls. column_ may equal columns_ while a wrap is pending, so
 * code that indexes the grid by it must settle that first. The last methods read the grid back for
 * checks.
 */
#include "tests/support/vt_screen.h"

#include <cstdlib>

#include "common/text/unicode.h"

namespace testing_support {

// bottom_ must start at the last row, so that the scrolling region is the whole screen.
VtScreen::VtScreen(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      main_grid_(rows, std::vector<Cell>(columns)),
      alternate_grid_(rows, std::vector<Cell>(columns)),
      bottom_(rows - 1) {}

void VtScreen::feed(std::string_view bytes) {
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (state_ == State::escape) {
      sequence_ += static_cast<char>(c);
      if (c == '[') {
        state_ = State::csi;
      } else {
        state_ = State::ground;
        escape_final(c);
      }
      continue;
    }
    if (state_ == State::csi) {
      if (c < 0x20) {  // controls act inside a sequence
        control(c);
        continue;
      }
      sequence_ += static_cast<char>(c);
      if (c >= 0x40 && c <= 0x7e) {
        state_ = State::ground;
        csi_final(c);
      }
      continue;
    }
    if (utf8_left_ > 0) {
      if ((c & 0xc0) == 0x80) {
        utf8_ += static_cast<char>(c);
        if (--utf8_left_ == 0) put_glyph(utf8_);
        continue;
      }
      // The character broke off: it shows as U+FFFD, and the byte that broke it is then handled on
      // its own, so E2 41 gives U+FFFD and an A.
      utf8_left_ = 0;
      put_glyph("\xef\xbf\xbd");
    }
    if (c == 0x1b) {
      state_ = State::escape;
      sequence_ = "\x1b";
    } else if (c < 0x20 || c == 0x7f) {
      control(c);
    } else if (c < 0x80) {
      put_glyph(std::string(1, static_cast<char>(c)));
    } else if (c >= 0xc2 && c <= 0xf4) {
      utf8_ = std::string(1, static_cast<char>(c));
      utf8_left_ = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
    } else {
      put_glyph("\xef\xbf\xbd");
    }
  }
}

// Blanks the other half of a wide character that a write at column
// breaks.
void VtScreen::break_wide(int column) {
  std::vector<Cell>& line = grid()[row_];
  // An empty glyph marks a right half, so its left half is one column back. Without this, half a
  // character would stay on the grid.
  if (line[column].glyph.empty() && column > 0) line[column - 1] = Cell{};
  if (column + 1 < columns_ && line[column + 1].glyph.empty()) line[column + 1] = Cell{};
}

void VtScreen::put_glyph(const std::string& glyph) {
  namespace unicode = text::unicode;
  char32_t code = unicode::decode(glyph).code;
  if (unicode::joins_cell_before(code)) {
    // A mark goes on the character before the cursor.
    int column = column_ >= columns_ ? columns_ - 1 : column_ - 1;
    if (column >= 0) {
      // With a wide character in columns 4 and 5 and the cursor at 6, column 5 is the empty half
      // and the mark goes to column 4.
      if (grid()[row_][column].glyph.empty() && column > 0) --column;
      grid()[row_][column].glyph += glyph;
      return;
    }
  }
  int width = unicode::width(code);
  if (width == 0) width = 1;  // a mark with nothing before it
  // On 80 columns a glyph in column 79 leaves column_ at 80, and only the next glyph wraps, so
  // filling the bottom row does not scroll by itself. A wide glyph with one column left wraps too.
  if (column_ >= columns_ || (width == 2 && column_ == columns_ - 1)) {  // the pending wrap happens now
    if (autowrap_) {
      column_ = 0;
      line_feed();
    } else {
      column_ = columns_ - width;  // without wrapping the last column is written over
    }
  }
  break_wide(column_);
  Cell& cell = grid()[row_][column_];
  cell.glyph = glyph;
  cell.reverse = reverse_;
  cell.bold = bold_;
  if (width == 2) {
    // The first break_wide has already blanked an empty half in this cell, so this call cannot
    // wipe the glyph just written; it clears the right half of a wide character that began here.
    break_wide(column_ + 1);
    Cell& half = grid()[row_][column_ + 1];
    half.glyph.clear();
    half.reverse = reverse_;
    half.bold = bold_;
  }
  column_ += width;
}

void VtScreen::scroll_up() {
  Grid& g = grid();
  for (int r = top_; r < bottom_; ++r) g[r] = g[r + 1];
  g[bottom_] = std::vector<Cell>(columns_);
}

void VtScreen::line_feed() {
  // Only bottom_ scrolls. A cursor below the region moves down and then stays on the last row.
  if (row_ == bottom_)
    scroll_up();
  else if (row_ < rows_ - 1)
    ++row_;
}

void VtScreen::erase(int row, int from, int to) {
  for (int c = from; c < to && c < columns_; ++c) grid()[row][c] = Cell{};
}

void VtScreen::control(unsigned char c) {
  switch (c) {
    case '\r': column_ = 0; break;
    case '\n': case 0x0b: case 0x0c:
      if (column_ >= columns_) column_ = columns_ - 1;
      line_feed();
      break;
    case '\b':
      if (column_ >= columns_) column_ = columns_ - 1;
      if (column_ > 0) --column_;
      break;
    case '\a': ++bells_; break;
    case '\t':
      // Column 3 goes to 8 and 8 to 16; on 80 columns, 75 gives 80, which is cut to 79.
      if (column_ < columns_ - 1) column_ = (column_ / 8 + 1) * 8;
      if (column_ > columns_ - 1) column_ = columns_ - 1;
      break;
    case 0: case 0x7f: break;
    default: unknown_.push_back(std::string(1, static_cast<char>(c))); break;
  }
}

void VtScreen::escape_final(unsigned char c) {
  switch (c) {
    case '7':
      // The column is saved as it is, so a pending wrap survives. CSI s and mode 1049 save to the
      // same place, and the latest save wins.
      saved_row_ = row_; saved_column_ = column_;
      saved_reverse_ = reverse_; saved_bold_ = bold_;
      break;
    case '8':
      row_ = saved_row_; column_ = saved_column_;
      reverse_ = saved_reverse_; bold_ = saved_bold_;
      break;
    default: unknown_.push_back(sequence_); break;
  }
}

// Needs a complete sequence, as the last byte is dropped as the final. A missing or empty field
// gives fallback, but a written 0 gives 0: in ESC [ ; 5 H, index 0 falls back and index 1 is 5.
int VtScreen::parameter(size_t index, int fallback) const {
  // sequence_ is ESC [ [?] params final
  size_t start = 2;
  if (start < sequence_.size() && sequence_[start] == '?') ++start;
  std::string body = sequence_.substr(start, sequence_.size() - start - 1);
  size_t i = 0, pos = 0;
  while (i < index) {
    pos = body.find(';', pos);
    if (pos == std::string::npos) return fallback;
    ++pos;
    ++i;
  }
  size_t end = body.find(';', pos);
  std::string field = body.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  if (field.empty()) return fallback;
  return std::atoi(field.c_str());
}

void VtScreen::clamp_cursor() {
  if (row_ < 0) row_ = 0;
  if (row_ > rows_ - 1) row_ = rows_ - 1;
  if (column_ < 0) column_ = 0;
  if (column_ > columns_ - 1) column_ = columns_ - 1;
}

void VtScreen::csi_final(unsigned char c) {
  bool private_mode = sequence_.size() > 2 && sequence_[2] == '?';
  int n = parameter(0, 1);
  if (n == 0 && (c == 'A' || c == 'B' || c == 'C' || c == 'D')) n = 1;
  if (column_ >= columns_) column_ = columns_ - 1;
  if (private_mode) {
    int mode = parameter(0, 0);
    bool set = c == 'h';
    if ((c == 'h' || c == 'l') && (mode == 1049 || mode == 47 || mode == 1047)) {
      if (mode == 1049 && set) { saved_row_ = row_; saved_column_ = column_; }
      // The alternate grid is blanked only on entry, so setting the mode again keeps its contents.
      // The main grid is left alone and shows again on return.
      if (set && !alternate_) alternate_grid_ = Grid(rows_, std::vector<Cell>(columns_));
      alternate_ = set;
      if (mode == 1049 && !set) { row_ = saved_row_; column_ = saved_column_; }
      return;
    }
    if ((c == 'h' || c == 'l') && mode == 7) {
      autowrap_ = set;
      return;
    }
    if ((c == 'h' || c == 'l') && (mode == 25 || mode == 1 || mode == 2004)) return;
    unknown_.push_back(sequence_);
    return;
  }
  switch (c) {
    case 'A': row_ -= n; break;
    case 'B': row_ += n; break;
    case 'C': column_ += n; break;
    case 'D': column_ -= n; break;
    case 'G': column_ = n - 1; break;
    case 'd': row_ = n - 1; break;
    case 'H': case 'f':
      row_ = parameter(0, 1) - 1;
      column_ = parameter(1, 1) - 1;
      if (row_ < 0) row_ = 0;
      if (column_ < 0) column_ = 0;
      break;
    case 'J': {
      int mode = parameter(0, 0);
      if (mode == 0) {
        erase(row_, column_, columns_);
        for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, columns_);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) erase(r, 0, columns_);
        // The end is exclusive, so the 1 is added to erase the cursor's own cell too.
        erase(row_, 0, column_ + 1);
      } else {
        for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
      }
      break;
    }
    case 'K': {
      int mode = parameter(0, 0);
      if (mode == 0) erase(row_, column_, columns_);
      else if (mode == 1) erase(row_, 0, column_ + 1);
      else erase(row_, 0, columns_);
      break;
    }
    case 'm':
      for (size_t i = 0;; ++i) {
        // A bare ESC [ m reads as 0 and resets. Past the last field -1 ends the loop: 1;7 sets
        // bold, then reverse, then stops.
        int p = parameter(i, i == 0 ? 0 : -1);
        if (p < 0) break;
        if (p == 0) reverse_ = bold_ = false;
        else if (p == 1) bold_ = true;
        else if (p == 7) reverse_ = true;
        else if (p == 22) bold_ = false;
        else if (p == 27) reverse_ = false;
        else unknown_.push_back(sequence_);
      }
      break;
    case 's': saved_row_ = row_; saved_column_ = column_; break;
    case 'u': row_ = saved_row_; column_ = saved_column_; break;
    case 'r':
      top_ = parameter(0, 1) - 1;
      bottom_ = parameter(1, rows_) - 1;
      // scroll_up indexes rows by these two, so a region outside the screen or under two rows
      // falls back to the whole screen.
      if (top_ < 0 || bottom_ >= rows_ || top_ >= bottom_) { top_ = 0; bottom_ = rows_ - 1; }
      row_ = column_ = 0;
      break;
    default: unknown_.push_back(sequence_); break;
  }
  clamp_cursor();
}

std::string VtScreen::row_text(int row) const {
  std::string text;
  size_t keep = 0;
  for (const Cell& c : grid()[row]) {
    text += c.glyph;
    // keep is a length in bytes, not columns. Blanks between glyphs stay; those after the last one
    // go, even in reverse video.
    if (c.glyph != " ") keep = text.size();
  }
  text.resize(keep);
  return text;
}

std::string VtScreen::text_at(int row, int from, int count) const {
  std::string text;
  // A wide character adds one glyph for its two columns, so the text can hold fewer than count
  // characters.
  for (int c = from; c < from + count && c < columns_; ++c) text += grid()[row][c].glyph;
  return text;
}

bool VtScreen::reverse_at(int row, int from, int count) const {
  // A range past the right edge gives false, and an empty one gives true.
  for (int c = from; c < from + count; ++c)
    if (c >= columns_ || !grid()[row][c].reverse) return false;
  return true;
}

std::vector<int> VtScreen::reverse_rows() const {
  std::vector<int> rows;
  for (int r = 0; r < rows_; ++r) {
    for (const Cell& c : grid()[r]) {
      if (c.reverse) {
        rows.push_back(r);
        break;
      }
    }
  }
  return rows;
}

std::string VtScreen::dump() const {
  std::string text;
  for (int r = 0; r < rows_; ++r) text += "|" + row_text(r) + "\n";
  return text;
}

}  // namespace testing_support
