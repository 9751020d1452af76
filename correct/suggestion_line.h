// The line of the word editor that offers the suggestions, numbered, with
// the keys that take them:
//   CTRL/N, CTRL/P: 1 uikoto  2 uikata  3 kikoto
// It keeps within a row of the given width in display columns, its last
// column left free: the suggestions that would run past it are left out,
// and so are not offered by the keys either.
// No suggestion at all: an empty line.
#ifndef SUITE_CORRECT_SUGGESTION_LINE_H_
#define SUITE_CORRECT_SUGGESTION_LINE_H_

#include <string>
#include <vector>

namespace correct {

struct SuggestionLine {
  std::string text;
  size_t count = 0;  // the suggestions it shows: the first count given
};

SuggestionLine suggestion_line(const std::vector<std::string>& suggestions, int width);

}  // namespace correct

#endif  // SUITE_CORRECT_SUGGESTION_LINE_H_
