/*
 * Checks the edit distance and the two word trees against slower, plainer reckonings.
 * restricted_distance is compared with a table and with plain_distance; SuggestIndex and SeenWords
 * must then find just what a scan of every word with plain_distance finds. Words and queries are
 * compared in their comparable letters, and results are sorted lists of word and distance, so the
 * order in which a tree reports its words does not matter. The random generators have fixed seeds,
 * so a failure comes back on the next run.
 */
#include "correct/suggest_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "correct/distance_rows.h"
#include "correct/seen_words.h"
#include "tests/support/correct/suggest_reference.h"

namespace correct {
namespace {

using reference::plain_distance;

Letters L(const std::string& text) { return comparable_letters(text); }

struct DistanceCase {
  const char* a;
  const char* b;
  int distance;
};

// Swaps of neighbours count one; a character once swapped is not edited
// again (ca to abc is 3, not 2).
const DistanceCase kDistances[] = {
    {"", "", 0},          {"", "abc", 3},        {"abc", "", 3},        {"uicoto", "uikoto", 1},
    {"ab", "ba", 1},      {"abcd", "acbd", 1},   {"abcd", "badc", 2},   {"ca", "abc", 3},
    {"kinela", "knieal", 2}, {"kinela", "kinelaa", 1}, {"kinela", "kinla", 1},
    {"aaaa", "aa", 2},
    // Characters, not bytes; NFC and case do not count.
    {"kafé", "kaféé", 1}, {"café", "cafe\xcc\x81", 0}, {"ÑANDÚ", "ñandú", 0}, {"ñandú", "nandu", 2},
    {"éa", "aé", 1},    {"abc", "cba", 2},     {"tapa", "pata", 2},   {"Kinela", "kINELA", 0},
};

// plain_distance is held to the same table, since the random tests take its answers as right. An
// example: "kinela" to "knieal" is 2, one swap of "in" and one of "la".
TEST(RestrictedDistance, TableOfPairs) {
  for (const DistanceCase& c : kDistances) {
    EXPECT_EQ(restricted_distance(L(c.a), L(c.b)), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(plain_distance(L(c.a), L(c.b)), c.distance) << c.a << " / " << c.b;
  }
}

// Words from few letters, so that a list has many near neighbours.
std::string random_word(std::mt19937& random, int min_length, int max_length) {
  static const char kLetters[] = "aeikoprstuv";
  std::uniform_int_distribution<int> length(min_length, max_length);
  // Both bounds are inclusive and sizeof counts the closing zero: 11 letters give 12 - 2 = 10, the
  // last index.
  std::uniform_int_distribution<int> letter(0, static_cast<int>(sizeof kLetters) - 2);
  std::string word;
  for (int n = length(random); n > 0; --n) word += kLetters[letter(random)];
  return word;
}

// The word with up to `edits` random edits of every kind.
std::string misspell(std::mt19937& random, std::string word, int edits) {
  std::uniform_int_distribution<int> kind(0, 3);
  // An emptied word ends the loop, as size() - 1 would wrap round in the bounds below.
  for (int e = 0; e < edits && !word.empty(); ++e) {
    std::uniform_int_distribution<size_t> at(0, word.size() - 1);
    size_t i = at(random);
    switch (kind(random)) {
      case 0: word.erase(i, 1); break;
      case 1: word.insert(i, 1, "aeiks"[i % 5]); break;
      // The new letter can equal the old one, and a swap at the last letter does nothing, so fewer
      // edits than asked may result.
      case 2: word[i] = "optu"[i % 4]; break;
      default:
        if (i + 1 < word.size()) std::swap(word[i], word[i + 1]);
    }
  }
  return word;
}

TEST(RestrictedDistance, AgreesWithTheWholeTableOnRandomPairs) {
  std::mt19937 random(7);
  for (int n = 0; n < 3000; ++n) {
    std::string a = random_word(random, 0, 9);
    // Odd rounds take two unrelated words, mostly far apart; even rounds take a word and its
    // misspelling, so that small distances are tried as well.
    std::string b = n % 2 ? random_word(random, 0, 9) : misspell(random, a, 3);
    ASSERT_EQ(restricted_distance(L(a), L(b)), plain_distance(L(a), L(b))) << a << " / " << b;
  }
}

using Found = std::vector<std::pair<std::string, int>>;

Found plain_search(const std::vector<Letters>& words, const std::string& query, int limit) {
  Found found;
  Letters q = L(query);
  for (const Letters& w : words) {
    // The index leaves out empty words; kept here, one would count as found for a query such as
    // "a", at distance 1.
    if (w.empty()) continue;  // no suggestion
    int d = plain_distance(w, q);
    if (d <= limit) found.push_back({utf8_of(w), d});
  }
  std::sort(found.begin(), found.end());
  // The list holds repeats and forms that compare equal; the trees report each word once.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

Found index_search(const SuggestIndex& index, const std::string& query, int limit) {
  Found found;
  index.search(L(query), limit, [&](std::u32string_view w, int d) { found.push_back({utf8_of(w), d}); });
  // Repeats are not removed here, so a word reported twice by the index makes the comparison fail.
  std::sort(found.begin(), found.end());
  return found;
}

Found seen_search(const SeenWords& seen, const std::string& query, int limit) {
  Found found;
  seen.search(L(query), limit,
              [&](std::u32string_view w, int d, int32_t) { found.push_back({utf8_of(w), d}); });
  std::sort(found.begin(), found.end());
  return found;
}

// Both trees against a scan of every word, with words that are prefixes
// of others, repeats, capitals and an empty word among them.
TEST(SuggestIndex, FindsWhatAScanOfEveryWordFinds) {
  std::mt19937 random(11);
  std::vector<std::string> words = {"", "a", "ab", "abc", "abcd", "Abc", "ABC", "kinela", "kinelas"};
  for (int n = 0; n < 4000; ++n) words.push_back(random_word(random, 1, 10));
  SuggestIndexBuilder builder;
  SeenWords seen;
  for (const std::string& w : words) {
    builder.add(w);
    // admit takes the letters ready made, while the builder brings the raw text to its comparable
    // form itself.
    seen.admit(L(w));
  }
  SuggestIndex index = builder.build();
  std::vector<Letters> letters;
  for (const std::string& w : words) letters.push_back(L(w));
  std::vector<std::string> queries = {"a", "b", "abd", "kinela", "knela", "ikneal", "zzzzzz"};
  for (int n = 0; n < 300; ++n) {
    const std::string& base = words[random() % words.size()];
    // Two queries in three are list words with up to 2 or 3 edits, so some lie just beyond the
    // largest limit; the third is a fresh random word.
    queries.push_back(n % 3 ? misspell(random, base, 1 + n % 3) : random_word(random, 1, 11));
  }
  for (const std::string& q : queries) {
    // One slow scan serves the three limits: the smaller ones are filtered from it, and its sorted
    // order is kept.
    Found within_two = plain_search(letters, q, 2);
    for (int limit : {0, 1, 2}) {
      Found expected;
      for (const auto& [w, d] : within_two) {
        if (d <= limit) expected.push_back({w, d});
      }
      ASSERT_EQ(index_search(index, q, limit), expected) << q << " within " << limit;
      ASSERT_EQ(seen_search(seen, q, limit), expected) << q << " within " << limit;
    }
  }
}

TEST(SuggestIndex, CountsEachWordOnceAndKeepsNothingOfTheBuilder) {
  SuggestIndexBuilder builder;
  for (const char* w : {"kinela", "Kinela", "KINELA", "", "kinel", "kinela"}) builder.add(w);
  builder.add(std::string(kMaxIndexedLetters + 1, 'a'));  // too long: left out
  SuggestIndex index = builder.build();
  // "kinela" in its three spellings counts once and "kinel" is the second; the empty word and the
  // one of 128 letters are left out.
  EXPECT_EQ(index.word_count(), 2u);
  // The word of 128 letters would be at distance 1 from this query if it had been kept.
  EXPECT_EQ(index_search(index, std::string(kMaxIndexedLetters, 'a'), 2), Found{});
  // A second build has no words left to work on, so its index is empty.
  EXPECT_EQ(index_search(builder.build(), "kinela", 2), Found{});
}

// The bound the lists work relies on, for words like a lexicon's.
TEST(SuggestIndex, HoldsAtMostAHundredBytesAWord) {
  std::mt19937 random(3);
  SuggestIndexBuilder builder;
  for (int n = 0; n < 200000; ++n) builder.add(random_word(random, 3, 12));
  SuggestIndex index = builder.build();
  // A node takes 8 bytes, so 100 bytes allow 12.5 nodes a word. memory_bytes counts capacity, so
  // room left unused in the arrays counts too; the words are the distinct ones, not the 200000
  // added.
  double per_word = static_cast<double>(index.memory_bytes()) / static_cast<double>(index.word_count());
  EXPECT_LE(per_word, 100.0) << index.word_count() << " words, " << index.memory_bytes() << " bytes";
}

TEST(SeenWords, CountsMeetingsOfAcceptedAndSuspectWordsAlike) {
  SeenWords seen;
  seen.meet(L("tapa"), true);
  // Meeting the word again as a suspect raises its count but does not take away its place as a
  // candidate.
  seen.meet(L("Tapa"), false);
  seen.meet(L("tapu"), false);
  EXPECT_EQ(seen.times_met(L("tapa")), 2);
  EXPECT_EQ(seen.times_met(L("tapu")), 1);
  EXPECT_EQ(seen.times_met(L("tap")), 0);
  // Only the accepted word is a candidate.
  EXPECT_EQ(seen_search(seen, "tapo", 1), (Found{{"tapa", 1}}));
  // admit makes a candidate of a word so far met only as a suspect.
  seen.admit(L("tapu"));
  EXPECT_EQ(seen_search(seen, "tapo", 1), (Found{{"tapa", 1}, {"tapu", 1}}));
}

}  // namespace
}  // namespace correct
