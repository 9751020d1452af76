// One change of an orthography change table applied as apply_change
// applies it, the quick way that a word and a change of ASCII allow: a
// character is a byte, no match is cut short by a combining mark, and
// the matches are looked for eight places at a time, the pieces copied
// eight bytes at a time.
#ifndef SUITE_SYLLABLE_ASCII_CHANGE_H_
#define SUITE_SYLLABLE_ASCII_CHANGE_H_

#include <cstddef>

#include "syllable/changes.h"

namespace syllable {

// Zero bytes after a word's last character (its terminator the first).
constexpr size_t kAsciiPad = 8;

// What apply_change(change, word, length, out, replaced) gives, where
//  - the word (length bytes, at most kWordCharacters) and both texts of
//    the change are ASCII and the from-text is not empty;
//  - the word is followed by kAsciiPad zero bytes;
//  - kAsciiPad - 1 bytes may be read past the to-text's last one.
// out (kWordSize bytes, apart from word) is followed by kAsciiPad zeros
// after the form when the change applied; on false its bytes are
// undefined.
bool apply_ascii_change(const Change& change, const char* word, size_t length, char* out,
                        Replaced* replaced);

}  // namespace syllable

#endif  // SUITE_SYLLABLE_ASCII_CHANGE_H_
