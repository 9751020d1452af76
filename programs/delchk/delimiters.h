// The pairs of delimiters that DELCHK checks: the default lists, or two
// lists read from a delimiter file.
#ifndef SUITE_PROGRAMS_DELCHK_DELIMITERS_H_
#define SUITE_PROGRAMS_DELCHK_DELIMITERS_H_

#include "common/console/answer_room.h"
#include "common/console/stream.h"

namespace delchk {

// Room for 99 characters of a list, its line end included, whatever their
// bytes, and the NUL (console::bytes_for).
constexpr int kListCharacters = 99;
constexpr int kListSize = console::bytes_for(kListCharacters);

// The i-th character of left opens a pair that the i-th character of
// right closes (a UTF-8 character of more than one byte is one
// character).  Both lists have the same length in characters.  A character may stand in both at the same place (the double
// quote by default).
struct DelimiterLists {
  char left[kListSize];
  char right[kListSize];
};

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
