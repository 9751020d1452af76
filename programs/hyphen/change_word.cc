#include "programs/hyphen/change_word.h"

#include <cstring>

#include "common/text/trie.h"
#include "common/text/unicode.h"
#include "programs/hyphen/change_table.h"

namespace hyphen {
namespace {

using text::PoolAddress;

// The change chosen so far at one position of the word.  The replacement
// stays where the table keeps it; it is cut to kReplacementSize - 1
// characters when it is applied.
struct Best {
  size_t length = 0;
  char match = 0;
  const char* replacement = "";
};

// How many characters of the word an entry with this rest and match
// character takes, given the part of the word after the node's path; -1
// when it does not apply.
long applying_length(char match, const char* rest, const char* remaining, bool at_word_start) {
  const bool to_end = match == kAtEndCharacter || match == kWholeWordCharacter;
  const bool from_start = match == kAtStartCharacter || match == kWholeWordCharacter;
  if (match != kAnywhereCharacter && !to_end && !from_start) return -1;
  if (from_start && !at_word_start) return -1;
  long n = 0;
  for (; rest[n] != '\0'; ++n)
    if (remaining[n] != rest[n]) return -1;
  if (to_end && remaining[n] != '\0') return -1;
  return n;
}

void examine(PoolAddress node, size_t walked, const char* remaining, bool at_word_start,
             Best* best) {
  for (PoolAddress e = text::node_entries(node); e != 0; e = text::entry_next(e)) {
    const char* value = text::pool_text(text::entry_value(e));
    const char match = value[0];
    const long taken = applying_length(match, text::pool_text(text::entry_rest(e)), remaining,
                                       at_word_start);
    if (taken < 0) continue;
    // A match never ends in front of a combining mark: "e" does not
    // match the e of an e with an accent written after it.
    if (text::unicode::begins_with_combining(remaining + taken)) continue;
    const size_t length = walked + static_cast<size_t>(taken);
    if (length > best->length || (length == best->length && match > best->match)) {
      best->length = length;
      best->match = match;
      best->replacement = value + 1;
    }
  }
}

// The best change at the start of `at`, looked for along the trie.
void find_best(PoolAddress root, const char* at, bool at_word_start, Best* best) {
  examine(root, 0, at, at_word_start, best);
  PoolAddress node = root;
  for (size_t walked = 0;;) {
    node = text::trie_child(node, at[walked]);
    if (!node) return;
    ++walked;
    examine(node, walked, at + walked, at_word_start, best);
  }
}

// Appends count bytes to the new word; false when they would not fit.
bool append(char* changed, size_t* length, size_t* characters, const char* bytes, size_t count) {
  const size_t more = characters_begun(bytes, count);
  if (*characters + more > kChangedWordCharacters || *length + count > kChangedWordSize - 1)
    return false;
  memcpy(changed + *length, bytes, count);
  *length += count;
  *characters += more;
  return true;
}

}  // namespace

const char* change_word(const char* word, char* changed, PoolAddress root) {
  size_t length = 0;
  size_t characters = 0;
  bool any_change = false;
  bool at_word_start = true;
  for (const char* at = word; *at != '\0'; at_word_start = false) {
    Best best;
    find_best(root, at, at_word_start, &best);
    bool fits;
    if (best.length > 0) {
      // The loader keeps replacements within their buffer; cut all the same.
      const size_t n = strnlen(best.replacement, kReplacementSize - 1);
      fits = append(changed, &length, &characters, best.replacement, n);
      at += best.length;
      any_change = true;
    } else {
      fits = append(changed, &length, &characters, at, 1);
      ++at;
    }
    if (!fits) {
      changed[0] = '\0';
      return word;
    }
  }
  changed[length] = '\0';
  return any_change ? changed : word;
}

}  // namespace hyphen
