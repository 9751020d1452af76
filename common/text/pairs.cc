#include "common/text/pairs.h"

#include <cstring>

#include "common/console/console.h"
#include "common/console/file_place.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/text/trie.h"
#include "common/text/unicode.h"

namespace text {
namespace {

// The line that lacks a quote has just been read: the place shown is its.
[[noreturn]] void missing_delimiter(console::Stream& file) {
  console::message_stream().write_text("\n?Missing delimiter in changes");
  console::show_file_place(file);
  console::end_program(1);
}

// Copies the text from `from` up to `to` (not included) into a pair text
// buffer, keeping at most its first 99 characters.
void take_text(char* buffer, const char* from, const char* to) {
  const size_t length = unicode::characters_prefix(
      std::string_view(from, static_cast<size_t>(to - from)), kPairTextCharacters);
  memcpy(buffer, from, length);
  buffer[length] = '\0';
}

// Cuts the two texts out of a line that starts (after blanks) with a
// quote at `open`.
void cut_pair(console::Stream& file, const char* open, char* key, char* value) {
  const char* key_end = strchr(open + 1, '"');
  if (!key_end) missing_delimiter(file);
  const char* value_open = strchr(key_end + 1, '"');
  if (!value_open) missing_delimiter(file);
  // The value holds at least one character: a quote right after its
  // opening quote belongs to it.
  const char* value_start = value_open + 1;
  if (*value_start == '\0') missing_delimiter(file);
  const char* value_end = strchr(value_start + 1, '"');
  if (!value_end) missing_delimiter(file);
  take_text(key, open + 1, key_end);
  take_text(value, value_start, value_end);
}

}  // namespace

int read_pair(console::Stream& file, char* key, char* value) {
  char line[kPairLineSize];
  for (;;) {
    if (!console::read_line(line, sizeof line, kPairLineCharacters, file)) return -1;
    // A line cut short by a read error is no pair: the caller reports the
    // read error.
    if (file.has_error()) return -1;
    if (line[0] == '%') return -1;
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != '"') continue;
    cut_pair(file, p, key, value);
    // Compared in NFC, as the words are.
    unicode::nfc_in_place(key, kPairTextSize);
    unicode::nfc_in_place(value, kPairTextSize);
    return 0;
  }
}

int32_t load_pairs(console::Stream& file, PoolAddress root, int trie_levels) {
  char first[kPairTextSize];
  char second[kPairTextSize];
  int32_t count = 0;
  while (read_pair(file, first, second) == 0) {
    PoolAddress entry = trie_make_entry();
    ++count;
    set_entry_value(entry, pool_copy_text(second));
    trie_insert(first, entry, root, trie_levels);
  }
  return count;
}

}  // namespace text
