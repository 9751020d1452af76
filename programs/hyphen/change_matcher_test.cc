#include "programs/hyphen/change_matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/console/stream.h"
#include "common/text/pairs.h"
#include "common/text/trie.h"
#include "programs/hyphen/change_table.h"
#include "programs/hyphen/change_test_support.h"
#include "programs/hyphen/change_word.h"
#include "tests/support/text/test_streams.h"

namespace hyphen {
namespace {

class ChangeMatcherTest : public ::testing::Test {
 protected:
  // The result of a change: "=" for the word itself, else the new word.
  static std::string shown(const char* word, const char* result) {
    return result == word ? "=" : std::string(result);
  }
  // The matcher and the walk down the trie give the same for word.
  void expect_same(text::PoolAddress root, const ChangeMatcher& matcher, const std::string& word,
                   const std::string& table) {
    char by_trie[kChangedWordSize];
    char by_matcher[kChangedWordSize];
    const std::string want = shown(word.c_str(), hyphen::change_word(word.c_str(), by_trie, root));
    const std::string got = shown(word.c_str(), matcher.change_word(word.c_str(), by_matcher));
    ASSERT_EQ(got, want) << "word '" << word << "' table:\n" << table;
  }
  // A fresh pool's trie, holding the table (pair-file lines) as HYPHEN
  // loads it for the match type.
  static text::PoolAddress loaded(const std::string& table, int type) {
    text::setup_alloc(60000, 0);
    const text::PoolAddress root = text::trie_make_node();
    console::Stream file;
    file.attach_memory_input(table);
    load_change_table(file, root, text::kDefaultTrieLevels, type);
    file.detach();
    return root;
  }
  text::MessageCapture quiet_messages_;  // the loaders' notices
};

// Random tables filed straight into the trie, so that any match character
// and replacement occur (the loader refuses replacements over 39
// characters; the matcher cuts them as change_word does), at any depth
// limit, with keys repeated and sharing prefixes.
TEST_F(ChangeMatcherTest, GivesWhatTheTrieWalkGives) {
  std::mt19937 rng(1919);
  for (int round = 0; round < 400; ++round) {
    text::setup_alloc(60000, 0);
    const text::PoolAddress root = text::trie_make_node();
    const int levels = round % 5 == 0 ? text::kDefaultTrieLevels : 1 + static_cast<int>(rng() % 4);
    const int changes = static_cast<int>(rng() % (round % 3 == 0 ? 200 : 12));
    std::string table;
    for (int i = 0; i < changes; ++i) {
      const std::string key = random_text(rng, "abcab", 4);
      std::string value(1, " abcx"[rng() % 5]);  // x: a value no match accepts
      value += random_text(rng, "xyz", rng() % 20 == 0 ? 60 : 3);
      file_change(root, key, value, levels, table);
    }
    const ChangeMatcher matcher(root);
    for (int w = 0; w < 100; ++w) {
      expect_same(root, matcher, random_text(rng, "abcd", w % 10 == 0 ? 99 : 7), table);
      if (HasFatalFailure()) return;
    }
  }
}

// Combining marks after a match, as a UTF-8 text has them (U+0301 and
// U+0327 after letters, a mark that begins a key or a word, a mark cut
// from its first byte), in random tables of every kind.
TEST_F(ChangeMatcherTest, GivesWhatTheTrieWalkGivesBeforeMarks) {
  std::mt19937 rng(1922);
  const std::string pieces[] = {"a", "e", "c", "\xcc\x81", "\xcc\xa7", "\x81", "\xc3\xa9"};
  auto random_marked = [&](size_t most) {
    std::string text;
    for (size_t i = 0, n = rng() % (most + 1); i < n; ++i) text += pieces[rng() % 7];
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    text::setup_alloc(60000, 0);
    const text::PoolAddress root = text::trie_make_node();
    std::string table;
    for (int i = 0, n = 1 + static_cast<int>(rng() % 30); i < n; ++i) {
      const std::string key = random_marked(3);
      std::string value(1, " abc"[rng() % 4]);
      value += random_text(rng, "xyz", 3);
      file_change(root, key, value, text::kDefaultTrieLevels, table);
    }
    const ChangeMatcher matcher(root);
    for (int w = 0; w < 100; ++w) {
      expect_same(root, matcher, random_marked(8), table);
      if (HasFatalFailure()) return;
    }
  }
}

// A word that may_change passes over is one the matcher leaves as it is,
// whatever the table's match characters (a table of one kind, or mixed
// as the blanks around keys make it), for words of one byte up, words
// that hold keys at their start, their end, or as a whole.  The test also
// passes over words, or it would prove nothing.
TEST_F(ChangeMatcherTest, MayChangePassesOverOnlyUnchangedWords) {
  std::mt19937 rng(2019);
  long passed_over = 0;
  for (int round = 0; round < 400; ++round) {
    text::setup_alloc(60000, 0);
    const text::PoolAddress root = text::trie_make_node();
    const char* kinds = round % 4 == 0 ? " abc" : round % 4 == 1 ? "a" : round % 4 == 2 ? "b" : "c";
    std::vector<std::string> keys;
    std::string table;
    for (int i = 0, n = 1 + static_cast<int>(rng() % (round % 3 == 0 ? 60 : 6)); i < n; ++i) {
      const std::string key = random_text(rng, "abcdefgh\xcc\x81", 3);
      std::string value(1, kinds[rng() % strlen(kinds)]);
      value += random_text(rng, "xyz", 3);
      file_change(root, key, value, text::kDefaultTrieLevels, table);
      keys.push_back(key);
    }
    const ChangeMatcher matcher(root);
    for (int w = 0; w < 200; ++w) {
      std::string word = random_text(rng, "abcdefghij\xcc\x81", w % 3 == 0 ? 2 : 8);
      const std::string& key = keys[rng() % keys.size()];
      if (w % 4 == 1) word = key + word;
      if (w % 4 == 2) word += key;
      if (w % 4 == 3) word = key;
      char by_matcher[kChangedWordSize];
      const bool changed = matcher.change_word(word.c_str(), by_matcher) != word.c_str();
      if (matcher.may_change(word.c_str(), word.size())) continue;
      ++passed_over;
      ASSERT_FALSE(changed) << "word '" << word << "' passed over, table:\n" << table;
    }
  }
  EXPECT_GT(passed_over, 10000);
}

// Which words may_change passes over where a change is bound to a place
// in the word: only the words it can apply to are looked at.
TEST_F(ChangeMatcherTest, MayChangeLooksWhereTheChangeIsBound) {
  struct Case {
    int type;
    std::string table;
    std::vector<std::string> looked_at, passed_over;
  } cases[] = {
      {0, "\"ng\" \"nng\"", {"ng", "ring", "ngo"}, {"", "n", "nog", "gn", "g"}},
      {0, "\"x\" \"y\"", {"x", "ax", "xa"}, {"a", "ab"}},
      {1, "\"ab\" \"c\"", {"ab", "xab"}, {"abx", "a", "b", "ba"}},
      {1, "\"b\" \"c\"", {"b", "ab"}, {"ba", "a"}},
      {2, "\"ab\" \"c\"", {"ab", "abx"}, {"xab", "a"}},
      {3, "\"ab\" \"c\"", {"ab"}, {"abx", "xab", "a", "b"}},
      {3, "\"a\" \"c\"", {"a"}, {"ab", "ba"}},
      {0, "\" ab \" \"c\"\n\"q \" \"r\"", {"ab", "q", "aq", "abab"}, {"aba", "qa", "b"}},
  };
  for (const Case& c : cases) {
    const text::PoolAddress root = loaded(c.table, c.type);
    const ChangeMatcher matcher(root);
    for (const std::string& word : c.looked_at)
      EXPECT_TRUE(matcher.may_change(word.c_str(), word.size()))
          << "type " << c.type << " word '" << word << "' table:\n" << c.table;
    for (const std::string& word : c.passed_over)
      EXPECT_FALSE(matcher.may_change(word.c_str(), word.size()))
          << "type " << c.type << " word '" << word << "' table:\n" << c.table;
  }
}

// The cases that decide between changes, through the loader as a user's
// table would be read.
TEST_F(ChangeMatcherTest, LoadedTables) {
  struct Case {
    int type;
    std::string table;
    std::vector<std::string> words;
  } cases[] = {
      {0, "\"ph\" \"f\"", {"philosophy", "dog", ""}},
      {1, "\"y\" \"ie\"", {"happy", "yes", "y"}},
      {2, "\"un\" \"non\"", {"undo", "fun", "unun"}},
      {3, "\"colour\" \"color\"", {"colour", "colours"}},
      {0, "\"a\" \"1\"\n\"ab\" \"2\"", {"abc", "acb"}},
      {0, "\"a\" \"b\"\n\"b\" \"c\"", {"ab"}},
      {0, "\" ab\" \"X\"\n\"ab\" \"Y\"", {"abab", "ab"}},
      {0, "\"ou\" \"u\"\n\"ou\" \"oo\"", {"you", "ou"}},
      {0, "\"Ab\" \"x\"", {"ab"}},
      {0, "\"a\" \"a\"", {"a", "b"}},
      {0, "\" a \" \"e\"\n\"a \" \"i\"\n\" a\" \"o\"\n\"a\" \"u\"", {"a", "aa", "aaa", "ba"}},
      {0, "\"a\" \"" + std::string(39, 'x') + "\"", {std::string(3, 'a'), "a"}},
  };
  for (const Case& c : cases) {
    const text::PoolAddress root = loaded(c.table, c.type);
    const ChangeMatcher matcher(root);
    for (const std::string& word : c.words) expect_same(root, matcher, word, c.table);
  }
}

}  // namespace
}  // namespace hyphen
