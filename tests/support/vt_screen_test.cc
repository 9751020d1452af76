/*
 * Feeds byte strings holding terminal escape sequences to a small VtScreen and compares the
 * resulting text, cursor, cell attributes and bell count with expected values. Each screen starts
 * fresh, so a result depends only on the bytes fed to it. Sequences the screen does not recognise
 * are collected in unknown(), which the rendering tests require to be empty.
 */
#include "tests/support/vt_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {
namespace {

TEST(VtScreen, RendersTheSequencesOfAScreenProgram) {
  // Expected positions count from 0, while the sequences count from 1: ESC[3;5H puts x at row 2,
  // column 4. Expected rows omit trailing blanks. Literals split after \x1b where a hex digit
  // follows, since "\x1b7" would be read as one escape.
  struct Case {
    std::string bytes;
    std::vector<std::string> rows;  // the first rows of a 10 x 4 screen
    int row, column;
  } cases[] = {
      {"ab\r\ncd", {"ab", "cd", "", ""}, 1, 2},
      {"abc\bX", {"abX", "", "", ""}, 0, 3},
      {"\x1b[3;5Hx\x1b[1;1fy", {"y", "", "    x", ""}, 0, 1},
      {"\x1b[2;2H\x1b[Au\x1b[Bd\x1b[3Cr\x1b[2Dl", {" u", "  d  lr", "", ""}, 1, 6},
      {"\x1b[0Cz", {" z", "", "", ""}, 0, 2},  // 0 counts as 1
      {"abcdef\x1b[1;3H\x1b[K", {"ab", "", "", ""}, 0, 2},
      {"aaaa\r\nbbbb\r\ncccc\x1b[2;3H\x1b[J", {"aaaa", "bb", "", ""}, 1, 2},
      {"aaaa\r\nbbbb\x1b[2J", {"", "", "", ""}, 1, 4},
      {"ab\x1b[s\r\n\nxy\x1b[uz", {"abz", "", "xy", ""}, 0, 3},
      {"ab\x1b" "7\r\nc\x1b" "8d", {"abd", "c", "", ""}, 0, 3},
      {"1\r\n2\r\n3\r\n4\r\n5", {"2", "3", "4", "5"}, 3, 1},  // scrolls
      {"0123456789x", {"0123456789", "x", "", ""}, 1, 1},        // wraps when the next comes
      {"0123456789\r", {"0123456789", "", "", ""}, 0, 0},
      {"a\tb", {"a       b", "", "", ""}, 0, 9},
      {"\xc3\xa9\xe2\x96\x88!", {"\xc3\xa9\xe2\x96\x88!", "", "", ""}, 0, 3},
      {"main\x1b[?1049h" "alt", {"    alt", "", "", ""}, 0, 7},  // the cursor stays
      {"main\x1b[?1049halt\x1b[?1049l", {"main", "", "", ""}, 0, 4},
  };
  for (const Case& c : cases) {
    VtScreen vt(10, 4);
    vt.feed(c.bytes);
    std::vector<std::string> rows;
    for (int r = 0; r < 4; ++r) rows.push_back(vt.row_text(r));
    EXPECT_EQ(rows, c.rows) << testing::PrintToString(c.bytes);
    EXPECT_EQ(vt.cursor_row(), c.row) << testing::PrintToString(c.bytes);
    EXPECT_EQ(vt.cursor_column(), c.column) << testing::PrintToString(c.bytes);
    // Without this, an ignored sequence that happened to leave the right picture would pass.
    EXPECT_TRUE(vt.unknown().empty()) << testing::PrintToString(c.bytes);
  }
}

TEST(VtScreen, KeepsVideoAttributesPerCellAndCountsBells) {
  VtScreen vt(20, 2);
  // 0;7 applies in order, so the reset drops bold before reverse is set; 27 then ends reverse
  // alone.
  vt.feed("n\x1b[1m\x1b[7mRB\x1b[0mn\x1b[0;7mr\x1b[27mn\a\a");
  EXPECT_EQ(vt.row_text(0), "nRBnrn");
  EXPECT_TRUE(vt.reverse_at(0, 1, 2));
  EXPECT_TRUE(vt.cell(0, 1).bold);
  EXPECT_FALSE(vt.cell(0, 3).reverse);
  EXPECT_TRUE(vt.cell(0, 4).reverse);
  EXPECT_FALSE(vt.cell(0, 4).bold);
  EXPECT_FALSE(vt.cell(0, 5).reverse);
  EXPECT_EQ(vt.bells(), 2);
  // A row counts once even though only three of its six characters are reversed.
  EXPECT_EQ(vt.reverse_rows(), std::vector<int>{0});
}

TEST(VtScreen, WrapsOnlyWhileLineWrappingIsOn) {
  VtScreen vt(4, 4);
  // With wrapping off, j, k and l all land in column 3, and l remains.
  vt.feed("abcdef\r\n\x1b[?7lghijkl\r\n\x1b[?7hmno");
  EXPECT_EQ(vt.row_text(0), "abcd");
  EXPECT_EQ(vt.row_text(1), "ef");
  EXPECT_EQ(vt.row_text(2), "ghil") << "the last column is written over";
  EXPECT_EQ(vt.row_text(3), "mno");
  EXPECT_TRUE(vt.unknown().empty());
}

TEST(VtScreen, RecordsWhatItDoesNotKnow) {
  VtScreen vt(10, 2);
  vt.feed("\x1b[5n\x1b" "Z\x01");
  // Entries keep arrival order, each with its full bytes including the escape.
  EXPECT_EQ(vt.unknown(), (std::vector<std::string>{"\x1b[5n", "\x1bZ", "\x01"}));
}

}  // namespace
}  // namespace testing_support
