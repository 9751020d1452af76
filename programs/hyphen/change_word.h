// Applying a change table to one word: left to right, the longest change
// that applies at each position, never matching a replacement again.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_WORD_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_WORD_H_

#include <cstddef>

#include "common/text/pool.h"
#include "common/text/unicode.h"

namespace hyphen {

// The changed word holds at most 99 characters and one replacement 39,
// whatever their bytes; their buffers have room for that many of the
// longest UTF-8 sequence and the terminator.
constexpr int kChangedWordCharacters = 99;
constexpr int kReplacementCharacters = 39;
constexpr int kChangedWordSize = (kChangedWordCharacters + 1) * text::unicode::max_sequence;
constexpr int kReplacementSize = (kReplacementCharacters + 1) * text::unicode::max_sequence;

// The characters that count bytes of a word begin: every byte but a
// UTF-8 continuation byte.
inline size_t characters_begun(const char* bytes, size_t count) {
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) n += (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80;
  return n;
}

// Gives `changed` (kChangedWordSize bytes) holding the new word when at
// least one change applied, otherwise `word` itself.  A word whose new
// form would not fit kChangedWordCharacters characters is left as it is
// (gives `word`).
const char* change_word(const char* word, char* changed, text::PoolAddress root);

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_WORD_H_
