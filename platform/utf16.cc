#include "platform/utf16.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The number of bytes of a sequence that begins with the byte, 0 for a
// byte that begins none (a continuation byte or one never used).
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void append_utf8(char32_t code, std::string* out) {
  if (code > 0x10FFFF || is_high_surrogate(code) || is_low_surrogate(code)) code = kReplacement;
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

void Utf16Decoder::put(char16_t unit, std::string* out) {
  if (high_ != 0) {
    char32_t high = high_;
    high_ = 0;
    if (is_low_surrogate(unit)) {
      append_utf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
      return;
    }
    append_utf8(kReplacement, out);
  }
  if (is_high_surrogate(unit)) {
    high_ = unit;
    return;
  }
  append_utf8(unit, out);  // a lone low half becomes U+FFFD there
}

void Utf16Decoder::finish(std::string* out) {
  if (high_ == 0) return;
  high_ = 0;
  append_utf8(kReplacement, out);
}

size_t complete_utf8_prefix(const char* bytes, size_t size) {
  // Look back over at most three continuation bytes for the lead byte
  // of the last sequence.
  size_t back = 0;
  while (back < 3 && back < size &&
         (static_cast<unsigned char>(bytes[size - 1 - back]) & 0xC0) == 0x80)
    ++back;
  if (back == size) return size;  // nothing but continuation bytes
  size_t lead_at = size - 1 - back;
  int length = sequence_length(static_cast<unsigned char>(bytes[lead_at]));
  if (length > 1 && static_cast<size_t>(length) > back + 1) return lead_at;
  return size;
}

}  // namespace platform
