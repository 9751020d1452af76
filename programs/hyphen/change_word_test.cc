/*
 * Checks change_word through real change tables: each test writes quoted pair lines, has the
 * loader build a trie from them and compares the new words with expected ones. The fixture holds
 * the root that load leaves and change uses, so load has to run before change. Fixed cases cover
 * anchors, ties between changes and UTF-8, and two tests probe the limit of 99 characters. The
 * last test sets random tables against a slow search that uses no trie, so an error in the loader
 * or in the walk shows up as a difference.
 */
#include "programs/hyphen/change_word.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/console/stream.h"
#include "common/text/pairs.h"
#include "common/text/trie.h"
#include "programs/hyphen/change_table.h"
#include "tests/support/text/test_streams.h"

namespace hyphen {
namespace {

class ChangeWordTest : public ::testing::Test {
 protected:
  // A fresh table from pair lines, loaded with the match type.
  void load(const std::string& table, int match_type, int levels = text::kDefaultTrieLevels) {
    // The pool is set up before the root is made, because the root is an address in it. Each call
    // makes a new root, so a test can load many tables in turn without one seeing the changes of
    // another.
    text::setup_alloc(60000, 0);
    root_ = text::trie_make_node();
    console::Stream file;
    file.attach_memory_input(table);
    load_change_table(file, root_, levels, match_type);
    file.detach();
  }
  // The new word, or "=" when change_word gave the word itself.
  std::string change(const char* word) {
    char changed[kChangedWordSize];
    // The pointers are compared, not the texts: a change of "a" to "a" in "cat" gives "cat", not
    // "=", because a change did apply. The result may point into the local buffer, so it is copied
    // into a string before returning.
    const char* result = change_word(word, changed, root_);
    return result == word ? "=" : std::string(result);
  }

  text::PoolAddress root_ = 0;
  text::MessageCapture quiet_messages_;  // the loaders' notices
};

TEST_F(ChangeWordTest, MatchTypesAndAnchors) {
  // Two traces show the rules. With " ab" to X and "ab" to Y, both match two letters at the start
  // of "abab"; the higher match character of the anchored entry wins and gives X, and at the
  // second "ab" only Y applies, whichever line came first. With type 2, "unun" becomes "nonun",
  // since the second "un" is not at the word's start.
  struct Case {
    int type;
    const char* table;
    const char* word;
    const char* result;
  } cases[] = {
      {0, "\"ph\" \"f\"", "philosophy", "filosofy"},
      {0, "\"ph\" \"f\"", "dog", "="},
      {1, "\"y\" \"ie\"", "happy", "happie"},
      {1, "\"y\" \"ie\"", "yes", "="},
      {2, "\"un\" \"non\"", "undo", "nondo"},
      {2, "\"un\" \"non\"", "fun", "="},
      {2, "\"un\" \"non\"", "unun", "nonun"},
      {3, "\"colour\" \"color\"", "colour", "color"},
      {3, "\"colour\" \"color\"", "colours", "="},
      {0, "\" un\" \"non\"", "undo", "nondo"},
      {0, "\" un\" \"non\"", "fun", "="},
      {0, "\"un \" \"non\"", "fun", "fnon"},
      {0, "\"un \" \"non\"", "undo", "="},
      {0, "\" un \" \"non\"", "un", "non"},
      {0, "\" un \" \"non\"", "undo", "="},
      {1, "\" un\" \"non\"", "un", "non"},
      {1, "\" un\" \"non\"", "undo", "="},
      {0, "\"a\" \"1\"\n\"ab\" \"2\"", "abc", "2c"},
      {0, "\"a\" \"1\"\n\"ab\" \"2\"", "acb", "1cb"},
      {0, "\"ab\" \"2\"\n\"a\" \"1\"", "abc", "2c"},
      {0, "\"a\" \"b\"\n\"b\" \"c\"", "ab", "bc"},
      {0, "\" ab\" \"X\"\n\"ab\" \"Y\"", "abab", "XY"},
      {0, "\"ab\" \"Y\"\n\" ab\" \"X\"", "abab", "XY"},
      {0, "\"ou\" \"u\"\n\"ou\" \"oo\"", "colour", "coloor"},
      {0, "\"Ph\" \"f\"", "philosophy", "="},
      {0, "\"a\" \"a\"", "cat", "cat"},
      {0, "\"\" \"x\"\n\" \" \"y\"", "cat", "="},
      {0, "% nothing\n", "cat", "="},
      {0, "\"a\" \"\"\"", "cat", "c\"t"},
      // UTF-8 keys, compared in NFC: é written as e and U+0301 in the
      // table matches the é of a word (whose matching form is NFC).
      {0, "\"e\xCC\x81\" \"e\"", "caf\xC3\xA9", "cafe"},
      {0, "\"\xC5\x8B\" \"ng\"", "\xC5\x8B" "a\xC5\x8B", "ngang"},
      // A match never ends in front of a combining mark: ŋ + acute has no
      // composed form, and its ŋ is not the key's.
      {0, "\"\xC5\x8B\" \"ng\"", "\xC5\x8B\xCC\x81" "a", "="},
      {1, "\"a\" \"o\"", "ka\xCC\x83", "="},
      {0, "\"\xC9\x9A\" \"r\"", "b\xC9\x9A\xC9\x9A", "brr"},  // ɚ holds the byte 0x9A
  };
  // The table is loaded anew for each case, because the match type is fixed at loading and is not
  // an argument of change_word.
  for (const Case& c : cases) {
    load(std::string(c.table) + "\n", c.type);
    EXPECT_EQ(change(c.word), c.result)
        << "type " << c.type << " table " << c.table << " word " << c.word;
  }
}

TEST_F(ChangeWordTest, NewWordsOverNinetyNineCharactersAreNotMade) {
  load("\"a\" \"aa\"\n", 0);
  std::string word(49, 'a');
  // 49 letters double to 98 characters, and the unchanged b that follows makes 99, the most that
  // fits. One more a would add two, so append refuses it and change_word gives back the whole
  // word, dropping the changes already made.
  EXPECT_EQ(change(word.c_str()), std::string(98, 'a'));
  word += "b";
  EXPECT_EQ(change(word.c_str()), std::string(98, 'a') + "b");
  word += "a";  // 50 a's: 100 characters
  EXPECT_EQ(change(word.c_str()), "=");
}

// The 99 characters of a new word count characters, whatever their bytes.
TEST_F(ChangeWordTest, NewWordsCountCharactersNotBytes) {
  // The kinds take one, two, three and four bytes, and the last is a combining mark, which counts
  // as a character of its own here.
  const char* kinds[] = {"a", "\xC5\x8B", "\xE1\xB8\x81", "\xF0\x90\x90\xA8", "\xCC\x81"};
  for (const char* k : kinds) {
    auto times = [&](int n) {
      std::string text;
      for (int i = 0; i < n; ++i) text += k;
      return text;
    };
    load("\"b\" \"" + times(2) + "\"\n", 0);
    // The b stands last so that no combining mark follows it, which would stop the match. Its
    // replacement adds two characters: 97 + 2 = 99 fits, while 98 + 2 = 100 does not. With the
    // four-byte kind the 99 characters take 396 bytes.
    EXPECT_EQ(change((times(97) + "b").c_str()), times(99)) << k;
    EXPECT_EQ(change((times(98) + "b").c_str()), "=") << k;
  }
}

// A plain reference: every change of the table tried at every position.
struct Change {
  std::string key;
  char match;
  std::string replacement;
};

std::string reference(const std::vector<Change>& table, const std::string& word) {
  std::string out;
  bool changed = false;
  for (size_t pos = 0; pos < word.size();) {
    const Change* best = nullptr;
    for (const Change& c : table) {
      // An empty key takes no characters of the word; find_best likewise never picks a change of
      // length 0.
      if (c.key.empty()) continue;
      const std::string rest = word.substr(pos);
      bool begins = rest.compare(0, c.key.size(), c.key) == 0;
      bool whole = rest == c.key;
      bool ok = c.match == ' '   ? begins
                : c.match == 'a' ? whole
                : c.match == 'b' ? pos == 0 && begins
                                 : pos == 0 && whole;
      if (!ok) continue;
      // Later lines come later in the table: >= lets them win a tie.
      if (!best || c.key.size() > best->key.size() ||
          (c.key.size() == best->key.size() && c.match >= best->match))
        best = &c;
    }
    if (best) {
      out += best->replacement;
      pos += best->key.size();
      changed = true;
    } else {
      out += word[pos++];
    }
  }
  // Bytes can stand for characters here because the random texts are plain ASCII. Eight letters
  // with replacements of at most four give 32, so these words stay well below the limit.
  if (out.size() > 99) return "=";
  return changed ? out : "=";
}

TEST_F(ChangeWordTest, RandomTablesAgreeWithAPlainSearch) {
  // The fixed seed gives the same tables and words on every run, so a failure can be repeated.
  std::mt19937 random(5);
  const std::string letters = "abc";
  auto random_text = [&](int most) {
    std::string s;
    for (int n = static_cast<int>(random() % (most + 1)); n > 0; --n)
      s += letters[random() % letters.size()];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    const int type = static_cast<int>(random() % 4);
    // Keys have up to three letters, so 1 to 4 levels cover tries both shallower and deeper than
    // the keys. The reference is not told the number: it must not alter any result.
    const int levels = 1 + static_cast<int>(random() % 4);
    std::string table;
    std::vector<Change> changes;
    for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) {
      std::string key = random_text(3);
      int flags = 0;
      std::string written = key;
      // Bit 2 stands for a key tied to the word's start and bit 1 for one tied to its end, the
      // same bits as in the match type. The comma keeps both assignments under the if.
      if (random() % 4 == 0) written = " " + written, flags |= 2;
      if (random() % 4 == 0) written += " ", flags |= 1;
      std::string replacement = random_text(4);
      if (replacement.empty()) replacement = "X";
      table += "\"" + written + "\" \"" + replacement + "\"\n";
      // The spaces in the line add to the match type, they do not replace it: type 1 with a
      // leading space gives 1 | 2 = 3, which picks 'c', the whole word.
      changes.push_back({key, " abc"[type | flags], replacement});
    }
    load(table, type, levels);
    for (int w = 0; w < 30; ++w) {
      std::string word = random_text(8);
      if (word.empty()) continue;
      EXPECT_EQ(change(word.c_str()), reference(changes, word))
          << "type " << type << " levels " << levels << " word " << word << " table\n"
          << table;
    }
  }
}

}  // namespace
}  // namespace hyphen
