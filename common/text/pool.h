// The memory pool: one block taken at start-up that holds every loaded
// table.  Pieces are addressed by pool addresses and carry no header; a
// free byte of the block is one that holds 0xFD.
//
// Two forms, one after the other in a run:
//  - the first block, with 16-bit addresses from kPoolBase up and records
//    whose links are 16-bit words.  A run whose tables fit in it sees
//    exactly the block's searches, figures and reports.
//  - the grown pool.  When the first block has no room for a piece, the
//    pool grows instead of ending the run: every 16-bit word of the block
//    is copied once into a table of wide links (so every record already
//    made keeps its address and its links, now read from that table), the
//    block's texts stay where they are, and every later piece comes from
//    chunks of kGrownChunk bytes at addresses from kGrownBase up, records
//    with 32-bit links.  The pool then only ends the run when the machine
//    refuses memory or the bytes in use would pass kPoolCap.
// Addresses never change, so an address held anywhere stays good across
// the growth, and no piece ever moves.
//
// Records are pieces made of links only (pool_alloc_record); their fields
// are read and written with pool_link and pool_set_link, never through
// pool_bytes, since a record of the first block keeps its links in the
// wide table once the pool has grown.
#ifndef SUITE_COMMON_TEXT_POOL_H_
#define SUITE_COMMON_TEXT_POOL_H_

#include <cstdint>
#include <cstring>

#include "common/text/unicode.h"

namespace text {

using PoolAddress = uint32_t;  // 0 means none

// The address of the first block's first byte.  Even and not 0, so that 0
// stays "none" and records start at even addresses; fixed, so that the
// figures of pool_report are the same on every run.
constexpr unsigned kPoolBase = 0x0100;
constexpr uint8_t kFreeByte = 0xFD;
// Where the grown pool's addresses begin, above every address of the
// first block.
constexpr PoolAddress kGrownBase = 0x10000;
constexpr unsigned kGrownChunkBits = 20;
constexpr unsigned kGrownChunk = 1u << kGrownChunkBits;  // also the largest piece once grown
// The most the pool holds, first block included.
constexpr uint64_t kPoolCap = uint64_t{1} << 30;

// Creates the pool (again, when called a second time, which also drops a
// grown pool): as much of amount_wanted as the heap gives, less
// reserve_kb kilobytes.  Prints "\n\tSETUP-ALLOC-%u bytes for records".
// From then on any allocation the machine refuses ends the run as the
// exhausted pool does.
void setup_alloc(unsigned amount_wanted, unsigned reserve_kb);

// n zeroed bytes; aligned 1 for a record (even address), 0 for a text.
// Never returns without memory: when the first block is full the pool
// grows; real exhaustion ends the program.
PoolAddress pool_alloc(unsigned n, int aligned);

// Marks n bytes from address as free again.  An address outside the pool
// is ignored; a range past the end is cut at the end.  Once the pool has
// grown, pieces of the first block stay as they are.
void pool_free(PoolAddress address, unsigned n);

// Ends the run as the pool ends it when the memory is exhausted: its
// report, then "\nALLOC-F-NO SPACE LEFT at: %s" with the label through the
// program's fatal end.  For what the pool's users keep outside it.
[[noreturn]] void pool_exhausted();

// Prints "\n\t%u bytes left, largest space is %u bytes." with
// pool_figures().
void pool_report();

// The figures pool_report prints.  First block: bytes holding 0xFD and the
// longest run of them.  Grown: the bytes left below kPoolCap, and the
// largest piece one request can still have.
struct PoolFigures {
  unsigned left;
  unsigned largest;
};
PoolFigures pool_figures();
// The first block's size.
unsigned pool_size();
// Raised by every setup_alloc: what is noted about pool addresses outside
// the pool is good only for one generation.
unsigned pool_generation();
// How many bytes are in use in all (the whole first block counts once the
// pool has grown).
uint64_t pool_in_use();

// While a label is alive, what comes into the pool is a load of `what`
// followed by a blank and `name` when one is given ("ouch!" outside
// loads): the label names the load in the notice of growth and in the
// no-space message.  Labels nest; the innermost counts.
class PoolLabel {
 public:
  explicit PoolLabel(const char* what, const char* name = nullptr);
  ~PoolLabel();
  PoolLabel(const PoolLabel&) = delete;
  PoolLabel& operator=(const PoolLabel&) = delete;

 private:
  // Room for a kind and a file name (79 characters) or a word (99), of
  // up to four bytes a character.
  char text_[64 + 100 * unicode::max_sequence];
  const char* outer_;
};

// Where the notice of growth goes: by default the message stream, after a
// line feed.  A program whose screen would wipe it out at once takes it
// (two lines, without a leading line feed) to show it where it stays;
// nullptr gives the default back.
using GrowthNotice = void (*)(const char* notice);
void install_growth_notice(GrowthNotice notice);

// For tests: a lower cap (0 restores kPoolCap); kept until setup_alloc.
void set_pool_cap_for_test(uint64_t cap);

// --- Reading and writing pieces ---

// The first block and the address just past it, the wide links of its
// records once grown, and the grown chunks: for the accessors below,
// which every walk through the trie calls at each step and so are inline.
extern uint8_t* pool_memory;
extern unsigned pool_end;
extern uint32_t* pool_first_links;  // null until the pool has grown
extern uint8_t** pool_chunks;
extern PoolAddress pool_grown_end;  // just past the last grown byte handed out
// An address outside the pool: bytes that read as zeros and take writes.
uint8_t* pool_outside();

inline bool pool_has_grown() { return pool_first_links != nullptr; }

// The grown bytes at address that hold at least n bytes before their
// chunk ends, or null.
inline uint8_t* pool_grown_bytes(PoolAddress address, unsigned n) {
  if (address < kGrownBase || address >= pool_grown_end) return nullptr;
  const uint32_t offset = address - kGrownBase;
  const uint32_t within = offset & (kGrownChunk - 1);
  if (within + n > kGrownChunk || address + n > pool_grown_end) return nullptr;
  return pool_chunks[offset >> kGrownChunkBits] + within;
}

// The bytes at a pool address (a valid address only).
inline uint8_t* pool_bytes(PoolAddress address) {
  if (address >= kGrownBase) {
    uint8_t* bytes = pool_grown_bytes(address, 1);
    return bytes ? bytes : pool_outside();
  }
  if (address < kPoolBase || address >= pool_end) return pool_outside();
  return pool_memory + (address - kPoolBase);
}

// The bytes a link takes in a record made at address: 2 in the first
// block, 4 once grown.
inline unsigned pool_link_size(PoolAddress record) { return record < kGrownBase ? 2 : 4; }

// Field `field` (from 0) of a record: a link.  A field that does not lie
// wholly inside the pool reads as 0 and takes no writes.  In the first
// block a link is a little-endian 16-bit word.
inline PoolAddress pool_link(PoolAddress record, unsigned field) {
  if (record >= kGrownBase) {
    const uint8_t* bytes = pool_grown_bytes(record + 4 * field, 4);
    if (!bytes) return 0;
    uint32_t value;
    memcpy(&value, bytes, 4);
    return value;
  }
  const unsigned address = record + 2 * field;
  if (address < kPoolBase || address + 1u >= pool_end) return 0;
  if (pool_first_links) return pool_first_links[(address - kPoolBase) / 2];
  const uint8_t* bytes = pool_memory + (address - kPoolBase);
  return static_cast<PoolAddress>(bytes[0] | bytes[1] << 8);
}
void pool_set_link(PoolAddress record, unsigned field, PoolAddress value);

// A record of `fields` links, all 0 (aligned; 2 bytes a link in the first
// block, 4 once grown), and its release.
PoolAddress pool_alloc_record(unsigned fields);
inline void pool_free_record(PoolAddress record, unsigned fields) {
  pool_free(record, fields * pool_link_size(record));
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
