/*
 * Reads quoted pairs until read_pair returns nonzero and files each under root as a trie entry,
 * whose value is a match character followed by the replacement. A blank at either end of a key is
 * cut off and becomes an anchor bit, or-ed with the caller's match type. Changes refused for
 * length are not counted.
 */
#include "programs/hyphen/change_table.h"

#include <cstring>

#include "common/console/file_place.h"
#include "common/text/pairs.h"
#include "common/text/trie.h"
#include "common/text/unicode.h"

namespace hyphen {
namespace {

using text::PoolAddress;

// The value of a change: the match character, then the replacement.
PoolAddress change_value(int match_type, int anchors, const char* replacement) {
  size_t length = strlen(replacement);
  PoolAddress value = text::pool_alloc(static_cast<unsigned>(length + 2), 0);
  uint8_t* bytes = text::pool_bytes(value);
  // Or-ing only narrows a match: type 1 with a start anchor gives 1 | 2 = 3, so 'c'.
  bytes[0] = static_cast<uint8_t>(kMatchCharacters[(match_type | anchors) & 3]);
  memcpy(bytes + 1, replacement, length + 1);
  return value;
}

}  // namespace

int32_t load_change_table(console::Stream& file, PoolAddress root, int trie_levels,
                          int match_type) {
  char first[text::kPairTextSize];
  char second[text::kPairTextSize];
  int32_t count = 0;
  while (text::read_pair(file, first, second) == 0) {
    if (text::unicode::length_in_characters(second) > kMaxReplacement) {
      console::message_stream().print(
          "\nHYPHEN-W-Replacement over %d characters, change \"%s\" left out", kMaxReplacement,
          first);
      console::show_file_place(file);
      continue;
    }
    // Made after the length check, so a refused change leaves no entry behind.
    PoolAddress entry = text::trie_make_entry();
    ++count;
    // Blanks at the ends of the key anchor it.  A single blank does both.
    size_t length = strlen(first);
    int anchors = 0;
    if (length > 0 && first[0] == ' ') anchors |= kAnchorStart;
    if (length > 0 && first[length - 1] == ' ') anchors |= kAnchorEnd;
    // For the key " " this zeroes first[0], and key then points at the old terminator in first[1]:
    // an empty key.
    if (anchors & kAnchorEnd) first[length - 1] = '\0';
    const char* key = anchors & kAnchorStart ? first + 1 : first;
    text::set_entry_value(entry, change_value(match_type, anchors, second));
    text::trie_insert(key, entry, root, trie_levels);
  }
  return count;
}

}  // namespace hyphen
