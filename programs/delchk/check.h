// The pairing and nesting check of one input file.
//
// The input is read as raw bytes; a line feed alone ends a line.  Every
// closing delimiter without a partner is reported where it stands, and
// every opening delimiter still open at the end of the file is reported
// there, the innermost first.  The open delimiters are kept in a stack of
// levels, so nesting has no depth limit and costs no recursion.
#ifndef SUITE_PROGRAMS_DELCHK_CHECK_H_
#define SUITE_PROGRAMS_DELCHK_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/console/stream.h"
#include "programs/delchk/chunked_stack.h"
#include "programs/delchk/delimiters.h"

namespace delchk {

// Characters kept of the current line and of an open delimiter's context.
// A delimiter within the first kKept characters of its line is shown with
// the line from its start; one further on is shown in a window of the
// line around it, "..." and at most kKept - 3 characters, with its column
// (from 1) named in the report.  So every report line is of bounded
// length, however long the text's lines are.  On a terminal the shown
// texts have their control characters in caret form (visible_text.h).
constexpr int kKept = 99;
constexpr int kWindowMark = 3;                     // "..."
constexpr int kWindowKept = kKept - kWindowMark;   // a window's characters
constexpr int kLeftWindow = 48;                    // of them up to an opening delimiter

// How the notice of an input that is not UTF-8 says its bytes are read.
constexpr char kEightBitReading[] = "its bytes over 127 are read as one character each, as they stand";

// Each byte's part in a block whose delimiters are single bytes: 1 for
// an opener, 1 for a delimiter that only closes; the byte that closes an
// opener, or 0x100 where no byte closes it (a line feed closes nothing).
struct ByteRoles {
  uint8_t opens[256];
  uint8_t closes_only[256];
  uint16_t partner[256];
};

class Checker {
 public:
  static constexpr size_t kBlockSize = 64 * 1024;

  // block_size: the bytes read at a time (tests take small ones, so that
  // lines, open levels and characters cross the ends of blocks).
  Checker(const DelimiterLists& lists, console::Stream& report, size_t block_size = kBlockSize);

  // Checks input from where it stands to its end, then writes
  // "%d errors. \n" to the report.  Counters start afresh for each file.
  void check_file(console::Stream& input);

  // The line the check has reached (the last line of a file checked).
  long line() const { return line_; }

  // Whether a block whose delimiters can only be single bytes is paired
  // on its own first (see pair_block), as it is unless told otherwise;
  // if not, every block is checked delimiter by delimiter, as a block
  // that may hold wider delimiters is.  The reports are the same: tests
  // and the fuzz target compare the two.
  void pair_blocks(bool on) { pair_blocks_ = on; }

 private:
  // One open delimiter in 12 bytes, kept in a chunked stack, so deep
  // nesting costs about 13 bytes a level with its context, in a UTF-8
  // text as in an 8-bit one.  Where a level's context begins is not
  // kept: the innermost level's context is always the tail of contexts_,
  // and when it closes the enclosing one's is the tail again.  Lines count
  // up to 2^34 - 1 and columns up to 2^37 - 1, and stay there.
  struct Level {
    uint32_t line_low;
    uint32_t column_low;
    uint32_t line_high : 2;
    uint32_t column_high : 5;
    uint32_t context_length : 7;
    uint32_t opener : 10;  // its code (see code_text)
    uint32_t appending : 1;
    uint32_t shared : 1;  // its first characters are the enclosing level's
    // Shown as "..." and a window of its line: it stands at column kKept
    // or later.  Its column is then the one its header names, less one
    // (in a UTF-8 text the column as a terminal shows it), since its
    // place in the line's bytes is not needed any more.
    uint32_t window : 1;

    // A level just opened, its line and column held at their limits.
    static Level opened(long line, long column, int opener, size_t context_length, bool shared,
                        bool window);
    // Worked out in 64 bits: a long has 32 on some systems (Windows).
    long line() const { return static_cast<long>(static_cast<uint64_t>(line_high) << 32 | line_low); }
    long column() const {
      return static_cast<long>(static_cast<uint64_t>(column_high) << 32 | column_low);
    }
    bool windowed() const { return window != 0; }
    // Where in the context the delimiter stands.
    long caret() const { return windowed() ? kLeftWindow - 1 : column(); }
    // The characters the context starts with (the line's, up to the
    // delimiter).
    size_t first_length() const { return windowed() ? kLeftWindow : static_cast<size_t>(column()) + 1; }
  };
  static_assert(sizeof(Level) == 12, "a level is three 32-bit words");

  enum CharClass : uint8_t { kOrdinary, kOpens, kClosesOnly };

  // The input is read a block at a time: check_chars moves through the
  // lines and columns of a block and hands each delimiter to
  // check_delimiter, which closes the innermost open level (or the opener
  // not yet made a level, see light_at_) with its partner, takes an
  // opener, and hands any other delimiter to check_char; settle_innermost
  // and gather put what the innermost level read into its context.
  void check_chars(const unsigned char* bytes, size_t count);
  // A block whose delimiters can only be single bytes (any block of an
  // 8-bit text; in a UTF-8 text one of plain ASCII, or any block when the
  // lists hold no character of more than one byte) is paired first
  // without a branch per delimiter, on a stack of the block's own open
  // delimiters (see check_block.cc); a stray closer, the close of a level
  // opened before the block and, where marks may follow (marks_may_follow,
  // a UTF-8 block beyond ASCII), a delimiter that a byte of 0xCC or above
  // follows are taken as they come.  Then only the openers still open at
  // the block's end become levels, and the levels that were innermost in
  // the block read what they would have read.
  void pair_block(const unsigned char* bytes, size_t count, bool marks_may_follow);
  size_t mark_block(const unsigned char* bytes, size_t count);
  // What pair_block found, made levels and contexts: open_count openers
  // of the block still open (at block_open_[2 ..]), the innermost open
  // level reading again from the block's byte reading_from.
  // The line and its columns' counts as a block began.
  struct BlockStart {
    long line, line_start, line_extra, extra_end;
    char pending[4];
    int pending_length;
  };
  void open_block_levels(const unsigned char* bytes, size_t count, const BlockStart& start, size_t open_count,
                         size_t reading_from);
  // The innermost level is open from the block's byte at mark up to its
  // byte to, which hold only pairs that close among them and stray
  // closers (already reported): it reads them as check_delimiter and
  // end_line would have made it read, looking only at the block's marks
  // from mark on.  line_ is the line of that stretch's first byte, which
  // begins at the block's byte line_start.
  void read_through(const unsigned char* bytes, const uint32_t* mark, const uint32_t* marks_end, size_t to,
                    long line_start);
  // The marks of a chunk of 64 bytes (bit i for byte i).
  uint64_t chunk_marks(const unsigned char* p) const {
    const auto eight = [this](const unsigned char* q) -> uint64_t {
      return stop_bits_[0][q[0]] | stop_bits_[1][q[1]] | stop_bits_[2][q[2]] | stop_bits_[3][q[3]] |
             stop_bits_[4][q[4]] | stop_bits_[5][q[5]] | stop_bits_[6][q[6]] | stop_bits_[7][q[7]];
    };
    return eight(p) | eight(p + 8) << 8 | eight(p + 16) << 16 | eight(p + 24) << 24 | eight(p + 32) << 32 |
           eight(p + 40) << 40 | eight(p + 48) << 48 | eight(p + 56) << 56;
  }
  void end_line(const unsigned char* at, long column);
  void check_delimiter(unsigned char c);
  // In a UTF-8 text: the character after the byte at here_ attaches to
  // the one before it (text::unicode::is_combining), so what here_ ends
  // is the base of a character, or a part of one, not a delimiter.
  bool continued() const;
  // The delimiter of more than one byte that the byte c, just read,
  // ends, as its code; c itself when there is none.
  int wide_code(unsigned char c) const;
  // The bytes of a delimiter code, and how many of them there are.
  const char* code_text(int code, char* one) const;
  int code_length(int code) const;
  int same_as(int code) const {
    return code < kWideCodes ? code : wide_[static_cast<size_t>(code - kWideCodes)].same;
  }
  int closer_of(int code) const {
    return code < kWideCodes ? closer_[code] : wide_[static_cast<size_t>(code - kWideCodes)].closer;
  }
  void count_extra(const unsigned char* chars, size_t count);
  void count_extra_up_to(const unsigned char* last, long column);
  // The column (from 1) as a terminal shows it of the character whose
  // first byte is at byte column first of the line; it counts the widths
  // of the line's characters up to the delimiter just read.
  long shown_column(long first);
  void gather(const unsigned char* last, long column);
  // Before anything else goes into contexts_ or the bytes leave memory:
  // the innermost level's first characters and what it has read up to
  // last, in column, go into its context.
  void settle_innermost(const unsigned char* last, long column);
  void place_first();
  void flush_held();
  void open_light_level();
  void close_light();
  void check_char(int code);
  // Opens a level for opener, which closer will close.
  void check_pair(int opener, int closer);
  void close_pair();
  void report_unmatched_left();
  // check_pair, close_pair, settle_innermost and continued out of line,
  // for check_block.cc.
  void open_level(int opener, int closer);
  void close_level();
  void settle_level(const unsigned char* last, long column);
  bool attached() const;
  // Whether the innermost level still adds what it reads to its context.
  void note_innermost();

  // The last count characters of the current line, the delimiter just
  // read (at column_) the last of them; count is at most column_ + 1 and
  // at most kKept.
  const char* recent(size_t count) const { return reinterpret_cast<const char*>(here_) + 1 - count; }
  // Records what the tail of contexts_ holds after bytes of the current
  // line up to column were added to it (count of them, or appended one).
  void note_run(long column, size_t count);
  void write_shown(bool windowed, const char* bytes, size_t count, long caret);

  console::Stream& report_;
  // A delimiter's code is its byte, or for a UTF-8 character of more
  // than one byte (read only in a UTF-8 input) 256 and its place in wide_.
  static constexpr int kWideCodes = 256;
  // A delimiter of the lists, or the decomposed form (NFD) of one, which
  // is that delimiter as a text may write it: its role and closer are
  // that delimiter's, and same is that delimiter's code.  So a pair
  // matches whichever way each of its two delimiters is written, and a
  // report shows a delimiter as the text has it.
  struct Wide {
    std::string bytes;
    CharClass role;
    int closer;
    int same;
  };
  std::vector<Wide> wide_;
  CharClass class_[256];
  int closer_[256];
  uint8_t stops_[256];  // 1 for a delimiter or a line feed; in a UTF-8
                        // input also the last byte of a wide delimiter
  // stops_ moved to bit k of a byte, for the byte k of eight: so the
  // mask of eight bytes is eight table reads joined, with no shifts.
  uint8_t stop_bits_[8][256];
  uint8_t wide_stops_[256];
  // For pair_block: where no byte closes an opener (see ByteRoles).
  static constexpr uint16_t kNoPartner = 0x100;
  ByteRoles roles_;
  bool utf8_ = false;

  long line_ = 1;
  long column_ = -1;
  long errors_ = 0;
  // The byte at column_ while a delimiter is checked: in the block, or
  // in the copy of the bytes before it (see block_).
  const unsigned char* here_ = nullptr;
  // In a UTF-8 text, what the bytes of the current line before column
  // extra_end_ add to its columns (see count_extra).  The bytes are
  // counted only when a column is shown, and at the end of a block for
  // the line that goes on into the next one.
  long line_extra_ = 0;
  long extra_end_ = 0;
  bool block_ascii_ = false;  // no byte of the block is over 127
  char pending_[4] = {};  // a sequence begun, not yet whole
  int pending_length_ = 0;

  // The tail of contexts_: its last run_length_ bytes are the characters
  // of line run_line_ up to column run_end_ in order.  A level opened
  // just after them shares them instead of copying the same text.
  long run_line_ = 0;
  long run_end_ = -1;
  size_t run_length_ = 0;

  ChunkedStack<Level> levels_;
  // Where the innermost level's context begins in contexts_, and the size
  // of contexts_ before that level's own bytes.
  size_t innermost_begin() const { return contexts_.size() - levels_.back().context_length; }
  size_t innermost_mark() const {
    return innermost_begin() + (levels_.back().shared ? levels_.back().first_length() : 0);
  }
  // The contexts of the open levels, innermost last: only the innermost
  // level reads characters, so only the last context ever grows.
  std::string contexts_;
  bool innermost_appends_ = false;
  // The code that closes the innermost level (closer_of its opener), or
  // kNoCloser when no level is open.
  static constexpr int kNoCloser = -1;
  int innermost_closer_ = kNoCloser;
  // While it appends, the column from which the innermost level has read
  // bytes not yet in its context; they are still in the block.
  long gather_from_ = 0;
  // While not null, the innermost level's first characters are not yet in
  // contexts_: they end at first_at_, in the block, in column first_column_.
  const unsigned char* first_at_ = nullptr;
  long first_column_ = 0;
  // While not null, an opener in the block, in column light_column_, that
  // is not yet a level (see check_delimiter); light_closer_ closes it.
  const unsigned char* light_at_ = nullptr;
  long light_column_ = 0;
  int light_code_ = 0;
  int light_closer_ = 0;
  // While not null, the innermost level has read the bytes from column
  // held_from_ to held_to_, ending at held_at_ in the block, before a pair
  // with nothing inside it; they are not yet in its context.
  const unsigned char* held_at_ = nullptr;
  long held_from_ = 0;
  long held_to_ = 0;

  // A block is read after a copy of the last kHistory bytes before it, so
  // the current line's last kKept characters always lie in memory just
  // before the byte being checked, whatever block they came in.
  static constexpr size_t kHistory = 128;
  static_assert(kHistory >= kKept, "the history holds a line's kept characters");
  // In a UTF-8 text the last bytes of a block (at most a character's
  // sequence) are checked at the start of the next one, after the
  // history, so the character after every delimiter checked is whole in
  // memory before data_end_, the end of the bytes read so far.
  static constexpr size_t kLookAhead = 4;
  const unsigned char* data_end_ = nullptr;
  size_t block_size_;
  bool pair_blocks_ = true;
  std::vector<char> block_;

  // pair_block's stack of the block's open delimiters, from place 1: the
  // byte that closes each in the low 16 bits, where it stands in the
  // block in the high 32; place 0 holds the partner of the innermost
  // level opened before the block (or kNoPartner), place -1 a guard.  It
  // holds a place for every byte of a block, so pushing needs no test.
  std::vector<uint64_t> block_open_;
  // Where the block's delimiters and line feeds stand, in order.
  std::vector<uint32_t> block_marks_;
  size_t block_mark_count_ = 0;
  // Where the block's line feeds stand, in order.
  std::vector<uint32_t> line_feeds_;
  size_t line_feed_count_ = 0;
  // For read_through: the closers of the pairs it passes over.
  std::vector<uint16_t> passed_;
};

}  // namespace delchk

#endif  // SUITE_PROGRAMS_DELCHK_CHECK_H_
