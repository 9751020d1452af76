#include "correct/lists.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/text/alphabet.h"
#include "common/text/pairs.h"
#include "common/text/trie.h"
#include "common/text/unicode.h"
#include "common/text/wordstream.h"
#include "correct/keyboard_input.h"
#include "correct/list_file.h"
#include "correct/terminal.h"
#include "correct/word_characters.h"
#include "platform/platform.h"

namespace correct {
namespace {

using console::Stream;
using text::PoolAddress;


// Both programs name themselves so in these warnings.
const char kWarningFacility[] = "QUIMAL";
const char kChangeDisks[] = "\nChange disks as necessary before continuing.";
// A line as written: at most two texts of at most 99 characters (a word
// of a record or a pair text, in as many bytes as their buffers), their
// four quotes, the blank or ">" between them, the line end and the NUL.
constexpr int kEntryLineSize = 2 * text::kPairTextSize + 8;
static_assert(text::kPairTextSize >= text::record_bytes);

// Shows why list was not saved, and keeps it with the list for the
// update's outcome.
void warn(WordList& list, const char* text) {
  snprintf(list.warning, sizeof list.warning, "%s", text);
  screen_puts("\n");
  screen_puts(list.warning);
}

void warn_write_error(WordList& list) {
  char text[kListWarningSize];
  snprintf(text, sizeof text, "%s%s", kWarningFacility, list.format->write_error);
  warn(list, text);
}

// Why a list was not saved, where no write error is to blame; its new
// entries stay and are offered again.
void warn_not_saved(WordList& list, const char* name, const char* reason) {
  char text[kListWarningSize];
  snprintf(text, sizeof text, "%s-W-%s %s; its new entries are kept", kWarningFacility, name,
           reason);
  warn(list, text);
}

// An update target that is not to be taken for a saved list: a new file
// goes, a file appended to is cut back to its old length.
void leave_as_it_was(Stream* target) {
  if (target == &console::message_stream() || target == &console::standard_output())
    target->flush();
  else
    target->abandon();
}


void free_text(PoolAddress text) {
  if (text) text::pool_free(text, static_cast<unsigned>(strlen(text::pool_text(text)) + 1));
}

void set_current_name(char* current, const char* target_name) {
  if (current != target_name) snprintf(current, console::kNameSize, "%s", target_name);
}

// The three menu lines and the prompt that follow each menu heading.
void show_menu(const char* heading, const char* kind) {
  screen_print("%s\n\t1 - save both new and old %s\n\t2 - save only new %s\n"
               "\t<RETURN> to forget new %s\n\tType 1, 2, or <RETURN>: ",
               heading, kind, kind, kind);
}

bool exception_file_has_news(int i) { return word_lists().exception_files[i].new_entries != 0; }

bool corrections_have_news() {
  return word_lists().correction_file.name[0] != '\0' && word_lists().correction_file.new_entries != 0;
}

// The line of node in line_format (the format's appended or saved line).
void format_entry_line(const ListFormat& format, const char* line_format, text::PoolAddress node,
                       char* line) {
  const char* first = text::pool_text(entry_text(node, 0));
  if (format.texts == 1)
    snprintf(line, kEntryLineSize, line_format, first);
  else
    snprintf(line, kEntryLineSize, line_format, first, text::pool_text(entry_text(node, 1)));
}

void free_entry_node(const ListFormat& format, text::PoolAddress node) {
  for (unsigned k = 0; k < format.texts; ++k) free_text(entry_text(node, k));
  text::pool_free_record(node, format.texts + 1);
}

void free_entries(WordList& list) {
  while (PoolAddress node = list.new_entries) {
    list.new_entries = entry_next(*list.format, node);
    free_entry_node(*list.format, node);
  }
}

bool exceptions_have_news() {
  for (int i = 0; i < word_lists().exception_file_count; ++i)
    if (exception_file_has_news(i)) return true;
  return false;
}

}  // namespace


void reset_word_lists() { word_lists() = WordLists(); }

PoolAddress make_entry_node(const ListFormat& format, const char* const texts[], PoolAddress next) {
  PoolAddress node = text::pool_alloc_record(format.texts + 1);
  for (unsigned k = 0; k < format.texts; ++k)
    text::pool_set_link(node, k, text::pool_copy_text(texts[k]));
  text::pool_set_link(node, format.texts, next);
  return node;
}

void add_correction(const char* from, const char* to) {
  text::PoolLabel label("new auto-correction", from);
  WordList& list = word_lists().correction_file;
  const char* texts[] = {from, to};
  list.new_entries = make_entry_node(*list.format, texts, list.new_entries);

  PoolAddress entry = text::trie_make_entry();
  text::set_entry_value(entry, text::pool_copy_text(to));
  text::trie_insert(from, entry, word_lists().trie_root, word_lists().trie_levels);
}

void add_exception(int file, const char* word) {
  WordList& list = word_lists().exception_files[file];
  text::PoolLabel label("new exception", word);
  const char* texts[] = {word};
  list.new_entries = make_entry_node(*list.format, texts, list.new_entries);

  PoolAddress entry = text::trie_make_entry();
  text::trie_insert(word, entry, word_lists().trie_root, word_lists().trie_levels);
}

bool correction_can_be_kept(const char* from, const char* to) {
  return to[0] != '\0' && !strchr(from, '"') && !strchr(to, '"');
}

bool exception_can_be_kept(const char* word) { return !strchr(word, ' ') && !strchr(word, '\t'); }

namespace {

// Whether a line whose first character is `first` (its UTF-8 in bytes)
// holds a word: one of the alphabetics, or a letter or mark beyond ASCII,
// as the word stream takes them (a word of the text may begin with a
// stray mark, and is written so when it is kept).
bool begins_word(std::string_view first) {
  if (first.size() == 1) {
    int c = static_cast<unsigned char>(first[0]);
    return c != ' ' && c != '\t' && c < 0x80 && text::in_set(text::alphabetics, c);
  }
  text::unicode::Decoded d = text::unicode::decode(first);
  if (!d.valid || d.length != static_cast<int>(first.size())) return false;
  return text::unicode::is_letter_or_mark(d.code) || strstr(text::alphabetics, std::string(first).c_str());
}

// The bytes of the character that begins with c: c and the continuation
// bytes of its UTF-8 sequence.  *next is the byte read after them.
std::string first_character(Stream& in, int c, int* next) {
  std::string bytes(1, static_cast<char>(c));
  int needed = sequence_length(c);
  *next = in.get_text();
  while (static_cast<int>(bytes.size()) < needed && *next != console::kEnd && (*next & 0xc0) == 0x80) {
    bytes += static_cast<char>(*next);
    *next = in.get_text();
  }
  return bytes;
}

// A word that is full, and c begins the character after it, which does
// not fit.  When that character would continue the word's last grapheme
// cluster (a mark after its letter), the word ends before the cluster, as
// the word stream cuts a long word, so that no letter is kept without the
// marks that follow it; a word that is all one cluster is cut before the
// character.  The character is read: c becomes the byte after it.
void cut_at_cluster(Stream& in, std::string& word, int* c) {
  const std::string next = first_character(in, *c, c);
  const text::unicode::Decoded decoded = text::unicode::decode(next);
  if (!decoded.valid) return;
  const size_t keep = text::unicode::cluster_cut(word, decoded.code);
  if (keep > 0) word.resize(keep);
}

}  // namespace

int read_exception(Stream& in, char* buffer) {
  for (;;) {
    int c = in.get_text();
    if (c == console::kEnd) return -1;
    if (c == '\n') continue;  // an empty line
    std::string word = first_character(in, c, &c);
    if (!begins_word(word)) {
      if (c != '\n' && c != console::kEnd) console::skip_rest_of_line(in);
      continue;
    }
    size_t characters = text::unicode::length_in_characters(word);
    bool full = false;
    while (c != console::kEnd && c != '\n' && c != ' ' && c != '\t' &&
           word.size() < static_cast<size_t>(kExceptionLineSize - 1)) {
      const bool begins_character = (c & 0xc0) != 0x80;
      if (begins_character && characters == kExceptionCharacters) {
        if (c >= 0x80) cut_at_cluster(in, word, &c);
        full = true;
        break;
      }
      word += static_cast<char>(c);
      characters += begins_character;
      c = in.get_text();
    }
    // A word cut by the line's limit inside a character ends before it.
    if (!full && c != console::kEnd && (c & 0xc0) == 0x80) {
      while (word.size() > 1 && (static_cast<unsigned char>(word.back()) & 0xc0) == 0x80) word.pop_back();
      if (word.size() > 1) word.pop_back();
    }
    if (c != '\n' && c != console::kEnd) console::skip_rest_of_line(in);
    // The text's words are in NFC, and so are the keys they are found by.
    std::string composed = text::unicode::nfc(word);
    if (composed.size() < static_cast<size_t>(kExceptionLineSize)) word = composed;
    memcpy(buffer, word.c_str(), word.size() + 1);
    return 0;
  }
}

void load_exceptions(int i) {
  WordList& slot = word_lists().exception_files[i];
  Stream* in = console::ufopen(slot.name, "r");
  in->skip_byte_order_mark();
  char what[40];
  snprintf(what, sizeof what, "exceptions file %d", i + 1);
  text::PoolLabel label(what, slot.name);
  char word[kExceptionLineSize];
  int32_t count = 0;
  while (read_exception(*in, word) == 0) {
    PoolAddress entry = text::trie_make_entry();
    text::trie_insert(word, entry, word_lists().trie_root, word_lists().trie_levels);
    ++count;
  }
  // A list read in part is never taken for the whole.
  console::check_input(in, slot.name);
  console::message_stream().print("\nLoaded %d exceptions from file %d", static_cast<int>(count),
                                  i + 1);
  text::pool_report();
  console::close_stream(in);
}

bool lists_have_new_entries() { return corrections_have_news() || exceptions_have_news(); }

bool write_list(WordList& list, Stream* old_file, Stream* target, const char* target_name) {
  const ListFormat& format = *list.format;
  // New entries go where the old file's text ends, so that they are read.
  bool ok = !old_file || copy_old_text(*old_file, *target, format.ends_at_percent_line);
  char line[kEntryLineSize];
  for (PoolAddress node = list.new_entries; ok && node; node = entry_next(format, node)) {
    format_entry_line(format, format.appended_line, node, line);
    ok = put_line(*target, line);
  }
  if (old_file && ok) ok = copy_rest(*old_file, *target);
  // The entries leave the list only once the file that holds them is in
  // place; until then a failure keeps them, to be offered again.
  if (!ok) {
    leave_as_it_was(target);
    if (old_file && old_file->has_error())
      warn_not_saved(list, target_name,
                     "left as it was: the old list could not be read to its end");
    else
      warn_write_error(list);
    return false;
  }
  if (!console::close_stream(target)) {
    warn_write_error(list);
    return false;
  }
  free_entries(list);
  set_current_name(list.name, target_name);
  return true;
}

void append_list(WordList& list) {
  ListUpdate update =
      append_to_list(list.name, list.format->ends_at_percent_line,
                     [&list](Stream* old_file, Stream* target, const char* target_name) {
                       return write_list(list, old_file, target, target_name);
                     });
  if (update == ListUpdate::kBusy)
    warn_not_saved(list, list.name, "is being updated by another run");
  else if (update == ListUpdate::kUnreadable)
    warn_not_saved(list, list.name, "could not be read to its end");
  else if (update == ListUpdate::kNotMade)
    warn_not_saved(list, list.name, "could not be written again beside itself");
}

void save_new_entries(WordList& list) {
  const ListFormat& format = *list.format;
  screen_puts(kChangeDisks);
  screen_puts(format.new_file_question);
  char name[console::kNameSize];
  read_reply(name, sizeof name);
  Stream* target = console::ufopen(name, "w");
  bool busy = false;
  Stream* lock = lock_target(name, &busy);
  if (busy) {
    leave_as_it_was(target);
    warn_not_saved(list, name, "is being updated by another run");
    return;
  }
  char line[kEntryLineSize];
  bool ok = true;
  for (PoolAddress node = list.new_entries; node && ok; node = entry_next(format, node)) {
    format_entry_line(format, format.saved_line, node, line);
    ok = put_line(*target, line);
  }
  if (!ok) leave_as_it_was(target);
  if (!ok || !console::close_stream(target)) warn_write_error(list);
  console::close_stream(lock);
}

namespace {

// A merge target that is the current file under another spelling (./a.cor
// for a.cor) is merged into like the current name: opening it for writing
// would empty the old file before it is copied.
bool is_current_file(const char* target_name, const char* current) {
  return console::str_equal(target_name, current) || platform::same_file(target_name, current);
}

}  // namespace

void merge_list(WordList& list) {
  char target_name[console::kNameSize];
  screen_puts(kChangeDisks);
  screen_print(list.format->merge_question, list.name);
  read_reply(target_name, console::kNameSize);
  if (target_name[0] == '\0') snprintf(target_name, console::kNameSize, "%s", list.name);
  if (is_current_file(target_name, list.name)) {
    append_list(list);
    return;
  }
  // The current file is the old one; the target, another file, is written.
  Stream* old_file = console::ufopen(list.name, "r");
  Stream* target = console::ufopen(target_name, "w");
  bool busy = false;
  Stream* lock = lock_target(target_name, &busy);
  if (busy) {
    leave_as_it_was(target);
    warn_not_saved(list, target_name, "is being updated by another run");
  } else {
    write_list(list, old_file, target, target_name);
  }
  console::close_stream(lock);
  console::close_stream(old_file);
}

namespace {

// The menu of one list with new entries: save both, only new, or forget.
void offer_list(WordList& list, const char* heading) {
  show_menu(heading, list.format->kind);
  int choice = ask_number(1, 2);
  if (choice == 2) save_new_entries(list);
  if (choice == 1) merge_list(list);
}

}  // namespace

void show_list_warnings(const ListWarnings& warnings) {
  for (int i = 0; i < warnings.count; ++i) {
    screen_puts("\n");
    screen_puts(warnings.texts[i]);
  }
}

namespace {

void forget_warnings() {
  word_lists().correction_file.warning[0] = '\0';
  for (WordList& list : word_lists().exception_files) list.warning[0] = '\0';
}

void note_warning(ListWarnings& warnings, const WordList& list) {
  if (list.warning[0]) warnings.texts[warnings.count++] = list.warning;
}

void offer_updates() {
  const ScreenLayout& layout = screen_layout();
  clear_work_area();
  move_cursor(0, layout.status_row + 2);
  bool corrections = corrections_have_news();
  bool exceptions = exceptions_have_news();
  if (!corrections && !exceptions) return;

  if (corrections && exceptions)
    screen_puts("Update auto-corr & all exceptions files to their current names? [n] ");
  else if (corrections)
    screen_puts("Update auto-correction file to its current name? [n] ");
  else
    screen_puts("Update all exceptions files to their current names? [n] ");
  read_reply(reply_buffer(), kReplySize);

  if (console::answer_yes(reply_buffer())) {
    if (corrections) {
      screen_print("\nUpdating auto-correction file %s", word_lists().correction_file.name);
      append_list(word_lists().correction_file);
    }
    for (int i = 0; i < word_lists().exception_file_count; ++i) {
      if (!exception_file_has_news(i)) continue;
      screen_print("\nUpdating exceptions file %d %s", i + 1, word_lists().exception_files[i].name);
      append_list(word_lists().exception_files[i]);
    }
    return;
  }

  char heading[console::kNameSize + 40];
  if (corrections) {
    snprintf(heading, sizeof heading, "\nFor auto-correction file %s",
             word_lists().correction_file.name);
    offer_list(word_lists().correction_file, heading);
  }
  for (int i = 0; i < word_lists().exception_file_count; ++i) {
    if (!exception_file_has_news(i)) continue;
    snprintf(heading, sizeof heading, "\nFor exceptions file %d %s", i + 1,
             word_lists().exception_files[i].name);
    offer_list(word_lists().exception_files[i], heading);
  }
}

}  // namespace

ListWarnings update_lists() {
  forget_warnings();
  offer_updates();
  ListWarnings warnings;
  note_warning(warnings, word_lists().correction_file);
  for (int i = 0; i < word_lists().exception_file_count; ++i)
    note_warning(warnings, word_lists().exception_files[i]);
  return warnings;
}

}  // namespace correct
