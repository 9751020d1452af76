// Whether bytes are well-formed UTF-8, judged as they arrive, piece by
// piece: how a stream decides the reading of its text.  The table is the
// one of well-formed byte sequences of the Unicode standard (no overlong
// forms, no surrogates, nothing above U+10FFFF).
#ifndef SUITE_COMMON_CONSOLE_UTF8_CHECK_H_
#define SUITE_COMMON_CONSOLE_UTF8_CHECK_H_

#include <cstddef>

namespace console {

class Utf8Check {
 public:
  // Takes the next count bytes.  Once a byte has broken the form the
  // check stays broken and takes nothing more.
  void feed(const char* bytes, size_t count);
  bool broken() const { return broken_; }
  // True when nothing broke and the bytes so far end between characters
  // (a text that ends inside a sequence is not well-formed).
  bool complete() const { return !broken_ && need_ == 0; }

 private:
  int need_ = 0;             // continuation bytes the sequence still needs
  unsigned char low_ = 0x80;   // range of the next continuation byte
  unsigned char high_ = 0xBF;
  bool broken_ = false;
};

// The length of the longest prefix of bytes that is well-formed UTF-8.
size_t valid_utf8_prefix(const char* bytes, size_t count);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_UTF8_CHECK_H_
