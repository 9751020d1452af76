#include "syllable/change_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/syllable/test_support.h"

namespace syllable {
namespace {

struct Table {
  std::vector<char> space;
  change_table table;
};

Table load(const std::string& file) {
  Capture capture;  // the count message
  Table loaded;
  loaded.space.assign(kLargeChangeSpace, '\xfd');
  loaded.table.text = loaded.space.data();
  console::Stream in;
  in.attach_memory_input(file);
  load_changes(loaded.table, kLargeChangeSpace, in);
  return loaded;
}

std::string random_text(std::mt19937& rng, const char* letters, size_t most) {
  std::string text(rng() % (most + 1), ' ');
  for (char& c : text) c = letters[rng() % strlen(letters)];
  return text;
}

// A table file of random changes: from-texts over few letters so that
// they often apply, with or without anchor blanks, sometimes empty; to-
// texts sometimes long enough to push a result past 99 characters.
std::string random_table(std::mt19937& rng, int changes) {
  std::string file;
  for (int i = 0; i < changes; ++i) {
    std::string from = random_text(rng, "abcab", rng() % 3 == 0 ? 5 : 3);
    if (rng() % 4 == 0) from = " " + from;
    if (rng() % 4 == 0) from += " ";
    std::string to = random_text(rng, "abcdx ", rng() % 10 == 0 ? 60 : 3);
    file += "\"" + from + "\" \"" + to + "\"\n";
  }
  return file;
}

void expect_same(const change_table& table, const ChangeIndex& index, const std::string& word,
                 const std::string& file) {
  char plain_result[kWordSize];
  char indexed_result[kWordSize];
  const char* plain = apply_changes(word.c_str(), plain_result, table);
  const char* indexed = index.apply(word.c_str(), indexed_result);
  ASSERT_STREQ(indexed, plain) << "word '" << word << "' table:\n" << file;
  ASSERT_EQ(indexed == word.c_str(), plain == word.c_str())
      << "word '" << word << "' table:\n" << file;
}

TEST(ChangeIndex, GivesWhatThePlainRespellingGives) {
  std::mt19937 rng(19);
  // Sizes across the 64-change steps of the index's bit sets.
  for (int changes : {0, 1, 3, 20, 63, 64, 65, 130, 420, 900}) {
    for (int round = 0; round < 20; ++round) {
      const std::string file = random_table(rng, changes);
      Table loaded = load(file);
      ChangeIndex index(loaded.table);
      for (int w = 0; w < 200; ++w) {
        size_t most = w % 10 == 0 ? 99 : 8;
        expect_same(loaded.table, index, random_text(rng, "abcde", most), file);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Text of up to most pieces: ASCII letters, a letter of two bytes, a
// combining mark (after which no match may end).
std::string random_pieces(std::mt19937& rng, size_t most) {
  static const char* const kPieces[] = {"a", "b", "a", "\xc3\xa9", "\xcc\x81", "ab"};
  std::string text;
  for (size_t n = rng() % (most + 1); n > 0; --n) text += kPieces[rng() % 6];
  return text;
}

// Tables and words that mix ASCII with other characters, so that a word
// goes from the ASCII way of applying changes to the general one, with
// from-texts long enough to span the ASCII way's blocks of eight places.
TEST(ChangeIndex, GivesWhatThePlainRespellingGivesBeyondAscii) {
  std::mt19937 rng(1987);
  for (int changes : {1, 5, 40, 200}) {
    for (int round = 0; round < 30; ++round) {
      std::string file;
      for (int i = 0; i < changes; ++i) {
        std::string from = rng() % 3 == 0 ? random_pieces(rng, 4) : random_text(rng, "ab", 10);
        if (rng() % 5 == 0) from.insert(0, 1, ' ');
        if (rng() % 5 == 0) from += ' ';
        const std::string to = rng() % 4 == 0 ? random_pieces(rng, 3) : random_text(rng, "abx", 4);
        file += "\"" + from + "\" \"" + to + "\"\n";
      }
      Table loaded = load(file);
      ChangeIndex index(loaded.table);
      for (int w = 0; w < 100; ++w) {
        const std::string word =
            w % 2 == 0 ? random_text(rng, "aab", w % 10 == 0 ? 99 : 24) : random_pieces(rng, 12);
        expect_same(loaded.table, index, word, file);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// More changes than any file of DRESKO's size holds (made by hand), so
// that the marks to try take more than one word of each group.
TEST(ChangeIndex, TableOfThousandsOfChanges) {
  std::mt19937 rng(5000);
  std::string texts;
  const uint16_t count = 5000;
  for (int i = 0; i < count; ++i) {
    std::string from = random_text(rng, "ab", 3);
    if (rng() % 5 == 0) from.insert(0, 1, ' ');
    texts += from + '\0' + random_text(rng, "abc", 2) + '\0';
  }
  change_table table;
  table.text = texts.data();
  table.count = count;
  table.used = static_cast<uint16_t>(texts.size());
  ChangeIndex index(table);
  EXPECT_GT(index.states(), 0u);
  for (int w = 0; w < 300; ++w) {
    expect_same(table, index, random_text(rng, "abc", 12), "(5000 random changes)");
    if (HasFatalFailure()) return;
  }
}

// A table bigger than any file loads (made by hand): respelt all the
// same, by the plain way.
TEST(ChangeIndex, TableOfMoreThan65535Bytes) {
  std::string texts;
  uint16_t count = 0;
  for (; texts.size() < 70000; ++count) {
    const std::string from = count % 2 ? "ab" : std::string(200, 'q');
    texts += from + '\0' + (count % 3 ? "b" : "ba") + '\0';
  }
  change_table table;
  table.text = texts.data();
  table.count = count;
  table.used = 65535;
  ChangeIndex index(table);
  EXPECT_EQ(index.states(), 0u);
  for (const char* word : {"ab", "aab", "xyz", "abab", ""})
    expect_same(table, index, word, "(a table of " + std::to_string(count) + " changes)");
}

TEST(ChangeIndex, SampleTableAndCorners) {
  struct Case {
    std::string file;
    std::vector<std::string> words;
  } cases[] = {
      {"\"ph\" \"f\"\n\" kh\" \"h\"\n\"ck \" \"k\"\n\" oh \" \"o\"\n",
       {"phosphor", "khan", "akha", "back", "backs", "oh", "oho", ""}},
      // Later changes see the earlier ones' results, also where the
      // earlier result brings a character the word did not hold.
      {"\"a\" \"b\"\n\"bb\" \"c\"\n\" c\" \"d\"\n\"d \" \"e\"", {"ab", "ba", "aa", "a"}},
      {"\"\" \"x\"\n\" \" \"y\"\n\"  \" \"z\"\n\"a\" \"e\"", {"ab", ""}},
      {"\"a\" \"aa\"", {std::string(98, 'a'), std::string(50, 'a'), "aba"}},
      {"\"aa \" \"x\"", {"aaa", "aaaa", "baa"}},
  };
  for (const Case& c : cases) {
    Table loaded = load(c.file);
    ChangeIndex index(loaded.table);
    for (const std::string& word : c.words) expect_same(loaded.table, index, word, c.file);
  }
}

}  // namespace
}  // namespace syllable
