#include "common/text/txtout.h"

#include <cstring>
#include <string>

#include "common/console/ufopen.h"
#include "common/console/visible_text.h"

namespace text {

namespace {

// On the terminal (an output named "con") the text's control characters
// are shown in caret form, never obeyed.  Its line ends (a line feed, and
// the carriage return just before one) go out as they would to a file.
void put_piece_visibly(console::Stream& out, const char* text, size_t length, bool as_read) {
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '\n') continue;
    const size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
    console::put_visible(out, text + start, end - start);
    for (size_t k = end; k <= i; ++k) {
      if (as_read)
        out.put_raw(text[k]);
      else
        out.put_text(text[k]);
    }
    start = i + 1;
  }
  console::put_visible(out, text + start, length - start);
}

void put_piece(console::Stream& out, const char* text, size_t length, bool as_read) {
  if (out.is_console()) {
    put_piece_visibly(out, text, length, as_read);
    return;
  }
  if (as_read) {
    out.put_raw_bytes(text, length);
    return;
  }
  for (size_t i = 0; i < length; ++i) out.put_text(static_cast<unsigned char>(text[i]));
}

}  // namespace

void TXTOUT(console::Stream& out, WordRecord& record, const char* output_name) {
  const bool as_read = record.pieces_as_read;
  if (record.marker) put_piece(out, record.marker, strlen(record.marker), as_read);
  if (record.word) {
    if (strcmp(record.word, record.delivered) == 0) {
      put_piece(out, record.as_read, strlen(record.as_read), as_read);
    } else {
      const std::string changed = with_capitals(record.word, record.case_code);
      put_piece(out, changed.data(), changed.size(), as_read);
    }
  }
  // The after-text is written by its length: it may begin with a NUL.
  put_piece(out, record.after, static_cast<size_t>(record.after_length), as_read);
  console::check_output(&out, "TXTOUT", output_name);
}

void put_text_bytes(console::Stream& out, const char* bytes, size_t count) {
  put_piece(out, bytes, count, true);
}

void take_line_ends(console::Stream& out, console::Stream& in) {
  out.set_line_end(in.first_line_end());
}

}  // namespace text
