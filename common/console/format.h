// printf-style formatting for the writers that take a format (the stream
// and the correction screen): a text of ordinary length is filled on the
// stack, a longer one a second time on the heap, so no message is cut.
#ifndef SUITE_COMMON_CONSOLE_FORMAT_H_
#define SUITE_COMMON_CONSOLE_FORMAT_H_

#include <cstdarg>
#include <vector>

namespace console {

class FormattedText {
 public:
  FormattedText(const char* format, va_list args);
  FormattedText(const FormattedText&) = delete;
  FormattedText& operator=(const FormattedText&) = delete;

  // The filled text, or nullptr when the format could not be filled.
  const char* text() const;
  // Its length, which counts any NUL that a "%c" put inside it; -1 when
  // there is no text.
  int length() const { return length_; }

 private:
  char small_[512];
  std::vector<char> large_;
  int length_ = -1;
};

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_FORMAT_H_
