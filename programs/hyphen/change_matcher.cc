#include "programs/hyphen/change_matcher.h"

#include <cstring>

#include "common/text/ascii.h"
#include "common/text/trie.h"
#include "common/text/unicode.h"
#include "programs/hyphen/change_table.h"
#include "programs/hyphen/change_word.h"

namespace hyphen {
namespace {

using text::PoolAddress;

struct Entry {
  std::string key;
  int match;  // position in kMatchCharacters
  std::string replacement;
};

// The entries of the trie in the order a walk examines them: a node's
// list before the nodes below it.  Entries of the same key lie on one
// path, so among them this is the order of the walk.
void collect(PoolAddress node, std::string& path, std::vector<Entry>& entries) {
  for (PoolAddress e = text::node_entries(node); e != 0; e = text::entry_next(e)) {
    const char* value = text::pool_text(text::entry_value(e));
    const char* match = value[0] ? strchr(kMatchCharacters, value[0]) : nullptr;
    if (!match) continue;  // a value no change_word examination accepts
    std::string key = path + text::pool_text(text::entry_rest(e));
    if (key.empty()) continue;  // takes no character, so never applies
    entries.push_back({std::move(key), static_cast<int>(match - kMatchCharacters),
                       std::string(value + 1, strnlen(value + 1, kReplacementSize - 1))});
  }
  for (const char* c = text::pool_text(text::node_branch_chars(node)); *c; ++c) {
    PoolAddress child = text::trie_child(node, *c);
    if (!child) continue;
    path.push_back(*c);
    collect(child, path, entries);
    path.pop_back();
  }
}

}  // namespace

void ChangeMatcher::mark_reach(const std::string& key, int match) {
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const size_t n = key.size();
  // The pairs a word holds where key begins: with a key of one byte,
  // that byte and whatever follows it.
  auto mark_begin = [&](uint8_t kind) {
    if (n >= 2) {
      reach_[pair(k[0], k[1])] |= kind;
      return;
    }
    for (unsigned b = 0; b < 256; ++b) reach_[pair(k[0], static_cast<unsigned char>(b))] |= kind;
  };
  // The last pair of a word that key ends, taken as a zero and the byte
  // in a word of one byte: with a key of one byte, any byte before it.
  auto mark_end = [&](uint8_t kind) {
    if (n >= 2) {
      reach_[pair(k[n - 2], k[n - 1])] |= kind;
      return;
    }
    for (unsigned a = 0; a < 256; ++a) reach_[pair(static_cast<unsigned char>(a), k[0])] |= kind;
  };
  switch (kMatchCharacters[match]) {
    case kAnywhereCharacter:
      mark_begin(kBeginsAnywhere);
      break;
    case kAtEndCharacter:
      mark_begin(kBeginsAtEnd);
      mark_end(kEndsAtEnd);
      break;
    case kAtStartCharacter:
      mark_begin(kBeginsAtStart);
      break;
    default:
      // The whole word: its first pair is the key's first byte and the
      // word's terminator when the key has one byte.
      reach_[pair(k[0], n >= 2 ? k[1] : 0)] |= kBeginsWhole;
      mark_end(kEndsWhole);
      break;
  }
}

ChangeMatcher::ChangeMatcher(PoolAddress root) {
  std::vector<Entry> entries;
  std::string path;
  collect(root, path, entries);
  for (const Entry& e : entries) mark_reach(e.key, e.match);
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned b = 0; b < 256; ++b) {
      const auto small_a = static_cast<unsigned char>(text::to_small(static_cast<char>(a)));
      const auto small_b = static_cast<unsigned char>(text::to_small(static_cast<char>(b)));
      const uint8_t kinds = reach_[pair(small_a, small_b)] | reach_[pair(small_a, 0)];
      const size_t at = pair(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
      reach_as_read_[at] = kinds;
      if (kinds & kBeginsAnywhere) anywhere_ = true;
      if (kinds & ~kBeginsAnywhere) bound_ = true;
    }

  for (const Entry& e : entries)
    for (unsigned char c : e.key)
      if (column_[c] == 0) column_[c] = static_cast<uint8_t>(columns_++);
  stride_ = kCases + columns_;
  auto new_row = [&] {
    rows_.resize(rows_.size() + stride_, 0);
    for (size_t i = 0; i < kCases; ++i) rows_[rows_.size() - stride_ + i] = kNone;
    return static_cast<int32_t>(rows_.size() / stride_ - 1);
  };
  new_row();

  // Per state and match character (" abc"), the first entry examined.
  std::vector<int32_t> first(4, kNone);
  for (const Entry& e : entries) {
    int32_t state = 0;
    for (unsigned char c : e.key) {
      const size_t at = static_cast<size_t>(state) * stride_ + kCases + column_[c];
      if (rows_[at] == 0) {
        const int32_t next = new_row();
        rows_[at] = next;
        first.resize(first.size() + 4, kNone);
      }
      state = rows_[at];
    }
    int32_t& slot = first[static_cast<size_t>(state) * 4 + static_cast<size_t>(e.match)];
    if (slot != kNone) continue;
    slot = static_cast<int32_t>(replacements_.size());
    replacements_.push_back(e.replacement);
  }

  // The winner of each case: " " applies always, "a" at the word's end,
  // "b" at its start, "c" at both; the highest applying one wins.
  const size_t states = rows_.size() / stride_;
  for (size_t state = 0; state < states; ++state) {
    for (int at_start = 0; at_start < 2; ++at_start) {
      for (int at_end = 0; at_end < 2; ++at_end) {
        const bool applies[4] = {true, at_end == 1, at_start == 1, at_start && at_end};
        int32_t& w = rows_[state * stride_ + static_cast<size_t>(at_start * 2 + at_end)];
        for (int m = 3; m >= 0 && w == kNone; --m)
          if (applies[m]) w = first[state * 4 + static_cast<size_t>(m)];
      }
    }
  }
  // Steps hold where the next state's row begins, so a step needs no
  // multiplication.
  for (size_t state = 0; state < states; ++state)
    for (size_t c = kCases; c < stride_; ++c) rows_[state * stride_ + c] *= static_cast<int32_t>(stride_);
}

ChangeMatcher::Longest ChangeMatcher::longest_at(const int32_t* rows, const unsigned char* at,
                                                 size_t start_case) const {
  Longest found{kNone, 0};
  const int32_t* state = rows;
  for (size_t walked = 0;;) {
    const int32_t next = state[kCases + column_[at[walked]]];
    if (next == 0) return found;  // also at the word's end: its 0 is in no key
    state = rows + next;
    ++walked;
    const int32_t winner = state[start_case + (at[walked] == 0)];
    if (winner == kNone) continue;
    // A match never ends in front of a combining mark, which begins with
    // a byte from 0xCC up: only there is the character looked at, on a
    // walk of its own, so that this one calls nothing.
    if (at[walked] >= 0xCC) return longest_before_marks(rows, at, start_case);
    found = {winner, walked};
  }
}

ChangeMatcher::Longest ChangeMatcher::longest_before_marks(const int32_t* rows,
                                                           const unsigned char* at,
                                                           size_t start_case) const {
  Longest found{kNone, 0};
  const int32_t* state = rows;
  for (size_t walked = 0;;) {
    const int32_t next = state[kCases + column_[at[walked]]];
    if (next == 0) return found;
    state = rows + next;
    ++walked;
    const int32_t winner = state[start_case + (at[walked] == 0)];
    if (winner != kNone &&
        !text::unicode::begins_with_combining(reinterpret_cast<const char*>(at + walked)))
      found = {winner, walked};
  }
}

const char* ChangeMatcher::change_word(const char* word, char* changed) const {
  // Unchanged characters are copied a run at a time, when a change
  // applies and at the end.  The new word only grows, so it fits its 99
  // characters exactly when every piece fits on its way.
  size_t length = 0;
  bool any_change = false;
  const char* unchanged = word;
  auto append = [&](const char* bytes, size_t count) {
    // Characters are counted only where the bytes could hold too many:
    // a character takes one byte at least.
    if (length + count > kChangedWordCharacters &&
        characters_begun(changed, length) + characters_begun(bytes, count) >
            kChangedWordCharacters)
      return false;
    if (length + count > kChangedWordSize - 1) return false;
    memcpy(changed + length, bytes, count);
    length += count;
    return true;
  };
  const int32_t* rows = rows_.data();
  const uint8_t* reach = reach_.data();
  const auto* begin = reinterpret_cast<const unsigned char*>(word);
  const char* at = word;
  while (*at != '\0') {
    const auto* here = reinterpret_cast<const unsigned char*>(at);
    const bool at_word_start = here == begin;
    if (!(reach[pair_at(here)] & (at_word_start ? kBeginsFirst : kBeginsLater))) {
      ++at;
      continue;
    }
    const Longest found = longest_at(rows, here, at_word_start ? 2 : 0);
    if (found.winner == kNone) {
      ++at;
      continue;
    }
    const int32_t best = found.winner;
    const size_t best_length = found.length;
    const std::string& replacement = replacements_[static_cast<size_t>(best)];
    if (!append(unchanged, static_cast<size_t>(at - unchanged)) ||
        !append(replacement.data(), replacement.size())) {
      changed[0] = '\0';
      return word;
    }
    any_change = true;
    at += best_length;
    unchanged = at;
  }
  if (!any_change) return word;
  if (!append(unchanged, static_cast<size_t>(at - unchanged))) {
    changed[0] = '\0';
    return word;
  }
  changed[length] = '\0';
  return changed;
}

}  // namespace hyphen
