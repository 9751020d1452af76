#include "correct/lists.h"

#include <cstdio>
#include <cstring>

#include "common/console/console.h"
#include "common/text/alphabet.h"
#include "common/text/trie.h"
#include "correct/keyboard_input.h"
#include "correct/list_file.h"
#include "correct/terminal.h"
#include "platform/platform.h"

namespace correct {
namespace {

using console::Stream;
using text::PoolAddress;

WordLists g_lists;

// Both programs name themselves so in these warnings.
const char kWarningFacility[] = "QUIMAL";
const char kCorrectionWriteError[] =
    "-W-Write error on new auto-correction file (update incomplete)";
const char kExceptionWriteError[] = "-W-Write error on new exceptions file (update incomplete)";
const char kChangeDisks[] = "\nChange disks as necessary before continuing.";
// A pair line as written: two texts of at most 99 characters, their four
// quotes, the blank or ">" between them, the line end and the NUL.
constexpr int kCorrectionLineSize = 2 * 100 + 8;

void warn_write_error(const char* warning) {
  screen_puts("\n");
  screen_puts(kWarningFacility);
  screen_puts(warning);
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

bool exception_file_has_news(int i) { return g_lists.exception_files[i].new_exceptions != 0; }

bool corrections_have_news() {
  return g_lists.correction_name[0] != '\0' && g_lists.new_corrections != 0;
}

bool exceptions_have_news() {
  for (int i = 0; i < g_lists.exception_file_count; ++i)
    if (exception_file_has_news(i)) return true;
  return false;
}

}  // namespace

WordLists& word_lists() { return g_lists; }

void reset_word_lists() { g_lists = WordLists(); }

void add_correction(const char* from, const char* to) {
  text::PoolLabel label("new auto-correction", from);
  PoolAddress node = text::pool_alloc_record(kCorrectionNodeLinks);
  text::pool_set_link(node, 0, text::pool_copy_text(from));
  text::pool_set_link(node, 1, text::pool_copy_text(to));
  text::pool_set_link(node, 2, g_lists.new_corrections);
  g_lists.new_corrections = node;

  PoolAddress entry = text::trie_make_entry();
  text::set_entry_value(entry, text::pool_copy_text(to));
  text::trie_insert(from, entry, g_lists.trie_root, g_lists.trie_levels);
}

void add_exception(int file, const char* word) {
  ExceptionFile& slot = g_lists.exception_files[file];
  text::PoolLabel label("new exception", word);
  PoolAddress node = text::pool_alloc_record(kExceptionNodeLinks);
  text::pool_set_link(node, 0, text::pool_copy_text(word));
  text::pool_set_link(node, 1, slot.new_exceptions);
  slot.new_exceptions = node;

  PoolAddress entry = text::trie_make_entry();
  text::trie_insert(word, entry, g_lists.trie_root, g_lists.trie_levels);
}

bool correction_can_be_kept(const char* from, const char* to) {
  return to[0] != '\0' && !strchr(from, '"') && !strchr(to, '"');
}

bool exception_can_be_kept(const char* word) { return !strchr(word, ' ') && !strchr(word, '\t'); }

int read_exception(Stream& in, char* buffer) {
  for (;;) {
    int c = in.get_text();
    if (c == console::kEnd) return -1;
    if (c == '\n') continue;  // an empty line
    if (c == ' ' || c == '\t' || !text::in_set(text::alphabetics, c)) {
      console::skip_rest_of_line(in);
      continue;
    }
    int length = 0;
    while (c != console::kEnd && c != '\n' && c != ' ' && c != '\t' &&
           length < kExceptionLineSize - 1) {
      buffer[length++] = static_cast<char>(c);
      c = in.get_text();
    }
    buffer[length] = '\0';
    if (c != '\n' && c != console::kEnd) console::skip_rest_of_line(in);
    return 0;
  }
}

void load_exceptions(int i) {
  ExceptionFile& slot = g_lists.exception_files[i];
  Stream* in = console::ufopen(slot.name, "r");
  char what[40];
  snprintf(what, sizeof what, "exceptions file %d", i + 1);
  text::PoolLabel label(what, slot.name);
  char word[kExceptionLineSize];
  int32_t count = 0;
  while (read_exception(*in, word) == 0) {
    PoolAddress entry = text::trie_make_entry();
    text::trie_insert(word, entry, g_lists.trie_root, g_lists.trie_levels);
    ++count;
  }
  console::message_stream().print("\nLoaded %d exceptions from file %d", static_cast<int>(count),
                                  i + 1);
  text::pool_report();
  console::close_stream(in);
}

bool lists_have_new_entries() { return corrections_have_news() || exceptions_have_news(); }

bool write_corrections(Stream* old_file, Stream* target, const char* target_name) {
  // New pairs go where the old table ends, so that they are read.
  bool ok = !old_file || copy_old_text(*old_file, *target, true);
  char line[kCorrectionLineSize];
  while (ok && g_lists.new_corrections) {
    PoolAddress node = g_lists.new_corrections;
    snprintf(line, sizeof line, "\"%s\" \"%s\"\n", text::pool_text(correction_from(node)),
             text::pool_text(correction_to(node)));
    if (!put_line(*target, line)) {
      ok = false;
      break;
    }
    g_lists.new_corrections = correction_next(node);
    free_text(correction_from(node));
    free_text(correction_to(node));
    text::pool_free_record(node, kCorrectionNodeLinks);
  }
  if (old_file) {
    if (ok) ok = copy_rest(*old_file, *target);
    console::close_stream(old_file);
  }
  if (!ok) warn_write_error(kCorrectionWriteError);
  console::close_stream(target);
  if (ok) set_current_name(g_lists.correction_name, target_name);
  return ok;
}

void append_corrections(char* name) {
  append_to_list(name, true, [](Stream* old_file, Stream* target, const char* target_name) {
    return write_corrections(old_file, target, target_name);
  });
}

void append_exceptions(int i) {
  append_to_list(g_lists.exception_files[i].name, false,
                 [i](Stream* old_file, Stream* target, const char* target_name) {
                   return write_exceptions(i, old_file, target, target_name);
                 });
}

bool write_exceptions(int i, Stream* old_file, Stream* target, const char* target_name) {
  ExceptionFile& slot = g_lists.exception_files[i];
  // New words go where the old file's text ends, so that they are read.
  bool ok = !old_file || copy_old_text(*old_file, *target, false);
  char line[kExceptionLineSize + 2];
  while (ok && slot.new_exceptions) {
    PoolAddress node = slot.new_exceptions;
    snprintf(line, sizeof line, "%s\n", text::pool_text(exception_word(node)));
    if (!put_line(*target, line)) {
      ok = false;
      break;
    }
    slot.new_exceptions = exception_next(node);
    free_text(exception_word(node));
    text::pool_free_record(node, kExceptionNodeLinks);
  }
  if (old_file) {
    if (ok) ok = copy_rest(*old_file, *target);
    console::close_stream(old_file);
  }
  if (!ok) warn_write_error(kExceptionWriteError);
  console::close_stream(target);
  if (ok) set_current_name(slot.name, target_name);
  return ok;
}

void save_new_corrections() {
  screen_puts(kChangeDisks);
  screen_puts("\nFile for new auto-corrections: ");
  char name[console::kNameSize];
  read_reply(name, sizeof name);
  Stream* target = console::ufopen(name, "w");
  char line[kCorrectionLineSize];
  bool ok = true;
  for (PoolAddress node = g_lists.new_corrections; node && ok; node = correction_next(node)) {
    snprintf(line, sizeof line, "\"%s\">\"%s\"\n", text::pool_text(correction_from(node)),
             text::pool_text(correction_to(node)));
    ok = put_line(*target, line);
  }
  if (!ok) warn_write_error(kCorrectionWriteError);
  console::close_stream(target);
}

void save_new_exceptions(int i) {
  screen_puts(kChangeDisks);
  screen_puts("\nFile for new exceptions: ");
  char name[console::kNameSize];
  read_reply(name, sizeof name);
  Stream* target = console::ufopen(name, "w");
  char line[kExceptionLineSize + 2];
  bool ok = true;
  for (PoolAddress node = g_lists.exception_files[i].new_exceptions; node && ok;
       node = exception_next(node)) {
    snprintf(line, sizeof line, "%s\n", text::pool_text(exception_word(node)));
    ok = put_line(*target, line);
  }
  if (!ok) warn_write_error(kExceptionWriteError);
  console::close_stream(target);
}

namespace {

// A merge target that is the current file under another spelling (./a.cor
// for a.cor) is merged into like the current name: opening it for writing
// would empty the old file before it is copied.
bool is_current_file(const char* target_name, const char* current) {
  return console::str_equal(target_name, current) || platform::same_file(target_name, current);
}

// Asks for the merge target; an empty answer means the current name.
void ask_merge_target(const char* question, const char* current, char* target_name) {
  screen_puts(kChangeDisks);
  screen_print(question, current);
  read_reply(target_name, console::kNameSize);
  if (target_name[0] == '\0') snprintf(target_name, console::kNameSize, "%s", current);
}

// Opens the current file as the old one and the merge target, another
// file, for writing.
Stream* open_merge_target(char* current, char* target_name, Stream** old_file) {
  *old_file = console::ufopen(current, "r");
  return console::ufopen(target_name, "w");
}

}  // namespace

void merge_corrections() {
  char target_name[console::kNameSize];
  ask_merge_target("\nAuto-correction file: [%s] ", g_lists.correction_name, target_name);
  if (is_current_file(target_name, g_lists.correction_name)) {
    append_corrections(g_lists.correction_name);
    return;
  }
  Stream* old_file;
  Stream* target = open_merge_target(g_lists.correction_name, target_name, &old_file);
  write_corrections(old_file, target, target_name);
}

void merge_exceptions(int i) {
  char target_name[console::kNameSize];
  ask_merge_target("\nExceptions file: [%s] ", g_lists.exception_files[i].name, target_name);
  if (is_current_file(target_name, g_lists.exception_files[i].name)) {
    append_exceptions(i);
    return;
  }
  Stream* old_file;
  Stream* target = open_merge_target(g_lists.exception_files[i].name, target_name, &old_file);
  write_exceptions(i, old_file, target, target_name);
}

void update_lists() {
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
      screen_print("\nUpdating auto-correction file %s", g_lists.correction_name);
      append_corrections(g_lists.correction_name);
    }
    for (int i = 0; i < g_lists.exception_file_count; ++i) {
      if (!exception_file_has_news(i)) continue;
      screen_print("\nUpdating exceptions file %d %s", i + 1, g_lists.exception_files[i].name);
      append_exceptions(i);
    }
    return;
  }

  if (corrections) {
    char heading[console::kNameSize + 40];
    snprintf(heading, sizeof heading, "\nFor auto-correction file %s", g_lists.correction_name);
    show_menu(heading, "auto-corrections");
    int choice = ask_number(1, 2);
    if (choice == 2) save_new_corrections();
    if (choice == 1) merge_corrections();
  }
  for (int i = 0; i < g_lists.exception_file_count; ++i) {
    if (!exception_file_has_news(i)) continue;
    char heading[console::kNameSize + 40];
    snprintf(heading, sizeof heading, "\nFor exceptions file %d %s", i + 1,
             g_lists.exception_files[i].name);
    show_menu(heading, "exceptions");
    int choice = ask_number(1, 2);
    if (choice == 2) save_new_exceptions(i);
    if (choice == 1) merge_exceptions(i);
  }
}

}  // namespace correct
