#include "correct/suggestion_line.h"

#include "correct/word_characters.h"

namespace correct {

namespace {
const char kKeys[] = "CTRL/N, CTRL/P:";
}

SuggestionLine suggestion_line(const std::vector<std::string>& suggestions, int width) {
  SuggestionLine line;
  std::string text = kKeys;
  // The last column stays free, so that no terminal wraps the row.
  int room = width - 1;
  for (const std::string& suggestion : suggestions) {
    std::string item = (line.count ? "  " : " ") + std::to_string(line.count + 1) + " " + suggestion;
    if (display_columns(text) + display_columns(item) > room) break;
    text += item;
    ++line.count;
  }
  if (line.count) line.text = text;
  return line;
}

}  // namespace correct
