#include "platform/scratch_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

// Only a name of exactly the form, for exactly that base, gives its
// writer: every other file in the folder must be left alone.
TEST(ScratchName, OnlyTheExactFormForTheBaseGivesItsWriter) {
  struct Case {
    const char* entry;
    long writer;  // 0: not a scratch name of words.chg
  } cases[] = {
      {".words.chg.123-1-0", 123},
      {".words.chg.2147483647-999999999-99", 2147483647},
      {".words.chg.7-1234567890123456789-0", 7},
      {".words.chg.123-1-0.x", 0},
      {".words.chg.123-1-0 ", 0},
      {".words.chg.123-1", 0},
      {".words.chg.123-1-", 0},
      {".words.chg.123--1-0", 0},
      {".words.chg.-1-0", 0},
      {".words.chg.0-1-0", 0},
      {".words.chg.2147483648-1-0", 0},
      {".words.chg.12345678901234567890-1-0", 0},
      {".words.chg.+12-1-0", 0},
      {".words.chg.123-1-0-5", 0},
      {"words.chg.123-1-0", 0},
      {".words.chg123-1-0", 0},
      {".words.chgx.123-1-0", 0},
      {".Words.chg.123-1-0", 0},
      {".word.chg.123-1-0", 0},
      {".words.chg", 0},
      {".words.chg.", 0},
      {".", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    long writer = 0;
    bool found = scratch_writer(c.entry, "words.chg", &writer);
    EXPECT_EQ(c.writer != 0, found) << c.entry;
    if (found) {
      EXPECT_EQ(c.writer, writer) << c.entry;
    }
  }
}

TEST(ScratchName, AMadeNameIsReadBackWithItsWriter) {
  char name[512];
  ASSERT_TRUE(format_scratch_name("out/", "words.chg", 4321, 999999999, 99, name, sizeof name));
  EXPECT_STREQ("out/.words.chg.4321-999999999-99", name);
  long writer = 0;
  EXPECT_TRUE(scratch_writer(name + 4, "words.chg", &writer));
  EXPECT_EQ(4321, writer);
  EXPECT_FALSE(scratch_writer(name + 4, "words.ch", &writer));
  EXPECT_FALSE(format_scratch_name("out/", "words.chg", 4321, 1, 0, name, 20));
}

// A long base is cut between two characters so that the whole scratch
// name fits in one folder entry; every base of that start is then read
// as its writer's.
TEST(ScratchName, ALongBaseIsCutBetweenCharactersToFitOneEntry) {
  struct Case {
    std::string base;
    size_t kept;
  } cases[] = {
      {std::string(230, 'a'), 230},
      {std::string(231, 'a'), 230},
      {std::string(255, 'a'), 230},
      {std::string(229, 'a') + "\xc3\xa9", 229},
      {std::string(228, 'a') + "\xc3\xa9" "b", 230},
      {std::string(227, 'a') + "\xF0\x90\x90\xA8", 227},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.kept, scratch_base_length(c.base.c_str())) << c.base.size();
    char name[512];
    ASSERT_TRUE(format_scratch_name("", c.base.c_str(), 2147483647, 999999999, 99, name,
                                    sizeof name));
    EXPECT_LE(strlen(name), kEntryNameMax) << c.base.size();
    long writer = 0;
    EXPECT_TRUE(scratch_writer(name, c.base.c_str(), &writer)) << name;
    EXPECT_EQ(std::string(name + 1, c.kept), c.base.substr(0, c.kept));
  }
}

}  // namespace
}  // namespace platform
