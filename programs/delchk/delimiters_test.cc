#include "programs/delchk/delimiters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace delchk {
namespace {

TEST(DelimiterFile, FormsTheListsFromTwoOrThreeLines) {
  struct Case {
    std::string file;
    ListsRead result;
    const char* left;
    const char* right;
  } cases[] = {
      {"<[\n>]\n", ListsRead::kValid, "<[\n", ">]\n"},
      {"Title\n<[\n>]\n", ListsRead::kValid, "<[\n", ">]\n"},
      {"Title\n<[\n>]\nmore\nlines\n", ListsRead::kValid, "<[\n", ">]\n"},
      {"Title\n<\n>]]", ListsRead::kUnequal, nullptr, nullptr},
      {"<[\n>]", ListsRead::kUnequal, nullptr, nullptr},  // no line end on the last
      {"<[\n", ListsRead::kInvalid, nullptr, nullptr},
      {"", ListsRead::kInvalid, nullptr, nullptr},
      {"\n\n", ListsRead::kValid, "\n", "\n"},
      // Read through the text layer: CR dropped, top bit cleared, Ctrl-Z ends.
      {"t\r\n<\xab\r\n>\xbb\r\n\x1a" "x\ny\n", ListsRead::kValid, "<+\n", ">;\n"},
      {"<\n\x1a>\n", ListsRead::kInvalid, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    console::Stream file;
    file.attach_memory_input(c.file);
    DelimiterLists lists = default_lists();
    EXPECT_EQ(read_delimiter_file(file, &lists), c.result) << "file '" << c.file << "'";
    const char* left = c.left ? c.left : "({[\"";
    const char* right = c.right ? c.right : ")}]\"";
    EXPECT_STREQ(lists.left, left) << "file '" << c.file << "'";
    EXPECT_STREQ(lists.right, right) << "file '" << c.file << "'";
  }
}

TEST(DelimiterFile, LinesLongerThanTheBufferArriveInPieces) {
  // A line of 197 characters and its line end reads as a piece of 99 and
  // a piece of 98 with the line end: two lists of 99.
  std::string file = std::string(99, '<') + std::string(98, '>') + "\n";
  console::Stream stream;
  stream.attach_memory_input(file);
  DelimiterLists lists;
  ASSERT_EQ(read_delimiter_file(stream, &lists), ListsRead::kValid);
  EXPECT_EQ(strlen(lists.left), 99u);
  EXPECT_EQ(std::string(lists.right), std::string(98, '>') + "\n");
}

// A list holds 99 characters whatever their bytes: 98 pairs of quotes
// of two or three bytes and the line end make lists of 99, and a longer
// line arrives in pieces there as it does in ASCII.
TEST(DelimiterFile, ListsCountCharacters) {
  for (const auto& [open, close] : {std::pair<std::string, std::string>{"<", ">"},
                                    {"\xC2\xAB", "\xC2\xBB"},
                                    {"\xE3\x80\x8C", "\xE3\x80\x8D"}}) {
    std::string left, right;
    for (int i = 0; i < 98; ++i) {
      left += open;
      right += close;
    }
    console::Stream stream;
    stream.attach_memory_input(left + "\n" + right + "\n");
    DelimiterLists lists;
    ASSERT_EQ(read_delimiter_file(stream, &lists), ListsRead::kValid) << open;
    EXPECT_EQ(std::string(lists.left), left + "\n");
    EXPECT_EQ(std::string(lists.right), right + "\n");
    console::Stream pieces;
    pieces.attach_memory_input(left + open + right + "\n");
    ASSERT_EQ(read_delimiter_file(pieces, &lists), ListsRead::kValid) << open;
    EXPECT_EQ(std::string(lists.left), left + open);
    EXPECT_EQ(std::string(lists.right), right + "\n");
  }
}

// A delimiter file written decomposed gives the pairs that one written
// precomposed gives; a character keeps the marks NFC leaves after it, and
// the lists are equal when they hold as many such characters.
TEST(DelimiterFile, ListsAreReadInNfc) {
  struct Case {
    std::string file;
    ListsRead result;
    std::vector<std::string> left, right;
  } cases[] = {
      // e + U+0301 and a + U+0300 are é and à.
      {"e\xCC\x81(\n\xC3\xA9)\n", ListsRead::kValid, {"\xC3\xA9", "(", "\n"}, {"\xC3\xA9", ")", "\n"}},
      {"\xC3\xA9(\n\xC3\xA9)\n", ListsRead::kValid, {"\xC3\xA9", "(", "\n"}, {"\xC3\xA9", ")", "\n"}},
      {"a\xCC\x80<\n>a\xCC\x80\n", ListsRead::kValid, {"\xC3\xA0", "<", "\n"}, {">", "\xC3\xA0", "\n"}},
      // q + U+0303 has no precomposed form: one character of two.
      {"q\xCC\x83(\n))\n", ListsRead::kValid, {"q\xCC\x83", "(", "\n"}, {")", ")", "\n"}},
      {"q\xCC\x83(\n)\n", ListsRead::kUnequal, {}, {}},
      // Marks in canonical order, whatever order the file has them in.
      {"a\xCC\x81\xCC\xA3\na\xCC\xA3\xCC\x81\n", ListsRead::kValid,
       {"\xE1\xBA\xA1\xCC\x81", "\n"}, {"\xE1\xBA\xA1\xCC\x81", "\n"}},
      // A mark at the start of a list is a character of its own.
      {"\xCC\x81(\n))\n", ListsRead::kValid, {"\xCC\x81", "(", "\n"}, {")", ")", "\n"}},
  };
  for (const Case& c : cases) {
    console::Stream file;
    file.attach_memory_input(c.file);
    DelimiterLists lists = default_lists();
    ASSERT_EQ(read_delimiter_file(file, &lists), c.result) << "file '" << c.file << "'";
    if (c.result != ListsRead::kValid) continue;
    EXPECT_EQ(list_characters(lists.left), c.left) << "file '" << c.file << "'";
    EXPECT_EQ(list_characters(lists.right), c.right) << "file '" << c.file << "'";
  }
}

}  // namespace
}  // namespace delchk
