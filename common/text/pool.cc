#include "common/text/pool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"

namespace text {

uint8_t* pool_memory = nullptr;
unsigned pool_end = kPoolBase;
uint32_t* pool_first_links = nullptr;
uint8_t** pool_chunks = nullptr;
PoolAddress pool_grown_end = kGrownBase;

namespace {

// Addresses are computed in 32 bits so that no step of a search wraps;
// the pool is limited so that its end still fits a 16-bit address.
constexpr unsigned kHighestEnd = 0xFFFF;
constexpr unsigned kTextFloor = 500;  // texts never start a search below base + 500
constexpr unsigned kTextStep = 500;   // texts spread downward in steps of this size

unsigned g_size = 0;
unsigned g_generation = 0;
unsigned g_record_cursor = kPoolBase;
unsigned g_text_cursor = kPoolBase;
const char* g_label = "ouch!";
uint8_t g_nowhere[8];  // what pool_bytes gives for an address outside the pool

// The grown pool: chunks taken one by one, the next free address, and a
// list of freed pieces for each size up to kListedSize (the first four
// bytes of a freed piece link to the next one).
constexpr unsigned kListedSize = 512;
constexpr unsigned kMaxChunks = static_cast<unsigned>(kPoolCap / kGrownChunk) + 1;
uint64_t g_cap = kPoolCap;
unsigned g_chunk_count = 0;
uint64_t g_grown_in_use = 0;
PoolAddress g_free_pieces[kListedSize + 1];
GrowthNotice g_growth_notice = nullptr;
// The notice: its fixed parts, a label and three numbers.
constexpr size_t kNoticeSize = 400;

// Takes a block of up to amount bytes, lowering the amount by step while
// the heap refuses.  Gives the size obtained in *amount.
uint8_t* take_block(unsigned* amount, unsigned step) {
  if (step == 0) step = 1;
  for (;;) {
    void* block = std::malloc(*amount > 0 ? *amount : 1);
    if (block) return static_cast<uint8_t*>(block);
    if (*amount == 0) return nullptr;
    *amount = *amount > step ? *amount - step : 0;
  }
}

bool is_free(unsigned address) { return pool_memory[address - kPoolBase] == kFreeByte; }

[[noreturn]] void no_space() {
  pool_report();
  console::fatal_end("\nALLOC-F-NO SPACE LEFT at: %s", g_label);
}

// Any allocation the machine refuses, in the pool or outside it (the
// tables built from what the pool holds), is the exhaustion of memory.
// Put back first, so that an allocation made on the way to the end
// cannot come back here.
void memory_refused() {
  std::set_new_handler(nullptr);
  no_space();
}

void drop_grown_pool() {
  for (unsigned i = 0; i < g_chunk_count; ++i) delete[] pool_chunks[i];
  delete[] pool_chunks;
  delete[] pool_first_links;
  pool_chunks = nullptr;
  pool_first_links = nullptr;
  pool_grown_end = kGrownBase;
  g_chunk_count = 0;
  g_grown_in_use = 0;
  memset(g_free_pieces, 0, sizeof g_free_pieces);
}

// The first block is full: its 16-bit words become the wide links of its
// records, and the pool says once that it has grown.
void grow() {
  const PoolFigures figures = pool_figures();
  const unsigned words = g_size / 2 + 1;
  pool_first_links = new uint32_t[words]();
  for (unsigned i = 0; 2 * i + 1 < g_size; ++i)
    pool_first_links[i] = static_cast<uint32_t>(pool_memory[2 * i] | pool_memory[2 * i + 1] << 8);
  pool_chunks = new uint8_t*[kMaxChunks]();
  char notice[kNoticeSize];
  snprintf(notice, sizeof notice,
           "ALLOC-W-POOL GROWN at: %s\n\t%u bytes for records were not enough (%u left in "
           "scattered\n\tpieces); the pool now grows as needed, up to %u MB.",
           g_label, g_size, figures.left, static_cast<unsigned>(g_cap >> 20));
  if (g_growth_notice)
    g_growth_notice(notice);
  else
    console::message_stream().print("\n%s", notice);
}

uint64_t in_use() { return g_size + g_grown_in_use; }

// A new chunk for the grown pool; the address where it begins.
PoolAddress add_chunk() {
  if (g_chunk_count >= kMaxChunks) no_space();
  uint8_t* chunk = new (std::nothrow) uint8_t[kGrownChunk];
  if (!chunk) no_space();
  pool_chunks[g_chunk_count] = chunk;
  return kGrownBase + kGrownChunk * g_chunk_count++;
}

PoolAddress grown_alloc(unsigned n, bool aligned) {
  if (n == 0) n = 1;
  if (n > kGrownChunk || in_use() + n > g_cap) no_space();
  PoolAddress found = 0;
  if (n >= 4 && n <= kListedSize && g_free_pieces[n]) {
    found = g_free_pieces[n];
    memcpy(&g_free_pieces[n], pool_grown_bytes(found, 4), 4);
  } else {
    PoolAddress at = pool_grown_end;
    if (aligned) at = (at + 3) & ~PoolAddress{3};
    const uint32_t within = (at - kGrownBase) & (kGrownChunk - 1);
    const uint64_t chunks_end = kGrownBase + uint64_t{kGrownChunk} * g_chunk_count;
    if (g_chunk_count == 0 || at + uint64_t{n} > chunks_end || within + n > kGrownChunk)
      at = add_chunk();
    found = at;
    pool_grown_end = at + n;
  }
  g_grown_in_use += n;
  memset(pool_grown_bytes(found, n), 0, n);
  return found;
}

void grown_free(PoolAddress address, unsigned n) {
  if (address + uint64_t{n} > pool_grown_end) n = pool_grown_end - address;
  uint8_t* bytes = pool_grown_bytes(address, n);
  if (!bytes) return;
  g_grown_in_use -= n < g_grown_in_use ? n : g_grown_in_use;
  // Shorter pieces are not kept: nothing asks for them twice.
  if (n < 4 || n > kListedSize) return;
  memcpy(bytes, &g_free_pieces[n], 4);
  g_free_pieces[n] = address;
}

// Where a record search may resume after the byte in use at address.
unsigned past_used(unsigned address, bool aligned) {
  if (!aligned) return address + 1;
  return address % 2 == 0 ? address + 2 : address + 1;
}

// The search of the first block; 0 when it has no room.
PoolAddress first_block_alloc(unsigned n, int aligned) {
  // An empty pool: no scan would ever step onto a stop position, and a
  // text search would wrap for ever.
  if (g_size == 0) return 0;
  unsigned& cursor = aligned ? g_record_cursor : g_text_cursor;
  const unsigned need = n > 4 ? n : 4;
  if (aligned && cursor % 2 != 0) ++cursor;
  unsigned stop;
  if (cursor < kPoolBase + 2 || cursor > pool_end)
    stop = pool_end;
  else
    stop = aligned ? cursor - 2 : kPoolBase + kTextFloor;
  if (stop % 2 != 0) ++stop;
  // A pool smaller than the text floor would let a text search wrap for
  // ever; there the end is the last place it may reach.
  if (stop > pool_end) stop = pool_end;
  // The stop position is reached when the scan or the cursor moves onto
  // it; the place where this search began does not count.
  unsigned wraps = 0;
  for (;;) {
    unsigned p = cursor;
    unsigned count = 0;
    while (count < need && p < pool_end) {
      if (!is_free(p)) break;
      ++count;
      if (++p == stop && count < need) return 0;
    }
    if (count >= need) {
      unsigned found = cursor;
      memset(pool_memory + (found - kPoolBase), 0, n);
      cursor = found + n;
      return static_cast<PoolAddress>(found);
    }
    // (A scan that stopped on the stop position got there by a step,
    // which ended the search above.)
    if (count == 0 && p < pool_end) {
      while (p < pool_end && !is_free(p)) {
        if (++p == stop) return 0;
      }
      if (p < pool_end) --p;
    }
    if (p >= pool_end) {
      if (aligned) {
        // Back at the bottom: a record search whose stop is the bottom
        // has made its lap.
        cursor = kPoolBase;
        if (cursor == stop) return 0;
      } else {
        // Texts start again from ever lower places; this always ends,
        // since a scan from the bottom passes the text floor.
        unsigned down = kTextStep * wraps;
        cursor = down > g_size / 2 ? kPoolBase : kPoolBase + g_size / 2 - down;
      }
      ++wraps;
    } else {
      cursor = past_used(p, aligned);
      if (cursor == stop) return 0;
    }
  }
}

}  // namespace

void setup_alloc(unsigned amount_wanted, unsigned reserve_kb) {
  drop_grown_pool();
  std::set_new_handler(memory_refused);
  ++g_generation;
  g_cap = kPoolCap;
  std::free(pool_memory);
  pool_memory = nullptr;
  unsigned amount = amount_wanted;
  if (amount > kHighestEnd - kPoolBase) amount = kHighestEnd - kPoolBase;
  unsigned step = amount / 2 < 100 ? amount / 2 : 100;
  std::free(take_block(&amount, step));
  unsigned reserve = reserve_kb * 1024;
  amount = amount > reserve ? amount - reserve : 0;
  pool_memory = take_block(&amount, step);
  g_size = pool_memory ? amount : 0;
  pool_end = kPoolBase + g_size;
  console::message_stream().print("\n\tSETUP-ALLOC-%u bytes for records", g_size);
  g_record_cursor = kPoolBase;
  if (g_size > 0) memset(pool_memory, kFreeByte, g_size);
  g_text_cursor = kPoolBase + g_size / 2;
  g_label = "ouch!";
}

PoolAddress pool_alloc(unsigned n, int aligned) {
  if (!pool_has_grown()) {
    PoolAddress found = first_block_alloc(n, aligned);
    if (found) return found;
    grow();
  }
  return grown_alloc(n, aligned != 0);
}

// The width of the links is that of the part the record comes from: the
// pool may grow during this very request.
PoolAddress pool_alloc_record(unsigned fields) {
  if (!pool_has_grown()) {
    PoolAddress found = first_block_alloc(2 * fields, 1);
    if (found) return found;
    grow();
  }
  return grown_alloc(4 * fields, true);
}

void pool_free(PoolAddress address, unsigned n) {
  if (address >= kGrownBase) {
    grown_free(address, n);
    return;
  }
  if (pool_has_grown()) return;
  if (address < kPoolBase || address >= pool_end) return;
  unsigned last = address + n < pool_end ? address + n : pool_end;
  memset(pool_memory + (address - kPoolBase), kFreeByte, last - address);
}

void pool_set_link(PoolAddress record, unsigned field, PoolAddress value) {
  if (record >= kGrownBase) {
    uint8_t* bytes = pool_grown_bytes(record + 4 * field, 4);
    if (bytes) memcpy(bytes, &value, 4);
    return;
  }
  const unsigned address = record + 2 * field;
  if (address < kPoolBase || address + 1u >= pool_end) return;
  if (pool_first_links) {
    pool_first_links[(address - kPoolBase) / 2] = value;
    return;
  }
  uint8_t* bytes = pool_memory + (address - kPoolBase);
  bytes[0] = static_cast<uint8_t>(value & 0xFF);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

PoolFigures pool_figures() {
  if (pool_has_grown()) {
    const uint64_t left = g_cap > in_use() ? g_cap - in_use() : 0;
    return {static_cast<unsigned>(left), static_cast<unsigned>(left < kGrownChunk ? left : kGrownChunk)};
  }
  PoolFigures figures = {0, 0};
  unsigned run = 0;
  for (unsigned i = 0; i < g_size; ++i) {
    if (pool_memory[i] == kFreeByte) {
      ++figures.left;
      if (++run > figures.largest) figures.largest = run;
    } else {
      run = 0;
    }
  }
  return figures;
}

void pool_exhausted() { no_space(); }

void pool_report() {
  PoolFigures figures = pool_figures();
  console::message_stream().print("\n\t%u bytes left, largest space is %u bytes.",
                                  figures.left, figures.largest);
}

unsigned pool_size() { return g_size; }

unsigned pool_generation() { return g_generation; }

uint64_t pool_in_use() {
  if (pool_has_grown()) return in_use();
  return g_size - pool_figures().left;
}

PoolLabel::PoolLabel(const char* what, const char* name) : outer_(g_label) {
  if (name)
    snprintf(text_, sizeof text_, "%s %s", what, name);
  else
    snprintf(text_, sizeof text_, "%s", what);
  g_label = text_;
}
PoolLabel::~PoolLabel() { g_label = outer_; }

void install_growth_notice(GrowthNotice notice) { g_growth_notice = notice; }

void set_pool_cap_for_test(uint64_t cap) { g_cap = cap ? cap : kPoolCap; }

uint8_t* pool_outside() {
  memset(g_nowhere, 0, sizeof g_nowhere);
  return g_nowhere;
}

PoolAddress pool_copy_text(const char* text) {
  size_t length = strlen(text);
  PoolAddress address = pool_alloc(static_cast<unsigned>(length + 1), 0);
  memcpy(pool_bytes(address), text, length + 1);
  return address;
}

}  // namespace text
