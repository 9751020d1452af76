// Unicode services of the text layer: decoding and encoding UTF-8, the
// category of a character, its case, NFC, display width and whether a
// character goes on the one before it.  Everything above this interface
// that needs to know about Unicode asks here, so another platform can
// supply the same answers from its own library.
//
// Invariants: a text is a std::string_view of bytes; a character is a
// char32_t code point.  Bytes that are not valid UTF-8 are never an error
// here: a decoder steps over them one byte at a time and the string
// functions pass them through unchanged, so no byte is ever lost.
#ifndef SUITE_COMMON_TEXT_UNICODE_H_
#define SUITE_COMMON_TEXT_UNICODE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace text::unicode {

// Longest UTF-8 sequence of one character.
constexpr int max_sequence = 4;

// One character taken from the front of a text.
struct Decoded {
  char32_t code = 0;  // the character; for an invalid byte, its value
  int length = 0;     // bytes taken: 1 to 4, 1 for an invalid byte, 0 only for an empty text
  bool valid = false;
};

// The character at the front of bytes.  A byte that does not begin a
// valid sequence (a stray continuation byte, an overlong form, a
// surrogate, a sequence cut by the end of bytes) gives valid false and
// length 1.
Decoded decode(std::string_view bytes);

// Writes the UTF-8 form of code into out and gives its length (1 to 4);
// 0, with nothing written, when code is not a Unicode scalar value.
int encode(char32_t code, char out[max_sequence]);

// True when every byte of bytes belongs to a valid UTF-8 sequence (pure
// ASCII and the empty text included).
bool is_valid_utf8(std::string_view bytes);
// The length of the longest prefix of bytes that is valid UTF-8.
size_t valid_prefix(std::string_view bytes);

// How many bytes of a text of length bytes.size() may be kept within
// limit bytes without cutting a UTF-8 sequence in two: limit itself, or
// less when limit falls inside a sequence.  Bytes that are not UTF-8 are
// one character each.
size_t cut_point(std::string_view bytes, size_t limit);

// bytes less a UTF-8 sequence that its end cuts short: where a text cut
// by a byte count must end so as to hold whole characters.
size_t complete_prefix(std::string_view bytes);

// The number of characters of a text (an invalid byte counts one).
size_t length_in_characters(std::string_view bytes);
// The bytes of the first count characters of a text (all of it when it
// has no more): where a text whose room is counted in characters is cut.
size_t characters_prefix(std::string_view bytes, size_t count);

// Categories.  A letter is any of Lu, Ll, Lt, Lm, Lo; a mark any of Mn,
// Mc, Me.  Letters and marks are what words are made of.
bool is_letter(char32_t code);
bool is_mark(char32_t code);
inline bool is_letter_or_mark(char32_t code) { return is_letter(code) || is_mark(code); }
// A capital is a letter of category Lu or Lt; a small letter one of Ll.
bool is_capital(char32_t code);
bool is_small(char32_t code);

// Unicode's simple (one character to one character) case mappings; a
// character without such a mapping is returned unchanged.
char32_t to_lower(char32_t code);
char32_t to_upper(char32_t code);
char32_t to_title(char32_t code);

// Whole texts mapped character by character with the simple mappings;
// invalid bytes pass unchanged.  The result may be longer or shorter in
// bytes than the text.
std::string lower(std::string_view bytes);
std::string upper(std::string_view bytes);

// A text that may change under NFC: it holds a byte of 0xCC or above
// (every character below U+0300 is its own NFC and combines with
// nothing before it).  False for ASCII and for most IPA.
bool may_need_nfc(std::string_view bytes);
// The NFC of a text.  A text that is not valid UTF-8 is returned
// unchanged, as is one for which may_need_nfc is false.
std::string nfc(std::string_view bytes);

// The canonical decomposition (NFD) of a text, under the same terms:
// where a text written decomposed stands when it is compared as written.
std::string nfd(std::string_view bytes);

// The same for a zero-terminated text in its own buffer of size bytes;
// a form that would not fit is cut at a character boundary.
void nfc_in_place(char* text, size_t size);

// True when code attaches to the character before it on the screen and
// in matching: a mark, or a character of a nonzero canonical combining
// class, or a zero width joiner.  A match never ends in front of one.
bool is_combining(char32_t code);

// True when text (zero-terminated) begins with a combining character: a
// match that ended just before it would part a letter from its mark.
// ASCII, and any text whose first byte is below 0xCC, costs one test.
bool begins_with_combining_sequence(const char* text);
inline bool begins_with_combining(const char* text) {
  return static_cast<unsigned char>(*text) >= 0xCC && begins_with_combining_sequence(text);
}

// Columns that a terminal gives the character: 0 for a combining mark
// that does not space, a conjoining jamo (is_conjoining_jamo) and
// zero-width format characters, 2 for a wide
// or fullwidth character, 1 for any other (a spacing mark such as the
// vowel sign of कि, and control characters included: how they are shown
// is the caller's choice).
int width(char32_t code);
// The sum of the widths of the characters of a text; an invalid byte
// counts one column.
int width(std::string_view bytes);
// True for the vowel and final jamo of Hangul (U+1160-U+11FF,
// U+D7B0-U+D7FF): after the first jamo they make one syllable with it,
// which a terminal draws in that jamo's cell.
inline bool is_conjoining_jamo(char32_t code) {
  return (code >= 0x1160 && code <= 0x11FF) || (code >= 0xD7B0 && code <= 0xD7FF);
}
// True when a terminal puts code in the cell of the character before it:
// a combining character of no width, or a conjoining jamo.  A spacing
// mark takes a cell of its own.
inline bool joins_cell_before(char32_t code) {
  return is_conjoining_jamo(code) || (is_combining(code) && width(code) == 0);
}

// True when a grapheme cluster (what a reader takes for one character)
// ends between previous and next.  state carries what the rules need to
// know about the characters before previous; start it at 0 for a new
// text and pass the same variable for every following pair.
bool is_grapheme_break(char32_t previous, char32_t next, int& state);

// Where a text that next would continue may be cut without parting a
// grapheme cluster (a letter from its marks): text.size() when a cluster
// ends between the text and next, else the start of the cluster that
// next would continue (0 when the whole text is that cluster).  A byte
// that is not UTF-8 is a cluster of its own.
size_t cluster_cut(std::string_view text, char32_t next);

}  // namespace text::unicode

#endif  // SUITE_COMMON_TEXT_UNICODE_H_
