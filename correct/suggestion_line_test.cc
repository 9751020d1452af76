/*
 * Runs suggestion_line over a table of suggestions and widths, and compares both the text and the
 * count it returns. Several cases come in pairs one column apart, so that they pin the exact width
 * at which an item stops fitting.
 */
#include "correct/suggestion_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace correct {
namespace {

struct LineCase {
  std::vector<std::string> suggestions;
  int width;
  std::string text;
  size_t count;
};

TEST(SuggestionLine, NumbersTheSuggestionsWithTheirKeysWithinTheRow) {
  // The keys take 15 columns and " 1 " three, so this word ends the row at 78: it fits a width of
  // 79 but not 78.
  const std::string long_word(60, 'a');
  const LineCase cases[] = {
      {{}, 80, "", 0},
      {{"uikoto"}, 80, "CTRL/N, CTRL/P: 1 uikoto", 1},
      {{"uikoto", "Kinela", "ñandú"}, 80, "CTRL/N, CTRL/P: 1 uikoto  2 Kinela  3 ñandú", 3},
      // What would run into the last column is left out, counted in
      // display columns (ñandú takes 5, 中文 4, a combining mark none).
      {{"ñandú", long_word}, 80, "CTRL/N, CTRL/P: 1 ñandú", 1},
      {{"ñandú"}, 24, "CTRL/N, CTRL/P: 1 ñandú", 1},
      {{"ñandú"}, 23, "", 0},
      {{"中文"}, 23, "CTRL/N, CTRL/P: 1 中文", 1},
      {{"中文"}, 22, "", 0},
      {{"e\u0301e\u0301"}, 21, "CTRL/N, CTRL/P: 1 e\u0301e\u0301", 1},
      {{long_word}, 79, "CTRL/N, CTRL/P: 1 " + long_word, 1},
      {{long_word}, 78, "", 0},
      {{"abc", "def"}, 29, "CTRL/N, CTRL/P: 1 abc  2 def", 2},
      {{"abc", "def"}, 28, "CTRL/N, CTRL/P: 1 abc", 1},
  };
  for (const LineCase& c : cases) {
    SuggestionLine line = suggestion_line(c.suggestions, c.width);
    // The width and the number of suggestions tell which case of the loop failed.
    EXPECT_EQ(line.text, c.text) << c.width << " columns, " << c.suggestions.size();
    EXPECT_EQ(line.count, c.count) << c.width << " columns, " << c.suggestions.size();
  }
}

}  // namespace
}  // namespace correct
