/*
 * Walks UTF-8 text one reader's character at a time and measures or cuts it at the boundaries
 * found. A step takes one code point or stray byte, then a loop draws in the codes that join it.
 * The counting and fitting functions advance only by these steps, so their results fall on the
 * same boundaries. The stepping functions take the offset given as a boundary already and do not
 * check it.
 */
#include "correct/word_characters.h"

#include "common/text/unicode.h"

namespace correct {
namespace {

namespace unicode = text::unicode;

// The character code at offset at, and how many bytes it takes.
unicode::Decoded code_at(std::string_view text, size_t at) { return unicode::decode(text.substr(at)); }

bool combines(std::string_view text, size_t at) {
  // An invalid byte never joins, so it stays a character of its own.
  unicode::Decoded d = code_at(text, at);
  return d.valid && joins_character_before(d.code);
}

// The start of the code point (or the stray byte) that ends at `at`: the
// lead of a valid sequence ending exactly there, or the byte before it.
size_t previous_code_start(std::string_view text, size_t at) {
  // Starts at 2, since an ASCII or stray byte is left to the fallback; length <= at keeps the
  // offset from wrapping below zero. For "caf\xc3\xa9" at 5, length 2 decodes both bytes and gives
  // 3.
  for (size_t length = 2; length <= static_cast<size_t>(unicode::max_sequence) && length <= at; ++length) {
    unicode::Decoded d = code_at(text, at - length);
    if (d.valid && static_cast<size_t>(d.length) == length) return at - length;
  }
  return at - 1;
}

}  // namespace

size_t previous_character(std::string_view text, size_t at) {
  if (at == 0) return 0;
  // at is above 0 here, as previous_code_start needs for its at - 1.
  size_t start = previous_code_start(text, at);
  while (start > 0 && combines(text, start)) start = previous_code_start(text, start);
  return start;
}

size_t next_character(std::string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  // The first code is taken without asking whether it joins, so a mark at the start still makes a
  // character.
  size_t end = at + static_cast<size_t>(code_at(text, at).length);
  while (end < text.size() && combines(text, end)) end += static_cast<size_t>(code_at(text, end).length);
  return end;
}

int character_count(std::string_view text) {
  int count = 0;
  for (size_t at = 0; at < text.size(); at = next_character(text, at)) ++count;
  return count;
}

int display_columns(std::string_view text) { return unicode::width(text); }

bool begins_with_mark(std::string_view text) {
  unicode::Decoded d = code_at(text, 0);
  return !text.empty() && d.valid && unicode::joins_cell_before(d.code);
}

size_t fitting_prefix(std::string_view text, int columns, size_t bytes) {
  size_t end = 0;
  int used = 0;
  while (end < text.size()) {
    size_t next = next_character(text, end);
    int width = display_columns(text.substr(end, next - end));
    // next is also the prefix's length in bytes, so it is compared directly: two two-byte letters
    // with bytes 3 stop at 2.
    if (used + width > columns || next > bytes) break;
    used += width;
    end = next;
  }
  return end;
}

size_t fitting_suffix_start(std::string_view text, int columns) {
  size_t start = text.size();
  int used = 0;
  while (start > 0) {
    size_t previous = previous_character(text, start);
    int width = display_columns(text.substr(previous, start - previous));
    if (used + width > columns) break;
    used += width;
    start = previous;
  }
  return start;
}

bool fits_room(std::string_view text, TextRoom room) {
  return unicode::length_in_characters(text) <= room.characters && display_columns(text) <= room.columns;
}

size_t prefix_in_room(std::string_view text, TextRoom room) {
  size_t end = 0;
  size_t characters = 0;
  int columns = 0;
  while (end < text.size()) {
    size_t next = next_character(text, end);
    std::string_view one = text.substr(end, next - end);
    characters += unicode::length_in_characters(one);
    columns += display_columns(one);
    // The totals may pass the room, but end has not moved yet. "ae\xcc\x81" in two characters
    // counts 1, then 3, and gives 1.
    if (characters > room.characters || columns > room.columns) break;
    end = next;
  }
  return end;
}

int sequence_length(int lead) {
  // A negative lead also gives 1, so a byte from a signed char must be made unsigned first.
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

bool is_typeable(char32_t code) {
  if (code < 0x20 || (code >= 0x7f && code < 0xa0)) return false;
  return code != 0x2028 && code != 0x2029;
}

}  // namespace correct
