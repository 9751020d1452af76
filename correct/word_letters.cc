#include "correct/word_letters.h"

#include "common/text/unicode.h"

namespace correct {

namespace unicode = text::unicode;

Letters comparable_letters(std::string_view word) {
  // Small letters first, NFC last: the result is in NFC even where a
  // small letter composes differently from its capital.
  std::string normal = unicode::nfc(unicode::lower(word));
  Letters letters;
  std::string_view rest = normal;
  while (!rest.empty()) {
    unicode::Decoded d = unicode::decode(rest);
    letters += d.code;
    rest.remove_prefix(static_cast<size_t>(d.length));
  }
  return letters;
}

std::string utf8_of(std::u32string_view letters) {
  std::string out;
  char bytes[unicode::max_sequence];
  for (char32_t c : letters) out.append(bytes, static_cast<size_t>(unicode::encode(c, bytes)));
  return out;
}

}  // namespace correct
