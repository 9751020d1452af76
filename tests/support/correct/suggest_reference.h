// Plain forms of the suggestion search for tests and the benchmark: the
// distance by the whole table of prefixes, and the suggestions by
// measuring the word against every candidate there is.
#ifndef SUITE_TESTS_SUPPORT_CORRECT_SUGGEST_REFERENCE_H_
#define SUITE_TESTS_SUPPORT_CORRECT_SUGGEST_REFERENCE_H_

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "correct/suggestions.h"
#include "correct/word_letters.h"

namespace correct::reference {

// Optimal string alignment distance, the textbook way.
inline int plain_distance(const Letters& a, const Letters& b) {
  // d[i][j] holds the distance between the first i letters of a and the first j of b. The extra
  // row and column stand for the empty prefix, so when one word is empty the result is the length
  // of the other.
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two swapped neighbours cost one step: for "ab" and "ba" the three plain edits give 2,
      // while d[0][0] + 1 gives 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

struct World {
  std::vector<std::string> list_words;
  std::map<std::string, int> met;       // text words and how often they were met
  std::set<std::string> accepted;       // text words accepted, words added to the lists
  std::string alphabet;                 // for generated edits
  std::function<bool(const std::string&)> accepts;  // null: no generated edits
  std::map<std::string, std::string> replacements;  // auto-correction keys
};

// The suggestions for word in their order, all of them.
inline std::vector<Candidate> plain_suggestions(const World& world, const std::string& word) {
  Letters query = comparable_letters(word);
  if (query.empty()) return {};
  int limit = query.size() <= kShortWordLetters ? 1 : 2;
  std::map<Letters, Candidate> best;
  // Keeps one candidate for each word: the smaller distance wins, and at equal distance a found
  // word beats a generated one, since false sorts before true. The query itself is never offered.
  auto offer = [&](const Letters& word, int distance, bool generated) {
    if (word == query || distance > limit) return;
    auto it = best.find(word);
    Candidate c{word, distance, 0, generated};
    if (it == best.end() || std::tie(distance, generated) <
                                std::tie(it->second.distance, it->second.generated))
      best[word] = c;
  };
  // The distance is taken before the replacement is put in. A key one step from the query
  // therefore offers its replacement at distance 1, however different the replacement looks.
  auto found = [&](const std::string& text) {
    Letters letters = comparable_letters(text);
    int distance = plain_distance(letters, query);
    auto key = world.replacements.find(utf8_of(letters));
    if (key != world.replacements.end()) letters = comparable_letters(key->second);
    offer(letters, distance, false);
  };
  for (const std::string& w : world.list_words) found(w);
  for (const std::string& w : world.accepted) found(w);
  for (const auto& [key, replacement] : world.replacements) {
    found(key);
    found(replacement);
  }
  if (world.accepts) {
    Letters alphabet = comparable_letters(world.alphabet);
    std::vector<Letters> edits;
    // The round with i equal to the query's length only inserts at the end. Three letters and an
    // alphabet of 26 make 104 insertions, 78 substitutions, 3 deletions and 2 swaps, 187 edits in
    // all.
    for (size_t i = 0; i <= query.size(); ++i) {
      for (char32_t a : alphabet) edits.push_back(query.substr(0, i) + a + query.substr(i));
      if (i == query.size()) break;
      for (char32_t a : alphabet) edits.push_back(query.substr(0, i) + a + query.substr(i + 1));
      edits.push_back(query.substr(0, i) + query.substr(i + 1));
      if (i + 1 < query.size())
        edits.push_back(query.substr(0, i) + query[i + 1] + query[i] + query.substr(i + 2));
    }
    // An edit may give back the query, as when a letter is replaced by itself, so the distance is
    // measured again instead of being taken as 1, and offer drops such words.
    for (const Letters& edit : edits) {
      Letters letters = comparable_letters(utf8_of(edit));
      if (world.accepts(utf8_of(letters))) offer(letters, plain_distance(letters, query), true);
    }
  }
  std::vector<Candidate> all;
  // Different texts with the same comparable letters add up their counts: two spellings met 3 and
  // 2 times give 5.
  for (auto& [letters, candidate] : best) {
    for (const auto& [text, times] : world.met)
      if (comparable_letters(text) == letters) candidate.met += times;
    all.push_back(candidate);
  }
  // The count is negated so that words met more often come first within a distance: -5 sorts
  // before -2.
  std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    return std::make_tuple(a.distance, -a.met, a.generated ? 1 : 0, utf8_of(a.word)) <
           std::make_tuple(b.distance, -b.met, b.generated ? 1 : 0, utf8_of(b.word));
  });
  return all;
}

}  // namespace correct::reference

#endif  // SUITE_TESTS_SUPPORT_CORRECT_SUGGEST_REFERENCE_H_
