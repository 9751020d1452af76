#include "common/text/pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>

#include <unistd.h>

#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"

namespace text {
namespace {

struct FatalEnded {
  std::string format, argument;
};

[[noreturn]] void throwing_end(const char* format, const char* argument) {
  throw FatalEnded{format, argument};
}

// Gathers what the pool prints on the message stream.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::message_stream().flush();
    console::message_stream().attach_memory_output(&messages_);
    console::install_fatal_end(throwing_end);
  }
  void TearDown() override {
    console::install_fatal_end(nullptr);
    console::Stream& out = console::message_stream();
    out.attach_handle(platform::kStderr, true, false);
    out.set_flush_interval(100);
  }
  std::string messages() {
    console::message_stream().flush();
    std::string taken = messages_;
    messages_.clear();
    return taken;
  }
  // A pool of exactly size bytes.
  void fresh_pool(unsigned size) {
    setup_alloc(size, 0);
    messages();
  }
  // What the pool says when its first block of `size` bytes, with `left`
  // bytes free in it, has no room for a piece.
  static std::string growth_notice(unsigned size, unsigned left,
                                   const std::string& label = "ouch!", unsigned cap_mb = 1024) {
    return "\r\nALLOC-W-POOL GROWN at: " + label + "\r\n\t" + std::to_string(size) +
           " bytes for records were not enough (" + std::to_string(left) +
           " left in scattered\r\n\tpieces); the pool now grows as needed, up to " +
           std::to_string(cap_mb) + " MB.";
  }

 private:
  std::string messages_;
};

TEST_F(PoolTest, SetUpSizesAndReport) {
  struct Case {
    unsigned wanted, reserve_kb, size;
  } cases[] = {{60000, 7, 52832}, {15000, 4, 10904}, {1000, 0, 1000}, {3000, 4, 0}};
  for (const Case& c : cases) {
    setup_alloc(c.wanted, c.reserve_kb);
    EXPECT_EQ(messages(), "\r\n\tSETUP-ALLOC-" + std::to_string(c.size) + " bytes for records")
        << c.wanted << "/" << c.reserve_kb;
    EXPECT_EQ(pool_size(), c.size);
    pool_report();
    EXPECT_EQ(messages(), "\r\n\t" + std::to_string(c.size) + " bytes left, largest space is " +
                              std::to_string(c.size) + " bytes.")
        << c.wanted << "/" << c.reserve_kb;
  }
}

TEST_F(PoolTest, TextsStartInTheMiddleRecordsAtTheBottom) {
  fresh_pool(52832);
  EXPECT_EQ(pool_alloc(1, 0), kPoolBase + 26416);
  EXPECT_EQ(pool_alloc(1, 0), kPoolBase + 26417);
  EXPECT_EQ(pool_alloc(6, 1), kPoolBase);
  EXPECT_EQ(pool_alloc(6, 1), kPoolBase + 6);
  fresh_pool(52832);
  EXPECT_EQ(pool_alloc(5, 1), kPoolBase);
  EXPECT_EQ(pool_alloc(6, 1), kPoolBase + 6);
  // 11 bytes in use; a short piece still takes only its own size.
  PoolFigures figures = pool_figures();
  EXPECT_EQ(figures.left, 52832u - 11);
  EXPECT_EQ(figures.largest, 52832u - 12);
}

TEST_F(PoolTest, PiecesAreZeroedAndFreedBytesMarked) {
  fresh_pool(1000);
  PoolAddress a = pool_alloc(10, 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pool_bytes(a)[i], 0) << i;
  EXPECT_EQ(pool_bytes(a)[10], kFreeByte);
  pool_free(a + 2, 3);
  EXPECT_EQ(pool_bytes(a)[1], 0);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(pool_bytes(a)[i], kFreeByte) << i;
  EXPECT_EQ(pool_bytes(a)[5], 0);
  EXPECT_EQ(pool_figures().left, 1000u - 7);
}

TEST_F(PoolTest, FreeingOutsideThePoolChangesNothing) {
  fresh_pool(1000);
  pool_alloc(100, 1);
  pool_free(0, 50);
  pool_free(kPoolBase - 1, 50);
  pool_free(kPoolBase + 1000, 50);
  EXPECT_EQ(pool_figures().left, 900u);
  // A range running past the end is cut there.
  pool_alloc(400, 0);  // the middle up to the end
  pool_free(kPoolBase + 600, 5000);
  EXPECT_EQ(pool_figures().left, 400u + 400);
}

TEST_F(PoolTest, FreedPieceIsFoundAfterTheCursorWraps) {
  fresh_pool(1000);
  for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(pool_alloc(100, 1), kPoolBase + 100 * i);
  pool_free(kPoolBase + 200, 100);
  EXPECT_EQ(pool_alloc(100, 1), kPoolBase + 200);
  EXPECT_EQ(pool_figures().left, 0u);
}

TEST_F(PoolTest, ShortPiecesNeedFourFreeBytes) {
  fresh_pool(1000);
  for (unsigned i = 0; i < 10; ++i) pool_alloc(100, 1);
  pool_free(kPoolBase + 100, 3);  // too short for even one byte
  pool_free(kPoolBase + 301, 4);  // odd start: a record goes to the even byte
  pool_free(kPoolBase + 500, 4);
  EXPECT_EQ(pool_alloc(1, 1), kPoolBase + 500);
  // Left: runs of 3, 4 (from an odd byte: 3 from the even one) and 3
  // bytes, none of which serves a record of even one byte: the pool grows.
  EXPECT_GE(pool_alloc(1, 1), kGrownBase);
  EXPECT_EQ(messages(), growth_notice(1000, 10));
}

TEST_F(PoolTest, TextsSpreadDownwardInSteps) {
  fresh_pool(2100);  // middle at base + 1050, text floor at base + 500
  EXPECT_EQ(pool_alloc(1050, 0), kPoolBase + 1050);
  EXPECT_EQ(pool_alloc(100, 0), kPoolBase + 550);
  EXPECT_EQ(pool_alloc(100, 0), kPoolBase + 650);
  // 300 bytes are left above base + 750: too few.  The next start is
  // base + 50, and that scan finds its room before the floor.
  EXPECT_EQ(pool_alloc(400, 0), kPoolBase + 50);
  // From base + 450 the scan passes the floor: no space for texts in the
  // first block, although records would still find the bottom.
  EXPECT_GE(pool_alloc(100, 0), kGrownBase);
  EXPECT_EQ(messages(), growth_notice(2100, 450));
}

// Real exhaustion: past the cap (here lowered from 1 GiB) the pool
// reports and ends, naming the load it was in.
TEST_F(PoolTest, PastTheCapThePoolReportsAndEndsWithTheLabel) {
  fresh_pool(1000);
  set_pool_cap_for_test(1000 + 3 * kGrownChunk);
  PoolLabel label("exceptions file 1", "big.lst");
  for (int i = 0; i < 10; ++i) pool_alloc(100, 1);
  EXPECT_GE(pool_alloc(kGrownChunk, 0), kGrownBase);
  EXPECT_EQ(messages(), growth_notice(1000, 0, "exceptions file 1 big.lst", 3));
  EXPECT_GE(pool_alloc(kGrownChunk, 1), kGrownBase + kGrownChunk);
  EXPECT_GE(pool_alloc(kGrownChunk - 10, 1), kGrownBase + 2 * kGrownChunk);
  EXPECT_GE(pool_alloc(6, 0), kGrownBase + 2 * kGrownChunk);
  try {
    pool_alloc(5, 0);
    FAIL() << "no fatal end";
  } catch (const FatalEnded& end) {
    EXPECT_EQ(end.format, "\nALLOC-F-NO SPACE LEFT at: %s");
    EXPECT_EQ(end.argument, "exceptions file 1 big.lst");
  }
  EXPECT_EQ(messages(), "\r\n\t4 bytes left, largest space is 4 bytes.");
}

// Outside a load the label is the pool's own; labels nest.
TEST_F(PoolTest, LabelsNestAndEndWithTheirScope) {
  fresh_pool(0);
  set_pool_cap_for_test(kGrownChunk);
  {
    PoolLabel outer("marker file", "m.txt");
    { PoolLabel inner("new exception", "wrod"); }
    pool_alloc(1, 0);
    EXPECT_EQ(messages(), growth_notice(0, 0, "marker file m.txt", 1));
  }
  try {
    pool_alloc(kGrownChunk, 0);
    FAIL() << "no fatal end";
  } catch (const FatalEnded& end) {
    EXPECT_EQ(end.argument, "ouch!");
  }
}

// A pool that got no bytes at all (the heap gave no more than the
// reserve) grows at the first piece.  The alarm turns a search that never
// ends into a failure instead of a hung test run.
TEST_F(PoolTest, AnEmptyPoolGrowsAtTheFirstPiece) {
  for (int aligned : {0, 1}) {
    fresh_pool(0);
    alarm(10);
    PoolAddress a = pool_alloc(1, aligned);
    alarm(0);
    EXPECT_EQ(a, kGrownBase) << "aligned " << aligned;
    EXPECT_EQ(messages(), growth_notice(0, 0));
  }
}

TEST_F(PoolTest, WordsAndTexts) {
  fresh_pool(1000);
  PoolAddress r = pool_alloc_record(4);
  pool_set_link(r, 1, 0x1234);
  EXPECT_EQ(pool_bytes(r)[2], 0x34);
  EXPECT_EQ(pool_bytes(r)[3], 0x12);
  EXPECT_EQ(pool_link(r, 1), 0x1234u);
  PoolAddress t = pool_copy_text("abc");
  EXPECT_STREQ(pool_text(t), "abc");
  EXPECT_STREQ(pool_text(0), "");
  EXPECT_EQ(pool_figures().left, 1000u - 8 - 4);
}

// The figures of the first block by a model of the pieces in use.
PoolFigures model_figures(const std::map<unsigned, unsigned>& live, unsigned size) {
  unsigned used = 0, largest = 0, from = kPoolBase;
  for (const auto& [address, length] : live) {
    if (address >= kGrownBase) break;
    used += length;
    largest = std::max(largest, address - from);
    from = address + length;
  }
  largest = std::max(largest, kPoolBase + size - from);
  return {size - used, largest};
}

// Random allocations and frees against a map of the pieces in use, on
// through the growth of the pool: no two live pieces overlap, records of
// the first block are even, pieces come zeroed and inside the pool, every
// piece keeps what was written into it, and while the first block serves
// the report's figures are those of the model.
TEST_F(PoolTest, RandomUseAgreesWithAModel) {
  std::mt19937 random(7);
  for (int round = 0; round < 80; ++round) {
    // Small pools too, below the text floor and down to nothing at all.
    const unsigned size = round % 4 == 0 ? random() % 600 : 600 + random() % 3000;
    fresh_pool(size);
    std::map<unsigned, unsigned> live;  // address -> length
    std::map<unsigned, char> filling;   // address -> the byte written all over it
    bool grown = false;
    for (int step = 0; step < 1500; ++step) {
      if (!live.empty() && random() % 3 == 0) {
        auto it = live.begin();
        std::advance(it, random() % live.size());
        pool_free(static_cast<PoolAddress>(it->first), it->second);
        filling.erase(it->first);
        // A piece of the first block stays in use once the pool has grown.
        if (!grown || it->first >= kGrownBase) live.erase(it);
        continue;
      }
      unsigned n = 1 + random() % 60;
      int aligned = static_cast<int>(random() % 2);
      const PoolFigures before = model_figures(live, size);
      PoolAddress a = pool_alloc(n, aligned);
      if (a >= kGrownBase && !grown) {
        grown = true;
        ASSERT_EQ(messages(), growth_notice(size, before.left)) << "round " << round;
      }
      if (a < kGrownBase) {
        ASSERT_GE(a, kPoolBase);
        ASSERT_LE(a + n, kPoolBase + size);
        if (aligned) {
          ASSERT_EQ(a % 2, 0u) << "record at " << a;
        }
      }
      for (unsigned i = 0; i < n; ++i) ASSERT_EQ(pool_bytes(a)[i], 0) << "at " << a;
      auto next = live.lower_bound(a);
      if (next != live.end()) {
        ASSERT_LE(a + n, next->first) << "overlap at " << a;
      }
      if (next != live.begin()) {
        auto before_it = std::prev(next);
        ASSERT_LE(before_it->first + before_it->second, a) << "overlap at " << a;
      }
      live[a] = n;
      filling[a] = static_cast<char>('a' + step % 26);
      memset(pool_bytes(a), filling[a], n);
    }
    for (const auto& [address, fill] : filling)
      for (unsigned i = 0; i < live[address]; ++i)
        ASSERT_EQ(pool_bytes(address)[i], fill) << "round " << round << " piece " << address;
    if (!grown) {
      PoolFigures figures = pool_figures();
      PoolFigures model = model_figures(live, size);
      EXPECT_EQ(figures.left, model.left) << "round " << round;
      EXPECT_EQ(figures.largest, model.largest) << "round " << round;
    }
    EXPECT_TRUE(grown || round % 4 != 0) << "round " << round << " never grew";
  }
}

// The links of records made in the first block survive the growth: they
// are read and written as before, now with wide values.
TEST_F(PoolTest, RecordsOfTheFirstBlockTakeWideLinksOnceGrown) {
  fresh_pool(1000);
  PoolAddress r = pool_alloc_record(3);
  pool_set_link(r, 0, kPoolBase + 900);
  pool_set_link(r, 2, 0x1234);
  while (pool_alloc(40, 1) < kGrownBase) {
  }
  messages();
  EXPECT_EQ(pool_link(r, 0), kPoolBase + 900);
  EXPECT_EQ(pool_link(r, 1), 0u);
  EXPECT_EQ(pool_link(r, 2), 0x1234u);
  PoolAddress wide = pool_alloc_record(3);
  EXPECT_GE(wide, kGrownBase);
  EXPECT_EQ(wide % 4, 0u);
  pool_set_link(r, 1, wide);
  pool_set_link(wide, 2, r);
  EXPECT_EQ(pool_link(pool_link(r, 1), 2), r);
  PoolAddress t = pool_copy_text("after");
  pool_set_link(wide, 0, t);
  EXPECT_STREQ(pool_text(pool_link(wide, 0)), "after");
  // A record whose request makes the pool grow has room for wide links.
  fresh_pool(1000);
  for (int i = 0; i < 10; ++i) pool_alloc(100, 1);
  PoolAddress grown = pool_alloc_record(3);
  PoolAddress next = pool_alloc(1, 0);
  EXPECT_GE(next, grown + 12);
  pool_set_link(grown, 2, 0xABCDEF);
  EXPECT_EQ(pool_bytes(next)[0], 0);
  // A field past the end reads as none.
  EXPECT_EQ(pool_link(kPoolBase + 998, 1), 0u);
  EXPECT_EQ(pool_link(0xFFFFFFF0u, 1), 0u);
}

}  // namespace
}  // namespace text
