// UTF-16 and UTF-8 for the Windows console, which speaks UTF-16 while
// the programs speak bytes.  Plain code with no system header.
#ifndef SUITE_PLATFORM_UTF16_H_
#define SUITE_PLATFORM_UTF16_H_

#include <cstddef>
#include <string>

namespace platform {

// Joins UTF-16 units into UTF-8 bytes.  A surrogate pair may arrive in
// two calls; a lone half of one gives U+FFFD.
class Utf16Decoder {
 public:
  void put(char16_t unit, std::string* out);
  // A high half still waiting for its partner is given as U+FFFD.
  void finish(std::string* out);

 private:
  char16_t high_ = 0;
};

// Appends the code point (at most U+10FFFF; a surrogate gives U+FFFD) in UTF-8.
void append_utf8(char32_t code, std::string* out);

// The length of the longest start of bytes[0..size) that does not end
// inside a UTF-8 sequence: what may be handed on now, the rest waiting
// for the bytes that complete it.  Bytes that can never start or
// continue a sequence count as complete, so at most 3 bytes are held.
size_t complete_utf8_prefix(const char* bytes, size_t size);

}  // namespace platform

#endif  // SUITE_PLATFORM_UTF16_H_
