// Times DRESKO's respelling of each distinct word of a text, once each as
// the program respells it: the change index against the plain
// application of every change in turn.  Rounds alternate the two; prints
// the median nanoseconds a word of each, the median ratio, and checks
// that both give the same words.
// Usage: respell_bench TABLE TEXT [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/bench_support.h"
#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "common/text/alphabet.h"
#include "common/text/pool.h"
#include "common/text/wordstream.h"
#include "programs/dresko/sizes.h"
#include "syllable/change_index.h"
#include "syllable/changes.h"

namespace {

using Clock = std::chrono::steady_clock;

// The distinct words of a text in its matching form, in the order first
// read, each with its terminator.
std::vector<std::string> distinct_words(const char* name) {
  std::vector<std::string> words;
  console::Stream* text = console::open_stream(name, platform::OpenMode::kRead);
  if (!text) return words;
  std::unordered_set<std::string> seen;
  text::WordRecord record;
  int32_t words_read = 0;
  while (text::next_word(*text, record, words_read))
    if (seen.insert(record.word).second) words.emplace_back(record.word);
  console::close_stream(text);
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: %s TABLE TEXT [ROUNDS]\n", argv[0]);
    return 2;
  }
  const int rounds = argc > 3 ? atoi(argv[3]) : 7;
  console::install_fatal_end(console::fatal_exit);
  text::setup_alphabetics("", text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  text::build_token_starts();
  text::setup_alloc(15000, 4);
  syllable::change_table table;
  std::string table_name = argv[1];
  std::vector<char> name(table_name.begin(), table_name.end());
  name.resize(console::kNameSize, '\0');
  syllable::load_change_file(table, dresko::kChangeSpace, name.data());
  const std::vector<std::string> words = distinct_words(argv[2]);
  if (words.empty()) return 1;
  const syllable::ChangeIndex index(table);

  std::vector<double> index_ns, plain_ns, ratios;
  bench::Tally index_tally, plain_tally;
  const double n = static_cast<double>(words.size());
  for (int round = 0; round < rounds; ++round) {
    double t[2];
    for (int k = 0; k < 2; ++k) {
      const bool index_turn = (k == 0) == (round % 2 == 0);
      bench::Tally tally;
      char respelt[syllable::kWordSize];
      const Clock::time_point start = Clock::now();
      for (const std::string& word : words) {
        const char* w = word.c_str();
        tally.add(w, index_turn ? index.apply(w, respelt)
                                : syllable::apply_changes(w, respelt, table));
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      (index_turn ? index_tally : plain_tally) = tally;
      t[index_turn ? 0 : 1] = seconds * 1e9 / n;
    }
    index_ns.push_back(t[0]);
    plain_ns.push_back(t[1]);
    ratios.push_back(t[1] / t[0]);
  }
  printf("%d changes, %.0f distinct words (%lu respelt): index %.1f ns a word, plain %.1f ns a"
         " word, ratio %.2f (%.2f to %.2f)%s\n",
         static_cast<int>(table.count), n, index_tally.changed, bench::median(index_ns),
         bench::median(plain_ns), bench::median(ratios),
         *std::min_element(ratios.begin(), ratios.end()),
         *std::max_element(ratios.begin(), ratios.end()),
         index_tally == plain_tally ? "" : " (the two gave different words!)");
  return index_tally == plain_tally ? 0 : 1;
}
