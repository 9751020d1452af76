// The ASCII letters: the only characters of a text whose case the
// programs read or change.  Any other character of the alphabet is taken
// as it stands.
#ifndef SUITE_COMMON_TEXT_ASCII_H_
#define SUITE_COMMON_TEXT_ASCII_H_

#include <cstdint>

namespace text {

inline bool is_capital(int c) { return c >= 'A' && c <= 'Z'; }
inline bool is_small(int c) { return c >= 'a' && c <= 'z'; }
inline bool is_ascii_letter(int c) { return is_capital(c) || is_small(c); }
// The other case of a letter; any other character unchanged.
inline char to_capital(char c) { return is_small(c) ? static_cast<char>(c - 'a' + 'A') : c; }
inline char to_small(char c) { return is_capital(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Eight bytes at once: A-Z in small letters, every other byte as it is.
// Each byte is worked on alone (no sum carries into the next), so the
// byte order of the machine does not matter.
inline uint64_t small_letters(uint64_t bytes) {
  constexpr uint64_t kEach = 0x0101010101010101u;
  const uint64_t low_seven = bytes & (0x7F * kEach);
  const uint64_t from_a = low_seven + (0x80 - 'A') * kEach;      // top bit: 'A' or after
  const uint64_t past_z = low_seven + (0x80 - 'Z' - 1) * kEach;  // top bit: after 'Z'
  const uint64_t capitals = (from_a ^ past_z) & ~bytes & (0x80 * kEach);
  return bytes | (capitals >> 2);  // 0x80 >> 2 is the bit that makes a small letter
}

}  // namespace text

#endif  // SUITE_COMMON_TEXT_ASCII_H_
