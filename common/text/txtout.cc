#include "common/text/txtout.h"

#include "common/console/ufopen.h"
#include "common/text/ascii.h"

namespace text {

namespace {

// True when word is the word as read, lower-cased: the program has not
// changed it.
bool unchanged(const char* word, const char* as_read) {
  for (; *word && *as_read; ++word, ++as_read)
    if (*word != to_small(*as_read)) return false;
  return *word == *as_read;
}

}  // namespace

void restore_capitals(char* word, CaseCode case_code) {
  switch (case_code) {
    case CaseCode::capitalised:
      for (char* p = word; *p; ++p) {
        if (is_ascii_letter(*p)) {
          *p = to_capital(*p);
          break;
        }
      }
      break;
    case CaseCode::all_capitals:
      for (char* p = word; *p; ++p) *p = to_capital(*p);
      break;
    case CaseCode::lower:
      break;
  }
}

void TXTOUT(console::Stream& out, WordRecord& record, const char* output_name) {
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
