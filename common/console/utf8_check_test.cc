/*
 * Holds the two UTF-8 judges to a table of expected answers and then to each other. The first test
 * gives each byte string whole to valid_utf8_prefix and to Utf8Check. The second builds seeded
 * random texts, lets the prefix function say whether a text is well-formed, and expects the
 * incremental check to agree after small pieces.
 */
#include "common/console/utf8_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/hex_bytes.h"

namespace console {
namespace {

using testing_support::hex;

TEST(Utf8Check, JudgesTheTableOfWellFormedSequences) {
  struct Case {
    std::string bytes;
    size_t prefix;
    bool complete;
  } cases[] = {
      {"", 0, true},
      {"plain ASCII text, long enough for blocks", 40, true},
      {"caf\xC3\xA9", 5, true},
      {"\xE2\x80\x9C\xF0\x9F\x98\x80", 7, true},
      {"caf\xE9", 3, false},          // Latin-1
      {"ab\xC3", 2, false},           // cut by the end
      {"\xC0\xAF", 0, false},         // overlong
      {"\xE0\x9F\xBF", 0, false},     // overlong, three bytes
      {"\xED\xA0\x80", 0, false},     // a surrogate
      {"\xF4\x90\x80\x80", 0, false}, // above U+10FFFF
      {"\xF5\x80\x80\x80", 0, false},
      {"a\x80", 1, false},            // a stray continuation byte
      {"x\x9Ay", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valid_utf8_prefix(c.bytes.data(), c.bytes.size()), c.prefix) << hex(c.bytes);
    Utf8Check check;
    check.feed(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(check.complete(), c.complete) << hex(c.bytes);
  }
}

// A text fed in pieces is judged like the whole text, wherever the
// pieces are cut.
TEST(Utf8Check, PiecesAreJudgedLikeTheWhole) {
  std::mt19937 rng(8);
  // The first four entries are whole characters; the others add stray, cut and surrogate bytes and
  // an ASCII run. C3 followed by 9A still makes a good character, so the expected answer is
  // computed.
  const std::string alphabet[] = {"a", "\xC3\xA9", "\xE2\x80\x9C", "\xF0\x9F\x98\x80", "\x9A",
                                  "\xC3", "\xED\xA0\x80", "0123456789"};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(rng() % 12);
    for (int i = 0; i < pieces; ++i) text += alphabet[rng() % (round % 3 == 0 ? 8 : 4)];
    const bool whole = valid_utf8_prefix(text.data(), text.size()) == text.size();
    Utf8Check check;
    size_t at = 0;
    while (at < text.size()) {
      // Pieces of one to five bytes stay below feed's eight-byte blocks and cut sequences between
      // calls.
      const size_t n = 1 + rng() % 5;
      const size_t take = n < text.size() - at ? n : text.size() - at;
      check.feed(text.data() + at, take);
      at += take;
    }
    ASSERT_EQ(check.complete(), whole) << hex(text);
  }
}

}  // namespace
}  // namespace console
