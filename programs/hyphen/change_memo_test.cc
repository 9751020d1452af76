#include "programs/hyphen/change_memo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/text/pool.h"
#include "common/text/trie.h"
#include "programs/hyphen/change_test_support.h"
#include "programs/hyphen/change_word.h"
#include "tests/support/text/test_streams.h"

namespace hyphen {
namespace {

// The memory answers every word as the matcher does, on words repeated
// often and seldom, short and long, whose results are short, at the
// limit of a place and longer, and words whose hashes share places.
TEST(ChangeMemo, GivesWhatTheMatcherGives) {
  text::MessageCapture quiet;
  std::mt19937 rng(1920);
  for (int round = 0; round < 40; ++round) {
    text::setup_alloc(60000, 0);
    const text::PoolAddress root = text::trie_make_node();
    std::string table;
    for (int i = 0, n = static_cast<int>(rng() % 60); i < n; ++i) {
      const std::string key = random_text(rng, "abcab", 3);
      std::string value(1, " abc"[rng() % 4]);
      value += random_text(rng, "xyz", rng() % 4 == 0 ? 39 : 3);
      file_change(root, key, value, text::kDefaultTrieLevels, table);
    }
    const ChangeMatcher matcher(root);
    ChangeMemo memo(matcher);
    std::vector<std::string> words;
    // Many share their first bytes and their length.
    const std::string prefixes[] = {"", "abcabca", "dcbadcbadc"};
    for (int i = 0; i < 6000; ++i)
      words.push_back(prefixes[rng() % 3] + random_text(rng, "abcd", i % 50 == 0 ? 30 : 7));
    for (int i = 0; i < 30000; ++i) {
      // Mostly words seen before, the first ones most of all.
      const size_t pick = rng() % 4 == 0 ? rng() % words.size() : rng() % 40;
      const std::string& word = words[pick];
      char by_matcher[kChangedWordSize];
      char by_memo[kChangedWordSize];
      const char* want = matcher.change_word(word.c_str(), by_matcher);
      const char* got = memo.change_word(word.c_str(), by_memo);
      ASSERT_EQ(got == word.c_str(), want == word.c_str()) << "'" << word << "'\n" << table;
      if (got != word.c_str()) {
        ASSERT_STREQ(got, want) << "'" << word << "'\n" << table;
      }
    }
  }
}

// Words about the memory's limits (the longest short word and one more
// byte), whose new words lie about the limits of a place and of a long
// result, more distinct words than the memory has places, so that words
// are forgotten and met again, answered through the variant that is
// given the length; a changed word whose result ended early in a place
// must not keep bytes of the word that held the place before it.
TEST(ChangeMemo, AboutItsLimits) {
  text::MessageCapture quiet;
  std::mt19937 rng(1921);
  for (int round = 0; round < 6; ++round) {
    text::setup_alloc(60000, 0);
    const text::PoolAddress root = text::trie_make_node();
    std::string table;
    // "q" grows a word by up to 5 bytes a letter, so that new words run
    // from the empty one up to far past a place.
    const std::pair<std::string, std::string> changes[] = {
        {"q", " " + std::string(1 + rng() % 5, 'Q')}, {"r", " "}, {"s", "b"}, {"tt", "aT"},
        {"u", "a" + std::string(1 + rng() % 2, 'U')}};
    for (const auto& [key, value] : changes) {
      file_change(root, key, value, text::kDefaultTrieLevels, table);
    }
    const ChangeMatcher matcher(root);
    ChangeMemo memo(matcher);
    std::vector<std::string> words;
    for (int i = 0; i < 90000; ++i) {
      const size_t length = ChangeMemo::kShortWord - 3 + rng() % 5;
      words.push_back(random_text(rng, i % 2 ? "abqrstu" : "abcdefghq", i % 7 == 0 ? 4 : length));
    }
    for (int i = 0; i < 300000; ++i) {
      const size_t pick = i % 3 == 0 ? rng() % words.size() : rng() % 3000;
      const std::string& word = words[pick];
      char by_matcher[kChangedWordSize];
      char by_memo[kChangedWordSize];
      const char* want = matcher.change_word(word.c_str(), by_matcher);
      const char* got = memo.change_word(word.c_str(), word.size(), by_memo);
      ASSERT_EQ(got == word.c_str(), want == word.c_str()) << "'" << word << "'\n" << table;
      if (got != word.c_str()) {
        ASSERT_STREQ(got, want) << "'" << word << "'\n" << table;
      }
    }
  }
}

}  // namespace
}  // namespace hyphen
