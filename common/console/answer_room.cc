/*
 * Counts and cuts text in one pass of its bytes through CharacterStarts; copy_answer takes its
 * length from answer_prefix, which leaves room for the terminator.
 */
#include "common/console/answer_room.h"

#include <cstring>

namespace console {

int characters_of(std::string_view text) {
  CharacterStarts starts;
  int counted = 0;
  for (char c : text) counted += starts.begins(static_cast<unsigned char>(c));
  return counted;
}

size_t answer_prefix(std::string_view text, int size) {
  const int characters = characters_in(size);
  CharacterStarts starts;
  int counted = 0;
  size_t start = 0;  // where the character in hand began
  for (size_t i = 0; i < text.size(); ++i) {
    if (starts.begins(static_cast<unsigned char>(text[i]))) {
      // Tested before counting, so the cut falls ahead of the first character too many: size 6
      // allows one, and two four-byte letters stop at i = 4.
      if (counted == characters) return i;
      ++counted;
      start = i;
    }
    if (i + 1 > static_cast<size_t>(size - 1)) return start;
  }
  return text.size();
}

void copy_answer(char* buffer, int size, const char* source) {
  if (size <= 0) return;
  const size_t length = answer_prefix(source, size);
  memmove(buffer, source, length);
  buffer[length] = '\0';
}

}  // namespace console
