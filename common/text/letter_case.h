// The case of a word: how it was capitalised when read, the small
// letters it is matched in, and its capitals put back.  Letters are
// Unicode's: a capital is a letter of category Lu or Lt, a small letter
// one of Ll, and every other character (a caseless letter such as ʔ, a
// mark, an apostrophe) has no case.  On ASCII these are exactly the
// rules of A-Z and a-z.
#ifndef SUITE_COMMON_TEXT_LETTER_CASE_H_
#define SUITE_COMMON_TEXT_LETTER_CASE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

enum class CaseCode { lower = 0, capitalised = 1, all_capitals = 2 };

// The capitalisation of a word as read: lower when its first cased letter
// is small or it has none; all_capitals when that letter is a capital and
// the word is that one character, or the next cased letter is a capital
// too; capitalised otherwise.
CaseCode case_of(std::string_view word);

// The form a word is matched in: every letter in its simple small form,
// the whole in NFC.  Pure ASCII costs no more than the small letters.
std::string matching_form(std::string_view word);

// The word with the capitals of case_code: capitalised puts the first
// cased letter in title case (characters before it, an apostrophe say,
// stay), all_capitals every letter in upper case; then NFC.  lower
// leaves the word as it is.
std::string with_capitals(std::string_view word, CaseCode case_code);

// The same in place, in a buffer of size bytes; a result that would not
// fit is cut at a character boundary.
void restore_capitals(char* word, size_t size, CaseCode case_code);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_LETTER_CASE_H_
