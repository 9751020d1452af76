#include "correct/list_file.h"

#include <cstdio>
#include <cstring>

#include "common/console/ufopen.h"
#include "platform/platform.h"

namespace correct {

using console::Stream;

namespace {

// Where the text of a list file ends for its loader: where the text
// layer ends it, or, in a pair table (end_lines), at a line beginning
// with "%".  Entries written after that point would never be read again.
// at_line_start follows the lines as the text layer sees them (the bytes
// it drops left out).
bool ends_text(int byte, console::Reading reading, bool at_line_start, bool end_lines) {
  return console::classify_text_byte(byte, reading) == console::TextByte::ends_text ||
         (end_lines && at_line_start && console::text_character(byte, reading) == '%');
}

void follow_line_start(int byte, console::Reading reading, bool* at_line_start) {
  if (console::classify_text_byte(byte, reading) != console::TextByte::dropped)
    *at_line_start = console::text_character(byte, reading) == '\n';
}

// What appending to a list file must know of it, found in one reading:
// whether its text ends before the file does (entries appended at its
// end would never be read again), and whether it is empty or ends with a
// line feed (a line appended after a last line without its line end
// would join that line and be lost when the file is read again).
// The lines appended take the file's own line end.
struct ListFileScan {
  bool text_ends_early = false;
  bool ends_at_line_start = true;
  console::LineEnd line_end = console::LineEnd::lf;
};

ListFileScan scan_list_file(Stream& file, bool end_lines) {
  ListFileScan scan;
  // The loader noted a file that is not UTF-8 when it read it.
  file.set_quiet();
  const console::Reading reading = file.reading();
  scan.line_end = file.first_line_end();
  bool line_start = true;
  int last = '\n';
  for (int c = file.get_raw(); c != console::kEnd; c = file.get_raw()) {
    if (!scan.text_ends_early)
      scan.text_ends_early = ends_text(c, reading, line_start, end_lines);
    follow_line_start(c, reading, &line_start);
    last = c;
  }
  scan.ends_at_line_start = last == '\n';
  return scan;
}

// The same for the file called name, opened for the scan alone.
ListFileScan scan_named_file(const char* name, bool end_lines) {
  if (platform::classify_name(name) != platform::NameKind::kFile) return ListFileScan();
  Stream* file = console::open_stream(name, platform::OpenMode::kRead);
  if (!file) return ListFileScan();
  ListFileScan scan = scan_list_file(*file, end_lines);
  console::close_stream(file);
  return scan;
}

// How long an update waits for another run's update of the same list.
constexpr int kLockWaitMs = 10000;

}  // namespace

// The lock is taken on the file that the name shows once it is held: a
// run that replaced the file meanwhile has left the old one behind.
Stream* open_locked(const char* name, bool* busy) {
  *busy = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    Stream* file = console::open_stream(name, platform::OpenMode::kRead);
    if (!file) return nullptr;
    if (!platform::lock_handle(file->handle(), kLockWaitMs)) {
      console::close_stream(file);
      *busy = true;
      return nullptr;
    }
    if (platform::handle_is_file(file->handle(), name)) return file;
    console::close_stream(file);
  }
  *busy = true;
  return nullptr;
}

Stream* lock_target(const char* name, bool* busy) {
  *busy = false;
  if (platform::classify_name(name) != platform::NameKind::kFile ||
      platform::file_kind(name) != platform::FileKind::kOrdinary)
    return nullptr;
  return open_locked(name, busy);
}

// Writes one line and pushes it to the file at once, so that a write
// error shows at the line that met it.
bool put_line(Stream& target, const char* line) {
  target.write_text(line);
  target.flush();
  return !target.has_error();
}

bool copy_old_text(Stream& old, Stream& target, bool end_lines) {
  // The lines written into the copy take the old file's line end.
  target.set_line_end(old.first_line_end());
  const console::Reading reading = old.reading();
  bool line_start = true;
  for (int c = old.get_raw(); c != console::kEnd; c = old.get_raw()) {
    if (ends_text(c, reading, line_start, end_lines)) {
      old.unget(c);
      break;
    }
    target.put_raw(c);
    follow_line_start(c, reading, &line_start);
  }
  // Lines written after the copy must stay lines of their own.
  if (!line_start) target.put_text('\n');
  target.flush();
  return !target.has_error() && !old.has_error();
}

// Copies what is left of the old file byte for byte: the line that ends
// a pair table and what follows it, or the Ctrl-Z and what lies beyond.
// A last line of text without its line end is given one.
bool copy_rest(Stream& old, Stream& target) {
  bool hidden = false;
  int last = '\n';
  for (int c = old.get_raw(); c != console::kEnd; c = old.get_raw()) {
    target.put_raw(c);
    if (console::classify_text_byte(c, old.reading()) == console::TextByte::ends_text)
      hidden = true;
    last = c;
  }
  if (!hidden && last != '\n') target.put_text('\n');
  target.flush();
  return !target.has_error() && !old.has_error();
}

ListUpdate append_to_list(char* name, bool end_lines, const ListWriter& write) {
  bool busy = false;
  // Only an ordinary file is read through and locked: a device may read
  // without end.
  Stream* old_file = platform::classify_name(name) == platform::NameKind::kFile &&
                             platform::file_kind(name) == platform::FileKind::kOrdinary
                         ? open_locked(name, &busy)
                         : nullptr;
  if (busy) return ListUpdate::kBusy;
  ListFileScan scan;
  if (old_file) scan = scan_list_file(*old_file, end_lines);
  if (old_file && old_file->has_error()) {
    console::close_stream(old_file);
    return ListUpdate::kUnreadable;
  }
  // The file read once is read again from its start for the copy, into
  // a new file that replaces it.
  if (scan.text_ends_early) {
    Stream* target =
        old_file->seek(0) ? console::open_stream(name, platform::OpenMode::kWrite) : nullptr;
    const bool made = target != nullptr;
    if (made) write(old_file, target, name);
    // The lock goes with the old file, once the update is in place.
    console::close_stream(old_file);
    return made ? ListUpdate::kWritten : ListUpdate::kNotMade;
  }
  // Appended to beside the locked reading of it.
  Stream* appended = console::open_stream(name, platform::OpenMode::kAppend);
  if (!appended) {
    // It will not open: the file dialogue asks for it again (it would
    // take the reading for a clash).
    console::close_stream(old_file);
    old_file = nullptr;
    char asked[console::kNameSize];
    snprintf(asked, sizeof asked, "%s", name);
    appended = console::ufopen(name, "a");
    // A file named anew at the retry is another file: its own last line
    // counts.
    if (strcmp(asked, name) != 0) scan = scan_named_file(name, end_lines);
  }
  appended->set_line_end(scan.line_end);
  if (!scan.ends_at_line_start) appended->put_text('\n');
  write(nullptr, appended, name);
  console::close_stream(old_file);
  return ListUpdate::kWritten;
}

}  // namespace correct
