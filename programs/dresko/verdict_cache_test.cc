#include "programs/dresko/verdict_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <cstring>
#include <string>

namespace dresko {
namespace {

int find(const VerdictCache& cache, const std::string& word) {
  return cache.find(VerdictCache::key_of(word.c_str()));
}
void store(VerdictCache& cache, const std::string& word, int verdict) {
  cache.store(VerdictCache::key_of(word.c_str()), verdict);
}

TEST(VerdictCache, AgreesWithAMapAndStaysWithinItsSize) {
  // A small cache, so that it fills and replaces many times; words of
  // every part's lengths.
  VerdictCache cache(8, 4, 2);
  std::map<std::string, int> truth;
  std::mt19937 rng(3);
  for (int i = 0; i < 20000; ++i) {
    size_t length = rng() % 4 == 0 ? 10 + rng() % 40 : 1 + rng() % 12;
    std::string word(length, 'a');
    for (char& c : word) c = static_cast<char>('a' + rng() % 3);
    int verdict = static_cast<int>(rng() % 2);
    if (!truth.count(word)) truth[word] = verdict;
    int found = find(cache, word);
    if (found >= 0) {
      EXPECT_EQ(found, truth[word]) << "word '" << word << "'";
    } else {
      store(cache, word, truth[word]);
      EXPECT_EQ(find(cache, word), truth[word]) << "word '" << word << "'";
    }
    ASSERT_LE(cache.size(), cache.capacity());
  }
  EXPECT_EQ(cache.capacity(), 56u);
}

TEST(VerdictCache, EdgeWords) {
  VerdictCache cache(4, 2, 1);
  EXPECT_EQ(find(cache, ""), -1);
  store(cache, "", 1);
  EXPECT_EQ(find(cache, ""), 1);
  std::string too_long(VerdictCache::kLongestWord + 1, 'x');
  store(cache, too_long, 0);
  EXPECT_EQ(find(cache, too_long), -1);  // too long to keep
  std::string longest(VerdictCache::kLongestWord, 'y');
  store(cache, longest, 0);
  EXPECT_EQ(find(cache, longest), 0);
  for (size_t length : {VerdictCache::kShortWord, VerdictCache::kMiddleWord}) {
    std::string longest_of_part(length, 'z');
    store(cache, longest_of_part, 1);
    EXPECT_EQ(find(cache, longest_of_part), 1);
    EXPECT_EQ(find(cache, longest_of_part + "z"), -1);
  }
  EXPECT_EQ(find(cache, ""), 1);
  store(cache, "ab", 0);
  store(cache, "ba", 1);
  EXPECT_EQ(find(cache, "ab"), 0);
  EXPECT_EQ(find(cache, "ba"), 1);
  EXPECT_EQ(find(cache, "abc"), -1);
  EXPECT_EQ(find(cache, "a"), -1);  // a prefix of a word held is not held
  store(cache, "ab", 1);  // stored again: the new verdict, in the same place
  EXPECT_EQ(find(cache, "ab"), 1);
}

// More distinct words than the memory holds: the words stored last are
// mostly still there (a memory that forgets everything when full keeps
// at most half of them here), and a word that comes back often stays.
TEST(VerdictCache, FullMemoryLosesAFewWordsAtATime) {
  VerdictCache cache(64, 1, 1);
  const uint32_t held = 64 * VerdictCache::kWays;
  std::vector<std::string> words;
  for (uint32_t i = 0; i < held * 3 / 2; ++i) words.push_back("w" + std::to_string(i));
  for (const std::string& w : words) {
    store(cache, w, 1);
    if (find(cache, "often") < 0) store(cache, "often", 0);
  }
  uint32_t kept = 0;
  for (size_t i = words.size() - held; i < words.size(); ++i) kept += find(cache, words[i]) == 1;
  EXPECT_GT(kept, held * 6 / 10) << kept << " of the last " << held << " words kept";
  EXPECT_EQ(find(cache, "often"), 0);
}

// However full the memory, a look-up of a word it does not hold reads a
// few sets, not every set up to an empty place (a text of more distinct
// words than the memory holds made every new word read them all).
TEST(VerdictCache, AFullMemoryLooksAtFewSetsForAWordItLacks) {
  VerdictCache cache(256, 1, 1);
  for (int i = 0; i < 20000; ++i) {
    const std::string word = "w" + std::to_string(i);
    if (find(cache, word) < 0) store(cache, word, i % 2);
  }
  ASSERT_EQ(cache.size(), 256 * VerdictCache::kWays);  // every short place filled
  const uint64_t before = cache.sets_read();
  const int kLookups = 1000;
  for (int i = 0; i < kLookups; ++i) EXPECT_EQ(find(cache, "x" + std::to_string(i)), -1);
  EXPECT_LE(cache.sets_read() - before, uint64_t{kLookups} * 8) << "of 256 sets";
  // And what it holds it still finds, with its verdict.
  int found = 0;
  for (int i = 19000; i < 20000; ++i) {
    const int verdict = find(cache, "w" + std::to_string(i));
    if (verdict >= 0) {
      EXPECT_EQ(verdict, i % 2);
      ++found;
    }
  }
  EXPECT_GT(found, 500);
}

// The key of a word as it stands in the text (capitals, bytes after it)
// is the key of its small letters, made the plain way.
TEST(VerdictCache, AKeyOfTheTextsBytesIsTheKeyOfTheSmallLetters) {
  std::mt19937 rng(11);
  const std::string letters = "abcxyzABCXYZ'-@[`{";  // and the bytes around A-Z, a-z
  for (int i = 0; i < 20000; ++i) {
    const size_t length = rng() % 4 == 0 ? rng() % 40 : rng() % 17;
    std::string text(length + rng() % 20, ' ');
    for (char& c : text) c = letters[rng() % letters.size()];
    if (rng() % 3 == 0) text += "\x7f\x80";
    const size_t readable = length + rng() % (text.size() - length + 1);
    std::string small = text.substr(0, length);
    bool capitals = false;
    for (char& c : small) {
      capitals = capitals || (c >= 'A' && c <= 'Z');
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const VerdictCache::Key plain = VerdictCache::key_of(small.c_str());
    char made[VerdictCache::kLongestWord + 17];
    bool made_capitals = !capitals;
    VerdictCache::Key key;
    VerdictCache::key_of_ascii(text.data(), length, readable, made, &made_capitals, &key);
    SCOPED_TRACE("text '" + text + "' length " + std::to_string(length) + " readable " +
                 std::to_string(readable));
    EXPECT_EQ(std::string(made), small);
    EXPECT_EQ(key.word, made);
    EXPECT_EQ(made_capitals, capitals);
    EXPECT_EQ(key.length, plain.length);
    EXPECT_EQ(key.hash, plain.hash);
    EXPECT_EQ(memcmp(key.image, plain.image, sizeof key.image), 0);
  }
}

}  // namespace
}  // namespace dresko
