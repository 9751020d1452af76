/*
 * Expands a printf-style format into a 512-byte stack buffer and passes the finished text to
 * screen_puts.
 */
#include "correct/screen_text.h"

#include <cstdarg>
#include <cstdio>

#include "correct/terminal.h"

namespace correct {

void screen_print(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  screen_puts(text);
}

}  // namespace correct
