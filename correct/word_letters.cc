#include "correct/word_letters.h"

namespace correct {
namespace {

// One character from the front of bytes; an invalid byte stands for itself.
char32_t take_character(std::string_view& bytes) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = byte(0);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3
                                  : lead >= 0xC2 ? 2 : 0;
  char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F
                                                                                : lead & 0x07;
  bool valid = length > 0 && length <= bytes.size();
  for (size_t i = 1; valid && i < length; ++i) {
    valid = (byte(i) & 0xC0) == 0x80;
    code = code << 6 | (byte(i) & 0x3F);
  }
  if (valid && length > 1) {
    char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    valid = code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  }
  if (!valid) {
    bytes.remove_prefix(1);
    return lead;
  }
  bytes.remove_prefix(length);
  return code;
}

char32_t small_form(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

Letters comparable_letters(std::string_view word) {
  Letters letters;
  while (!word.empty()) letters += small_form(take_character(word));
  return letters;
}

std::string utf8_of(std::u32string_view letters) {
  std::string out;
  for (char32_t c : letters) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace correct
