#include "syllable/changes.h"

#include <cstring>

#include "common/console/console.h"
#include "common/console/file_place.h"
#include "common/console/ufopen.h"
#include "common/text/pool.h"
#include "common/text/unicode.h"

namespace syllable {
namespace {

constexpr int kControlZ = 26;

// Writes the bytes of one change into the text space; notes when they do
// not fit with one byte to spare.
class ChangeWriter {
 public:
  ChangeWriter(char* space, int size, int used) : space_(space), size_(size), at_(used) {}
  void put(char c) {
    if (at_ < size_ - 1) space_[at_] = c;
    ++at_;
  }
  bool fits() const { return at_ < size_; }
  int end() const { return at_; }

 private:
  char* space_;
  int size_;
  int at_;
};

// Reads text up to the next double quote (consumed) into writer, or
// discards it when writer is null.  False at the end of the file.
bool read_quoted(console::Stream& in, ChangeWriter* writer) {
  for (;;) {
    int c = in.get_text();
    if (c == console::kEnd) return false;
    if (c == '"') return true;
    if (writer) writer->put(static_cast<char>(c));
  }
}

// The two texts of the change stored from start on, in NFC like the
// words they are matched with.  An NFC that would be longer (rare) leaves
// them as written.
void compose_change(change_table& table, int start) {
  char* from = table.text + start;
  char* to = from + strlen(from) + 1;
  if (!text::unicode::may_need_nfc(from) && !text::unicode::may_need_nfc(to)) return;
  const std::string f = text::unicode::nfc(from), t = text::unicode::nfc(to);
  const size_t stored = static_cast<size_t>(to + strlen(to) + 1 - from);
  if (f.size() + t.size() + 2 > stored) return;
  memcpy(from, f.c_str(), f.size() + 1);
  memcpy(from + f.size() + 1, t.c_str(), t.size() + 1);
  table.used = static_cast<uint16_t>(start + static_cast<int>(f.size() + t.size() + 2));
}

// Reads one change after its opening quote.  False when it did not fit.
bool read_change(change_table& table, int size, console::Stream& in) {
  const int start = table.used;
  ChangeWriter writer(table.text, size, table.used);
  bool more = read_quoted(in, &writer);
  writer.put('\0');
  if (more) more = read_quoted(in, nullptr);
  if (more) more = read_quoted(in, &writer);
  writer.put('\0');
  if (more) console::skip_rest_of_line(in);
  if (!writer.fits()) return false;
  table.used = static_cast<uint16_t>(writer.end());
  compose_change(table, start);
  ++table.count;
  return true;
}

}  // namespace

void load_changes(change_table& table, int size, console::Stream& in) {
  table.count = 0;
  table.used = 0;
  for (;;) {
    int c = in.get_raw();
    if (c == console::kEnd || c == '%' || c == kControlZ) break;
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (c != '"') {
      console::skip_rest_of_line(in);
      continue;
    }
    if (!read_change(table, size, in)) {
      console::message_stream().write_text("\nWARNING: Change table overflow.");
      console::show_file_place(in);
      table.used = static_cast<uint16_t>(size);
      break;
    }
  }
  // A table read in part is not reported as loaded (see check_input).
  if (in.has_error()) return;
  console::message_stream().print("\n\t%d changes loaded.", table.count);
}

void load_change_file(change_table& table, int size, char* name) {
  const unsigned space = static_cast<unsigned>(size);
  text::PoolLabel label("orthography change table file", name);
  text::PoolAddress block = text::pool_alloc(space, 0);
  table.text = reinterpret_cast<char*>(text::pool_bytes(block));
  console::Stream* file = console::ufopen(name, "r");
  file->skip_byte_order_mark();
  load_changes(table, size, *file);
  console::check_input(file, name);
  text::pool_free(static_cast<text::PoolAddress>(block + table.used), space - table.used);
  console::close_stream(file);
}

Change change_at(const char* text) {
  Change change;
  int length = static_cast<int>(strlen(text));
  change.to = text + length + 1;
  change.to_length = strlen(change.to);
  change.at_start = length > 0 && text[0] == ' ';
  int begin = change.at_start ? 1 : 0;
  change.at_end = length > begin && text[length - 1] == ' ';
  change.from = text + begin;
  change.from_length = length - begin - (change.at_end ? 1 : 0);
  return change;
}

namespace {

// Builds a form into a buffer of kWordSize bytes; notes when it would
// exceed kWordCharacters characters (or, for bytes that are not UTF-8,
// the buffer).
class Form {
 public:
  explicit Form(char* buffer) : buffer_(buffer) {}
  void add(const char* text, size_t count) {
    if (length_ + count > kWordSize - 1) {
      too_long_ = true;
      return;
    }
    // The pieces are short and mostly ASCII, one character a byte: copied
    // in a plain loop (a library call costs more here), their high bits
    // gathered on the way.
    unsigned char high = 0;
    char* to = buffer_ + length_;
    for (size_t i = 0; i < count; ++i) {
      high |= static_cast<unsigned char>(text[i]);
      to[i] = text[i];
    }
    const size_t characters =
        high < 0x80 ? count : text::unicode::length_in_characters(std::string_view(text, count));
    if (characters_ + characters > kWordCharacters) {
      too_long_ = true;
      return;
    }
    length_ += count;
    characters_ += characters;
  }
  bool finish() {
    buffer_[length_] = '\0';
    return !too_long_;
  }
  size_t length() const { return length_; }

 private:
  char* buffer_;
  size_t length_ = 0;
  size_t characters_ = 0;
  bool too_long_ = false;
};

// Whether the n characters at a equal those at b.  From-texts are short:
// a plain loop beats a library call here.
bool same_text(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

bool apply_change(const Change& c, const char* word, char* out) {
  return apply_change(c, word, strlen(word), out);
}

bool apply_change(const Change& c, const char* word, size_t word_length, char* out) {
  Replaced replaced;
  return apply_change(c, word, word_length, out, &replaced);
}

namespace {

bool apply_into(const Change& c, const char* word, size_t word_length, Form& form,
                Replaced* replaced);

}  // namespace

bool apply_change(const Change& c, const char* word, size_t word_length, char* out,
                  Replaced* replaced) {
  Form form(out);
  if (!apply_into(c, word, word_length, form, replaced)) return false;
  replaced->length = form.length();
  return true;
}

namespace {

bool apply_into(const Change& c, const char* word, size_t word_length, Form& form,
                Replaced* replaced) {
  if (c.from_length == 0) return false;  // an empty text is never looked for
  size_t n = static_cast<size_t>(c.from_length);
  replaced->first = 0;
  replaced->tail = 0;
  if (c.at_start && c.at_end) {
    if (word_length != n || !same_text(word, c.from, n)) return false;
    form.add(c.to, c.to_length);
    return form.finish();
  }
  // A match never ends in front of a combining mark.
  if (c.at_start) {
    if (word_length < n || !same_text(word, c.from, n) ||
        text::unicode::begins_with_combining(word + n))
      return false;
    form.add(c.to, c.to_length);
    form.add(word + n, word_length - n);
    replaced->tail = word_length - n;
    return form.finish();
  }
  size_t at = 0;
  size_t copied = 0;
  bool applied = false;
  while (at + n <= word_length) {
    // The first letter rules out most places without a call.
    if (word[at] != c.from[0] || !same_text(word + at, c.from, n) ||
        text::unicode::begins_with_combining(word + at + n)) {
      ++at;
      continue;
    }
    if (c.at_end) {
      if (at + n == word_length) {
        form.add(word, at);
        form.add(c.to, c.to_length);
        replaced->first = at;
        return form.finish();
      }
    } else {
      if (!applied) replaced->first = at;
      form.add(word + copied, at - copied);
      form.add(c.to, c.to_length);
      copied = at + n;
      applied = true;
    }
    at += n;
  }
  if (!applied) return false;
  form.add(word + copied, word_length - copied);
  replaced->tail = word_length - copied;
  return form.finish();
}

}  // namespace

const char* apply_changes(const char* word, char* result, const change_table& table) {
  const char* current = word;
  char scratch[kWordSize];
  const char* text = table.text;
  for (int i = 0; i < table.count; ++i) {
    Change change = change_at(text);
    if (apply_change(change, current, scratch)) {
      memcpy(result, scratch, strlen(scratch) + 1);
      current = result;
    }
    text = change.to + change.to_length + 1;
  }
  return current;
}

}  // namespace syllable
