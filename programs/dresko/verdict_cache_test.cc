#include "programs/dresko/verdict_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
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

}  // namespace
}  // namespace dresko
