/*
 * Checks the character functions against tables of texts whose boundaries, widths and cuts are
 * written out by hand. Stepping is tried first in both directions, then the cuts by columns, bytes
 * and room, and last the classification of lead bytes and typed codes. Each row's text or value is
 * streamed into the expectation, so a failure names its case.
 */
#include "correct/word_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace correct {
namespace {

// The character boundaries found by stepping forward and back must be
// the same, and be those a reader sees.
struct StepCase {
  const char* what;
  std::string text;
  std::vector<size_t> boundaries;  // every boundary from 0 to the end
  int columns;
};

// Some literals are split because a hex escape takes in every hex digit after it: "\x8b" joined to
// "a" would be read as one longer escape. The offsets count bytes, so "cafe\xcc\x81!" goes from 3
// to 6, over the e and its two-byte mark.
const StepCase kStepCases[] = {
    {"ASCII", "abc", {0, 1, 2, 3}, 3},
    {"empty", "", {0}, 0},
    {"IPA letters of two bytes", "\xc5\x8b" "a\xc9\x99", {0, 2, 3, 5}, 3},
    {"base with a combining acute", "cafe\xcc\x81!", {0, 1, 2, 3, 6, 7}, 5},
    {"base with two marks", "a\xcc\xa3\xcc\x81" "b", {0, 5, 6}, 2},
    {"precomposed", "caf\xc3\xa9", {0, 1, 2, 3, 5}, 4},
    {"wide characters", "\xe4\xb8\xad\xe6\x96\x87x", {0, 3, 6, 7}, 5},
    {"four-byte wide", "a\xf0\x9f\x98\x80", {0, 1, 5}, 3},
    {"stray bytes are characters", "a\x82\xff" "b", {0, 1, 2, 3, 4}, 4},
    {"sequence cut short", "\xe4\xb8" "a", {0, 1, 2, 3}, 3},
    {"mark at the start stands alone", "\xcc\x81" "a", {0, 2, 3}, 1},
};

TEST(WordCharacters, StepsOverWholeCharactersBothWays) {
  for (const StepCase& t : kStepCases) {
    std::vector<size_t> forward{0}, back;
    // The assignment inside push_back both moves at and records it. An empty text never enters the
    // loop and leaves only the 0 put in beforehand.
    for (size_t at = 0; at < t.text.size();) forward.push_back(at = next_character(t.text, at));
    // Has no condition in its head because 0 must be recorded before the loop ends; testing at > 0
    // there would lose the first boundary.
    for (size_t at = t.text.size();; at = previous_character(t.text, at)) {
      back.insert(back.begin(), at);
      if (at == 0) break;
    }
    EXPECT_EQ(forward, t.boundaries) << t.what;
    EXPECT_EQ(back, t.boundaries) << t.what;
    EXPECT_EQ(display_columns(t.text), t.columns) << t.what;
    // Boundaries enclose the characters, so there is one more of them than characters: {0, 5, 6}
    // means two.
    EXPECT_EQ(character_count(t.text), static_cast<int>(t.boundaries.size()) - 1) << t.what;
  }
}

TEST(WordCharacters, FitsWholeCharactersIntoColumnsAndBytes) {
  struct Case {
    const char* what;
    std::string text;
    int columns;
    // Limits the prefix alone, as fitting_suffix_start takes no byte limit; 99 is more than any
    // text here holds.
    size_t bytes;
    size_t prefix;
    // An offset from the start of the text, not a length: four columns of "abcdef" begin at 2, and
    // where nothing fits it is the text's size.
    size_t suffix_start;
  } cases[] = {
      {"ASCII", "abcdef", 4, 99, 4, 2},
      {"a wide character is not halved", "\xe4\xb8\xad\xe6\x96\x87", 3, 99, 3, 3},
      {"marks stay on their base", "e\xcc\x81" "e\xcc\x81", 1, 99, 3, 3},
      {"bytes limit a sequence whole", "\xc5\x8b\xc5\x8b", 9, 3, 2, 0},
      {"nothing fits", "\xe4\xb8\xad", 1, 99, 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitting_prefix(c.text, c.columns, c.bytes), c.prefix) << c.what;
    EXPECT_EQ(fitting_suffix_start(c.text, c.columns), c.suffix_start) << c.what;
  }
}

// A room counts every code point (a mark too) and the columns; the
// prefix that fits keeps a base with all its marks or leaves it out.
TEST(WordCharacters, ARoomCountsCharactersAsTheTextRulesAndColumns) {
  struct Case {
    const char* what;
    std::string text;
    TextRoom room;
    bool fits;
    // Bytes, while the room counts code points: three two-byte letters fill a room of three
    // characters and give 6.
    size_t prefix;
  } cases[] = {
      {"ASCII at the limit", "abc", {3, 3}, true, 3},
      {"ASCII one over", "abcd", {3, 9}, false, 3},
      {"two-byte letters count one each", "\xc5\x8b\xc5\x8b\xc5\x8b", {3, 3}, true, 6},
      {"three-byte letters", "\xe1\xba\xb9\xe1\xba\xb9", {1, 9}, false, 3},
      {"four-byte letters", "\xf0\x90\x90\x80\xf0\x90\x90\x80", {2, 2}, true, 8},
      {"a mark is a character of its own", "e\xcc\x81", {1, 9}, false, 0},
      {"a base stays with its marks", "ae\xcc\x81", {2, 9}, false, 1},
      {"a mark takes no column", "e\xcc\x81" "e\xcc\x81", {4, 2}, true, 6},
      {"a wide character takes two columns", "a\xe4\xb8\xad", {9, 2}, false, 1},
      {"wide characters at the limit", "\xe4\xb8\xad\xe6\x96\x87", {2, 4}, true, 6},
      {"a stray byte is one character, one column", "a\xff", {2, 2}, true, 2},
      {"empty", "", {0, 0}, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fits_room(c.text, c.room), c.fits) << c.what;
    EXPECT_EQ(prefix_in_room(c.text, c.room), c.prefix) << c.what;
    // Cuts at the table's own prefix, so a row whose expected cut would not fit its room fails
    // here too.
    EXPECT_TRUE(fits_room(c.text.substr(0, c.prefix), c.room)) << c.what;
  }
}

TEST(WordCharacters, SequenceLengthsOfLeadBytes) {
  // The values stand on both sides of each range edge, such as 0xc1 and 0xc2 or 0xf4 and 0xf5,
  // where a wrong comparison would show.
  const std::pair<int, int> cases[] = {{'a', 1}, {0x7f, 1}, {0x80, 0}, {0xbf, 0}, {0xc0, 0}, {0xc1, 0},
                                       {0xc2, 2}, {0xdf, 2}, {0xe0, 3}, {0xef, 3}, {0xf0, 4},
                                       {0xf4, 4}, {0xf5, 0}, {0xff, 0}};
  for (auto [lead, length] : cases) EXPECT_EQ(sequence_length(lead), length) << lead;
}

TEST(WordCharacters, TypeableCharactersLeaveOutControls) {
  // U+0301 is among them: a combining mark may be typed by itself.
  for (char32_t code : {U'a', U' ', U'\u00e9', U'\u014b', U'\u0301', U'\u4e2d', U'\U0001F600'})
    EXPECT_TRUE(is_typeable(code)) << static_cast<long>(code);
  for (char32_t code : {U'\0', U'\t', U'\x1b', U'\x7f', U'\u0085', U'\u009b', U'\u2028', U'\u2029'})
    EXPECT_FALSE(is_typeable(code)) << static_cast<long>(code);
}

}  // namespace
}  // namespace correct
