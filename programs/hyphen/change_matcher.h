// HYPHEN's change table in a flat form, built once from the loaded trie,
// for matching every word of a text.
//
// At a position of the word the changes that can apply are those whose
// whole key begins the rest of the word; the walk down the trie examines
// exactly those, each at the node where the trie keeps it.  Here the keys
// are spelt out whole in a table of states, one row per key prefix and
// one column per character that occurs in some key, so that a step is
// one array read.  A state that ends a key holds, for each of the four
// cases (at the word's start or not, at its end or not), the replacement
// that wins there: the highest match character that applies, and between
// entries of the same character the one the trie's walk examines first.
// Matching then gives exactly what change_word gives with the trie.
//
// The table keeps its own copies of the replacements (cut to the
// replacement buffer, as change_word cuts them), so it does not depend on
// the pool once built; the pool and its figures are left as they are.
//
// Beside the states it keeps, for every pair of bytes, which kinds of
// change can begin (or end) with it: a key of at least two bytes begins
// with its first two, a key of one byte with that byte and anything after
// it (the word's terminator included).  A change applies at a position
// only where its key's first pair stands, so a position whose pair begins
// no key is passed over without a walk, and a word none of whose
// positions begins a key (nor ends one of the changes bound to the
// word's end at its end) is known unchanged without any walk at all.
// Both tests are exact by construction of the table: they only ever
// leave out positions where no change can apply.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_MATCHER_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_MATCHER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/text/pool.h"

namespace hyphen {

class ChangeMatcher {
 public:
  explicit ChangeMatcher(text::PoolAddress root);

  // What change_word gives for word with the trie the matcher was built
  // from: changed (kChangedWordSize bytes) holding the new word, or word.
  const char* change_word(const char* word, char* changed) const;

  // False when no change of the table can apply anywhere in word, which
  // holds length bytes followed by a zero: change_word would give word
  // itself.  True says nothing either way.  Looks at the word's byte
  // pairs in a table, a few instructions a byte and no branch.
  bool may_change(const char* word, size_t length) const {
    const auto* w = reinterpret_cast<const unsigned char*>(word);
    uint8_t kinds = 0;
    for (size_t i = 0; i < length; ++i) kinds |= reach_[pair_at(w + i)];
    return length > 0 && may_change(w, length, kinds);
  }
  // The same for a word that ends at its first zero, whose length it
  // gives, found on the same pass.
  bool may_change(const char* word, size_t* length) const {
    const auto* w = reinterpret_cast<const unsigned char*>(word);
    uint8_t kinds = 0;
    size_t n = 0;
    for (; w[n] != 0; ++n) kinds |= reach_[pair_at(w + n)];
    *length = n;
    return n > 0 && may_change(w, n, kinds);
  }

  // For the words of a text as they stand, capitals and all, whose
  // terminator is the byte after them in the text (no letter): bit i
  // set where a change applying anywhere may begin at bytes[i] (64
  // places; 65 bytes are read).  Nothing when the table has no such
  // change.
  uint64_t anywhere_mask(const char* bytes) const {
    if (!anywhere_) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
      mask |= uint64_t{static_cast<uint8_t>(reach_as_read_[pair_at(b + i)] & kBeginsAnywhere)} << i;
    }
    return mask;
  }
  // may_change for a word of ASCII as it stands in a text (length bytes
  // from word, at least one, and the byte after it), told by
  // anywhere_mask whether a change applying anywhere may begin in it:
  // false only where may_change on its small letters is false.
  bool may_change_as_read(const char* word, size_t length, bool anywhere) const {
    if (anywhere) return true;
    return bound_ &&
           bound_change_may_apply(reach_as_read_.data(), reinterpret_cast<const unsigned char*>(word),
                                  length);
  }

 private:
  static constexpr int32_t kNone = -1;

  // A state's row: the winners of the four cases (at the word's start * 2
  // + at its end; an index into replacements_, or kNone when no key ends
  // here or none of its entries applies in that case), then for each
  // column where the next state's row begins in rows_; column 0 (a
  // character in no key) and a missing step hold 0, the start, which is
  // no state's next.
  static constexpr size_t kCases = 4;
  const int32_t* row(int32_t at) const { return rows_.data() + at; }

  // The kinds of change a byte pair of reach_ can begin or end.
  static constexpr uint8_t kBeginsAnywhere = 1;  // first pair of a change applying anywhere
  static constexpr uint8_t kBeginsAtStart = 2;   // of one bound to the word's start
  static constexpr uint8_t kBeginsWhole = 4;     // of one bound to the whole word
  static constexpr uint8_t kBeginsAtEnd = 8;     // of one bound to the word's end
  static constexpr uint8_t kEndsAtEnd = 16;      // last pair of one bound to the end
  static constexpr uint8_t kEndsWhole = 32;      // last pair of one bound to the whole word
  // Kinds that can begin at the word's first position and at any other.
  static constexpr uint8_t kBeginsFirst = kBeginsAnywhere | kBeginsAtStart | kBeginsWhole |
                                          kBeginsAtEnd;
  static constexpr uint8_t kBeginsLater = kBeginsAnywhere | kBeginsAtEnd;
  // A pair's place in reach_: the two bytes read as one 16-bit number,
  // in one load.
  static size_t pair_at(const unsigned char* bytes) {
    uint16_t both;
    memcpy(&both, bytes, sizeof both);
    return both;
  }
  static size_t pair(unsigned char a, unsigned char b) {
    const unsigned char bytes[2] = {a, b};
    return pair_at(bytes);
  }
  // Given the kinds of every pair of the word (of length bytes, at least
  // one), whether a change may apply: one applying anywhere wherever it
  // begins, the others where they are bound.
  bool may_change(const unsigned char* w, size_t length, uint8_t kinds) const {
    if (kinds & kBeginsAnywhere) return true;
    return bound_change_may_apply(reach_.data(), w, length);
  }
  // Whether a change bound to the word's start, end or whole may apply,
  // by the kinds in reach of the word's first and last pairs.
  static bool bound_change_may_apply(const uint8_t* reach, const unsigned char* w,
                                     size_t length) {
    const uint8_t first = reach[pair_at(w)];
    const uint8_t last = reach[length >= 2 ? pair_at(w + length - 2) : pair(0, w[0])];
    return (first & kBeginsAtStart) || (last & kEndsAtEnd) ||
           ((first & kBeginsWhole) && (last & kEndsWhole));
  }
  void mark_reach(const std::string& key, int match);
  // The winner of the longest key that applies at `at` (kNone when
  // none does) and how many bytes it takes; start_case is 2 at the
  // word's start, else 0.
  struct Longest {
    int32_t winner;
    size_t length;
  };
  Longest longest_at(const int32_t* rows, const unsigned char* at, size_t start_case) const;
  // The same, looking at the character after each match.
  Longest longest_before_marks(const int32_t* rows, const unsigned char* at,
                               size_t start_case) const;

  uint8_t column_[256] = {};  // 0: the character is in no key
  size_t columns_ = 1;
  size_t stride_ = kCases + 1;
  std::vector<int32_t> rows_;
  std::vector<std::string> replacements_;
  std::vector<uint8_t> reach_ = std::vector<uint8_t>(size_t{1} << 16, 0);  // by pair()
  // reach_ for the pairs of a text as read: a pair of ASCII capitals as
  // their small letters, and every pair as its first byte followed by a
  // terminator too (what follows a word in a text stands where its
  // terminator stood).
  std::vector<uint8_t> reach_as_read_ = std::vector<uint8_t>(size_t{1} << 16, 0);
  bool anywhere_ = false;  // the table has a change applying anywhere
  bool bound_ = false;     // and one bound to the word's start, end or whole
};

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_MATCHER_H_
