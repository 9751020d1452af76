#include "common/text/txtout.h"

#include "common/console/ufopen.h"

namespace text {

namespace {

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_small(char c) { return c >= 'a' && c <= 'z'; }
char to_capital(char c) { return static_cast<char>(c - 'a' + 'A'); }

// True when word is the word as read, lower-cased: the program has not
// changed it.
bool unchanged(const char* word, const char* as_read) {
  for (; *word && *as_read; ++word, ++as_read) {
    char c = is_capital(*as_read) ? static_cast<char>(*as_read - 'A' + 'a') : *as_read;
    if (*word != c) return false;
  }
  return *word == *as_read;
}

}  // namespace

void restore_capitals(char* word, CaseCode case_code) {
  switch (case_code) {
    case CaseCode::capitalised:
      for (char* p = word; *p; ++p) {
        if (is_small(*p)) *p = to_capital(*p);
        if (is_small(*p) || is_capital(*p)) break;
      }
      break;
    case CaseCode::all_capitals:
      for (char* p = word; *p; ++p)
        if (is_small(*p)) *p = to_capital(*p);
      break;
    case CaseCode::lower:
      break;
  }
}

void TXTOUT(console::Stream& out, const char* output_name) {
  WordRecord& record = word_record;
  if (record.marker) out.write_text(record.marker);
  if (record.word) {
    if (unchanged(record.word, record.as_read)) {
      out.write_text(record.as_read);
    } else {
      restore_capitals(record.word, record.case_code);
      out.write_text(record.word);
    }
  }
  // The after-text is written by its length: it may begin with a NUL.
  for (int i = 0; i < record.after_length; ++i)
    out.put_text(static_cast<unsigned char>(record.after[i]));
  console::check_output(&out, "TXTOUT", output_name);
}

}  // namespace text
