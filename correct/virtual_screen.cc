/*
 * Turns a stream of bytes into cells of an 80 x 25 grid. teletype() acts on bytes below 0x80 at
 * once and collects the others in a pending sequence; a whole valid one becomes a character or a
 * mark, a broken one is shown byte by byte. Characters reach the grid through put(), which keeps
 * wide characters whole and marks the row as changed. Whatever moves the cursor or writes a cell
 * has to deal with the pending bytes first, since they belong at the old cursor position.
 */
#include "correct/virtual_screen.h"

#include <algorithm>
#include <cstring>

#include "common/text/unicode.h"
#include "correct/word_characters.h"

namespace correct {
namespace {

namespace unicode = text::unicode;

int clamp(int value, int high) {
  if (value < 0) return 0;
  return value > high ? high : value;
}

// Code page 437: the glyphs of bytes 0-31 (0 shown as a blank) and
// 128-255; 127 is U+2302.
constexpr char16_t kLowGlyphs[32] = {
    0x0020, 0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25d8, 0x25cb, 0x25d9, 0x2642, 0x2640, 0x266a, 0x266b, 0x263c,
    0x25ba, 0x25c4, 0x2195, 0x203c, 0x00b6, 0x00a7, 0x25ac, 0x21a8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221f, 0x2194, 0x25b2, 0x25bc,
};
constexpr char16_t kHighGlyphs[128] = {
    0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7,
    0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9,
    0x00ff, 0x00d6, 0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192,
    0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f,
    0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256c, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b,
    0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580,
    0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5, 0x03c4,
    0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248,
    0x00b0, 0x2219, 0x00b7, 0x221a, 0x207f, 0x00b2, 0x25a0, 0x00a0,
};


constexpr char kReplacement[] = "\xef\xbf\xbd";

}  // namespace

// Bytes 128 to 255 index the high table from 0, so 0x82 takes entry 2. Bytes 32 to 126 are their
// own code.
void append_legacy_glyph(std::string* out, unsigned char c) {
  char32_t code = c < 32 ? kLowGlyphs[c] : c < 127 ? c : c == 127 ? 0x2302 : kHighGlyphs[c - 128];
  char bytes[unicode::max_sequence];
  out->append(bytes, static_cast<size_t>(unicode::encode(code, bytes)));
}

Cell Cell::of(std::string_view utf8, int width, unsigned char attribute) {
  Cell cell;
  // The default text is a blank. An empty text, as a right half has, must not keep it: cells are
  // compared byte by byte, and the bytes after the length have to be 0.
  cell.text[0] = '\0';
  // A longer text would be cut at 15 bytes, even inside a sequence, so callers pass short ones: at
  // most a blank and one sequence here.
  size_t length = std::min(utf8.size(), static_cast<size_t>(kCellBytes));
  memcpy(cell.text, utf8.data(), length);
  cell.length = static_cast<unsigned char>(length);
  cell.width = static_cast<unsigned char>(width);
  cell.attribute = attribute;
  return cell;
}

Cell Cell::right_half(unsigned char attribute) { return of("", 0, attribute); }

void VirtualScreen::clear() {
  for (auto& row : cells_)
    for (Cell& c : row) c = Cell{};
  cursor_row_ = cursor_column_ = 0;
  pending_length_ = pending_needed_ = 0;
  pending_attribute_ = -1;
  // The cells were replaced without put(), so the rows are marked here.
  changed_rows_ = kAllRows;
}

void VirtualScreen::put(int row, int column, const Cell& cell) {
  Cell* line = cells_[row];
  // A reference to the cell about to be overwritten: both checks on its old width must come before
  // the assignment below. The half that loses its partner becomes a blank but keeps its own
  // attribute. Row and column are not checked and must be on the grid.
  const Cell& old = line[column];
  if (old.is_right_half() && column > 0) line[column - 1] = Cell::of(" ", 1, line[column - 1].attribute);
  if (old.width == 2 && column + 1 < kScreenColumns)
    line[column + 1] = Cell::of(" ", 1, line[column + 1].attribute);
  line[column] = cell;
  mark(row);
}

void VirtualScreen::set_cursor(int row, int column) {
  flush_pending();
  cursor_row_ = clamp(row, kScreenRows - 1);
  cursor_column_ = clamp(column, kScreenColumns - 1);
}

void VirtualScreen::read_cursor(int* row, int* column) const {
  *row = cursor_row_;
  *column = cursor_column_;
}

void VirtualScreen::write_char_attr(unsigned char c, unsigned char attribute, int count) {
  // The pending bytes are not flushed here, because this byte may continue their sequence. The
  // count plays no part, and with a call for each byte the last attribute given is the one used.
  if (c >= 0x80) {
    pending_attribute_ = attribute;
    return;
  }
  flush_pending();
  std::string glyph;
  append_legacy_glyph(&glyph, c);
  Cell cell = Cell::of(glyph, 1, attribute);
  // Cells are counted through the whole grid: at (23, 70) the index is 23 * 80 + 70 = 1910, so at
  // most 90 cells are written whatever the count. The cursor members are only read.
  int index = cursor_row_ * kScreenColumns + cursor_column_;
  for (int i = 0; i < count && index < kScreenCells; ++i, ++index)
    put(index / kScreenColumns, index % kScreenColumns, cell);
}

// Whole rows move, so both halves of a wide character stay together. The new bottom row has the
// normal attribute, whatever the row above it had. The cursor is left to the caller.
void VirtualScreen::scroll_up() {
  for (int r = 1; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) cells_[r - 1][c] = cells_[r][c];
  for (Cell& c : cells_[kScreenRows - 1]) c = Cell{};
  changed_rows_ = kAllRows;
}

// The column is kept; callers that want the start of the row set it to 0 themselves.
void VirtualScreen::advance_line() {
  if (cursor_row_ == kScreenRows - 1)
    scroll_up();
  else
    ++cursor_row_;
}

// Without a given attribute the answer depends on the cell under the cursor, so it must be asked
// for before the pending state is reset and before the cursor moves.
unsigned char VirtualScreen::pending_attribute() const {
  if (pending_attribute_ >= 0) return static_cast<unsigned char>(pending_attribute_);
  return cells_[cursor_row_][cursor_column_].attribute;
}

void VirtualScreen::put_character(std::string_view utf8, char32_t code, unsigned char attribute) {
  // The width comes from `code` alone, so a caller can pass a blank as the code to give any text
  // one column. Characters of no width must be kept out by the caller.
  int width = unicode::width(code);
  // A wide character has no room in column 79: it starts at column 0 of the next row, and the cell
  // in column 79 stays as it was.
  if (width == 2 && cursor_column_ == kScreenColumns - 1) {
    cursor_column_ = 0;
    advance_line();
  }
  // The right half first: putting it may blank the cell its lead goes in.
  if (width == 2) put(cursor_row_, cursor_column_ + 1, Cell::right_half(attribute));
  put(cursor_row_, cursor_column_, Cell::of(utf8, width, attribute));
  cursor_column_ += width;
  // The wrap happens at once, not at the next character: filling (24, 79) already scrolls the
  // screen. A wide character at column 78 gives 80 and wraps the same way.
  if (cursor_column_ < kScreenColumns) return;
  cursor_column_ = 0;
  advance_line();
}

// The cell before the cursor in reading order takes the mark; with none
// before it, the mark goes on a blank of its own cell, as terminals show
// a mark that has no base.
void VirtualScreen::join_previous(std::string_view mark_utf8, unsigned char attribute) {
  int row = cursor_row_, column = cursor_column_ - 1;
  // After a wrap the cursor is at column 0, and the character the mark belongs to is in column 79
  // of the row above.
  if (column < 0 && row > 0) {
    --row;
    column = kScreenColumns - 1;
  }
  if (column < 0) {
    put_character(" " + std::string(mark_utf8), ' ', attribute);
    return;
  }
  // A right half has no text of its own; the mark goes to the wide character on its left.
  if (cells_[row][column].is_right_half() && column > 0) --column;
  Cell& cell = cells_[row][column];
  // A two-byte mark on a cell of 14 bytes would make 16, over the limit of 15, so it is dropped
  // whole. The joined cell keeps its own attribute.
  if (cell.length + mark_utf8.size() > static_cast<size_t>(kCellBytes)) return;
  memcpy(cell.text + cell.length, mark_utf8.data(), mark_utf8.size());
  cell.length = static_cast<unsigned char>(cell.length + mark_utf8.size());
  mark(row);
}

void VirtualScreen::put_legacy_byte(unsigned char c, unsigned char attribute) {
  std::string glyph;
  append_legacy_glyph(&glyph, c);
  put_character(glyph, ' ', attribute);
}

void VirtualScreen::flush_pending() {
  if (pending_length_ == 0) return;
  // Taken once, before the reset, so that all the bytes of the broken sequence get the same
  // attribute even as the cursor moves along.
  unsigned char attribute = pending_attribute();
  int length = pending_length_;
  pending_length_ = pending_needed_ = 0;
  pending_attribute_ = -1;
  for (int i = 0; i < length; ++i) put_legacy_byte(static_cast<unsigned char>(pending_[i]), attribute);
}

void VirtualScreen::take_sequence_byte(unsigned char c) {
  // A byte whose top bits are not 10 cannot continue a sequence. The bytes collected so far are
  // shown singly, and this one is then looked at as a possible start.
  if (pending_length_ > 0 && (c & 0xc0) != 0x80) flush_pending();
  if (pending_length_ == 0) {
    pending_needed_ = sequence_length(c);
    // A byte that starts no sequence, such as a continuation byte with nothing pending, is shown
    // alone and leaves nothing pending.
    if (pending_needed_ == 0) {
      unsigned char attribute = pending_attribute();
      pending_attribute_ = -1;
      put_legacy_byte(c, attribute);
      return;
    }
  }
  pending_[pending_length_++] = static_cast<char>(c);
  if (pending_length_ < pending_needed_) return;
  std::string_view bytes(pending_, static_cast<size_t>(pending_length_));
  unicode::Decoded decoded = unicode::decode(bytes);
  // Enough bytes came, but they do not form one valid character, as in an overlong form; they are
  // shown as separate bytes.
  if (!decoded.valid || decoded.length != pending_length_) {
    flush_pending();
    return;
  }
  unsigned char attribute = pending_attribute();
  std::string utf8(bytes);
  pending_length_ = pending_needed_ = 0;
  pending_attribute_ = -1;
  // One of four things follows: a replacement character, a mark joined to the cell before, a
  // character of its own, or, for a code of no width that joins nothing, no change at all.
  char32_t code = decoded.code;
  // The C1 controls and the line and paragraph separators would act on a
  // terminal instead of showing.
  if (!is_typeable(code))
    put_character(kReplacement, 0xfffd, attribute);
  else if (unicode::joins_cell_before(code))
    join_previous(utf8, attribute);
  else if (unicode::width(code) > 0)
    put_character(utf8, code, attribute);
}

void VirtualScreen::teletype(unsigned char c) {
  if (c >= 0x80) {
    take_sequence_byte(c);
    return;
  }
  // A byte below 0x80 is never part of a longer sequence, so it ends an unfinished one. This holds
  // for the bell and the cursor controls too, which act only after the broken bytes are shown.
  flush_pending();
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
    default: {
      std::string glyph;
      append_legacy_glyph(&glyph, c);
      put_character(glyph, ' ', cells_[cursor_row_][cursor_column_].attribute);
      return;
    }
  }
  advance_line();
}

std::string VirtualScreen::row_text(int row) const {
  std::string text;
  // The length of the text up to the last cell that is not a plain blank. Blanks between
  // characters stay, and a blank in reverse video at the end is cut like any other.
  size_t keep = 0;
  for (const Cell& c : cells_[row]) {
    text += c.glyph();
    if (c.glyph() != " " && !c.is_right_half()) keep = text.size();
  }
  text.resize(keep);
  return text;
}

// Reading clears the mask, so a second reader would miss the rows the first one took. Cursor moves
// and bells do not show in it.
uint32_t VirtualScreen::take_changed_rows() {
  uint32_t rows = changed_rows_;
  changed_rows_ = 0;
  return rows;
}

}  // namespace correct
