#include "correct/check_word.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/text/trie.h"
#include "common/text/txtout.h"
#include "common/text/unicode.h"
#include "common/text/wordstream.h"
#include "correct/editor.h"
#include "correct/keyboard_input.h"
#include "correct/lists.h"
#include "correct/pool_notice.h"
#include "correct/run_suggestions.h"
#include "correct/settings.h"
#include "correct/status_line.h"
#include "correct/terminal.h"
#include "correct/word_characters.h"
#include "syllable/changes.h"
#include "syllable/check.h"

namespace correct {
namespace {

using console::Stream;
using text::PoolAddress;


// A line of the following text is read in pieces of 99 characters,
// counted as the text rules count them, whatever their bytes.
constexpr int kContextLineCharacters = 99;
constexpr int kContextLineSize = (kContextLineCharacters + 1) * text::unicode::max_sequence;

// The editor gives its word back into the correction buffer.
static_assert(kCorrectionBufferSize >= kEditSize);

int status_row() { return screen_layout().status_row; }

int count_line_feeds(const char* text, int length) {
  int count = 0;
  for (int i = 0; i < length; ++i)
    if (text[i] == '\n') ++count;
  return count;
}

// Writes into the context area and keeps to it: a row ends at column 79,
// or at the edge of a narrower terminal (the rest of a longer line is not
// shown), and nothing is written on or below the status line.  The text
// is read as UTF-8 and written a character at a time, at its display
// column: a wide character that would pass the edge is not written, and a
// combining mark goes with the character before it or not at all.  Tabs
// become blanks up to the next multiple of eight; other control
// characters (the C1 controls too) show as blanks, and a byte that is not
// part of valid UTF-8 as U+FFFD.
class ContextWriter {
 public:
  explicit ContextWriter(int rows) : rows_(rows), width_(row_width()) {}

  void put(int c) {
    if (c >= 0x80) {
      take_sequence_byte(c);
      return;
    }
    finish();
    if (row_ >= rows_) return;
    if (c == '\n') {
      ++row_;
      // A screen that moves to the next row by itself after the last
      // column (`bios`) is there already; a line end would add a row.
      bool wrapped = column_ >= kScreenColumns && screen_wraps_after_last_column();
      column_ = 0;
      last_shown_ = false;
      if (row_ < rows_ && !wrapped) screen_putc('\n');
      return;
    }
    if (c == '\t') {
      do put_visible(" ", 1);
      while (column_ % 8 != 0 && column_ < width_);
      return;
    }
    char byte = (c >= 0 && c < 32) || c == 127 ? ' ' : static_cast<char>(c);
    put_visible(std::string_view(&byte, 1), 1);
  }
  void put(const char* text, int length) {
    for (int i = 0; i < length; ++i) put(static_cast<unsigned char>(text[i]));
  }
  void put(const char* text) { put(text, static_cast<int>(strlen(text))); }

  // Where the next character goes on its row.
  int column() const { return column_; }
  bool row_has_room() const { return row_ < rows_ && column_ < width_; }

  // A sequence left unfinished is shown as a byte that is not UTF-8.
  void finish() {
    if (pending_length_ == 0) return;
    pending_length_ = pending_needed_ = 0;
    put_character(kReplacement, 0xfffd);
  }

 private:
  static constexpr const char* kReplacement = "\xef\xbf\xbd";

  void take_sequence_byte(int c) {
    if (pending_length_ > 0 && (c & 0xc0) != 0x80) finish();
    if (pending_length_ == 0) {
      pending_needed_ = sequence_length(c);
      if (pending_needed_ == 0) {
        put_character(kReplacement, 0xfffd);
        return;
      }
    }
    pending_[pending_length_++] = static_cast<char>(c);
    if (pending_length_ < pending_needed_) return;
    std::string_view bytes(pending_, static_cast<size_t>(pending_length_));
    text::unicode::Decoded d = text::unicode::decode(bytes);
    pending_length_ = pending_needed_ = 0;
    if (!d.valid || d.length != static_cast<int>(bytes.size())) {
      put_character(kReplacement, 0xfffd);
      return;
    }
    put_character(bytes, d.code);
  }

  void put_character(std::string_view bytes, char32_t code) {
    if (row_ >= rows_) return;
    if (text::unicode::joins_cell_before(code)) {
      if (last_shown_) screen_puts(std::string(bytes).c_str());
      return;
    }
    if (!is_typeable(code)) {
      put_visible(" ", 1);
      return;
    }
    int width = text::unicode::width(code);
    if (width == 0) return;
    put_visible(bytes, width);
  }

  void put_visible(std::string_view bytes, int width) {
    last_shown_ = column_ + width <= width_;
    if (!last_shown_) return;
    for (char b : bytes) screen_putc(static_cast<unsigned char>(b));
    column_ += width;
  }

  int rows_;
  int width_;  // a row ends here
  int row_ = 0;
  int column_ = 0;
  bool last_shown_ = false;  // the last character was written: a mark may follow it
  char pending_[text::unicode::max_sequence] = {};
  int pending_length_ = 0;
  int pending_needed_ = 0;
};

// A piece of a line by read_line: up to kContextLineCharacters
// characters, ending after a line feed.  Gives the number of bytes read
// (0 at the end); the text layer leaves no NUL that could shorten it.
int read_piece(Stream& in, char* buffer) {
  return console::read_line(buffer, kContextLineSize, kContextLineCharacters, in)
             ? static_cast<int>(strlen(buffer))
             : 0;
}

bool ends_line(const char* piece, int length) { return length > 0 && piece[length - 1] == '\n'; }

// The text that follows the record: the rest of the current line and up
// to `lines` further lines, the last one without its line feed.  Each
// piece counts as a line, as it always has; the last line goes on to the
// edge of its row, piece by piece while each one still brings a column
// (so a run of characters of no width ends it).
void show_following_text(Stream& in, ContextWriter& writer, int lines) {
  char line[kContextLineSize];
  int written = 0;
  int length = read_piece(in, line);
  while (written < lines && length > 0) {
    writer.put(line, length);
    ++written;
    length = read_piece(in, line);
  }
  if (lines < 0) return;
  while (length > 0) {
    bool last_piece = ends_line(line, length);
    if (last_piece) --length;
    int column = writer.column();
    writer.put(line, length);
    if (last_piece || !writer.row_has_room() || writer.column() == column) return;
    length = read_piece(in, line);
  }
}

void end_query_screen() {
  clear_context_area();
  clear_work_area();
  move_cursor(0, status_row() + 2);
}

char* apply_correction(CorrectionRun& run, const text::WordRecord& record, Stream& in,
                       PoolAddress entry) {
  const char* word = record.word;
  raise_status_count(StatusCount::autocor);
  snprintf(run.correction, sizeof run.correction, "%s", text::pool_text(text::entry_value(entry)));
  if (run.settings.query_flag) {
    show_context(record, in);
    clear_work_area();
    move_cursor(0, status_row() + 2);
    screen_print("\"%s\" > \"%s\" ? [y] ", word, run.correction);
    read_reply(reply_buffer(), kReplySize);
    if (!console::answer_not_no(reply_buffer())) edit_word(run.correction);
  }
  end_query_screen();
  return run.correction;
}

void ask_exception(CorrectionRun& run, const char* word) {
  const WordLists& lists = run.lists;
  int count = lists.exception_file_count;
  screen_print("Add \"%s\" to exceptions file?\n", word);
  for (int i = 0; i < count; ++i) screen_print("\t%d - %s\n", i + 1, lists.exception_files[i].name);
  screen_puts("\t<RETURN> to not save this exception\n\tType ");
  if (count == 1) {
    screen_puts("1 ");
  } else {
    for (int i = 1; i <= count; ++i) screen_print("%d, ", i);
  }
  screen_puts("or <RETURN>: ");
  int k = ask_number(1, count);
  if (k > 0) {
    add_exception(k - 1, word);
    run.suggestions.suggester().admit_list_word(word);
  }
  if (term_kind() == TermKind::ansi) {
    // The menu may have moved the screen; the status line is drawn anew.
    draw_status_header();
    show_status_fields();
  }
}

// A suggestion is taken with the capitals of the word as read; as a
// correction it is kept in small letters, like the word in the editor, so
// that an auto-correction made of it does not put capitals into the
// other occurrences (the output gets the capitals back from the case
// code).
void keep_in_small_letters(char* correction, const std::vector<std::string>& offered) {
  for (const std::string& suggestion : offered) {
    if (suggestion != correction) continue;
    std::string small = text::unicode::lower(suggestion);
    if (small.size() < static_cast<size_t>(kCorrectionBufferSize))
      memcpy(correction, small.c_str(), small.size() + 1);
    return;
  }
}

char* query_suspect(CorrectionRun& run, const text::WordRecord& record, Stream& in) {
  char* word = record.word;
  raise_status_count(StatusCount::errors);
  show_context(record, in);
  if (!fits_editor(word)) {
    // The editor holds 79 characters in 79 columns; a longer or wider
    // word would lose its end.
    clear_work_area();
    move_cursor(0, status_row() + 2);
    screen_puts("A word over 79 characters or 79 columns is left as it stands; press <RETURN> ");
    read_reply(reply_buffer(), kReplySize);
    end_query_screen();
    return word;
  }
  snprintf(run.correction, sizeof run.correction, "%s", word);
  std::vector<std::string> offered = run.suggestions.for_record(record);
  edit_word(run.correction, &offered);
  end_query_screen();
  keep_in_small_letters(run.correction, offered);

  bool unchanged = console::str_equal(run.correction, word) != 0;
  bool keepable = correction_can_be_kept(word, run.correction);
  bool added = false;
  if (!unchanged && keepable) {
    screen_print("\"%s\" > \"%s\"\nAdd to auto-corrections? [n] ", word, run.correction);
    read_reply(reply_buffer(), kReplySize);
    if (console::answer_yes(reply_buffer())) {
      add_correction(word, run.correction);
      run.suggestions.suggester().admit_list_word(word);
      run.suggestions.suggester().admit_list_word(run.correction);
      added = true;
    }
  }
  if (!added && unchanged && run.lists.exception_file_count > 0 &&
      exception_can_be_kept(word))
    ask_exception(run, word);
  clear_work_area();
  show_pool_notice();
  if (!unchanged && !keepable) {
    // Stays in the work area until the next query clears it.
    move_cursor(0, status_row() + 2);
    screen_puts("Not offered as an auto-correction: it is empty or holds a double quote.");
  }
  return run.correction;
}

}  // namespace

char* correction_buffer() { return correction_run().correction; }

void show_context(const text::WordRecord& record, Stream& in) {
  const ScreenLayout& layout = screen_layout();
  const char* marker = record.marker ? record.marker : "";
  int marker_length = static_cast<int>(strlen(marker));
  int p = count_line_feeds(marker, marker_length);
  int nb = layout.lines_before - p;
  clear_context_area();
  RowsCutAtEdge cut;
  ContextWriter writer(layout.status_row);
  for (int i = 1; i < nb; ++i) writer.put('\n');

  // A marker text with more lines than the area holds is shown by its
  // last lines, so that the word stays in the area.
  int skip = p - (layout.status_row - 1);
  const char* shown = marker;
  while (skip > 0 && *shown) {
    if (*shown++ == '\n') --skip;
  }
  writer.put(shown);

  char word[text::record_bytes];
  snprintf(word, sizeof word, "%s", record.word);
  text::restore_capitals(word, sizeof word, record.case_code);
  highlight(true);
  writer.put(word);
  highlight(false);
  writer.put(record.after, record.after_length);

  if (in.at_end()) {
    writer.finish();
    return;
  }
  // An input that cannot seek (a pipe, the console) could not be given
  // back what is read here, so its following text is not shown.
  long position = in.tell();
  if (position < 0) {
    writer.finish();
    return;
  }
  long nuls_dropped = in.nuls_dropped();
  int next = in.get_raw();
  if (next != console::kEnd) writer.put(next);
  int lines = layout.lines_after - count_line_feeds(record.after, record.after_length);
  show_following_text(in, writer, lines);
  writer.finish();

  if (!in.seek(position)) console::fatal_end("\n%s-F-Seek failure on input", "QUIMAL");
  in.put_back_nuls_dropped(nuls_dropped);
  // The byte at the position is given back as it was read, so that the
  // next read takes the same character, filtered or not.
  if (next != console::kEnd) {
    in.get_raw();
    in.unget(next);
  }
}

char* check_word(CorrectionRun& run, const text::WordRecord& record, Stream& in) {
  const Settings& run_settings = run.settings;
  char* word = record.word;
  bool acceptable = false;
  if (run_settings.program == Program::vorbex) {
    const char* checked = run_settings.have_changes
                              ? syllable::apply_changes(word, run.respelt, run_settings.changes)
                              : word;
    acceptable = syllable::check_syllables(run.onc, checked) == 1;
  }
  PoolAddress entry = text::trie_find(run.lists.trie_root, word);
  bool exception = entry && text::entry_value(entry) == 0;
  run.suggestions.suggester().meet_text_word(word, exception || (!entry && acceptable));
  if (exception) {
    if (!acceptable) raise_status_count(StatusCount::exc);
    return word;
  }
  if (entry) return apply_correction(run, record, in, entry);
  if (acceptable) return word;
  return query_suspect(run, record, in);
}

}  // namespace correct
