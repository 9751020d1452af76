#include "correct/suggestion_line.h"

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
    // Measured in bytes: no character takes more columns than bytes,
    // whether the terminal draws it or the screen shows a stand-in for
    // each byte of it.
    if (static_cast<int>(text.size() + item.size()) > room) break;
    text += item;
    ++line.count;
  }
  if (line.count) line.text = text;
  return line;
}

}  // namespace correct
