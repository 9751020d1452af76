#include "programs/hyphen/change_word.h"

#include <cstring>

#include "common/text/trie.h"

namespace hyphen {
namespace {

using text::PoolAddress;

// The change chosen so far at one position of the word.
struct Best {
  size_t length = 0;
  char match = 0;
  char replacement[kReplacementSize] = {};
};

// Whether an entry with this rest and match character applies, given the
// part of the word after the node's path.
bool applies(char match, const char* rest, const char* remaining, bool at_word_start) {
  const bool anywhere = *rest == '\0' || (*remaining != '\0' && strncmp(remaining, rest, strlen(rest)) == 0);
  const bool to_end = strcmp(rest, remaining) == 0;
  switch (match) {
    case ' ': return anywhere;
    case 'a': return to_end;
    case 'b': return at_word_start && anywhere;
    case 'c': return at_word_start && to_end;
    default: return false;
  }
}

void examine(PoolAddress node, size_t walked, const char* remaining, bool at_word_start,
             Best* best) {
  for (PoolAddress e = text::node_entries(node); e != 0; e = text::entry_next(e)) {
    const char* value = text::pool_text(text::entry_value(e));
    const char* rest = text::pool_text(text::entry_rest(e));
    const char match = value[0];
    if (!applies(match, rest, remaining, at_word_start)) continue;
    const size_t length = walked + strlen(rest);
    if (length > best->length || (length == best->length && match > best->match)) {
      best->length = length;
      best->match = match;
      // The loader keeps replacements within the buffer; cut all the same.
      strncpy(best->replacement, value + 1, kReplacementSize - 1);
      best->replacement[kReplacementSize - 1] = '\0';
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
bool append(char* changed, size_t* length, const char* bytes, size_t count) {
  if (*length + count > kChangedWordSize - 1) return false;
  memcpy(changed + *length, bytes, count);
  *length += count;
  return true;
}

}  // namespace

const char* change_word(const char* word, char* changed, PoolAddress root) {
  size_t length = 0;
  bool any_change = false;
  bool at_word_start = true;
  for (const char* at = word; *at != '\0'; at_word_start = false) {
    Best best;
    find_best(root, at, at_word_start, &best);
    bool fits;
    if (best.length > 0) {
      fits = append(changed, &length, best.replacement, strlen(best.replacement));
      at += best.length;
      any_change = true;
    } else {
      fits = append(changed, &length, at, 1);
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
