// Respelling by a change table without trying every change on every word.
//
// A change can only apply to a word that holds the first character of its
// from-text; one anchored at the start only to a word that begins with
// that character, one anchored at the end only to a word that ends with
// the from-text's last character.  The index keeps, for each character
// and each of these three places, the set of changes it lets in, as bits
// in file order.  Respelling takes the union of the sets that the word's
// characters open and tries those changes in file order; after a change
// applies, the union is taken again for the new word and the changes
// after it.  The changes it skips cannot apply, so the result is always
// that of apply_changes, also in the corner cases (a result too long, an
// empty from-text).
//
// The index keeps its own copy of the changes, so it does not depend on
// where the table lies once it is built.
#ifndef SUITE_SYLLABLE_CHANGE_INDEX_H_
#define SUITE_SYLLABLE_CHANGE_INDEX_H_

#include <cstdint>
#include <string>
#include <vector>

#include "syllable/changes.h"

namespace syllable {

class ChangeIndex {
 public:
  explicit ChangeIndex(const change_table& table);

  // What apply_changes gives for word with the table: result (kWordSize
  // bytes) when a change applied, else word itself.
  const char* apply(const char* word, char* result) const;

 private:
  enum Place { kAnywhere, kAtStart, kAtEnd, kPlaces };
  using Bits = uint64_t;

  const Bits* row(Place place, unsigned char c) const {
    return &rows_[(static_cast<size_t>(place) * 256 + c) * words_];
  }
  // The changes from `first` on that word's characters let in, into bits.
  void candidates(const char* word, size_t first, Bits* bits) const;

  std::string texts_;            // the table's texts, as it holds them
  std::vector<Change> changes_;  // pointing into texts_
  size_t words_;                 // Bits per row
  std::vector<Bits> rows_;       // kPlaces x 256 rows of words_ each
};

}  // namespace syllable

#endif  // SUITE_SYLLABLE_CHANGE_INDEX_H_
