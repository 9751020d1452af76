/*
 * Fills a printf-style text in a fixed buffer, and again in a heap buffer of the exact size when
 * it does not fit.
 */
#include "common/console/format.h"

#include <cstdio>

namespace console {

FormattedText::FormattedText(const char* format, va_list args) {
  va_list again;
  // The first vsnprintf uses up args, so the second needs its own copy.
  va_copy(again, args);
  length_ = vsnprintf(small_, sizeof small_, format, args);
  // A length of 512 already fails to fit, as the terminator needs a byte too.
  if (length_ >= 0 && static_cast<size_t>(length_) >= sizeof small_) {
    large_.resize(static_cast<size_t>(length_) + 1);
    vsnprintf(large_.data(), large_.size(), format, again);
  }
  va_end(again);
}

const char* FormattedText::text() const {
  if (length_ < 0) return nullptr;
  return large_.empty() ? small_ : large_.data();
}

}  // namespace console
