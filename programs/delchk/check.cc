#include "programs/delchk/check.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/console/visible_text.h"
#include "common/text/unicode.h"

namespace delchk {

namespace {

size_t context_limit(bool windowed) { return windowed ? kWindowKept : kKept; }

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool all_ascii(const unsigned char* bytes, size_t count) {
  uint64_t any = 0;
  size_t i = 0;
  for (uint64_t eight; i + 8 <= count; i += 8) {
    memcpy(&eight, bytes + i, 8);
    any |= eight;
  }
  for (; i < count; ++i) any |= bytes[i];
  return (any & 0x8080808080808080u) == 0;
}

// count less the bytes of a UTF-8 sequence that the end of bytes cuts.
size_t whole_characters(const char* bytes, size_t count) {
  size_t lead = count;
  while (lead > 0 && count - lead < 4 && is_continuation(static_cast<unsigned char>(bytes[lead - 1])))
    --lead;
  if (lead == 0 || lead == count) return count;
  const unsigned char b = static_cast<unsigned char>(bytes[lead - 1]);
  const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return count - lead + 1 < length ? lead - 1 : count;
}

}  // namespace

Checker::Checker(const DelimiterLists& lists, console::Stream& report, size_t block_size)
    : report_(report), block_size_(block_size > 0 ? block_size : 1), block_(kHistory + kLookAhead + block_size_) {
  memset(class_, kOrdinary, sizeof class_);
  memset(closer_, 0, sizeof closer_);
  memset(wide_stops_, 0, sizeof wide_stops_);
  const std::vector<std::string> left = list_characters(lists.left), right = list_characters(lists.right);
  auto code_of = [this](const std::string& ch) {
    if (ch.size() == 1) return static_cast<int>(static_cast<unsigned char>(ch[0]));
    for (size_t k = 0; k < wide_.size(); ++k)
      if (wide_[k].bytes == ch) return kWideCodes + static_cast<int>(k);
    wide_.push_back(Wide{ch, kOrdinary, 0, kWideCodes + static_cast<int>(wide_.size())});
    wide_stops_[static_cast<unsigned char>(ch.back())] = 1;
    return kWideCodes + static_cast<int>(wide_.size() - 1);
  };
  auto set_class = [this](int code, CharClass role, int closer) {
    if (code < kWideCodes) {
      class_[code] = role;
      closer_[code] = closer;
    } else {
      wide_[static_cast<size_t>(code - kWideCodes)].role = role;
      wide_[static_cast<size_t>(code - kWideCodes)].closer = closer;
    }
  };
  const size_t pairs = std::min(left.size(), right.size());
  // The left list is searched first and its first occurrence counts.
  for (size_t i = pairs; i-- > 0;) set_class(code_of(left[i]), kOpens, code_of(right[i]));
  for (size_t i = 0; i < right.size(); ++i) {
    const int code = code_of(right[i]);
    const CharClass now = code < kWideCodes ? class_[code] : wide_[static_cast<size_t>(code - kWideCodes)].role;
    if (now == kOrdinary) set_class(code, kClosesOnly, 0);
  }
  // A line feed never reaches the check.
  class_[static_cast<unsigned char>('\n')] = kOrdinary;
  for (int c = 0; c < 256; ++c) {
    roles_.opens[c] = class_[c] == kOpens;
    roles_.closes_only[c] = class_[c] == kClosesOnly;
    roles_.partner[c] = roles_.opens[c] && closer_[c] < kWideCodes && closer_[c] != '\n'
                            ? static_cast<uint16_t>(closer_[c])
                            : kNoPartner;
  }
  // Every character that decomposes lies beyond ASCII: only wide
  // delimiters have a second form.
  for (size_t k = 0, listed = wide_.size(); k < listed; ++k) {
    std::string decomposed = text::unicode::nfd(wide_[k].bytes);
    if (decomposed == wide_[k].bytes) continue;
    bool known = false;
    for (const Wide& w : wide_) known |= w.bytes == decomposed;
    if (known) continue;
    wide_stops_[static_cast<unsigned char>(decomposed.back())] = 1;
    wide_.push_back(Wide{std::move(decomposed), wide_[k].role, wide_[k].closer, kWideCodes + static_cast<int>(k)});
  }
}

int Checker::wide_code(unsigned char c) const {
  for (size_t k = 0; k < wide_.size(); ++k) {
    const std::string& bytes = wide_[k].bytes;
    const size_t length = bytes.size();
    if (static_cast<unsigned char>(bytes.back()) != c || column_ + 1 < static_cast<long>(length))
      continue;
    // The line's last bytes, c the last of them.
    if (memcmp(recent(length), bytes.data(), length) == 0) return kWideCodes + static_cast<int>(k);
  }
  return c;
}

const char* Checker::code_text(int code, char* one) const {
  if (code >= kWideCodes) return wide_[static_cast<size_t>(code - kWideCodes)].bytes.c_str();
  one[0] = static_cast<char>(code);
  one[1] = '\0';
  return one;
}

int Checker::code_length(int code) const {
  return code >= kWideCodes ? static_cast<int>(wide_[static_cast<size_t>(code - kWideCodes)].bytes.size())
                            : 1;
}

void Checker::check_file(console::Stream& input) {
  line_ = 1;
  column_ = -1;
  line_extra_ = 0;
  extra_end_ = 0;
  pending_length_ = 0;
  run_length_ = 0;
  errors_ = 0;
  levels_.clear();
  contexts_.clear();
  innermost_appends_ = false;
  first_at_ = nullptr;
  light_at_ = nullptr;
  held_at_ = nullptr;
  innermost_closer_ = kNoCloser;
  // Delimiters of more than one byte are characters of a UTF-8 text; an
  // old 8-bit text has bytes only.
  utf8_ = input.reading() == console::Reading::utf8;
  for (int c = 0; c < 256; ++c)
    stops_[c] = class_[c] != kOrdinary || c == '\n' || (utf8_ && wide_stops_[c]);
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 256; ++c) stop_bits_[k][c] = static_cast<uint8_t>(stops_[c] << k);

  char* const block = block_.data() + kHistory;
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(block);
  size_t waiting = 0;  // bytes at the block's start carried from the last one
  while (size_t count = input.read_raw(block + waiting, block_size_)) {
    count += waiting;
    waiting = utf8_ ? std::min(count, kLookAhead) : 0;
    data_end_ = bytes + count;
    if (count > waiting) check_chars(bytes, count - waiting);
    // The history before the next block, the last kHistory bytes checked,
    // and the bytes that wait.
    memmove(block_.data(), block_.data() + (count - waiting), kHistory + waiting);
  }
  data_end_ = bytes + waiting;
  if (waiting > 0) check_chars(bytes, waiting);
  // Each open level, innermost first, meets the end of the input.
  while (!levels_.empty()) report_unmatched_left();
  report_.print("%ld errors. \n", errors_);
}

// A line feed moves to the next line; every other character is one
// column.  Most characters are neither delimiters nor line feeds.  The
// block is looked at 64 bytes at a time: a mask marks the delimiters and
// line feeds among them (built without a branch per byte), and only the
// marked bytes are looked at one by one.  A column is a byte's distance
// from the last line feed.  The line's characters stay where they were
// read (see block_): nothing is copied for a line that holds no
// delimiter, and the innermost open delimiter gathers what it reads into
// its context only when something else needs the context's place.
void Checker::check_chars(const unsigned char* bytes, size_t count) {
  if (utf8_) block_ascii_ = all_ascii(bytes, count);
  // A block whose delimiters can only be single bytes is paired on its
  // own.  In a UTF-8 text the bytes that wait for the next block count
  // too: a mark among them may follow the block's last delimiter.
  const bool ascii = !utf8_ || (block_ascii_ && all_ascii(bytes + count,
                                                          static_cast<size_t>(data_end_ - (bytes + count))));
  if (pair_blocks_ && (ascii || wide_.empty())) {
    pair_block(bytes, count, !ascii);
    return;
  }
  // The column of bytes[i] is i - line_start while no line feed lies
  // between them.
  long line_start = -1 - column_;
  for (size_t at = 0; at < count; at += 64) {
    const unsigned char* p = bytes + at;
    const size_t chunk = std::min<size_t>(64, count - at);
    uint64_t marks = 0;
    if (chunk == 64) {
      marks = chunk_marks(p);
    } else {
      for (size_t i = 0; i < chunk; ++i) marks |= static_cast<uint64_t>(stops_[p[i]]) << i;
    }
    for (; marks != 0; marks &= marks - 1) {
      const size_t i = at + static_cast<size_t>(std::countr_zero(marks));
      const long column = static_cast<long>(i) - line_start;
      if (bytes[i] == '\n') {
        end_line(bytes + i, column);
        line_start = static_cast<long>(i) + 1;
      } else {
        column_ = column;
        here_ = bytes + i;
        check_delimiter(bytes[i]);
      }
    }
  }
  if (light_at_) open_light_level();
  column_ = static_cast<long>(count) - 1 - line_start;
  // The line goes on into the next block, and these bytes leave memory.
  if (column_ < 0) return;
  settle_innermost(bytes + count - 1, column_);
  if (utf8_) count_extra_up_to(bytes + count - 1, column_);
}

// The line feed at, in column of its line.  The innermost level reads
// nothing of a later line (its first character would end the context
// for good), so what it has read of this one is its whole context.
inline void Checker::end_line(const unsigned char* at, long column) {
  if (light_at_) open_light_level();
  settle_innermost(at - 1, column - 1);
  if (innermost_appends_) {
    levels_.back().appending = 0;
    innermost_appends_ = false;
  }
  ++line_;
  line_extra_ = 0;
  extra_end_ = 0;
  pending_length_ = 0;
}

// In UTF-8 a combining character begins with 0xCC or a higher byte, so
// a delimiter followed by ASCII costs one test.
inline bool Checker::continued() const {
  if (here_ + 1 >= data_end_ || here_[1] < 0xCC) return false;
  const text::unicode::Decoded next = text::unicode::decode(
      std::string_view(reinterpret_cast<const char*>(here_) + 1, static_cast<size_t>(data_end_ - here_ - 1)));
  return next.valid && text::unicode::is_combining(next.code);
}

// A delimiter byte c at here_, in column column_.
inline void Checker::check_delimiter(unsigned char c) {
  if (utf8_ && continued()) return;
  const int code = utf8_ && wide_stops_[c] ? wide_code(c) : c;
  const int same = same_as(code);
  if (light_at_) {
    if (same == light_closer_) {
      close_light();
      return;
    }
    open_light_level();
  }
  // The innermost level's partner closes it.
  if (same == innermost_closer_) {
    close_pair();
    return;
  }
  if (code < kWideCodes && class_[code] == kOpens) {
    // Most pairs hold no other delimiter: an opener becomes a level only
    // when anything but its partner, a line feed or the block's end comes
    // first.
    light_at_ = here_;
    light_column_ = column_;
    light_code_ = code;
    light_closer_ = closer_[code];
    return;
  }
  check_char(code);
}

// The level that the opener at light_at_ would have opened, as it stood
// then.
void Checker::open_light_level() {
  const unsigned char* const at = here_;
  const long column = column_;
  here_ = light_at_;
  column_ = light_column_;
  light_at_ = nullptr;
  check_pair(light_code_, light_closer_);
  here_ = at;
  column_ = column;
}

// The opener at light_at_ meets its partner first: what the pair would
// have done to the enclosing level, which read up to the opener and goes
// on after the partner.
inline void Checker::close_light() {
  if (innermost_appends_) {
    // What it read up to the opener is held back, not copied: if the
    // enclosing level closes before anything else happens, it never is.
    if (held_at_) flush_held();
    held_at_ = light_at_;
    held_from_ = gather_from_;
    held_to_ = light_column_;
  }
  light_at_ = nullptr;
  run_length_ = 0;
  gather_from_ = column_ + 1;
}

// The bytes held back go into the innermost level's context, after its
// first characters, as far as it has room.
void Checker::flush_held() {
  if (first_at_) place_first();
  const long reading = gather_from_;
  gather_from_ = held_from_;
  gather(held_at_, held_to_);
  gather_from_ = reading;
  held_at_ = nullptr;
}

// The bytes the innermost level has read from column gather_from_ up to
// last, in column, go into its context as far as it has room.
void Checker::gather(const unsigned char* last, long column) {
  const long read = column + 1 - gather_from_;
  if (read <= 0) return;
  Level& level = levels_.back();
  const size_t limit = context_limit(level.windowed());
  const size_t n = std::min(static_cast<size_t>(read), limit - static_cast<size_t>(level.context_length));
  contexts_.append(reinterpret_cast<const char*>(last + 1 - read), n);
  note_run(gather_from_ + static_cast<long>(n) - 1, n);
  level.context_length = level.context_length + n;
  gather_from_ = column + 1;
  if (level.context_length == limit) note_innermost();
}

void Checker::check_char(int code) {
  const bool wide = code >= kWideCodes;
  const CharClass role = wide ? wide_[static_cast<size_t>(code - kWideCodes)].role : class_[code];
  // The caret stands under the delimiter's first byte.
  const long back = code_length(code) - 1;
  char one[2];
  switch (role) {
    case kOpens:
      check_pair(code, wide ? wide_[static_cast<size_t>(code - kWideCodes)].closer : closer_[code]);
      break;
    case kClosesOnly:
      if (column_ < kKept) {
        report_.print("unmatched right %s on line %ld \n", code_text(code, one), line_);
        write_shown(false, recent(static_cast<size_t>(column_) + 1), static_cast<size_t>(column_) + 1,
                    column_ - back);
      } else {
        report_.print("unmatched right %s on line %ld, column %ld \n", code_text(code, one), line_,
                      utf8_ ? shown_column(column_ - back) : column_ + 1);
        write_shown(true, recent(kWindowKept), kWindowKept, kWindowKept - 1 - back);
      }
      ++errors_;
      break;
    case kOrdinary:
      break;
  }
}

// All its fields at once, so that the record is made in registers and
// stored whole.
inline Checker::Level Checker::Level::opened(long line, long column, int opener, size_t context_length,
                                             bool shared, bool window) {
  const uint64_t most_lines = (uint64_t{1} << 34) - 1, most_columns = (uint64_t{1} << 37) - 1;
  const uint64_t l = std::min(static_cast<uint64_t>(line), most_lines);
  const uint64_t c = std::min(static_cast<uint64_t>(column), most_columns);
  return Level{.line_low = static_cast<uint32_t>(l),
               .column_low = static_cast<uint32_t>(c),
               .line_high = static_cast<uint32_t>(l >> 32),
               .column_high = static_cast<uint32_t>(c >> 32),
               .context_length = static_cast<uint32_t>(context_length),
               .opener = static_cast<uint32_t>(opener),
               .appending = 1,
               .shared = shared,
               .window = window};
}

inline void Checker::check_pair(int opener, int closer) {
  // The enclosing level's context takes what it has read, the opener too.
  settle_innermost(here_, column_);
  const bool window = column_ >= kKept;
  // Only the header needs a windowed level's column.
  const long column = !window ? column_
                      : utf8_ ? shown_column(column_ - (code_length(opener) - 1)) - 1
                              : column_;
  // Near the line's start the context begins with the line; further on
  // with a window of the characters up to the delimiter.
  const size_t wanted = window ? kLeftWindow : static_cast<size_t>(column_) + 1;
  // When the enclosing level's context ends with these very characters
  // (deep nesting on one line) they are shared, not copied.  Otherwise
  // they are copied only if the level is still open when anything comes
  // after it in contexts_, or when the bytes leave memory.  (Worked out
  // without a branch: which it is cannot be foreseen.)
  const bool shared = (run_line_ == line_) & (run_end_ == column_) & (run_length_ >= wanted);
  first_at_ = shared ? nullptr : here_;
  first_column_ = column_;
  levels_.push_back(Level::opened(line_, column, opener, wanted, shared, window));
  innermost_closer_ = closer;
  innermost_appends_ = wanted < context_limit(window);
  gather_from_ = column_ + 1;
}

inline void Checker::settle_innermost(const unsigned char* last, long column) {
  if (first_at_) place_first();
  if (held_at_) flush_held();
  if (innermost_appends_) gather(last, column);
}

inline void Checker::place_first() {
  const size_t wanted = levels_.back().first_length();
  contexts_.append(reinterpret_cast<const char*>(first_at_) + 1 - wanted, wanted);
  note_run(first_column_, wanted);
  first_at_ = nullptr;
}

// The bytes of the line beyond the columns a terminal gives them: each
// continuation byte of a sequence, and a character's own width less one
// (a combining mark none, a wide character two).
// A sequence that a run's end cuts is completed by the next run.
void Checker::count_extra(const unsigned char* chars, size_t count) {
  // Plain ASCII adds nothing and only ends an unfinished sequence; it is
  // passed eight bytes at a time.
  size_t ascii = 0;
  for (uint64_t eight; ascii + 8 <= count; ascii += 8) {
    memcpy(&eight, chars + ascii, 8);
    if (eight & 0x8080808080808080u) break;
  }
  while (ascii < count && chars[ascii] < 0x80) ++ascii;
  if (ascii > 0) pending_length_ = 0;
  for (size_t i = ascii; i < count; ++i) {
    const unsigned char c = chars[i];
    if (c < 0x80) {
      pending_length_ = 0;
      continue;
    }
    if (is_continuation(c)) {
      ++line_extra_;
      if (pending_length_ > 0 && pending_length_ < text::unicode::max_sequence) {
        pending_[pending_length_++] = static_cast<char>(c);
        const text::unicode::Decoded d =
            text::unicode::decode(std::string_view(pending_, static_cast<size_t>(pending_length_)));
        if (d.valid) {
          line_extra_ += 1 - text::unicode::width(d.code);
          pending_length_ = 0;
        }
      }
      continue;
    }
    pending_[0] = static_cast<char>(c);
    pending_length_ = 1;
  }
}

// The bytes of the current line from column extra_end_ up to last, in
// column, are counted.
void Checker::count_extra_up_to(const unsigned char* last, long column) {
  const long n = column + 1 - extra_end_;
  if (n <= 0) return;
  if (block_ascii_)
    pending_length_ = 0;
  else
    count_extra(last + 1 - n, static_cast<size_t>(n));
  extra_end_ = column + 1;
}

long Checker::shown_column(long first) {
  count_extra_up_to(here_, column_);
  // line_extra_ holds what the bytes read so far add: those from first
  // on are the delimiter's own, each of its continuation bytes one.
  return first + 1 - (line_extra_ - (column_ - first));
}

void Checker::note_run(long column, size_t count) {
  if (count == 0) return;
  const bool goes_on = (run_length_ > 0) & (run_line_ == line_) & (run_end_ + static_cast<long>(count) == column);
  run_length_ = count + (goes_on ? run_length_ : 0);
  run_line_ = line_;
  run_end_ = column;
}


inline void Checker::close_pair() {
  // A level whose first characters were never copied has nothing there,
  // and what it held back goes with it.
  if (first_at_)
    first_at_ = nullptr;
  else
    contexts_.resize(innermost_mark());
  held_at_ = nullptr;
  run_length_ = 0;
  levels_.pop_back();
  innermost_closer_ = levels_.empty() ? kNoCloser : closer_of(static_cast<int>(levels_.back().opener));
  note_innermost();
}

inline void Checker::note_innermost() {
  innermost_appends_ = !levels_.empty() && levels_.back().appending &&
                       levels_.back().context_length < context_limit(levels_.back().windowed());
  gather_from_ = column_ + 1;
}

void Checker::report_unmatched_left() {
  const Level& level = levels_.back();
  const int code = static_cast<int>(level.opener);
  char one[2];
  const char* opener = code_text(code, one);
  const long line = level.line();
  if (level.windowed())
    report_.print("unmatched left %s on line %ld, column %ld;\n", opener, line,
                  level.column() + 1);
  else
    report_.print("unmatched left %s on line %ld;\n", opener, line);
  // The caret stands under the delimiter's first byte.
  write_shown(level.windowed(), contexts_.data() + innermost_begin(), level.context_length,
              level.caret() - (code_length(code) - 1));
  ++errors_;
  close_pair();
}

// A kept text (after "..." when it is a window) and its line end, then
// the caret line for the character at caret.  In a file the bytes go out
// as they are, NUL bytes too, so the text is never cut short of the
// delimiter it shows; on a terminal controls are shown in caret form, and
// the caret moves with the characters that adds.
//
// In a UTF-8 text no character is cut in two at either end of the kept
// text, a window begins with a letter rather than its marks, and the caret counts the columns that a terminal gives the
// characters before it: none for a combining mark, two for a wide one.
void Checker::write_shown(bool windowed, const char* bytes, size_t count, long caret) {
  long columns = caret;
  if (utf8_) {
    size_t skip = 0;
    while (skip < count && skip < static_cast<size_t>(caret) &&
           is_continuation(static_cast<unsigned char>(bytes[skip])))
      ++skip;
    // Nor does a window begin with the marks of a letter it left out.
    while (windowed && skip < static_cast<size_t>(caret)) {
      const text::unicode::Decoded d = text::unicode::decode(std::string_view(bytes + skip, count - skip));
      if (!d.valid || !text::unicode::is_combining(d.code) ||
          skip + static_cast<size_t>(d.length) > static_cast<size_t>(caret))
        break;
      skip += static_cast<size_t>(d.length);
    }
    bytes += skip;
    count = whole_characters(bytes, count - skip);
    caret -= static_cast<long>(skip);
    columns = text::unicode::width(std::string_view(bytes, static_cast<size_t>(caret)));
  }
  if (windowed) report_.write_text("...");
  console::put_visible(report_, bytes, count);
  report_.put_text('\n');
  long blanks = columns + (windowed ? kWindowMark : 0);
  if (report_.is_console()) blanks += console::visible_extra(bytes, static_cast<size_t>(caret));
  for (long i = 0; i < blanks; ++i) report_.put_raw(' ');
  report_.put_raw('^');
  report_.put_text('\n');
}

// For the block pairing (check_block.cc), which needs them seldom: out of
// line there, inline in the check delimiter by delimiter.
void Checker::open_level(int opener, int closer) { check_pair(opener, closer); }
void Checker::close_level() { close_pair(); }
void Checker::settle_level(const unsigned char* last, long column) { settle_innermost(last, column); }
bool Checker::attached() const { return continued(); }

}  // namespace delchk
