// The form in which the suggestions compare words: the characters of a
// word's NFC, each in its small form, so that neither case nor the way a
// character was composed makes two words differ.
//
// Invariant: comparable_letters of any bytes is defined (bytes that are
// not UTF-8 count one character each, with their byte value), and
// utf8_of gives back the UTF-8 of such letters.
#ifndef SUITE_CORRECT_WORD_LETTERS_H_
#define SUITE_CORRECT_WORD_LETTERS_H_

#include <string>
#include <string_view>

namespace correct {

using Letters = std::u32string;

Letters comparable_letters(std::string_view word);
// The same form in UTF-8.
std::string comparable_text(std::string_view word);
// The characters of a UTF-8 text as they stand.
Letters letters_of(std::string_view text);
std::string utf8_of(std::u32string_view letters);

}  // namespace correct

#endif  // SUITE_CORRECT_WORD_LETTERS_H_
