// The ASCII letters: the only characters of a text whose case the
// programs read or change.  Any other character of the alphabet is taken
// as it stands.
#ifndef SUITE_COMMON_TEXT_ASCII_H_
#define SUITE_COMMON_TEXT_ASCII_H_

namespace text {

inline bool is_capital(int c) { return c >= 'A' && c <= 'Z'; }
inline bool is_small(int c) { return c >= 'a' && c <= 'z'; }
inline bool is_ascii_letter(int c) { return is_capital(c) || is_small(c); }
// The other case of a letter; any other character unchanged.
inline char to_capital(char c) { return is_small(c) ? static_cast<char>(c - 'a' + 'A') : c; }
inline char to_small(char c) { return is_capital(c) ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace text

#endif  // SUITE_COMMON_TEXT_ASCII_H_
