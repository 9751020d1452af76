// Masks of 64 bytes of a text: bit i of a mask tells of byte i.  A byte
// is classed by a table of 256 entries and the classes of eight bytes
// are taken into eight bits of a mask by one multiplication, with no
// branch for any byte.
#ifndef SUITE_COMMON_TEXT_BYTE_MASKS_H_
#define SUITE_COMMON_TEXT_BYTE_MASKS_H_

#include <cstdint>

namespace text {

constexpr uint64_t kLowBitOfEachByte = 0x0101010101010101u;

// The low bits of the eight bytes of bytes (each byte 0 or 1), byte j
// giving bit j: the product puts byte j's bit at bit 56 + j and every
// other product of the two at a place of its own, so nothing carries.
inline uint64_t gathered_bits(uint64_t bytes) { return (bytes * 0x0102040810204080u) >> 56; }

// The classes of bytes[8 * k] to bytes[8 * k + 7] side by side, byte j
// of the result the class of bytes[8 * k + j].
// Written out: a loop is not unrolled at every optimisation level.
inline uint64_t eight_classes(const unsigned char* bytes, const unsigned char* classes) {
  return uint64_t{classes[bytes[0]]} | uint64_t{classes[bytes[1]]} << 8 |
         uint64_t{classes[bytes[2]]} << 16 | uint64_t{classes[bytes[3]]} << 24 |
         uint64_t{classes[bytes[4]]} << 32 | uint64_t{classes[bytes[5]]} << 40 |
         uint64_t{classes[bytes[6]]} << 48 | uint64_t{classes[bytes[7]]} << 56;
}

// Bit i set where the class of bytes[i] (64 bytes) has bit `bit`.
inline uint64_t class_mask(const unsigned char* bytes, const unsigned char* classes, int bit) {
  uint64_t mask = 0;
  for (int k = 0; k < 64; k += 8)
    mask |= gathered_bits((eight_classes(bytes + k, classes) >> bit) & kLowBitOfEachByte) << k;
  return mask;
}

}  // namespace text

#endif  // SUITE_COMMON_TEXT_BYTE_MASKS_H_
