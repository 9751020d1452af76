#include "syllable/ascii_change.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace syllable {
namespace {

std::string random_text(std::mt19937& rng, const char* letters, size_t most) {
  std::string text(rng() % (most + 1), ' ');
  for (char& c : text) c = letters[rng() % strlen(letters)];
  return text;
}

// A change as the table stores it (from-text with its anchor blanks,
// terminator, to-text, terminator), with the bytes the ASCII way may
// read after it.
struct StoredChange {
  explicit StoredChange(const std::string& from, const std::string& to)
      : bytes(from + '\0' + to + '\0' + std::string(kAsciiPad, '\0')),
        change(change_at(bytes.c_str())) {}
  std::string bytes;
  Change change;
};

std::string shown(const StoredChange& c, const std::string& word) {
  return "change \"" + std::string(c.bytes.c_str()) + "\" \"" + c.change.to + "\" word '" +
         word + "'";
}

// The ASCII way gives what apply_change gives, what the change kept and
// all, and leaves the zeros after the form that the next change needs.
void expect_as_apply_change(const StoredChange& c, const std::string& word) {
  char padded[kWordSize] = {};
  memcpy(padded, word.data(), word.size());
  char plain[kWordSize];
  Replaced plain_replaced{};
  const bool plain_applied =
      apply_change(c.change, padded, word.size(), plain, &plain_replaced);
  char quick[kWordSize];
  memset(quick, '\xee', sizeof quick);
  Replaced quick_replaced{};
  const bool quick_applied =
      apply_ascii_change(c.change, padded, word.size(), quick, &quick_replaced);
  ASSERT_EQ(quick_applied, plain_applied) << shown(c, word);
  if (!plain_applied) return;
  ASSERT_STREQ(quick, plain) << shown(c, word);
  EXPECT_EQ(quick_replaced.length, plain_replaced.length) << shown(c, word);
  EXPECT_EQ(quick_replaced.first, plain_replaced.first) << shown(c, word);
  EXPECT_EQ(quick_replaced.tail, plain_replaced.tail) << shown(c, word);
  EXPECT_EQ(std::string(quick + quick_replaced.length, kAsciiPad), std::string(kAsciiPad, '\0'))
      << shown(c, word);
}

TEST(AsciiChange, GivesWhatApplyChangeGivesOnRandomChangesAndWords) {
  std::mt19937 rng(8);
  for (int round = 0; round < 20000; ++round) {
    // From-texts over few letters, so that they often match, some longer
    // than a block of eight; to-texts sometimes long enough to pass 99
    // characters; words up to 99 letters.
    std::string from(1, "ab"[rng() % 2]);
    from += random_text(rng, "aab", round % 7 == 0 ? 11 : 2);
    if (rng() % 4 == 0) from.insert(0, 1, ' ');
    if (rng() % 4 == 0) from += " ";
    const std::string to = random_text(rng, "abx", rng() % 10 == 0 ? 60 : 4);
    const StoredChange c(from, to);
    const std::string word = random_text(rng, "aab", round % 5 == 0 ? 99 : 20);
    expect_as_apply_change(c, word);
    if (HasFatalFailure()) return;
  }
}

TEST(AsciiChange, Corners) {
  struct Case {
    const char* from;
    const char* to;
    std::string word;
  } cases[] = {
      // A match anchored at the end is looked for from the left, the
      // places after a match passed over: "aa " misses the end of "aaa".
      {"aa ", "x", "aaa"},
      {"aa ", "x", "aaaa"},
      // Matches across the eight-place blocks, and one that ends a block.
      {"ab", "X", "aaaaaaabaaaaaaab"},
      {"aaaa", "b", std::string(17, 'a')},
      {"a", "", std::string(99, 'a')},
      // A form of exactly 99 characters applies, one of 100 does not.
      {"b", "bb", std::string(98, 'a') + "b"},
      {"b", "bb", std::string(97, 'a') + "bb"},
      {" a", "aa", std::string(99, 'a')},
      {" ab ", "x", "ab"},
      {" ab ", "x", "abb"},
      {"ab ", "", "ab"},
      {"b", "c", ""},
  };
  for (const Case& test : cases) {
    expect_as_apply_change(StoredChange(test.from, test.to), test.word);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace syllable
