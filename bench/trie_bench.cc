// Times the trie against a plain std::unordered_map holding the same pairs
// (see run_peers.sh).  The pairs are the words of the text, each with a
// correction, as many as fill most of the pool of the correction
// programs; they are written to PAIR_FILE and loaded from it by
// load_pairs.  Then every word of the text is looked up in both.
// Prints two lines, loading and looking up, each with its ratio.
// Usage: trie_bench TEXT PAIR_FILE
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "common/text/alphabet.h"
#include "common/text/pairs.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "common/text/wordstream.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The pool of the correction programs, of which the loaded pairs may take
// up to this share.
constexpr unsigned kPoolWanted = 60000;
constexpr unsigned kPoolReserveKb = 7;
constexpr double kPoolShare = 0.85;

struct Words {
  std::vector<char> bytes;         // every word with its terminator
  std::vector<size_t> starts;      // where each word begins in bytes
  std::vector<std::string> distinct;  // in order of first appearance
};

Words read_words(const char* name) {
  Words words;
  console::Stream* text = console::open_stream(name, platform::OpenMode::kRead);
  if (!text) return words;
  std::unordered_map<std::string, bool> seen;
  text::WordRecord record;
  int32_t words_read = 0;
  while (text::next_word(*text, record, words_read)) {
    const char* w = record.word;
    if (*w == '\0') continue;
    words.starts.push_back(words.bytes.size());
    words.bytes.insert(words.bytes.end(), w, w + strlen(w) + 1);
    if (seen.emplace(w, true).second) words.distinct.push_back(w);
  }
  console::close_stream(text);
  return words;
}

// The correction stored with a word: its letters in reverse order.
std::string correction_of(const std::string& word) { return std::string(word.rbegin(), word.rend()); }

// Writes as many pairs as fill the pool's share, found by filing them one
// by one into a trial pool; gives their number.
long write_pair_file(const Words& words, const char* name) {
  text::setup_alloc(kPoolWanted, kPoolReserveKb);
  const unsigned limit = static_cast<unsigned>(text::pool_size() * (1.0 - kPoolShare));
  const text::PoolAddress root = text::trie_make_node();
  FILE* file = fopen(name, "wb");
  if (!file) return -1;
  long count = 0;
  for (const std::string& word : words.distinct) {
    if (word.size() >= text::kPairTextSize) continue;
    const std::string value = correction_of(word);
    // Room for the entry, its texts and the nodes a split may make.
    if (text::pool_figures().largest < limit + 4 * (word.size() + 16)) break;
    const text::PoolAddress entry = text::trie_make_entry();
    text::set_entry_value(entry, text::pool_copy_text(value.c_str()));
    text::trie_insert(word.c_str(), entry, root, text::kDefaultTrieLevels);
    fprintf(file, "\"%s\" \"%s\"\n", word.c_str(), value.c_str());
    ++count;
  }
  return fclose(file) == 0 ? count : -1;
}

// Hashing of text views, so that the map is searched without making a
// string for every word.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
using PairMap = std::unordered_map<std::string, std::string, ViewHash, std::equal_to<>>;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s TEXT PAIR_FILE\n", argv[0]);
    return 2;
  }
  console::install_fatal_end(console::fatal_exit);
  text::setup_alphabetics("", text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  text::build_token_starts();
  const Words words = read_words(argv[1]);
  const long pairs = write_pair_file(words, argv[2]);
  if (words.starts.empty() || pairs <= 0) {
    fprintf(stderr, "trie_bench: no words or no pairs\n");
    return 1;
  }

  // The trie: a fresh pool, the pair file loaded as the programs load it.
  text::setup_alloc(kPoolWanted, kPoolReserveKb);
  const text::PoolAddress root = text::trie_make_node();
  Clock::time_point start = Clock::now();
  console::Stream* file = console::open_stream(argv[2], platform::OpenMode::kRead);
  if (!file) return 1;
  const long loaded = text::load_pairs(*file, root, text::kDefaultTrieLevels);
  console::close_stream(file);
  const double trie_load = seconds_since(start);
  const text::PoolFigures figures = text::pool_figures();

  // The map, from the same file through the same reader.
  start = Clock::now();
  PairMap map;
  file = console::open_stream(argv[2], platform::OpenMode::kRead);
  if (!file) return 1;
  char key[text::kPairTextSize];
  char value[text::kPairTextSize];
  while (text::read_pair(*file, key, value) == 0) map.insert_or_assign(key, value);
  console::close_stream(file);
  const double map_load = seconds_since(start);

  const char* bytes = words.bytes.data();
  long trie_hits = 0;
  start = Clock::now();
  for (size_t at : words.starts)
    if (text::trie_find(root, bytes + at)) ++trie_hits;
  const double trie_lookup = seconds_since(start);

  long map_hits = 0;
  start = Clock::now();
  for (size_t at : words.starts)
    if (map.find(std::string_view(bytes + at)) != map.end()) ++map_hits;
  const double map_lookup = seconds_since(start);

  const double n = static_cast<double>(words.starts.size());
  const double used = 100.0 * (text::pool_size() - figures.left) / text::pool_size();
  printf("trie load: %ld pairs (%.0f%% of the %u-byte pool): trie %.2f ms, unordered_map %.2f ms,"
         " trie/map speed ratio %.2f\n",
         loaded, used, text::pool_size(), trie_load * 1000, map_load * 1000, map_load / trie_load);
  printf("trie lookup: %.0f words (%ld found): trie %.1f M/s, unordered_map %.1f M/s,"
         " trie/map speed ratio %.2f%s\n",
         n, trie_hits, n / trie_lookup / 1e6, n / map_lookup / 1e6, map_lookup / trie_lookup,
         trie_hits == map_hits ? "" : " (the two found different numbers of words!)");
  return trie_hits == map_hits ? 0 : 1;
}
