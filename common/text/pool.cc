#include "common/text/pool.h"

#include <cstdlib>
#include <cstring>

#include "common/console/stream.h"
#include "common/console/ufopen.h"

namespace text {

uint8_t* pool_memory = nullptr;
unsigned pool_end = kPoolBase;

namespace {

// Addresses are computed in 32 bits so that no step of a search wraps;
// the pool is limited so that its end still fits a 16-bit address.
constexpr unsigned kHighestEnd = 0xFFFF;
constexpr unsigned kTextFloor = 500;  // texts never start a search below base + 500
constexpr unsigned kTextStep = 500;   // texts spread downward in steps of this size

unsigned g_size = 0;
unsigned g_record_cursor = kPoolBase;
unsigned g_text_cursor = kPoolBase;
const char* g_label = "ouch!";
uint8_t g_nowhere[8];  // what pool_bytes gives for an address outside the pool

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

// Where a record search may resume after the byte in use at address.
unsigned past_used(unsigned address, bool aligned) {
  if (!aligned) return address + 1;
  return address % 2 == 0 ? address + 2 : address + 1;
}

}  // namespace

void setup_alloc(unsigned amount_wanted, unsigned reserve_kb) {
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
  // An empty pool: no scan would ever step onto a stop position, and a
  // text search would wrap for ever.
  if (g_size == 0) no_space();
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
      if (++p == stop && count < need) no_space();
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
        if (++p == stop) no_space();
      }
      if (p < pool_end) --p;
    }
    if (p >= pool_end) {
      if (aligned) {
        // Back at the bottom: a record search whose stop is the bottom
        // has made its lap.
        cursor = kPoolBase;
        if (cursor == stop) no_space();
      } else {
        // Texts start again from ever lower places; this always ends,
        // since a scan from the bottom passes the text floor.
        unsigned down = kTextStep * wraps;
        cursor = down > g_size / 2 ? kPoolBase : kPoolBase + g_size / 2 - down;
      }
      ++wraps;
    } else {
      cursor = past_used(p, aligned);
      if (cursor == stop) no_space();
    }
  }
}

void pool_free(PoolAddress address, unsigned n) {
  if (address < kPoolBase || address >= pool_end) return;
  unsigned last = address + n < pool_end ? address + n : pool_end;
  memset(pool_memory + (address - kPoolBase), kFreeByte, last - address);
}

PoolFigures pool_figures() {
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

void pool_report() {
  PoolFigures figures = pool_figures();
  console::message_stream().print("\n\t%u bytes left, largest space is %u bytes.",
                                  figures.left, figures.largest);
}

unsigned pool_size() { return g_size; }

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
