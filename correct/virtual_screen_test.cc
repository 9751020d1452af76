#include "correct/virtual_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "correct/screen_painter.h"
#include "tests/support/vt_screen.h"

namespace correct {
namespace {

void teletype_text(VirtualScreen& s, const std::string& text) {
  for (unsigned char c : text) s.teletype(c);
}

TEST(Teletype, ActsOnBellBackspaceCarriageReturnAndLineFeed) {
  VirtualScreen s;
  teletype_text(s, "ab\bc");
  EXPECT_EQ(s.row_text(0), "ac");
  EXPECT_EQ(s.cursor_column(), 2);
  teletype_text(s, "\rX\n");
  EXPECT_EQ(s.row_text(0), "Xc");
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);  // a line feed alone keeps the column
  teletype_text(s, "\r\b\a\a");
  EXPECT_EQ(s.cursor_column(), 0);  // backspace stops at column 0
  EXPECT_EQ(s.bells(), 2);
  EXPECT_EQ(s.row_text(1), "");
}

TEST(Teletype, KeepsTheCellAttributeAndWrapsAfterColumn79) {
  VirtualScreen s;
  s.set_cursor(3, 78);
  s.write_char_attr('q', kReverseAttribute, 1);
  teletype_text(s, "xyz");
  EXPECT_EQ(s.cell(3, 78).character, 'x');
  EXPECT_EQ(s.cell(3, 78).attribute, kReverseAttribute);
  EXPECT_EQ(s.cell(3, 79).attribute, kNormalAttribute);
  EXPECT_EQ(s.cell(4, 0).character, 'z');
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_column(), 1);
}

TEST(Teletype, ScrollsAtTheBottom) {
  VirtualScreen s;
  s.set_cursor(0, 0);
  teletype_text(s, "top");
  s.set_cursor(24, 0);
  teletype_text(s, "last\r\nnew");
  EXPECT_EQ(s.row_text(0), "");
  EXPECT_EQ(s.row_text(23), "last");
  EXPECT_EQ(s.row_text(24), "new");
  EXPECT_EQ(s.cursor_row(), 24);
  s.set_cursor(24, 79);
  teletype_text(s, "!");  // the last cell: the screen scrolls
  EXPECT_EQ(s.row_text(23), std::string("new") + std::string(76, ' ') + "!");
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_column(), 0);
}

TEST(WriteCharAttr, WritesCountCellsAcrossRowsUpToTheLastCellAndKeepsTheCursor) {
  VirtualScreen s;
  s.set_cursor(23, 70);
  s.write_char_attr('#', kReverseAttribute, 5000);
  EXPECT_EQ(s.cursor_row(), 23);
  EXPECT_EQ(s.cursor_column(), 70);
  EXPECT_EQ(s.cell(23, 69).character, ' ');
  EXPECT_EQ(s.cell(23, 70).character, '#');
  EXPECT_EQ(s.cell(24, 79).character, '#');
  EXPECT_EQ(s.cell(24, 79).attribute, kReverseAttribute);
}

TEST(SetCursor, StaysOnTheScreen) {
  VirtualScreen s;
  s.set_cursor(30, 120);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_column(), 79);
  s.set_cursor(-1, -5);
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_column(), 0);
}

// What the terminal shows after the painter's bytes must be the grid,
// cell for cell, whatever happened in between.
void expect_terminal_shows(const testing_support::VtScreen& vt, const VirtualScreen& s,
                           const std::string& step) {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      std::string glyph;
      ScreenPainter::append_glyph(&glyph, s.cell(r, c).character);
      ASSERT_EQ(vt.cell(r, c).glyph, glyph) << step << " at row " << r << " column " << c;
      ASSERT_EQ(vt.cell(r, c).reverse, s.cell(r, c).attribute == kReverseAttribute)
          << step << " at row " << r << " column " << c;
    }
  }
  ASSERT_EQ(vt.cursor_row(), s.cursor_row()) << step;
  ASSERT_EQ(vt.cursor_column(), s.cursor_column()) << step;
  ASSERT_TRUE(vt.unknown().empty()) << step;
}

TEST(ScreenPainter, DrawsEveryChangeOfRandomWorkOnATerminal) {
  std::mt19937 random(1234);
  VirtualScreen s;
  ScreenPainter painter;
  testing_support::VtScreen vt(kScreenColumns, kScreenRows);
  vt.feed(painter.draw(s));
  for (int step = 0; step < 400; ++step) {
    int ops = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < ops; ++i) {
      switch (random() % 5) {
        case 0:
          s.set_cursor(static_cast<int>(random() % 25), static_cast<int>(random() % 80));
          break;
        case 1:
          s.write_char_attr(static_cast<unsigned char>(random() % 256),
                            random() % 2 ? kReverseAttribute : kNormalAttribute,
                            static_cast<int>(random() % 200));
          break;
        case 2: case 3: {
          static const char kBytes[] = "abc \r\n\b\t\a\x01\x7f\xe9\xff";
          s.teletype(static_cast<unsigned char>(kBytes[random() % (sizeof kBytes - 1)]));
          break;
        }
        case 4:
          if (random() % 50 == 0) painter.invalidate();
          break;
      }
    }
    vt.feed(painter.draw(s));
    expect_terminal_shows(vt, s, "step " + std::to_string(step));
  }
  EXPECT_EQ(vt.bells(), s.bells());
}

TEST(ScreenPainter, WritesOnlyWhatChangedAndRingsEachBellOnce) {
  VirtualScreen s;
  ScreenPainter painter;
  std::string first = painter.draw(s);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(painter.draw(s), "");  // nothing changed: nothing written
  s.set_cursor(10, 5);
  s.write_char_attr('k', kReverseAttribute, 1);
  s.teletype(7);
  std::string change = painter.draw(s);
  EXPECT_EQ(change, "\x1b[11;6H\x1b[0;7mk\x1b[0m\x1b[11;6H\a");
  s.set_cursor(0, 0);
  EXPECT_EQ(painter.draw(s), "\x1b[1;1H");
  EXPECT_EQ(painter.draw(s), "");
}

TEST(ScreenPainter, ShowsControlAndEightBitBytesAsTheirGlyphs) {
  std::string glyphs;
  for (unsigned char c : std::string("\x01\x7f\x82\xdb\xff", 5)) ScreenPainter::append_glyph(&glyphs, c);
  EXPECT_EQ(glyphs, "\u263a\u2302\u00e9\u2588\u00a0");
}

}  // namespace
}  // namespace correct
