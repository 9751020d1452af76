#include "common/console/visible_text.h"

#include <cstring>

namespace console {
namespace {

// The visible form of the character that starts at bytes[0] (of count
// bytes): its length in bytes, and in shown (the form, or nothing when
// the bytes go out as they are).
struct Shown {
  size_t length;
  char form[5];
};

size_t continuation_bytes(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 1;
  if (lead >= 0xe0 && lead <= 0xef) return 2;
  if (lead >= 0xf0 && lead <= 0xf4) return 3;
  return 0;
}

bool is_continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

void caret_form(unsigned char control, bool high, char* form) {
  size_t n = 0;
  if (high) {
    form[n++] = 'M';
    form[n++] = '-';
  }
  form[n++] = '^';
  form[n++] = control == 127 ? '?' : static_cast<char>(control + 64);
  form[n] = '\0';
}

Shown shown_at(const unsigned char* bytes, size_t count) {
  Shown s = {1, ""};
  unsigned char c = bytes[0];
  if ((c < 32 && c != '\t' && c != '\n') || c == 127) {
    caret_form(c, false, s.form);
    return s;
  }
  if (c < 128) return s;
  size_t more = continuation_bytes(c);
  bool whole = more > 0 && more < count;
  for (size_t i = 1; whole && i <= more; ++i) whole = is_continuation(bytes[i]);
  if (whole) {
    s.length = more + 1;
    // U+0080 to U+009F, the C1 controls in UTF-8.
    if (c == 0xc2 && bytes[1] <= 0x9f) caret_form(static_cast<unsigned char>(bytes[1] - 128), true, s.form);
    return s;
  }
  if (c <= 0x9f) caret_form(static_cast<unsigned char>(c - 128), true, s.form);
  return s;
}

}  // namespace

void put_visible(Stream& out, const char* bytes, size_t count) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  if (!out.is_console()) {
    // Bytes without a line feed are written by put_text as put_raw
    // writes them: a word of a report goes in at once.
    if (count == 0) return;
    if (memchr(bytes, '\n', count) == nullptr) {
      out.put_raw_bytes(bytes, count);
      return;
    }
    for (size_t i = 0; i < count; ++i) out.put_text(p[i]);
    return;
  }
  for (size_t i = 0; i < count;) {
    Shown s = shown_at(p + i, count - i);
    if (s.form[0]) {
      out.write_text(s.form);
    } else {
      for (size_t k = 0; k < s.length; ++k) out.put_text(p[i + k]);
    }
    i += s.length;
  }
}

void put_visible(Stream& out, const char* text) { put_visible(out, text, strlen(text)); }

void put_visible_line(Stream& out, const char* bytes, size_t count) {
  // To a file whose line end is a line feed, text writing writes every
  // byte as it is.
  if (!out.is_console() && out.line_end() == LineEnd::lf) {
    out.put_raw_bytes(bytes, count);
    out.put_raw('\n');
    return;
  }
  put_visible(out, bytes, count);
  out.put_text('\n');
}

std::string shown_on(const Stream& out, const char* text) {
  if (!out.is_console()) return text;
  std::string shown;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const size_t count = strlen(text);
  for (size_t i = 0; i < count;) {
    Shown s = shown_at(p + i, count - i);
    if (s.form[0])
      shown += s.form;
    else
      shown.append(text + i, s.length);
    i += s.length;
  }
  return shown;
}

long visible_extra(const char* bytes, size_t count) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  long extra = 0;
  for (size_t i = 0; i < count;) {
    Shown s = shown_at(p + i, count - i);
    if (s.form[0]) extra += static_cast<long>(strlen(s.form)) - static_cast<long>(s.length);
    i += s.length;
  }
  return extra;
}

}  // namespace console
