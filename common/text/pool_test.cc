#include "common/text/pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>

#include <unistd.h>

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
  // bytes, none of which serves a record of even one byte.
  EXPECT_THROW(pool_alloc(1, 1), FatalEnded);
  EXPECT_EQ(messages(), "\r\n\t10 bytes left, largest space is 4 bytes.");
}

TEST_F(PoolTest, TextsSpreadDownwardInSteps) {
  fresh_pool(2100);  // middle at base + 1050, text floor at base + 500
  EXPECT_EQ(pool_alloc(1050, 0), kPoolBase + 1050);
  EXPECT_EQ(pool_alloc(100, 0), kPoolBase + 550);
  EXPECT_EQ(pool_alloc(100, 0), kPoolBase + 650);
  // 300 bytes are left above base + 750: too few.  The next start is
  // base + 50, and that scan finds its room before the floor.
  EXPECT_EQ(pool_alloc(400, 0), kPoolBase + 50);
  // From base + 450 the scan passes the floor: no space for texts ...
  EXPECT_THROW(pool_alloc(100, 0), FatalEnded);
  EXPECT_EQ(messages(), "\r\n\t450 bytes left, largest space is 300 bytes.");
  // ... while records still find the bottom.
  EXPECT_EQ(pool_alloc(40, 1), kPoolBase);
}

TEST_F(PoolTest, ExhaustionReportsAndEndsWithTheLabel) {
  fresh_pool(1000);
  for (int i = 0; i < 9; ++i) pool_alloc(100, 1);
  pool_alloc(97, 1);
  try {
    pool_alloc(4, 1);
    FAIL() << "no fatal end";
  } catch (const FatalEnded& end) {
    EXPECT_EQ(end.format, "\nALLOC-F-NO SPACE LEFT at: %s");
    EXPECT_EQ(end.argument, "ouch!");
  }
  EXPECT_EQ(messages(), "\r\n\t3 bytes left, largest space is 3 bytes.");
}

// A pool that got no bytes at all (the heap gave no more than the
// reserve) has nothing to hand out: a text search ends like a record
// search, in the no-space end.  The alarm turns a search that never ends
// into a failure instead of a hung test run.
TEST_F(PoolTest, AnEmptyPoolEndsEverySearch) {
  for (int aligned : {0, 1}) {
    fresh_pool(0);
    alarm(10);
    EXPECT_THROW(pool_alloc(1, aligned), FatalEnded) << "aligned " << aligned;
    alarm(0);
    EXPECT_EQ(messages(), "\r\n\t0 bytes left, largest space is 0 bytes.");
  }
}

TEST_F(PoolTest, WordsAndTexts) {
  fresh_pool(1000);
  PoolAddress r = pool_alloc(8, 1);
  pool_put16(r + 2, 0x1234);
  EXPECT_EQ(pool_bytes(r)[2], 0x34);
  EXPECT_EQ(pool_bytes(r)[3], 0x12);
  EXPECT_EQ(pool_get16(r + 2), 0x1234);
  PoolAddress t = pool_copy_text("abc");
  EXPECT_STREQ(pool_text(t), "abc");
  EXPECT_STREQ(pool_text(0), "");
  EXPECT_EQ(pool_figures().left, 1000u - 8 - 4);
}

// Random allocations and frees against a map of the pieces in use: no two
// live pieces overlap, records are even, pieces come zeroed and inside the
// pool, and the report's figures are those of the model.
TEST_F(PoolTest, RandomUseAgreesWithAModel) {
  std::mt19937 random(7);
  for (int round = 0; round < 80; ++round) {
    // Small pools too, below the text floor and down to nothing at all.
    const unsigned size = round % 4 == 0 ? random() % 600 : 600 + random() % 3000;
    fresh_pool(size);
    std::map<unsigned, unsigned> live;  // address -> length
    for (int step = 0; step < 400; ++step) {
      if (!live.empty() && random() % 3 == 0) {
        auto it = live.begin();
        std::advance(it, random() % live.size());
        pool_free(static_cast<PoolAddress>(it->first), it->second);
        live.erase(it);
        continue;
      }
      unsigned n = 1 + random() % 60;
      int aligned = static_cast<int>(random() % 2);
      PoolAddress a;
      try {
        a = pool_alloc(n, aligned);
      } catch (const FatalEnded&) {
        messages();
        break;
      }
      ASSERT_GE(a, kPoolBase);
      ASSERT_LE(a + n, kPoolBase + size);
      if (aligned) {
        ASSERT_EQ(a % 2, 0) << "record at " << a;
      }
      for (unsigned i = 0; i < n; ++i) ASSERT_EQ(pool_bytes(a)[i], 0);
      auto next = live.lower_bound(a);
      if (next != live.end()) {
        ASSERT_LE(a + n, next->first) << "overlap at " << a;
      }
      if (next != live.begin()) {
        auto before = std::prev(next);
        ASSERT_LE(before->first + before->second, a) << "overlap at " << a;
      }
      live[a] = n;
      memset(pool_bytes(a), 'x', n);
    }
    unsigned used = 0, largest = 0, from = kPoolBase;
    for (const auto& [address, length] : live) {
      used += length;
      largest = std::max(largest, address - from);
      from = address + length;
    }
    largest = std::max(largest, kPoolBase + size - from);
    PoolFigures figures = pool_figures();
    EXPECT_EQ(figures.left, size - used) << "round " << round;
    EXPECT_EQ(figures.largest, largest) << "round " << round;
  }
}

}  // namespace
}  // namespace text
