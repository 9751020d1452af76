/*
 * Checks default output names built from paths with mixed separators, missing or repeated full
 * stops, and bases that leave no room for the extension. Each case compares the complete result,
 * and the second test repeats the length limits with letters of one to four bytes.
 */
#include "common/console/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/ufopen.h"

namespace console {
namespace {

// A colon does not end a folder, so "B:DICT.DB" keeps its "B:". In the last case 75 letters and
// the four characters of ".chg" fill the 79 of a name.
TEST(DefaultOutputName, BaseNameCutAtItsFirstFullStop) {
  struct Case {
    std::string input, output;
  } cases[] = {
      {"B:\\TEXTS\\DICT.DB", "DICT.chg"}, {"B:DICT.DB", "B:DICT.chg"}, {"notes", "notes.chg"},
      {"a.b.c", "a.chg"},                 {"dir\\", ".chg"},           {".txt", ".chg"},
      {"texts/dict.db", "dict.chg"},      {"../texts/dict.db", "dict.chg"},
      {"my.data/dict.db", "dict.chg"},    {"/srv/a\\b/notes", "notes.chg"},
      {std::string(79, 'n'), std::string(75, 'n') + ".chg"},
  };
  for (const Case& c : cases) {
    char output[console::kNameSize];
    // Filled with a non-zero byte so that a missing terminator would show in the comparison.
    memset(output, 'x', sizeof output);
    default_output_name(c.input.c_str(), ".chg", output);
    EXPECT_EQ(std::string(output), c.output) << "input " << c.input;
  }
}

// A name holds 79 characters whatever their bytes: a base of letters of
// any length keeps as many of them as the extension leaves.
TEST(DefaultOutputName, TheBaseKeepsCharactersWhateverTheirBytes) {
  for (const std::string letter : {"n", "\xD0\xB6", "\xE1\xB8\x81", "\xF0\x90\x90\xA8"}) {
    auto letters = [&](int count) {
      std::string text;
      for (int i = 0; i < count; ++i) text += letter;
      return text;
    };
    struct Case {
      std::string input, output;
    } cases[] = {
        {letters(75), letters(75) + ".spl"},
        {letters(76), letters(75) + ".spl"},
        {"texts/" + letters(79) + ".txt", letters(75) + ".spl"},
    };
    for (const Case& c : cases) {
      char output[console::kNameSize];
      default_output_name(c.input.c_str(), ".spl", output);
      EXPECT_EQ(std::string(output), c.output) << "input " << c.input;
    }
  }
}

}  // namespace
}  // namespace console
