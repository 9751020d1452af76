// The exceptions file reader and its loading into the trie.  The input
// holds the alphabetics answer and the exceptions file, ASCII, UTF-8 or
// an old 8-bit text.  The words read
// must be those a plain reading of the lines gives, and each must then be
// found in the trie as an exception.
#include <cstring>
#include <vector>

#include "common/console/console.h"
#include "common/console/utf8_check.h"
#include "common/text/alphabet.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "common/text/unicode.h"
#include "correct/lists.h"
#include "fuzz/fuzz_support.h"

namespace {

// Whether a line's first character (its UTF-8) begins a word: an
// alphabetic, or in a UTF-8 text a letter or mark beyond ASCII or one of the
// alphabetics typed.
bool begins_word(const std::string& line) {
  unsigned char first = static_cast<unsigned char>(line[0]);
  if (first < 0x80) return first != ' ' && first != '\t' && text::in_set(text::alphabetics, first);
  text::unicode::Decoded d = text::unicode::decode(line);
  if (!d.valid) return false;
  std::string bytes = line.substr(0, static_cast<size_t>(d.length));
  return text::unicode::is_letter_or_mark(d.code) || strstr(text::alphabetics, bytes.c_str()) != nullptr;
}

// How much of a word a line keeps: its first 99 characters; but when the
// 100th is beyond ASCII and goes on the grapheme cluster before it (a
// mark after its letter), only what comes before that cluster, unless
// the cluster began the word.  The clusters are found from the word's
// start.
size_t plain_cut(const std::string& word) {
  std::vector<size_t> starts;
  std::vector<char32_t> codes;
  for (size_t at = 0; at < word.size();) {
    const text::unicode::Decoded d = text::unicode::decode(std::string_view(word).substr(at));
    starts.push_back(at);
    codes.push_back(d.code);
    at += static_cast<size_t>(d.length);
  }
  const size_t limit = correct::kExceptionCharacters;
  if (codes.size() <= limit) return word.size();
  if (codes[limit] < 0x80) return starts[limit];
  size_t cluster_start = 0;
  int state = 0;
  for (size_t i = 1; i <= limit; ++i)
    if (text::unicode::is_grapheme_break(codes[i - 1], codes[i], state)) cluster_start = starts[i];
  return cluster_start > 0 ? cluster_start : starts[limit];
}

// Lines through the text layer (bytes as they are in a UTF-8 text, their
// low seven bits in any other); a line whose first character begins a
// word gives what plain_cut keeps of it up to a blank or tab, in NFC.
std::vector<std::string> words_plainly(const std::string& file) {
  console::Utf8Check check;
  check.feed(file.data(), file.size());
  const bool utf8 = check.complete();
  std::vector<std::string> words;
  std::string line;
  auto take = [&]() {
    if (!line.empty() && begins_word(line)) {
      std::string word = line.substr(0, line.find_first_of(" \t"));
      const size_t limit = correct::kExceptionLineSize - 1;
      word.resize(plain_cut(word));
      std::string composed = text::unicode::nfc(word);
      words.push_back(composed.size() <= limit ? composed : word);
    }
    line.clear();
  };
  for (size_t i = 0; i < file.size(); ++i) {
    int c = static_cast<unsigned char>(file[i]);
    if (!utf8) c &= 0x7f;
    if (c == 0 || c == '\r') continue;
    if (c == 26) break;
    if (c == '\n')
      take();
    else
      line += static_cast<char>(c);
  }
  take();
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  fuzz::Parts parts(data, size);
  std::string alphabet_answer = parts.next();
  std::string file = parts.rest();

  // Some inputs load into a first block so small that the pool grows.
  if (size > 1 && data[1] % 2)
    text::setup_alloc(600, 0);
  else
    text::setup_alloc(60000, 7);
  console::standard_input().attach_memory_input(alphabet_answer);
  text::ask_alphabetics(text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  text::build_token_starts();

  std::vector<std::string> want = words_plainly(file);
  std::vector<std::string> got;
  {
    fuzz::MemoryInput in(file);
    char word[correct::kExceptionLineSize];
    while (correct::read_exception(in, word) == 0) {
      got.push_back(word);
      if (got.size() > want.size()) break;
    }
  }
  if (got != want) fuzz::finding("exceptions read differ from a plain reading of the lines");

  correct::reset_word_lists();
  correct::WordLists& lists = correct::word_lists();
  lists.trie_root = text::trie_make_node();
  lists.trie_levels = size > 0 ? 1 + data[0] % 8 : 1;
  std::string name = h.write_file("exceptions", file);
  console::copy_to_end(lists.exception_files[0].name, name.c_str());
  lists.exception_file_count = 1;
  try {
    correct::load_exceptions(0);
  } catch (const fuzz::Ended&) {
    return 0;  // the pool ran out
  }
  // Loading a file skips the byte order mark that a UTF-8 file may begin
  // with; the words read above came from the bytes as they are.
  const bool marked = file.rfind("\xEF\xBB\xBF", 0) == 0 && text::unicode::is_valid_utf8(file);
  for (const std::string& word : marked ? words_plainly(file.substr(3)) : want) {
    text::PoolAddress entry = text::trie_find(lists.trie_root, word.c_str());
    if (!entry) fuzz::finding("exception loaded but not found", word);
    if (text::entry_value(entry) != 0) fuzz::finding("exception found with a value", word);
  }
  return 0;
}
