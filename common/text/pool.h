// The memory pool: one block taken at start-up that holds every loaded
// table.  Pieces are addressed by 16-bit pool addresses and carry no
// header; a free byte is one that holds 0xFD.
#ifndef SUITE_COMMON_TEXT_POOL_H_
#define SUITE_COMMON_TEXT_POOL_H_

#include <cstdint>

namespace text {

using PoolAddress = uint16_t;  // 0 means none

// The address of the pool's first byte.  Even and not 0, so that 0 stays
// "none" and records start at even addresses; fixed, so that the figures
// of pool_report are the same on every run.
constexpr unsigned kPoolBase = 0x0100;
constexpr uint8_t kFreeByte = 0xFD;

// Creates the pool (again, when called a second time): as much of
// amount_wanted as the heap gives, less reserve_kb kilobytes.  Prints
// "\n\tSETUP-ALLOC-%u bytes for records".
void setup_alloc(unsigned amount_wanted, unsigned reserve_kb);

// n zeroed bytes; aligned 1 for a record (even address), 0 for a text.
// Never returns without memory: exhaustion ends the program.
PoolAddress pool_alloc(unsigned n, int aligned);

// Marks n bytes from address as free again.  An address outside the pool
// is ignored; a range past the end is cut at the end.
void pool_free(PoolAddress address, unsigned n);

// Prints "\n\t%u bytes left, largest space is %u bytes.".
void pool_report();

// The figures pool_report prints: bytes holding 0xFD, longest run of them.
struct PoolFigures {
  unsigned left;
  unsigned largest;
};
PoolFigures pool_figures();
unsigned pool_size();

// The block and the address just past it, for the accessors below, which
// every walk through the trie calls at each step and so are inline.
extern uint8_t* pool_memory;
extern unsigned pool_end;
// An address outside the pool: bytes that read as zeros and take writes.
uint8_t* pool_outside();

// The bytes at a pool address (a valid address only).
inline uint8_t* pool_bytes(PoolAddress address) {
  if (address < kPoolBase || address >= pool_end) return pool_outside();
  return pool_memory + (address - kPoolBase);
}
// Little-endian 16-bit words, as the records store their links.  A word
// that does not lie wholly inside the pool reads as 0.
inline uint16_t pool_get16(PoolAddress address) {
  if (address < kPoolBase || address + 1u >= pool_end) return 0;
  const uint8_t* bytes = pool_memory + (address - kPoolBase);
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
inline void pool_put16(PoolAddress address, uint16_t value) {
  uint8_t* bytes = address + 1u >= pool_end ? pool_outside() : pool_bytes(address);
  bytes[0] = static_cast<uint8_t>(value & 0xFF);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}
// The zero-terminated text at an address; "" for 0.
inline const char* pool_text(PoolAddress address) {
  if (address == 0) return "";
  return reinterpret_cast<const char*>(pool_bytes(address));
}
// A pool copy of a text: pool_alloc(strlen + 1, 0) and the text.
PoolAddress pool_copy_text(const char* text);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_POOL_H_
