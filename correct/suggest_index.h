// The index of the list words for the suggestions: every word's
// comparable letters (word_letters.h) in one tree of prefixes, built once
// when the lists are loaded, searched for the words within an edit
// distance of a suspect word.
//
// The tree is stored as two arrays of 32-bit numbers in depth-first
// order, 8 bytes a node: a node's character, its depth and whether a
// word ends there, and the index just past its subtree.  A search walks
// the array and jumps past a subtree as soon as no word in it can be near
// enough (distance_rows.h), so it looks at a small part of a large list.
//
// Invariants: the words are distinct and sorted; every node's subtree
// ends at or before its parent's; words longer than kMaxIndexedLetters
// characters are left out (no editor holds them).
#ifndef SUITE_CORRECT_SUGGEST_INDEX_H_
#define SUITE_CORRECT_SUGGEST_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "correct/word_letters.h"

namespace correct {

constexpr int kMaxIndexedLetters = 127;

// Called with each word found and its distance.
using FoundWord = std::function<void(std::u32string_view word, int distance)>;

class SuggestIndex {
 public:
  // Every word within limit of query (limit 0 included).
  void search(std::u32string_view query, int limit, const FoundWord& found) const;

  size_t word_count() const { return word_count_; }
  // The bytes the index holds.
  size_t memory_bytes() const { return (head_.capacity() + end_.capacity()) * sizeof(uint32_t); }

 private:
  friend class SuggestIndexBuilder;
  std::vector<uint32_t> head_;  // character | word end << 21 | depth << 22
  std::vector<uint32_t> end_;   // index just past the node's subtree
  size_t word_count_ = 0;
};

// Collects the words (UTF-8, any case, any composition), then builds the
// index.  A word given twice, or in two forms that compare equal, counts
// once; an empty word is left out.
class SuggestIndexBuilder {
 public:
  void add(std::string_view word);
  // The index of every word added; the builder is empty afterwards.
  SuggestIndex build();

 private:
  std::string letters_;         // the comparable form of each word, in UTF-8
  std::vector<uint32_t> starts_;  // where each word begins in letters_
};

}  // namespace correct

#endif  // SUITE_CORRECT_SUGGEST_INDEX_H_
