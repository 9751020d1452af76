// The large screen's grid and its painter.  The input is a run of video
// calls (cursor moves, character and attribute writes, teletype bytes of
// any kind, UTF-8 or not) with drawings in between.  After every drawing
// a terminal fed everything the painter wrote must show the grid cell for
// cell, and the grid must keep its invariants: whole UTF-8 in every
// cell, no mark without a base, a right half only after a wide character.
#include <string>

#include "common/text/unicode.h"
#include "correct/screen_painter.h"
#include "correct/virtual_screen.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/vt_screen.h"

namespace {

using correct::Cell;
using correct::kScreenColumns;
using correct::kScreenRows;

std::string where(int row, int column) {
  return "row " + std::to_string(row) + " column " + std::to_string(column);
}

void check_grid(const correct::VirtualScreen& s) {
  namespace unicode = text::unicode;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell& cell = s.cell(r, c);
      if (cell.is_right_half()) {
        if (c == 0 || s.cell(r, c - 1).width != 2) fuzz::finding("a right half without its wide character", where(r, c));
        continue;
      }
      if (cell.width == 2 && (c + 1 >= kScreenColumns || !s.cell(r, c + 1).is_right_half()))
        fuzz::finding("a wide character without its right half", where(r, c));
      if (cell.length == 0 || !unicode::is_valid_utf8(cell.glyph()))
        fuzz::finding("a cell that is not whole UTF-8", where(r, c));
      if (unicode::joins_cell_before(unicode::decode(cell.glyph()).code))
        fuzz::finding("a mark without a base", where(r, c));
    }
  }
}

void check_terminal(const testing_support::VtScreen& vt, const correct::VirtualScreen& s) {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell& cell = s.cell(r, c);
      if (vt.cell(r, c).glyph != std::string(cell.glyph()))
        fuzz::finding("the terminal shows another character", where(r, c));
      if (vt.cell(r, c).reverse != (cell.attribute == correct::kReverseAttribute))
        fuzz::finding("the terminal shows another video", where(r, c));
    }
  }
  if (vt.cursor_row() != s.cursor_row() || vt.cursor_column() != s.cursor_column())
    fuzz::finding("the terminal's cursor is elsewhere");
  if (!vt.unknown().empty()) fuzz::finding("the painter sent what a terminal does not know");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  correct::VirtualScreen s;
  correct::ScreenPainter painter;
  testing_support::VtScreen vt(kScreenColumns, kScreenRows);
  size_t i = 0;
  auto next = [&]() -> unsigned { return i < size ? data[i++] : 0; };
  while (i < size) {
    unsigned op = next();
    switch (op % 8) {
      case 0: {
        int row = static_cast<int>(next() % kScreenRows);
        s.set_cursor(row, static_cast<int>(next() % kScreenColumns));
        break;
      }
      case 1: {
        unsigned char c = static_cast<unsigned char>(next());
        unsigned char attribute = op & 8 ? correct::kReverseAttribute : correct::kNormalAttribute;
        s.write_char_attr(c, attribute, static_cast<int>(next()) * (op & 16 ? 9 : 1));
        break;
      }
      case 6:
        vt.feed(painter.draw(s));
        check_grid(s);
        check_terminal(vt, s);
        break;
      case 7:
        if (op & 8) painter.invalidate();
        break;
      default:
        s.teletype(static_cast<unsigned char>(next()));
        break;
    }
  }
  vt.feed(painter.draw(s));
  check_grid(s);
  check_terminal(vt, s);
  if (vt.bells() != s.bells()) fuzz::finding("a bell lost or rung twice");
  return 0;
}
