#include "correct/screen_painter.h"

#include <cstdio>

namespace correct {
namespace {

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

void append_utf8(std::string* out, char16_t u) {
  if (u < 0x80) {
    *out += static_cast<char>(u);
  } else if (u < 0x800) {
    *out += static_cast<char>(0xc0 | (u >> 6));
    *out += static_cast<char>(0x80 | (u & 0x3f));
  } else {
    *out += static_cast<char>(0xe0 | (u >> 12));
    *out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
    *out += static_cast<char>(0x80 | (u & 0x3f));
  }
}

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

void ScreenPainter::append_glyph(std::string* out, unsigned char c) {
  if (c < 32)
    append_utf8(out, kLowGlyphs[c]);
  else if (c < 127)
    *out += static_cast<char>(c);
  else if (c == 127)
    append_utf8(out, 0x2302);
  else
    append_utf8(out, kHighGlyphs[c - 128]);
}

void ScreenPainter::put_cell(const Cell& cell, std::string* out) {
  int reverse = is_reverse(cell.attribute) ? 1 : 0;
  if (reverse != reverse_) {
    *out += reverse ? "\x1b[0;7m" : "\x1b[0m";
    reverse_ = reverse;
  }
  append_glyph(out, cell.character);
}

void ScreenPainter::draw_row(const VirtualScreen& screen, int row, std::string* out) {
  for (int column = 0; column < kScreenColumns; ++column) {
    const Cell& now = screen.cell(row, column);
    if (now == shown_[row][column]) continue;
    if (at_row_ == row && at_column_ < column && column - at_column_ < kShortGap) {
      for (int c = at_column_; c < column; ++c) put_cell(shown_[row][c], out);
    } else if (at_row_ != row || at_column_ != column) {
      append_position(out, row, column);
    }
    put_cell(now, out);
    shown_[row][column] = now;
    at_row_ = row;
    at_column_ = column + 1;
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
