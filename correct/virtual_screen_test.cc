/*
 * Checks the in-memory screen by giving it bytes and reading back its cells and cursor, and the
 * painter by the bytes it writes. Fixed cases cover the control bytes, wrapping, scrolling and the
 * making of characters from UTF-8. A long random run then feeds the painter's bytes to a model of
 * a terminal and compares it with the grid after every draw. The painter remembers what it drew,
 * so its tests depend on the order of the draw() calls.
 */
#include "correct/virtual_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "correct/screen_painter.h"
#include "tests/support/vt_screen.h"

namespace correct {
namespace {

// Goes through unsigned char, so that bytes of 0x80 and more arrive as such and not as negative
// values.
void teletype_text(VirtualScreen& s, const std::string& text) {
  for (unsigned char c : text) s.teletype(c);
}

TEST(Teletype, ActsOnBellBackspaceCarriageReturnAndLineFeed) {
  VirtualScreen s;
  // The backspace only moves the cursor from column 2 to 1, and 'c' then overwrites the 'b'.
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
  // Leaves the cursor at column 78, so 'x' replaces the 'q' and takes over its reverse attribute,
  // 'y' fills column 79 and 'z' wraps to row 4.
  s.write_char_attr('q', kReverseAttribute, 1);
  teletype_text(s, "xyz");
  EXPECT_EQ(s.cell(3, 78).glyph(), "x");
  EXPECT_EQ(s.cell(3, 78).attribute, kReverseAttribute);
  EXPECT_EQ(s.cell(3, 79).attribute, kNormalAttribute);
  EXPECT_EQ(s.cell(4, 0).glyph(), "z");
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_column(), 1);
}

TEST(Teletype, ScrollsAtTheBottom) {
  VirtualScreen s;
  s.set_cursor(0, 0);
  teletype_text(s, "top");
  s.set_cursor(24, 0);
  // The line feed on row 24 scrolls: "last" moves to row 23, and "top" leaves row 0 for good.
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
  // Far more than the room left: 10 cells on row 23 and 80 on row 24 are written, and the rest of
  // the count is ignored.
  s.write_char_attr('#', kReverseAttribute, 5000);
  EXPECT_EQ(s.cursor_row(), 23);
  EXPECT_EQ(s.cursor_column(), 70);
  EXPECT_EQ(s.cell(23, 69).glyph(), " ");
  EXPECT_EQ(s.cell(23, 70).glyph(), "#");
  EXPECT_EQ(s.cell(24, 79).glyph(), "#");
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
      ASSERT_EQ(vt.cell(r, c).glyph, std::string(s.cell(r, c).glyph()))
          << step << " at row " << r << " column " << c;
      ASSERT_EQ(vt.cell(r, c).reverse, s.cell(r, c).attribute == kReverseAttribute)
          << step << " at row " << r << " column " << c;
    }
  }
  ASSERT_EQ(vt.cursor_row(), s.cursor_row()) << step;
  ASSERT_EQ(vt.cursor_column(), s.cursor_column()) << step;
  ASSERT_TRUE(vt.unknown().empty()) << step;
}

TEST(ScreenPainter, DrawsEveryChangeOfRandomWorkOnATerminal) {
  // A fixed seed makes a failing step come up again in every run; the step number is in the
  // message.
  std::mt19937 random(1234);
  VirtualScreen s;
  ScreenPainter painter;
  testing_support::VtScreen vt(kScreenColumns, kScreenRows);
  // The first draw brings the terminal and the grid to the same state before any random work.
  vt.feed(painter.draw(s));
  for (int step = 0; step < 400; ++step) {
    int ops = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < ops; ++i) {
      switch (random() % 5) {
        case 0:
          s.set_cursor(static_cast<int>(random() % 25), static_cast<int>(random() % 80));
          break;
        case 1:
          // Half of the byte values are 0x80 or more and write no cell: they only leave an
          // attribute for a later sequence. The count may be 0.
          s.write_char_attr(static_cast<unsigned char>(random() % 256),
                            random() % 2 ? kReverseAttribute : kNormalAttribute,
                            static_cast<int>(random() % 200));
          break;
        // Two of the five cases, so text is the most frequent work. The last piece is a wide
        // character without its final byte: it stays pending, possibly across a draw, until a
        // later operation completes or breaks it.
        case 2: case 3: {
          // Bytes, and whole characters: narrow, wide, combining marks.
          static const char* const kPieces[] = {
              "a", "b", " ", "\r", "\n", "\b", "\t", "\a", "\x01", "\x7f", "\xe9", "\xff",
              "\xc5\x8b", "\xc9\x99", "\xcc\x81", "\xcc\xa3", "\xe4\xb8\xad", "\xef\xbc\xa1",
              "\xf0\x9f\x98\x80", "\xe4\xb8"};
          for (const char* p = kPieces[random() % (sizeof kPieces / sizeof *kPieces)]; *p; ++p)
            s.teletype(static_cast<unsigned char>(*p));
          break;
        }
        case 4:
          // About one operation in 250 makes the painter forget the terminal's state, so full
          // redraws are mixed in with the drawing by difference.
          if (random() % 50 == 0) painter.invalidate();
          break;
      }
    }
    vt.feed(painter.draw(s));
    expect_terminal_shows(vt, s, "step " + std::to_string(step));
  }
  // Bells are compared as a total at the end, which catches one that is lost or rung twice.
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
  // Grid position (10, 5) is sent as 11;6. The cursor is placed again after the 'k' because
  // write_char_attr() did not move it, and the bell comes last.
  EXPECT_EQ(change, "\x1b[11;6H\x1b[0;7mk\x1b[0m\x1b[11;6H\a");
  s.set_cursor(0, 0);
  // No cell changed, so the cursor move is all that is sent.
  EXPECT_EQ(painter.draw(s), "\x1b[1;1H");
  EXPECT_EQ(painter.draw(s), "");
}

TEST(ScreenPainter, ShowsControlAndStrayEightBitBytesAsTheirGlyphs) {
  std::string glyphs;
  for (unsigned char c : std::string("\x01\x7f\x82\xdb\xff", 5)) append_legacy_glyph(&glyphs, c);
  EXPECT_EQ(glyphs, "\u263a\u2302\u00e9\u2588\u00a0");
  VirtualScreen s;
  // Here the bytes take three ways to the same glyphs: 0x01 and 0x7f are shown directly, 0x82 and
  // 0xff start no sequence, and 0xdb waits for a second byte until 0xff breaks it off.
  teletype_text(s, std::string("\x01\x7f\x82\xdb\xff", 5));
  EXPECT_EQ(s.row_text(0), glyphs);
}

TEST(ScreenPainter, WritesAWideCharacterOnceAndMovesTwoColumns) {
  VirtualScreen s;
  ScreenPainter painter;
  painter.draw(s);
  s.set_cursor(2, 10);
  teletype_text(s, "\xe4\xb8\xad" "x");
  // The wide character fills columns 10 and 11 and 'x' column 12, so the cursor is at column 13,
  // sent as 14. The right half itself sends nothing.
  EXPECT_EQ(painter.draw(s), "\x1b[3;11H\x1b[0m\xe4\xb8\xad" "x\x1b[3;14H");
  s.set_cursor(2, 11);
  teletype_text(s, "y");  // over the right half: the wide character goes
  // Putting 'y' in column 11 blanks column 10 as well, so the drawing starts one column to the
  // left of the 'y'.
  EXPECT_EQ(painter.draw(s), "\x1b[3;11H\x1b[0m y\x1b[3;13H");
}

// What the cells hold after the bytes are given to the teletype service
// from (0, start), and where the cursor ends.
struct CellCase {
  const char* what;
  std::string bytes;
  int start;
  // An empty string stands for the right half of a wide character.
  std::vector<std::string> glyphs;  // the cells from the start column on
  int row, column;                  // the cursor after
};

TEST(Teletype, MakesCellsOfCharacters) {
  // Some literals are split, as in "\xc5\x8b" "a", because a hex escape would otherwise take in a
  // following letter that is a hex digit.
  const CellCase cases[] = {
      {"ASCII", "ab", 0, {"a", "b", " "}, 0, 2},
      {"two-byte letter", "\xc5\x8b" "a", 0, {"\xc5\x8b", "a"}, 0, 2},
      {"base and combining acute", "e\xcc\x81x", 0, {"e\xcc\x81", "x"}, 0, 2},
      {"two marks", "a\xcc\xa3\xcc\x81", 0, {"a\xcc\xa3\xcc\x81", " "}, 0, 1},
      {"wide character", "\xe4\xb8\xad" "z", 0, {"\xe4\xb8\xad", "", "z"}, 0, 3},
      {"four-byte wide", "\xf0\x9f\x98\x80", 5, {"\xf0\x9f\x98\x80", ""}, 0, 7},
      {"wide at the last column goes to the next row", "\xe4\xb8\xad", 79, {" "}, 1, 2},
      {"mark at the start of the screen gets a blank base", "\xcc\x81", 0, {" \xcc\x81", " "}, 0, 1},
      {"mark joins a wide character", "\xe4\xb8\xad\xcc\x81", 0, {"\xe4\xb8\xad\xcc\x81", ""}, 0, 2},
      // As terminals give it: a spacing mark in a cell of its own.
      {"decomposed syllable in one wide cell", "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8" "x", 0,
       {"\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8", "", "x"}, 0, 3},
      {"spacing mark takes a cell", "\xe0\xa4\x95\xe0\xa4\xbf" "x", 0, {"\xe0\xa4\x95", "\xe0\xa4\xbf", "x"}, 0, 3},
      {"stray continuation byte", "\x82", 0, {"\u00e9"}, 0, 1},
      {"sequence cut by a letter", "\xe4\xb8q", 0, {"\u03a3", "\u2555", "q"}, 0, 3},
      {"overlong form", "\xc0\xaf", 0, {"\u2514", "\u00bb"}, 0, 2},
      {"C1 control", "\xc2\x9b", 0, {"\xef\xbf\xbd"}, 0, 1},
      {"zero-width space shows nothing", "a\xe2\x80\x8b" "b", 0, {"a", "b"}, 0, 2},
  };
  for (const CellCase& t : cases) {
    VirtualScreen s;
    s.set_cursor(0, t.start);
    teletype_text(s, t.bytes);
    // Looks at row 0 only; the case that wraps to row 1 shows just its blank cell here.
    for (size_t i = 0; i < t.glyphs.size(); ++i)
      EXPECT_EQ(std::string(s.cell(0, t.start + static_cast<int>(i)).glyph()), t.glyphs[i])
          << t.what << ": cell " << i;
    EXPECT_EQ(s.cursor_row(), t.row) << t.what;
    EXPECT_EQ(s.cursor_column(), t.column) << t.what;
  }
  // The cells on row 1 for a wide character that found no room in column 79, which the table
  // cannot express.
  VirtualScreen s;
  s.set_cursor(0, 79);
  teletype_text(s, "\xe4\xb8\xad");
  EXPECT_EQ(std::string(s.cell(1, 0).glyph()), "\xe4\xb8\xad");
  EXPECT_TRUE(s.cell(1, 1).is_right_half());
}

TEST(Teletype, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
  VirtualScreen s;
  // Two wide characters, in columns 0-1 and 2-3. The 'x' hits the right half of the first and the
  // 'y' the left half of the second, so both directions of the blanking are tried.
  teletype_text(s, "\xe4\xb8\xad\xe4\xb8\xad");
  s.set_cursor(0, 1);
  teletype_text(s, "x");
  EXPECT_EQ(s.row_text(0), " x\xe4\xb8\xad");
  s.set_cursor(0, 2);
  s.write_char_attr('y', kReverseAttribute, 1);
  EXPECT_EQ(s.row_text(0), " xy");
  EXPECT_EQ(s.cell(0, 3).glyph(), " ");
  s.set_cursor(0, 1);
  teletype_text(s, "\xef\xbc\xa1");  // fullwidth A over x and y
  EXPECT_EQ(s.row_text(0), " \xef\xbc\xa1");
  EXPECT_TRUE(s.cell(0, 2).is_right_half());
}

TEST(WriteCharAttr, GivesItsAttributeToTheCharacterTheTeletypeCompletes) {
  VirtualScreen s;
  for (unsigned char c : std::string("\xc5\x8b")) {
    // The attribute comes before each byte, in the order attr_putc() uses. The first byte only
    // waits and the second completes the character, so the cursor moves one column for the pair.
    s.write_char_attr(c, kReverseAttribute, 1);
    s.teletype(c);
  }
  EXPECT_EQ(s.cell(0, 0).glyph(), "\xc5\x8b");
  EXPECT_EQ(s.cell(0, 0).attribute, kReverseAttribute);
  EXPECT_EQ(s.cursor_column(), 1);
}

}  // namespace
}  // namespace correct
