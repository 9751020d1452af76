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
#include "programs/delchk/delimiters.h"

namespace delchk {

// Characters kept of the current line and of an open delimiter's context.
// Longer lines are cut to their first kKept characters; line numbers,
// columns and carets still count every character of the line.
constexpr int kKept = 99;

class Checker {
 public:
  Checker(const DelimiterLists& lists, console::Stream& report);

  // Checks input from where it stands to its end, then writes
  // "%d errors. \n" to the report.  Counters start afresh for each file.
  void check_file(console::Stream& input);

  // The line the check has reached (the last line of a file checked).
  long line() const { return line_; }

 private:
  // One open delimiter.
  struct Level {
    long line;
    long column;
    size_t context_begin;   // in contexts_
    size_t contexts_mark;   // size of contexts_ before this level's own bytes
    uint8_t context_length;
    char opener;
    char closer;
    bool appending;
  };

  enum CharClass : uint8_t { kOrdinary, kOpens, kClosesOnly };

  // The input is read a block at a time: check_chars moves through the
  // lines and columns of a block and hands each character other than a
  // line feed to the innermost open level (pair_reads, or innermost_reads
  // for a run of characters that are no delimiters) and, unless that
  // level is closed by it, to check_char.
  void check_chars(const unsigned char* bytes, size_t count);
  void check_stop(unsigned char c, long& column);
  void keep(const unsigned char* chars, size_t count, long column);
  void innermost_reads(const unsigned char* chars, size_t count, long first);
  void check_char(int c);
  // Opens a level for opener, which closer will close.
  void check_pair(int opener, int closer);
  bool pair_reads(int c);
  void close_pair();
  void report_unmatched_left();
  // Whether the innermost level still adds what it reads to its context.
  void note_innermost();

  void write_text_bytes(const char* bytes, size_t count);
  void write_caret(long column);

  console::Stream& report_;
  CharClass class_[256];
  char closer_[256];
  uint8_t stops_[256];  // 1 for a delimiter or a line feed

  long line_ = 1;
  long column_ = -1;
  long errors_ = 0;
  char line_text_[kKept];
  int line_length_ = 0;

  std::vector<Level> levels_;
  // The contexts of the open levels, innermost last: only the innermost
  // level reads characters, so only the last context ever grows.
  std::string contexts_;
  bool innermost_appends_ = false;

  static constexpr size_t kBlockSize = 64 * 1024;
  std::vector<char> block_;
};

}  // namespace delchk

#endif  // SUITE_PROGRAMS_DELCHK_CHECK_H_
