#include "common/console/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/ufopen.h"

namespace console {
namespace {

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
    memset(output, 'x', sizeof output);
    default_output_name(c.input.c_str(), ".chg", output);
    EXPECT_EQ(std::string(output), c.output) << "input " << c.input;
  }
}

}  // namespace
}  // namespace console
