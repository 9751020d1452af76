// QUIMAL's word list loader and its lookups, as one program that the
// benchmark (list_bench.sh) times beside aspell and hunspell doing the
// same work.  It sets up the pool as QUIMAL does, loads LIST through the
// loader of the exceptions files and, when TEXT is given, looks up each of
// its lines (one word a line) and writes those the list does not hold on
// the standard output, as `aspell list` and `hunspell -l` do.  Messages
// go to the standard error.
// Usage: list_bench LIST [TEXT]
#include <cstdio>
#include <cstring>

#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "common/text/alphabet.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "correct/lists.h"

namespace {

// The pool of the correction programs.
constexpr unsigned kPoolWanted = 60000;
constexpr unsigned kPoolReserveKb = 7;

long look_up_lines(const char* name, text::PoolAddress root) {
  FILE* in = fopen(name, "r");
  if (!in) return -1;
  long unknown = 0;
  char line[256];
  while (fgets(line, sizeof line, in)) {
    line[strcspn(line, "\n")] = '\0';
    if (!text::trie_find(root, line)) {
      ++unknown;
      puts(line);
    }
  }
  fclose(in);
  return unknown;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: list_bench LIST [TEXT]\n");
    return 2;
  }
  text::setup_alloc(kPoolWanted, kPoolReserveKb);
  text::setup_alphabetics("", text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  correct::reset_word_lists();
  correct::WordLists& lists = correct::word_lists();
  lists.trie_root = text::trie_make_node();
  lists.trie_levels = text::kDefaultTrieLevels;
  snprintf(lists.exception_files[0].name, console::kNameSize, "%s", argv[1]);
  lists.exception_file_count = 1;
  correct::load_exceptions(0);
  console::message_stream().flush();
  long unknown = argc == 3 ? look_up_lines(argv[2], lists.trie_root) : 0;
  fflush(stdout);
  fprintf(stderr, "\nlist_bench: %llu bytes in the pool, %ld words not in the list\n",
          static_cast<unsigned long long>(text::pool_in_use()), unknown);
  return unknown < 0 ? 1 : 0;
}
