#include "syllable/ascii_change.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace syllable {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;

uint64_t load8(const char* p) {
  uint64_t bytes;
  memcpy(&bytes, p, sizeof bytes);
  return bytes;
}

// The high bit of each byte of x that is zero, and no other bit: the low
// seven bits of a byte, plus 0x7f, carry into its high bit unless they
// are all zero, and never into the next byte.
uint64_t zero_bytes(uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); }

// The places b to b + 7 of the word where the n-byte from-text begins,
// as the high bit of byte p - b.  Byte j of a load is the word's byte
// at + j on a machine that puts the lowest byte first; elsewhere the
// places are compared a byte at a time.
uint64_t matches_at(const char* word, size_t b, const char* from, size_t n) {
  uint64_t found = 0;
  if constexpr (std::endian::native == std::endian::little) {
    found = ~kLow7;
    for (size_t j = 0; j < n && found != 0; ++j)
      found &= zero_bytes(load8(word + b + j) ^ (kOnes * static_cast<unsigned char>(from[j])));
  } else {
    for (size_t p = 0; p < 8; ++p) {
      size_t j = 0;
      while (j < n && word[b + p + j] == from[j]) ++j;
      if (j == n) found |= uint64_t{0x80} << (8 * p);
    }
  }
  return found;
}

// The places of a block from `first` on (0 to 8).
uint64_t places_from(size_t first) {
  return first >= 8 ? 0 : ~uint64_t{0} << (8 * first);
}

// Builds a form eight bytes at a time: a piece's last load may run up to
// seven bytes past it, and the next piece writes over what it left.
class Form {
 public:
  explicit Form(char* out) : out_(out) {}
  // False when the form would pass kWordCharacters.
  bool add(const char* piece, size_t count) {
    if (count > static_cast<size_t>(kWordCharacters) - length_) return false;
    for (size_t i = 0; i < count; i += 8) {
      const uint64_t bytes = load8(piece + i);
      memcpy(out_ + length_ + i, &bytes, sizeof bytes);
    }
    length_ += count;
    return true;
  }
  size_t finish() {
    memset(out_ + length_, 0, kAsciiPad);
    return length_;
  }

 private:
  char* out_;
  size_t length_ = 0;
};

bool same_bytes(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

bool apply_ascii_change(const Change& c, const char* word, size_t length, char* out,
                        Replaced* replaced) {
  const size_t n = static_cast<size_t>(c.from_length);
  Form form(out);
  replaced->first = 0;
  replaced->tail = 0;
  if (c.at_start) {
    if (length < n || (c.at_end && length != n) || !same_bytes(word, c.from, n)) return false;
    if (!form.add(c.to, c.to_length) || !form.add(word + n, length - n)) return false;
    replaced->tail = length - n;
    replaced->length = form.finish();
    return true;
  }
  // The matches from the left, none overlapping the one before (a place
  // past length - n meets the zeros after the word, which no from-text
  // holds); one anchored at the end applies only when one of them ends
  // the word.
  size_t next_place = 0;
  size_t copied = 0;
  bool applied = false;
  for (size_t b = 0; b + n <= length; b += 8) {
    uint64_t found = matches_at(word, b, c.from, n) &
                     places_from(next_place > b ? next_place - b : 0);
    while (found != 0) {
      const size_t at = b + static_cast<size_t>(std::countr_zero(found)) / 8;
      if (c.at_end) {
        if (at + n == length) {
          if (!form.add(word, at) || !form.add(c.to, c.to_length)) return false;
          replaced->first = at;
          replaced->length = form.finish();
          return true;
        }
      } else {
        if (!applied) replaced->first = at;
        if (!form.add(word + copied, at - copied) || !form.add(c.to, c.to_length)) return false;
        copied = at + n;
        applied = true;
      }
      next_place = at + n;
      found &= places_from(next_place - b);
    }
  }
  if (!applied || !form.add(word + copied, length - copied)) return false;
  replaced->tail = length - copied;
  replaced->length = form.finish();
  return true;
}

}  // namespace syllable
