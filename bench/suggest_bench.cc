// The suggestion search with a list of 1,000,000 generated words: the
// index against a plain scan that measures the distance to every word,
// timed alternately on the same suspect words (misspelt list words and
// words of no list), and the bound a stop must keep: every search with
// its generated edits within 50 ms.  Prints the index's size per word,
// the time to build it, the medians side by side with their ratio, and
// the slowest search; exits 1 when that one is over the bound.
// Usage: suggest_bench [WORDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "correct/distance_rows.h"
#include "correct/settings.h"
#include "correct/suggestions.h"
#include "tests/support/correct/sample_language.h"

namespace {

using Clock = std::chrono::steady_clock;
using correct::Letters;

constexpr double kBoundMs = 50.0;
constexpr int kPairs = 41;  // searches timed each way

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Words of two to five syllables of the sample language's letters.
std::string generated_word(std::mt19937& random) {
  static const char* const kOnsets[] = {"p", "t", "k", "b", "d", "g", "m", "n", "l",
                                        "r", "s", "h", "bl", "br", "pl", "pr", "tr", ""};
  static const char* const kNuclei[] = {"a", "e", "i", "o", "u"};
  static const char* const kCodas[] = {"", "", "", "ng", "n", "m", "s", "k"};
  std::string word;
  for (int n = 2 + static_cast<int>(random() % 4); n > 0; --n) {
    word += kOnsets[random() % 18];
    word += kNuclei[random() % 5];
    word += kCodas[random() % 8];
  }
  return word;
}

std::string misspelt(std::mt19937& random, std::string word) {
  for (int edits = 1 + static_cast<int>(random() % 2); edits > 0; --edits) {
    size_t i = random() % word.size();
    switch (random() % 4) {
      case 0: word = word.substr(0, i) + word.substr(i + 1); break;
      case 1: word = word.substr(0, i) + "aeiklmnoprstu"[random() % 13] + word.substr(i); break;
      case 2: word[i] = "aeiklmnoprstu"[random() % 13]; break;
      default:
        if (i + 1 < word.size()) std::swap(word[i], word[i + 1]);
    }
    if (word.empty()) word = "a";
  }
  return word;
}

// The plain way: the whole restricted distance to every list word.
class PlainScan {
 public:
  explicit PlainScan(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
      starts_.push_back(letters_.size());
      letters_ += correct::comparable_letters(w);
    }
    starts_.push_back(letters_.size());
  }
  size_t search(const Letters& query, int limit) const {
    size_t found = 0;
    for (size_t i = 0; i + 1 < starts_.size(); ++i) {
      std::u32string_view word(letters_.data() + starts_[i], starts_[i + 1] - starts_[i]);
      if (correct::restricted_distance(word, query) <= limit) ++found;
    }
    return found;
  }

 private:
  Letters letters_;
  std::vector<size_t> starts_;
};

using testing_support::SampleLanguage;

}  // namespace

int main(int argc, char** argv) {
  long count = argc > 1 ? atol(argv[1]) : 1000000;
  std::mt19937 random(2026);
  std::vector<std::string> words;
  std::unordered_set<std::string> distinct;
  while (static_cast<long>(words.size()) < count) {
    std::string word = generated_word(random);
    if (distinct.insert(word).second) words.push_back(word);
  }
  distinct.clear();
  Clock::time_point start = Clock::now();
  correct::SuggestIndexBuilder builder;
  for (const std::string& word : words) builder.add(word);
  correct::Suggester suggester;
  suggester.use_list_index(builder.build());
  double build_ms = ms_since(start);
  const correct::SuggestIndex& index = suggester.list_index();
  printf("list words: %zu; index %.1f bytes a word; built in %.0f ms\n", index.word_count(),
         static_cast<double>(index.memory_bytes()) / static_cast<double>(index.word_count()),
         build_ms);

  SampleLanguage language;
  suggester.use_alphabet("abdeghiklmnoprstu");
  suggester.use_edit_check(&language);
  PlainScan plain(words);
  std::vector<double> indexed_ms, plain_ms, whole_ms;
  double slowest = 0;
  for (int n = 0; n < kPairs; ++n) {
    std::string word = n % 4 == 3 ? generated_word(random) + "x" : misspelt(random, words[random() % words.size()]);
    Letters query = correct::comparable_letters(word);
    int limit = correct::distance_limit(query);
    size_t by_index = 0;
    start = Clock::now();
    index.search(query, limit, [&](std::u32string_view, int) { ++by_index; });
    indexed_ms.push_back(ms_since(start));
    start = Clock::now();
    size_t by_scan = plain.search(query, limit);
    plain_ms.push_back(ms_since(start));
    if (by_index != by_scan) {
      printf("%s: the index found %zu words, the scan %zu\n", word.c_str(), by_index, by_scan);
      return 1;
    }
    start = Clock::now();
    suggester.suggest(word, text::CaseCode::lower, correct::TextRoom{79, 79});
    whole_ms.push_back(ms_since(start));
    slowest = std::max(slowest, whole_ms.back());
  }
  double i = median(indexed_ms), p = median(plain_ms);
  printf("search, median of %d: index %.3f ms, plain scan %.3f ms, ratio %.1f\n", kPairs, i, p,
         p / i);
  printf("suggestions with generated edits: median %.3f ms, slowest %.3f ms (bound %.0f ms)\n",
         median(whole_ms), slowest, kBoundMs);
  return slowest <= kBoundMs ? 0 : 1;
}
