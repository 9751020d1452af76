#include "programs/dresko/verdict_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace dresko {
namespace {

TEST(VerdictCache, AgreesWithAMapAndStaysWithinItsSize) {
  // A small cache, so that it fills and starts again many times.
  VerdictCache cache(64, 300);
  std::map<std::string, int> truth;
  std::mt19937 rng(3);
  for (int i = 0; i < 20000; ++i) {
    std::string word(1 + rng() % 12, 'a');
    for (char& c : word) c = static_cast<char>('a' + rng() % 3);
    int verdict = static_cast<int>(rng() % 2);
    if (!truth.count(word)) truth[word] = verdict;
    int found = cache.find(word.c_str());
    if (found >= 0) {
      EXPECT_EQ(found, truth[word]) << "word '" << word << "'";
    } else {
      cache.store(word.c_str(), truth[word]);
      EXPECT_EQ(cache.find(word.c_str()), truth[word]) << "word '" << word << "'";
    }
    EXPECT_LE(cache.size(), 32u);
  }
}

TEST(VerdictCache, EdgeWords) {
  VerdictCache cache(16, 64);
  EXPECT_EQ(cache.find(""), -1);
  cache.store("", 1);
  EXPECT_EQ(cache.find(""), 1);
  std::string long_word(300, 'x');
  cache.store(long_word.c_str(), 0);
  EXPECT_EQ(cache.find(long_word.c_str()), -1);  // too long to keep
  std::string big(70, 'y');
  cache.store(big.c_str(), 0);  // larger than the whole text part
  EXPECT_EQ(cache.find(big.c_str()), -1);
  EXPECT_EQ(cache.find(""), 1);
  cache.store("ab", 0);
  cache.store("ba", 1);
  EXPECT_EQ(cache.find("ab"), 0);
  EXPECT_EQ(cache.find("ba"), 1);
  EXPECT_EQ(cache.find("abc"), -1);
}

}  // namespace
}  // namespace dresko
