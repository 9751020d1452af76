// Times HYPHEN's change lookup per word: the change memory (what the
// program runs) against the flat matcher alone, over every word of a
// text in its matching form, on one change table.  Rounds alternate the
// two, each round with a fresh memory as a run of the program has; prints
// the median nanoseconds a word of each and the median ratio, and checks
// that both give the same words.
// Usage: change_memo_bench TABLE TEXT [ROUNDS] [MATCH_TYPE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/text/alphabet.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "common/text/wordstream.h"
#include "programs/hyphen/change_matcher.h"
#include "programs/hyphen/change_memo.h"
#include "programs/hyphen/change_table.h"
#include "programs/hyphen/change_word.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Words {
  std::vector<char> bytes;     // every word with its terminator
  std::vector<size_t> starts;  // where each word begins in bytes
  std::vector<size_t> lengths;
};

Words read_words(const char* name) {
  Words words;
  console::Stream* text = console::open_stream(name, platform::OpenMode::kRead);
  if (!text) return words;
  text::WordRecord record;
  int32_t words_read = 0;
  while (text::next_word(*text, record, words_read)) {
    const char* w = record.word;
    const size_t length = strlen(w);
    words.starts.push_back(words.bytes.size());
    words.lengths.push_back(length);
    words.bytes.insert(words.bytes.end(), w, w + length + 1);
  }
  console::close_stream(text);
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    fprintf(stderr, "usage: %s TABLE TEXT [ROUNDS] [MATCH_TYPE]\n", argv[0]);
    return 2;
  }
  const int rounds = argc > 3 ? atoi(argv[3]) : 7;
  const int match_type = argc > 4 ? atoi(argv[4]) : hyphen::kMatchAnywhere;
  console::install_fatal_end(console::fatal_exit);
  text::setup_alphabetics("", text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  text::build_token_starts();
  text::setup_alloc(60000, 7);
  const text::PoolAddress root = text::trie_make_node();
  console::Stream* table = console::open_stream(argv[1], platform::OpenMode::kRead);
  if (!table) return 1;
  table->skip_byte_order_mark();
  const int32_t changes = hyphen::load_change_table(*table, root, text::kDefaultTrieLevels,
                                                     match_type);
  console::close_stream(table);
  const Words words = read_words(argv[2]);
  if (words.starts.empty()) return 1;
  const hyphen::ChangeMatcher matcher(root);

  std::vector<double> memo_ns, matcher_ns, ratios;
  bench::Tally memo_tally, matcher_tally;
  const double n = static_cast<double>(words.starts.size());
  for (int round = 0; round < rounds; ++round) {
    double t[2];
    for (int k = 0; k < 2; ++k) {
      const bool memo_turn = (k == 0) == (round % 2 == 0);
      bench::Tally tally;
      char changed[hyphen::kChangedWordSize];
      const Clock::time_point start = Clock::now();
      if (memo_turn) {
        hyphen::ChangeMemo memo(matcher);
        for (size_t i = 0; i < words.starts.size(); ++i) {
          const char* w = words.bytes.data() + words.starts[i];
          tally.add(w, memo.change_word(w, changed));
        }
        memo_tally = tally;
      } else {
        for (size_t i = 0; i < words.starts.size(); ++i) {
          const char* w = words.bytes.data() + words.starts[i];
          tally.add(w, matcher.change_word(w, changed));
        }
        matcher_tally = tally;
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      t[memo_turn ? 0 : 1] = seconds * 1e9 / n;
    }
    memo_ns.push_back(t[0]);
    matcher_ns.push_back(t[1]);
    ratios.push_back(t[1] / t[0]);
  }
  printf("%d changes, %.0f words (%lu changed): memo %.1f ns a word, matcher %.1f ns a word,"
         " ratio %.2f (%.2f to %.2f)%s\n",
         static_cast<int>(changes), n, memo_tally.changed, bench::median(memo_ns),
         bench::median(matcher_ns),
         bench::median(ratios), *std::min_element(ratios.begin(), ratios.end()),
         *std::max_element(ratios.begin(), ratios.end()),
         memo_tally == matcher_tally ? "" : " (the two gave different words!)");
  return memo_tally == matcher_tally ? 0 : 1;
}
