/*
 * Checks the answer readers and small text routines on tables of inputs and on streams attached to
 * memory. The plain routines need no stream; the tests of asking redirect the shared message and
 * input streams to strings, put questions, and compare the answers and the text written. Output is
 * flushed before it is compared. These streams are shared by the whole program, so such a test
 * attaches the real handles again before it ends.
 */
#include "common/console/console.h"
#include "common/console/ufopen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace console {
namespace {

// The value wraps at 16 bits: 70000 - 65536 gives 4464, and 32768 comes out as -32768. In "- 3"
// the blank after the sign ends the number before any digit, so nothing is found.
TEST(AnswerNumber, ReadsIn16BitArithmetic) {
  struct Case {
    const char* answer;
    int expected;
    bool found;
  } cases[] = {
      {"", 0, false},         {"  12ab", 12, true},   {"abc", 0, false},
      {"\t-7", -7, true},     {"+5", 5, true},        {"70000", 4464, true},
      {"32768", -32768, true}, {"65535", -1, true},   {"- 3", 0, false},
      {"99", 99, true},       {"0", 0, true},         {"12 34", 12, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so the check fails if answer_number leaves it
    // unwritten.
    bool found = !c.found;
    EXPECT_EQ(answer_number(c.answer, &found), c.expected) << "answer '" << c.answer << "'";
    EXPECT_EQ(found, c.found) << "answer '" << c.answer << "'";
  }
}

// An empty answer takes the default of either question: no for "[n]", yes for "[y]". A leading
// blank counts as the first character, so " n" is not a no.
TEST(YesNo, OnlyTheFirstCharacterCounts) {
  struct Case {
    const char* answer;
    bool yes;      // a "[n]" question
    bool not_no;   // a "[y]" question
  } cases[] = {
      {"", false, true},   {"y", true, true},   {"Yes", true, true},
      {" n", false, true}, {"n", false, false}, {"No", false, false},
      {"x", false, true},  {"yn", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(answer_yes(c.answer), c.yes) << "answer '" << c.answer << "'";
    EXPECT_EQ(answer_not_no(c.answer), c.not_no) << "answer '" << c.answer << "'";
  }
}

TEST(TextRoutines, StripNewline) {
  EXPECT_EQ(strip_newline(nullptr), nullptr);
  struct Case {
    std::string in, out;
  } cases[] = {{"", ""}, {"a\n", "a"}, {"a\n\n", "a\n"}, {"\n", ""}, {"ab", "ab"}};
  for (const Case& c : cases) {
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%s", c.in.c_str());
    EXPECT_EQ(std::string(strip_newline(buffer)), c.out) << "text '" << c.in << "'";
  }
}

TEST(TextRoutines, StrFindAndBegins) {
  const char* text = "abcabc";
  EXPECT_EQ(str_find(text, ""), text);
  // An empty pattern is found at the start of a text only when that text has characters.
  EXPECT_EQ(str_find("", ""), nullptr);
  EXPECT_EQ(str_find(nullptr, ""), nullptr);
  EXPECT_EQ(str_find(text, nullptr), text);
  EXPECT_EQ(str_find(text, "bc"), text + 1);
  EXPECT_EQ(str_find(text, "x"), nullptr);

  EXPECT_EQ(str_begins("", ""), 0);
  EXPECT_EQ(str_begins(nullptr, "a"), 0);
  EXPECT_EQ(str_begins("a", ""), 1);
  EXPECT_EQ(str_begins("a", nullptr), 1);
  EXPECT_EQ(str_begins("ab", "abc"), 0);
  EXPECT_EQ(str_begins("abc", "ab"), 1);
  EXPECT_EQ(str_equal("ab", "ab"), 1);
  EXPECT_EQ(str_equal("ab", "abc"), 0);
}

TEST(TextRoutines, CopyToEndChains) {
  char buffer[16];
  char* end = copy_to_end(buffer, "ab");
  // end points at the terminator of "ab", so the second copy overwrites it and the texts join.
  end = copy_to_end(end, "cd");
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(end, buffer + 4);
  mem_clear(buffer, 0);
  EXPECT_STREQ(buffer, "abcd");
  mem_clear(buffer, 2);
  EXPECT_EQ(buffer[1], '\0');
}

TEST(ReadLine, CutsAtSizeAndLeavesTheRest) {
  Stream in;
  in.attach_memory_input("abcdef\r\nxy");
  // Room for three characters and the terminator; the rest of the line stays in the stream for the
  // next read, where its CR LF arrives as one line feed.
  char buffer[4];
  ASSERT_NE(read_line(buffer, 4, in), nullptr);
  EXPECT_STREQ(buffer, "abc");
  char big[80];
  read_line(big, 80, in);
  EXPECT_STREQ(big, "def\n");
  read_line(big, 80, in);
  EXPECT_STREQ(big, "xy");
  EXPECT_EQ(read_line(big, 80, in), nullptr);
  EXPECT_STREQ(big, "");
}

TEST(Ask, EchoesRedirectedAnswers) {
  std::string messages;
  message_stream().flush();
  Stream& out = message_stream();
  Stream& in = standard_input();
  out.attach_memory_output(&messages);
  in.attach_memory_input("con\n");
  char answer[kAnswerSize];
  ask("\nOutput file: [con] ", answer, sizeof answer);
  out.flush();
  EXPECT_STREQ(answer, "con");
  // The question's line feed comes out as CR LF, and the answer follows without a line end.
  EXPECT_EQ(messages, "\r\nOutput file: [con] con");
  ask("\nNext? ", answer, sizeof answer);
  out.flush();
  EXPECT_STREQ(answer, "");
  // Put the real streams back for the other tests.
  out.attach_handle(platform::kStderr, true, false);
  out.set_flush_interval(100);
  in.attach_handle(platform::kStdin, false, false);
}

// An answer holds 79 characters whatever their bytes, as a file name
// does; a longer one keeps them with a warning, and the rest of its line
// never becomes the next answer.  A one-character answer keeps three,
// silently.
TEST(Ask, AnAnswerCountsItsRoomInCharacters) {
  // One letter each of 1, 2, 3 and 4 bytes in UTF-8, so 79 of them take from 79 to 316 bytes.
  const char* letters[] = {"n", "\xD0\xB6", "\xE1\xB8\x81", "\xF0\x90\x90\xA8"};
  auto repeated = [](const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  const std::string warning =
      "\r\nCONSOLE-W-Answer longer than 79 characters; only the first 79 are taken.\r\n";
  Stream& out = message_stream();
  Stream& in = standard_input();
  out.flush();
  for (const char* letter : letters) {
    SCOPED_TRACE(std::string("letter of ") + std::to_string(strlen(letter)) + " bytes");
    const std::string at = repeated(letter, 79);
    std::string messages;
    out.attach_memory_output(&messages);
    // The first line just fits, the second is two letters too long, and the line of four letters
    // is one too long for the short answer. The plain words after them show whether a leftover was
    // read as an answer.
    in.attach_memory_input(at + "\n" + at + letter + letter + "\nnext\n" +
                           repeated(letter, 4) + "\nlast\n");
    char answer[kAnswerSize];
    ask_quietly("", answer, sizeof answer);
    EXPECT_EQ(std::string(answer), at);
    out.flush();
    EXPECT_EQ(messages, "");
    ask_quietly("", answer, sizeof answer);
    EXPECT_EQ(std::string(answer), at);
    out.flush();
    EXPECT_EQ(messages, warning);
    ask_quietly("", answer, sizeof answer);
    EXPECT_EQ(std::string(answer), "next");
    char short_answer[kShortAnswerSize];
    ask_quietly("", short_answer, sizeof short_answer);
    EXPECT_EQ(std::string(short_answer), repeated(letter, 3));
    ask_quietly("", answer, sizeof answer);
    EXPECT_EQ(std::string(answer), "last");
    out.flush();
    EXPECT_EQ(messages, warning);
  }
  out.attach_handle(platform::kStderr, true, false);
  out.set_flush_interval(100);
  in.attach_handle(platform::kStdin, false, false);
}

}  // namespace
}  // namespace console
