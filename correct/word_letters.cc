#include "correct/word_letters.h"

#include "common/text/unicode.h"

namespace correct {

namespace unicode = text::unicode;

std::string comparable_text(std::string_view word) {
  bool ascii = true;
  for (char c : word) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    // The common case, by far: its own NFC, with ASCII small letters.
    std::string small(word);
    for (char& c : small) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return small;
  }
  // Small letters first, NFC last: the result is in NFC even where a
  // small letter composes differently from its capital.
  return unicode::nfc(unicode::lower(word));
}

Letters letters_of(std::string_view text) {
  Letters letters;
  letters.reserve(text.size());
  while (!text.empty()) {
    auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80) {
      letters += byte;
      text.remove_prefix(1);
      continue;
    }
    unicode::Decoded d = unicode::decode(text);
    letters += d.code;
    text.remove_prefix(static_cast<size_t>(d.length));
  }
  return letters;
}

Letters comparable_letters(std::string_view word) { return letters_of(comparable_text(word)); }

std::string utf8_of(std::u32string_view letters) {
  std::string out;
  char bytes[unicode::max_sequence];
  for (char32_t c : letters) out.append(bytes, static_cast<size_t>(unicode::encode(c, bytes)));
  return out;
}

}  // namespace correct
