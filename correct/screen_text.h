// Formatted text on the correction screen.
#ifndef SUITE_CORRECT_SCREEN_TEXT_H_
#define SUITE_CORRECT_SCREEN_TEXT_H_

namespace correct {

// Formats like printf and writes the result with screen_puts.  The result
// is cut at 511 characters.
void screen_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace correct

#endif  // SUITE_CORRECT_SCREEN_TEXT_H_
