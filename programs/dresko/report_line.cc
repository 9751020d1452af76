/*
 * Restores a word's capitals in place, in one pass over its bytes that capitalised ends early.
 */
#include "programs/dresko/report_line.h"

#include "common/text/ascii.h"

namespace dresko {

void put_ascii_capitals(char* word, size_t length, text::CaseCode case_code) {
  if (case_code == text::CaseCode::lower) return;
  for (size_t i = 0; i < length; ++i) {
    if (!text::is_ascii_letter(word[i])) continue;
    word[i] = text::to_capital(word[i]);
    // Only a letter gets this far, so '-aha becomes '-Aha.
    if (case_code == text::CaseCode::capitalised) return;
  }
}

}  // namespace dresko
