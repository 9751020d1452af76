// How a list file is written: line by line with every line checked, new
// entries appended where the file's text ends (before a Ctrl-Z, or a "%"
// line that ends a pair table), and a file whose text ends early written
// again as a new file that takes its place once complete.  An update
// holds an advisory lock on the list file from its reading to its end,
// and reads the file as it is then, so that what another run saved in
// the meantime is kept.
#ifndef SUITE_CORRECT_LIST_FILE_H_
#define SUITE_CORRECT_LIST_FILE_H_

#include <functional>

#include "common/console/stream.h"

namespace correct {

// Writes one line and pushes it to the file at once; false on a write
// error.
bool put_line(console::Stream& target, const char* line);

// Copies the old file's text to target byte for byte, up to where its
// loader stops reading (a Ctrl-Z, or with end_lines a line beginning with
// "%"); the byte there is left to be read next.  A last line without its
// line end is given one.  False on a write error or a read error of the
// old file.
bool copy_old_text(console::Stream& old, console::Stream& target, bool end_lines);

// Copies what is left of the old file byte for byte.  False on a write
// error or a read error.
bool copy_rest(console::Stream& old, console::Stream& target);

// Writes new entries: with the old file (or none) copied around them,
// to target, whose name is target_name, and finishes target (or, when
// anything failed, leaves its file as it was).  The old file is the
// caller's.  False when the entries are not saved.
using ListWriter =
    std::function<bool(console::Stream* old_file, console::Stream* target, const char* target_name)>;

// Opens the list file called name for reading and holds its lock (waiting
// up to ten seconds for another run's).  Gives nullptr with *busy when
// another run held it too long, nullptr alone when there is no such file.
console::Stream* open_locked(const char* name, bool* busy);

// The lock of a file that an output written under name will replace, held
// by the reading given until it is closed, once the output is in place: so
// a run updating that list in place either ends before the output takes
// its name, or waits and then adds to the output.  nullptr alone when name
// is no ordinary file (a new name, a device: nothing to lock).
console::Stream* lock_target(const char* name, bool* busy);

// What became of an update.
enum class ListUpdate {
  kWritten,     // the writer ran (and said itself whether it succeeded)
  kBusy,        // another run held the list's lock too long: nothing done
  kUnreadable,  // the list could not be read to its end: nothing done
  kNotMade,     // its text ends early and no new file could be made to
                // write it again (appended entries would never be read)
};

// Appends new entries to the list file called name with write.  When the
// file's text ends before the file does, entries appended at its end
// would be lost on reloading: the file is written again as a new file
// with the entries where its text ends, and that file takes its place once
// everything is written.  Appended to, a last line without its line end
// is given one first.  The file is read through once to learn this, under
// its lock.
ListUpdate append_to_list(char* name, bool end_lines, const ListWriter& write);

}  // namespace correct

#endif  // SUITE_CORRECT_LIST_FILE_H_
