#include "programs/delchk/check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "tests/support/delchk/reference_check.h"

namespace delchk {
namespace {

std::string check(const std::string& input, const DelimiterLists& lists = default_lists(),
                  size_t block_size = Checker::kBlockSize, bool pair_blocks = true) {
  std::string report;
  console::Stream out;
  out.attach_memory_output(&report);
  console::Stream in;
  in.attach_memory_input(input);
  Checker checker(lists, out, block_size);
  checker.pair_blocks(pair_blocks);
  checker.check_file(in);
  out.flush();
  return report;
}

TEST(Check, ReportsAsTheExamplesShow) {
  struct Case {
    std::string input, report;
  } cases[] = {
      {"(a[b]c)\n", "0 errors. \n"},
      {"x\ny\na)\n", "unmatched right ) on line 3 \na)\n ^\n1 errors. \n"},
      {"([)",
       "unmatched right ) on line 1 \n([)\n  ^\n"
       "unmatched left [ on line 1;\n([)\n ^\n"
       "unmatched left ( on line 1;\n([\n^\n3 errors. \n"},
      // The second quote opens inside the parenthesis, the third closes it.
      {"\"a(b\"c\"",
       "unmatched left ( on line 1;\n\"a(b\"\n  ^\n"
       "unmatched left \" on line 1;\n\"a(\n^\n2 errors. \n"},
      // b and ] are read inside the nested pair; x begins a later line.
      {"(a[b]c\nx\n", "unmatched left ( on line 1;\n(a[c\n^\n1 errors. \n"},
      {"a\n(b\nc\nd\ne\nf\ng\nh)\n", "0 errors. \n"},
      // A carriage return is an ordinary character.
      {"(a\r\nb\r\n", "unmatched left ( on line 1;\n(a\r\n^\n1 errors. \n"},
      {"", "0 errors. \n"},
      {"\"\"\"\"", "0 errors. \n"},
      // Ctrl-Z is an ordinary character; the text goes on after it.
      {"(\x1a)]", "unmatched right ] on line 1 \n(\x1a)]\n   ^\n1 errors. \n"},
      // NUL bytes are ordinary characters and are written as they are.
      {std::string("a\0]", 3), std::string("unmatched right ] on line 1 \na\0]\n  ^\n1 errors. \n", 48)},
      // A nested pair that reads the first character of a later line does
      // not stop the outer level's context.
      {"(a[\nb]c\nd", "unmatched left ( on line 1;\n(a[c\n^\n1 errors. \n"},
      // Only the innermost pair's partner closes.
      {"{(})", "unmatched right } on line 1 \n{(}\n  ^\n"
               "unmatched left { on line 1;\n{(\n^\n2 errors. \n"},
      // Bytes with the top bit set are characters of their own.
      {"\xa8\xa9)", "unmatched right ) on line 1 \n\xa8\xa9)\n  ^\n1 errors. \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.input), c.report) << "input '" << c.input << "'";
}

TEST(Check, ADoubleQuoteIsNeverAnUnmatchedRight) {
  std::string report = check("\"\n(\"\n]\"\"\n\"");
  EXPECT_EQ(report.find("unmatched right \""), std::string::npos) << report;
}

TEST(Check, LongLinesShowAWindowAroundTheDelimiterAndItsTrueColumn) {
  std::string line = std::string(150, 'a') + ")" + std::string(30, 'b') + "(" + "cd";
  std::string report = check("x\n" + line + "\n");
  EXPECT_EQ(report, "unmatched right ) on line 2, column 151 \n..." + std::string(95, 'a') +
                        ")\n" + std::string(98, ' ') +
                        "^\nunmatched left ( on line 2, column 182;\n..." +
                        std::string(16, 'a') + ")" + std::string(30, 'b') + "(cd\n" +
                        std::string(50, ' ') + "^\n2 errors. \n");
  // A context that grows past the kept length keeps its first characters.
  std::string grows = "(" + std::string(200, 'z');
  EXPECT_EQ(check(grows), "unmatched left ( on line 1;\n(" + std::string(98, 'z') +
                              "\n^\n1 errors. \n");
}

// Any characters pair in a UTF-8 text: « », “ ”, 「 」.  The caret stands
// under the delimiter as a terminal shows the line (a combining mark takes
// no column, a wide character two).  An old 8-bit text has bytes only.
TEST(Check, UnicodeDelimitersAndColumnsAsATerminalShowsThem) {
  DelimiterLists lists;
  strcpy(lists.left, "\xC2\xAB\xE2\x80\x9C\xE3\x80\x8C(\n");
  strcpy(lists.right, "\xC2\xBB\xE2\x80\x9D\xE3\x80\x8D)\n");
  struct Case {
    std::string input, report;
  } cases[] = {
      {"\xC2\xAB" "a \xE2\x80\x9C" "b\xE2\x80\x9D\xC2\xBB \xE3\x80\x8C" "c\xE3\x80\x8D\n", "0 errors. \n"},
      // ë ends in the byte of «, Ë in that of »: neither is a delimiter.
      {"\xC3\xAB \xC3\x8B B+ B;\n", "0 errors. \n"},
      {"e\xCC\x81\xE4\xB8\xAD)\n", "unmatched right ) on line 1 \ne\xCC\x81\xE4\xB8\xAD)\n   ^\n1 errors. \n"},
      {"\xC9\x9B\xCC\x81 \xC2\xBB\n",
       "unmatched right \xC2\xBB on line 1 \n\xC9\x9B\xCC\x81 \xC2\xBB\n  ^\n1 errors. \n"},
      {"\xE4\xB8\xAD \xC2\xAB" "x\n",
       "unmatched left \xC2\xAB on line 1;\n\xE4\xB8\xAD \xC2\xAB" "x\n   ^\n1 errors. \n"},
      // Not UTF-8: « and » are two bytes each, matched by nothing.
      {"\xAB" "a\xBB)\n", "unmatched right ) on line 1 \n\xAB" "a\xBB)\n   ^\n1 errors. \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.input, lists), c.report) << "input '" << c.input << "'";
  // Past the kept start of a line: the column counts as the terminal
  // shows it, and a window never starts inside a character.
  const std::string long_line = std::string(98, 'a') + "\xC3\xA9)\n";
  EXPECT_EQ(check(long_line, lists), "unmatched right ) on line 1, column 100 \n..." +
                                         std::string(93, 'a') + "\xC3\xA9)\n" +
                                         std::string(97, ' ') + "^\n1 errors. \n");
  std::string wide_run;
  for (int i = 0; i < 16; ++i) wide_run += "\xE4\xB8\xAD";  // 中, two columns each
  const std::string cut = std::string(60, 'a') + wide_run + "(x\n";
  EXPECT_EQ(check(cut, lists), "unmatched left ( on line 1, column 93;\n..." + wide_run.substr(3) +
                                   "(x\n" + std::string(3 + 30, ' ') + "^\n1 errors. \n");
}

// A window of a long line never begins with a combining mark whose letter
// was left out: it would stand on the dots of "..." instead.
TEST(Check, AWindowBeginsWithALetterNotWithItsMark) {
  std::string marked;  // U+014B and U+0301: one column, four bytes
  for (int i = 0; i < 120; ++i) marked += "\xC5\x8B\xCC\x81";
  std::string kept;
  for (int i = 0; i < 23; ++i) kept += "\xC5\x8B\xCC\x81";
  EXPECT_EQ(check(marked + ")\n"), "unmatched right ) on line 1, column 121 \n..." + kept + ")\n" +
                                       std::string(3 + 23, ' ') + "^\n1 errors. \n");
  EXPECT_EQ(check(marked + "(x\n"), "unmatched left ( on line 1, column 121;\n..." + kept.substr(48) +
                                        "(x\n" + std::string(3 + 11, ' ') + "^\n1 errors. \n");
}

TEST(Check, OwnListsFromADelimiterFile) {
  DelimiterLists lists;
  strcpy(lists.left, "<ab\n");
  strcpy(lists.right, ">ba\n");
  // a opens a pair that b closes, and b one that a closes; the last a
  // stays open.
  EXPECT_EQ(check("<a b> a\n", lists), "unmatched left a on line 1;\n<a b> a\n      ^\n"
                                         "1 errors. \n");
  // A right list whose last character is not a line end: that character
  // has no partner, and the left list's line end opens nothing.
  strcpy(lists.left, "<\n");
  strcpy(lists.right, ">z");
  EXPECT_EQ(check("<z>\n", lists), "unmatched right z on line 1 \n<z\n ^\n1 errors. \n");
}

TEST(Check, CountsStartAfreshForEachFile) {
  std::string report;
  console::Stream out;
  out.attach_memory_output(&report);
  Checker checker(default_lists(), out);
  console::Stream first, second;
  first.attach_memory_input("(\n\n)]\n");
  checker.check_file(first);
  second.attach_memory_input("]");
  checker.check_file(second);
  out.flush();
  EXPECT_EQ(report, "unmatched right ] on line 3 \n)]\n ^\n1 errors. \n"
                    "unmatched right ] on line 1 \n]\n^\n1 errors. \n");
}

// Random texts of delimiters, letters, line ends, carriage returns and
// long lines, checked against the recursive reading.
TEST(Check, AgreesWithTheRecursiveReading) {
  std::mt19937 random(20261222);
  const std::string alphabet("({[\")}]\"ab\n\r<>\0\xe9\x1a", 17);
  DelimiterLists own;
  strcpy(own.left, "<(\"\n");
  strcpy(own.right, ">]\"\n");
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    size_t length = random() % (round % 10 == 0 ? 400 : 40);
    for (size_t i = 0; i < length; ++i) {
      if (round % 7 == 0 && random() % 50 == 0) input += std::string(random() % 150, 'x');
      input += alphabet[random() % alphabet.size()];
    }
    const DelimiterLists& lists = round % 2 ? own : default_lists();
    ASSERT_EQ(check(input, lists), plain_check_report(lists, input)) << "input '" << input << "'";
  }
}

// A text of several input blocks, so that lines, columns and open
// levels carry over from one block to the next.
TEST(Check, AgreesWithTheRecursiveReadingAcrossBlocks) {
  std::mt19937 random(87);
  const std::string alphabet("({[\")}]\"\n", 9);
  std::string input;
  while (input.size() < 300000) {
    input += std::string(random() % 120, 'a' + static_cast<char>(random() % 26));
    input += alphabet[random() % alphabet.size()];
  }
  ASSERT_EQ(check(input), plain_check_report(default_lists(), input));
}

// The check reads a line's characters where its block holds them and
// gathers a context or counts columns only at a block's end: read in
// blocks of any size, and so with lines, contexts and UTF-8 characters
// cut anywhere, a text gets the report it gets in one block, and an
// 8-bit one that of the recursive reading.
TEST(Check, ReportsTheSameWhereverBlocksEnd) {
  std::mt19937 random(1225);
  DelimiterLists wide;
  strcpy(wide.left, "\xC2\xAB\xE2\x80\x9C(\"\n");
  strcpy(wide.right, "\xC2\xBB\xE2\x80\x9D)\"\n");
  const std::string pieces[] = {"(", ")", "[", "]", "\"", "\n", "a", "b", "\xC3\xA9", "e\xCC\x81",
                                "\xE4\xB8\xAD", "\xC2\xAB", "\xC2\xBB", "\xE2\x80\x9C", "\xE2\x80\x9D"};
  const size_t sizes[] = {1, 2, 3, 7, 64, 65, 100, 127, 128, 129, 1000};
  for (int round = 0; round < 300; ++round) {
    const bool utf8 = round % 2 == 1;
    std::string input;
    const size_t length = 1 + random() % (round % 5 == 0 ? 2000 : 300);
    while (input.size() < length) {
      if (random() % 40 == 0) input += std::string(random() % 250, 'x');
      const std::string& piece = pieces[random() % (utf8 ? std::size(pieces) : 8)];
      input += piece;
    }
    const DelimiterLists& lists = utf8 && round % 4 == 1 ? wide : default_lists();
    const std::string whole = check(input, lists);
    if (!utf8) {
      ASSERT_EQ(whole, plain_check_report(lists, input)) << "input '" << input << "'";
    }
    for (size_t size : sizes)
      ASSERT_EQ(check(input, lists, size), whole) << "blocks of " << size << ", input '" << input << "'";
  }
}

// A block of single-byte delimiters is paired on its own first, and only
// what stays open becomes levels: its report is the one of the check
// delimiter by delimiter, for texts of every kind (UTF-8 ones with blocks
// of plain ASCII among others, which the recursive reading cannot judge),
// deep nesting, long lines, stray closers, and levels left open across
// blocks, read in blocks of many sizes.
TEST(Check, BlocksPairedOnTheirOwnReportAsDelimiterByDelimiter) {
  std::mt19937 random(1226);
  DelimiterLists wide;
  strcpy(wide.left, "\xC2\xAB(\"[\n");
  strcpy(wide.right, "\xC2\xBB)\"]\n");
  DelimiterLists own;
  strcpy(own.left, "<(\"a\n");
  strcpy(own.right, ">]\"b\n");
  const std::string pieces[] = {"(", ")", "[", "]", "{", "}", "\"", "<", ">", "a", "b", "\n", "x", " ",
                                "\r", std::string(1, '\0'), "\xC3\xA9", "e\xCC\x81", "(\xCC\x83",
                                "\xE4\xB8\xAD", "\xC2\xAB", "\xC2\xBB"};
  const size_t ascii_pieces = 16;
  const size_t sizes[] = {1, 5, 64, 100, 129, 1000, Checker::kBlockSize};
  for (int round = 0; round < 400; ++round) {
    // Plain ASCII, 8-bit, or UTF-8 with other characters everywhere or
    // only now and then.
    const int kind = round % 4;
    std::string input;
    const size_t length = 1 + random() % (round % 10 == 0 ? 20000 : 600);
    while (input.size() < length) {
      const unsigned r = random() % 1000;
      if (r < 15) {
        input += std::string(random() % 300, 'y');
      } else if (r < 20) {
        input += std::string(random() % 200, "([{<"[random() % 4]);
      } else if (r < 25) {
        input += std::string(random() % 200, ")]}>"[random() % 4]);
      } else if (kind == 1 && r < 40) {
        input += static_cast<char>(0x80 + random() % 128);
      } else if ((kind == 2 && r < 150) || (kind == 3 && r < 27)) {
        input += pieces[ascii_pieces + random() % (std::size(pieces) - ascii_pieces)];
      } else {
        input += pieces[random() % ascii_pieces];
      }
    }
    const DelimiterLists& lists = round % 3 == 0 ? default_lists() : round % 3 == 1 ? own : wide;
    for (size_t size : sizes)
      ASSERT_EQ(check(input, lists, size), check(input, lists, size, false))
          << "blocks of " << size << ", input '" << input << "'";
  }
}

// In a UTF-8 text a delimiter that a combining mark follows is the base
// of another character (ė, (̃) and is no delimiter, wherever the block
// ends between the two; a mark that follows a delimiter only after
// another character changes nothing.
TEST(Check, ADelimiterThatAMarkFollowsIsNone) {
  DelimiterLists letters;
  strcpy(letters.left, "e\xC2\xAB\n");
  strcpy(letters.right, "f\xC2\xBB\n");
  struct Case {
    std::string input;
    const DelimiterLists& lists;
    std::string report;
  } cases[] = {
      {"(\xCC\x81 \xC3\xA9", default_lists(), "0 errors. \n"},
      {"(a)\xCC\x81 \xC3\xA9", default_lists(),
       "unmatched left ( on line 1;\n(a)\xCC\x81 \xC3\xA9\n^\n1 errors. \n"},
      {"(a)\xCC\x81)\n", default_lists(), "0 errors. \n"},
      {"x]\xE2\x83\x97]\n", default_lists(),
       "unmatched right ] on line 1 \nx]\xE2\x83\x97]\n  ^\n1 errors. \n"},
      // A zero width joiner and a mark of four bytes attach too.
      {"[\xE2\x80\x8D[\xF0\x9D\x85\xA5\n", default_lists(), "0 errors. \n"},
      {"(\xCC\x81" "a)", default_lists(),
       "unmatched right ) on line 1 \n(\xCC\x81" "a)\n  ^\n1 errors. \n"},
      {"e\xCC\x81 f \xC2\xAB\xCC\x81 \xC2\xBB", letters,
       "unmatched right f on line 1 \ne\xCC\x81 f\n  ^\n"
       "unmatched right \xC2\xBB on line 1 \ne\xCC\x81 f \xC2\xAB\xCC\x81 \xC2\xBB\n      ^\n2 errors. \n"},
      {"ef e\xCC\x81" "f\xCC\x81", letters, "0 errors. \n"},
  };
  const size_t sizes[] = {1, 2, 3, 4, 5, 6, 7, 8, Checker::kBlockSize};
  for (const Case& c : cases)
    for (size_t size : sizes)
      EXPECT_EQ(check(c.input, c.lists, size), c.report) << "blocks of " << size << ", input '" << c.input << "'";
}

// A delimiter (in NFC, as the delimiter file gives it) matches the same
// character written decomposed in the text, and a report shows it as the
// text has it; a decomposed form that is another character does not.
TEST(Check, ADelimiterMatchesItsDecomposedForm) {
  DelimiterLists accents;
  strcpy(accents.left, "\xC3\xA9(\n");
  strcpy(accents.right, "\xC3\xAB)\n");
  const std::string e_acute = "e\xCC\x81", e_diaeresis = "e\xCC\x88";
  struct Case {
    std::string input, report;
  } cases[] = {
      {e_acute + " (x) " + e_diaeresis + "\n", "0 errors. \n"},
      {"\xC3\xA9 x " + e_diaeresis + " " + e_acute + "x\xC3\xAB", "0 errors. \n"},
      {"ab " + e_acute + " x", "unmatched left " + e_acute + " on line 1;\nab " + e_acute + " x\n   ^\n1 errors. \n"},
      {"x " + e_diaeresis, "unmatched right " + e_diaeresis + " on line 1 \nx " + e_diaeresis + "\n  ^\n1 errors. \n"},
      // Another mark after it, or one before it: other characters.
      {e_acute + "\xCC\x81 e\xCC\xA3\xCC\x81 \xC3\xA9\xCC\xA3", "0 errors. \n"},
  };
  const size_t sizes[] = {1, 2, 3, 4, 5, 7, Checker::kBlockSize};
  for (const Case& c : cases)
    for (size_t size : sizes)
      EXPECT_EQ(check(c.input, accents, size), c.report) << "blocks of " << size << ", input '" << c.input << "'";
}

TEST(Check, DeepNestingNeedsNoRecursion) {
  // A million openers on one line, closed again: one level each.
  const size_t depth = 1000000;
  std::string input = std::string(depth, '(') + std::string(depth, ')');
  EXPECT_EQ(check(input), "0 errors. \n");

  // A million openers left open, one a line: each reports, innermost first.
  std::string open_lines;
  for (size_t i = 0; i < depth; ++i) open_lines += "(\n";
  std::string report = check(open_lines);
  std::string last = "unmatched left ( on line 1;\n(\n^\n1000000 errors. \n";
  ASSERT_GE(report.size(), last.size());
  EXPECT_EQ(report.substr(report.size() - last.size()), last);
  std::string first = "unmatched left ( on line 1000000;\n(\n^\n";
  EXPECT_EQ(report.substr(0, first.size()), first);
}

}  // namespace
}  // namespace delchk
