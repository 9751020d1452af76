// The characters of a word as the correction screen edits and shows them.
// A character here is what a reader takes for one: a base character and
// the combining marks after it (joins_character_before: the marks of
// text::unicode::is_combining, and the jamo that end a Hangul syllable
// written decomposed), as UTF-8; a
// byte that is not valid UTF-8 is a character of its own, one column
// wide, as the large screen shows it.  Positions are byte offsets into
// the text; the functions only ever give offsets at character
// boundaries, so nothing built on them cuts a sequence or parts a mark
// from its base.
#ifndef SUITE_CORRECT_WORD_CHARACTERS_H_
#define SUITE_CORRECT_WORD_CHARACTERS_H_

#include <cstddef>
#include <string_view>

#include "common/text/unicode.h"

namespace correct {

// Whether code belongs to the character before it: a combining mark, or
// the vowel or final jamo of a Hangul syllable written decomposed.
inline bool joins_character_before(char32_t code) {
  return text::unicode::is_combining(code) || text::unicode::is_conjoining_jamo(code);
}

// The start of the character that ends at `at` (0 when at is 0).
size_t previous_character(std::string_view text, size_t at);
// The end of the character that begins at `at` (text.size() at the end).
size_t next_character(std::string_view text, size_t at);
// The characters of a text, each base with its marks counted once.
int character_count(std::string_view text);
// The columns the text takes on the screen.
int display_columns(std::string_view text);
// Whether the text begins with a combining mark of no width, which has
// no base in it to go on.
bool begins_with_mark(std::string_view text);
// The longest start of text that fits into `columns` columns and `bytes`
// bytes, ending at a character boundary: its length in bytes.
size_t fitting_prefix(std::string_view text, int columns, size_t bytes);
// The shortest end of text that fits into `columns` columns, starting at
// a character boundary: the offset where it begins.
size_t fitting_suffix_start(std::string_view text, int columns);

// A room for a text: at most `characters` characters as the text rules
// count them (each code point, a combining mark too, and each byte that
// is not UTF-8: text::unicode::length_in_characters) and at most
// `columns` display columns.
struct TextRoom {
  size_t characters;
  int columns;
};
bool fits_room(std::string_view text, TextRoom room);
// The longest start of text that fits the room, ending at a character
// boundary (a base is never parted from its marks): its length in bytes.
size_t prefix_in_room(std::string_view text, TextRoom room);

// The bytes of the UTF-8 sequence that a byte leads: 2 to 4 for a lead
// byte (0xC2 to 0xF4), 0 for any other byte of 0x80 or above, 1 below.
int sequence_length(int lead);

// Whether a typed character may go into a word or an answer: not a
// control character (C0, DEL, C1) and not a line or paragraph separator.
bool is_typeable(char32_t code);

}  // namespace correct

#endif  // SUITE_CORRECT_WORD_CHARACTERS_H_
