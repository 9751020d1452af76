#include "programs/delchk/check.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/console/visible_text.h"

namespace delchk {

namespace {

size_t context_limit(bool windowed) { return windowed ? kWindowKept : kKept; }

}  // namespace

Checker::Checker(const DelimiterLists& lists, console::Stream& report)
    : report_(report), block_(kBlockSize) {
  memset(class_, kOrdinary, sizeof class_);
  memset(closer_, 0, sizeof closer_);
  // The left list is searched first and its first occurrence counts.
  size_t pairs = strlen(lists.left);
  for (size_t i = pairs; i-- > 0;) {
    unsigned char c = static_cast<unsigned char>(lists.left[i]);
    class_[c] = kOpens;
    closer_[c] = lists.right[i];
  }
  for (const char* p = lists.right; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (class_[c] == kOrdinary) class_[c] = kClosesOnly;
  }
  // A line feed never reaches the check.
  class_[static_cast<unsigned char>('\n')] = kOrdinary;
  for (int c = 0; c < 256; ++c) stops_[c] = class_[c] != kOrdinary || c == '\n';
}

void Checker::check_file(console::Stream& input) {
  line_ = 1;
  column_ = -1;
  line_length_ = 0;
  run_length_ = 0;
  errors_ = 0;
  levels_.clear();
  contexts_.clear();
  innermost_appends_ = false;

  while (size_t count = input.read_raw(block_.data(), block_.size()))
    check_chars(reinterpret_cast<const unsigned char*>(block_.data()), count);
  // Each open level, innermost first, meets the end of the input.
  while (!levels_.empty()) report_unmatched_left();
  report_.print("%ld errors. \n", errors_);
}

// A line feed moves to the next line; every other character is one
// column, and the first kKept of a line are kept.  Most characters are
// neither delimiters nor line feeds.  The block is looked at 64 bytes at
// a time: a mask marks the delimiters and line feeds among them (built
// without a branch per byte), and each run between two marks moves only
// the column, the kept characters of the line and the context of the
// innermost open delimiter.
void Checker::check_chars(const unsigned char* bytes, size_t count) {
  long column = column_;
  for (size_t at = 0; at < count; at += 64) {
    const unsigned char* p = bytes + at;
    const size_t chunk = std::min<size_t>(64, count - at);
    uint64_t marks = 0;
    for (size_t i = 0; i < chunk; ++i) marks |= static_cast<uint64_t>(stops_[p[i]]) << i;
    size_t next = 0;  // the first byte of the chunk not yet read
    for (;;) {
      const size_t mark = marks ? static_cast<size_t>(std::countr_zero(marks)) : chunk;
      if (mark > next) {
        const size_t n = mark - next;
        keep(p + next, n, column);
        if (innermost_appends_) innermost_reads(p + next, n, column + 1);
        column += static_cast<long>(n);
      }
      if (mark == chunk) break;
      marks &= marks - 1;
      next = mark + 1;
      check_stop(p[mark], column);
    }
  }
  column_ = column;
}

// A delimiter or a line feed.
inline void Checker::check_stop(unsigned char c, long& column) {
  if (c == '\n') {
    ++line_;
    column = -1;
    line_length_ = 0;
    return;
  }
  ++column;
  keep(&c, 1, column - 1);
  column_ = column;
  if (!levels_.empty() && pair_reads(c)) return;
  check_char(c);
}

// The innermost level reads a run of characters that are no delimiters,
// from column first on: what pair_reads does for each of them.
void Checker::innermost_reads(const unsigned char* chars, size_t count, long first) {
  Level& level = levels_.back();
  if (first == 0) {
    // The first character of a later line ends the context for good.
    level.appending = 0;
    note_innermost();
    return;
  }
  const size_t limit = context_limit(level.windowed());
  const size_t n = std::min(count, limit - static_cast<size_t>(level.context_length));
  contexts_.append(reinterpret_cast<const char*>(chars), n);
  note_run(first + static_cast<long>(n) - 1, n);
  level.context_length = level.context_length + n;
  if (level.context_length == limit) note_innermost();
}

// Keeps what of count characters after column (the last one kept or
// passed) falls among the line's first kKept.
void Checker::keep(const unsigned char* chars, size_t count, long column) {
  const long first = column + 1;
  if (first + static_cast<long>(count) > kKept) remember(chars, count, first);
  if (first >= kKept || count == 0) return;
  const size_t n = std::min(count, static_cast<size_t>(kKept - first));
  memcpy(line_text_ + first, chars, n);
  line_length_ = static_cast<int>(first + static_cast<long>(n));
}

inline void Checker::check_char(int c) {
  switch (class_[c]) {
    case kOpens:
      check_pair(c, static_cast<unsigned char>(closer_[c]));
      break;
    case kClosesOnly:
      if (column_ < kKept) {
        report_.print("unmatched right %c on line %ld \n", c, line_);
        write_shown(false, line_text_, static_cast<size_t>(line_length_), column_);
      } else {
        report_.print("unmatched right %c on line %ld, column %ld \n", c, line_, column_ + 1);
        char window[kWindowKept];
        copy_recent(window, kWindowKept);
        write_shown(true, window, kWindowKept, kWindowKept - 1);
      }
      ++errors_;
      break;
    case kOrdinary:
      break;
  }
}

void Checker::Level::set_column(long column) {
  const uint64_t most = (uint64_t{1} << 37) - 1;
  uint64_t value = static_cast<uint64_t>(column);
  if (value > most) value = most;
  column_low = value & ((1u << 30) - 1);
  column_high = value >> 30;
}

inline void Checker::check_pair(int opener, int /*closer: closer_[opener]*/) {
  Level level;
  const long long most_lines = (1LL << 34) - 1;
  level.line = static_cast<uint64_t>(line_ < most_lines ? line_ : most_lines);
  level.set_column(column_);
  level.opener = static_cast<unsigned char>(opener);
  level.appending = 1;
  // Near the line's start the context begins with the line; further on
  // with a window of the characters up to the delimiter.
  const size_t wanted = level.first_length();
  level.context_length = wanted;
  if (run_line_ == line_ && run_end_ == column_ && run_length_ >= wanted) {
    // The enclosing level's context ends with these very characters
    // (deep nesting on one line): they are shared, not copied.
    level.shared = 1;
    level.context_begin = contexts_.size() - wanted;
  } else {
    level.shared = 0;
    level.context_begin = contexts_.size();
    if (level.windowed()) {
      char window[kLeftWindow];
      copy_recent(window, kLeftWindow);
      contexts_.append(window, kLeftWindow);
    } else {
      contexts_.append(line_text_, wanted);
    }
    note_run(column_, wanted);
  }
  levels_.push_back(level);
  note_innermost();
}

void Checker::remember(const unsigned char* chars, size_t count, long first) {
  long from = std::max(first, static_cast<long>(kKept));
  const long end = first + static_cast<long>(count);
  if (end - from > kKept) from = end - kKept;
  while (from < end) {
    const long slot = from % kKept;
    const long n = std::min(end - from, kKept - slot);
    memcpy(recent_ + slot, chars + (from - first), static_cast<size_t>(n));
    from += n;
  }
}

void Checker::copy_recent(char* out, size_t count) const {
  long from = column_ + 1 - static_cast<long>(count);
  const long end = column_ + 1;
  if (from < kKept) {
    const long n = std::min(end, static_cast<long>(kKept)) - from;
    memcpy(out, line_text_ + from, static_cast<size_t>(n));
    out += n;
    from += n;
  }
  while (from < end) {
    const long slot = from % kKept;
    const long n = std::min(end - from, kKept - slot);
    memcpy(out, recent_ + slot, static_cast<size_t>(n));
    out += n;
    from += n;
  }
}

void Checker::note_run(long column, size_t count) {
  if (count == 0) return;
  if (run_length_ > 0 && run_line_ == line_ && run_end_ + static_cast<long>(count) == column)
    run_length_ += count;
  else
    run_length_ = count;
  run_line_ = line_;
  run_end_ = column;
}


// The innermost level reads c: true when c is its partner.
inline bool Checker::pair_reads(int c) {
  Level& level = levels_.back();
  // The first character of a later line ends the context for good.
  if (column_ == 0 && level.appending) {
    level.appending = 0;
    note_innermost();
  }
  if (level.appending && level.context_length < context_limit(level.windowed())) {
    contexts_.push_back(static_cast<char>(c));
    note_run(column_, 1);
    ++level.context_length;
    if (level.context_length == context_limit(level.windowed())) note_innermost();
  }
  if (c != static_cast<unsigned char>(closer_[level.opener])) return false;
  close_pair();
  return true;
}

inline void Checker::close_pair() {
  contexts_.resize(levels_.back().contexts_mark());
  run_length_ = 0;
  levels_.pop_back();
  note_innermost();
}

inline void Checker::note_innermost() {
  innermost_appends_ = !levels_.empty() && levels_.back().appending &&
                       levels_.back().context_length < context_limit(levels_.back().windowed());
}

void Checker::report_unmatched_left() {
  const Level& level = levels_.back();
  char opener[2] = {static_cast<char>(level.opener), '\0'};
  const long line = static_cast<long>(level.line);
  if (level.windowed())
    report_.print("unmatched left %s on line %ld, column %ld;\n", opener, line,
                  level.column() + 1);
  else
    report_.print("unmatched left %s on line %ld;\n", opener, line);
  write_shown(level.windowed(), contexts_.data() + level.context_begin, level.context_length,
              level.caret());
  ++errors_;
  close_pair();
}

// A kept text (after "..." when it is a window) and its line end, then
// the caret line for the character at caret.  In a file the bytes go out
// as they are, NUL bytes too, so the text is never cut short of the
// delimiter it shows; on a terminal controls are shown in caret form, and
// the caret moves with the characters that adds.
void Checker::write_shown(bool windowed, const char* bytes, size_t count, long caret) {
  if (windowed) report_.write_text("...");
  console::put_visible(report_, bytes, count);
  report_.put_text('\n');
  long blanks = caret + (windowed ? kWindowMark : 0);
  if (report_.is_console()) blanks += console::visible_extra(bytes, static_cast<size_t>(caret));
  for (long i = 0; i < blanks; ++i) report_.put_raw(' ');
  report_.put_raw('^');
  report_.put_text('\n');
}

}  // namespace delchk
