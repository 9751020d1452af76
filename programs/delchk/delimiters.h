// The pairs of delimiters that DELCHK checks: the default lists, or two
// lists read from a delimiter file.
#ifndef SUITE_PROGRAMS_DELCHK_DELIMITERS_H_
#define SUITE_PROGRAMS_DELCHK_DELIMITERS_H_

#include <string>
#include <vector>

#include "common/console/answer_room.h"
#include "common/console/stream.h"

namespace delchk {

// Room for 99 characters of a list, its line end included, whatever their
// bytes, and the NUL (console::bytes_for).
constexpr int kListCharacters = 99;
constexpr int kListSize = console::bytes_for(kListCharacters);
// A list is kept in NFC, which makes a UTF-8 text at most three times as
// long in bytes.
constexpr int kNormalListSize = 3 * kListSize;

// The i-th character of left opens a pair that the i-th character of
// right closes.  A character is a UTF-8 character with the combining
// marks that follow it (list_characters).  Both lists have the same
// length in characters.  A character may stand in both at the same place
// (the double quote by default).  Lists read from a delimiter file are in
// NFC, so a file written precomposed and one written decomposed give the
// same pairs.
struct DelimiterLists {
  char left[kNormalListSize];
  char right[kNormalListSize];
};

// The characters of a list, in order: each is a character (a UTF-8
// sequence, or one byte that is not UTF-8) with the combining characters
// after it; a combining character at the start of the list stands alone.
std::vector<std::string> list_characters(const char* list);

// "({[\"" and ")}]\"".
DelimiterLists default_lists();

enum class ListsRead {
  kValid,
  kInvalid,  // fewer than two lines
  kUnequal,  // lists of different lengths
};

// Reads a delimiter file through the text layer.  Two lines are the left
// and the right list; with three or more the first line is a title and the
// next two are the lists.  Each line is taken whole, line end included.
// *lists is changed only when the file is valid.
ListsRead read_delimiter_file(console::Stream& file, DelimiterLists* lists);

// The delimiter question, asked until the answer gives valid lists.
DelimiterLists ask_delimiters();

}  // namespace delchk

#endif  // SUITE_PROGRAMS_DELCHK_DELIMITERS_H_
