// The services that the programs take from the machine: file handles,
// the console device, device names, the keyboard interruption, terminal
// modes and single key reads.  Everything above this header is plain
// portable code; everything below it is in platform-posix.cc.
#ifndef SUITE_PLATFORM_PLATFORM_H_
#define SUITE_PLATFORM_PLATFORM_H_

#include <cstddef>

namespace platform {

// A handle is a small non-negative number, or kNoHandle.
constexpr int kNoHandle = -1;
constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// What a file name stands for when it is opened.
enum class NameKind {
  kFile,     // an ordinary file name
  kConsole,  // CON in any case: the terminal for reading, the message stream for writing
  kNull,     // NUL in any case: the null device
  kMissing,  // AUX, PRN, COMn, LPTn: devices this machine lacks
};
NameKind classify_name(const char* name);

enum class OpenMode { kRead, kWrite, kAppend };

// Opens a file (or the null device) by name.  A directory, a missing
// device or anything the system refuses gives kNoHandle.  kConsole names
// are not opened here: see open_console().
int open_file(const char* name, OpenMode mode);

// Why the last open_file or open_console gave kNoHandle, in the system's
// words ("No such file or directory", "Is a directory"); empty before any
// failure.
const char* open_failure_reason();

// Opens the process's terminal for reading, whatever the standard input
// is.  kNoHandle when the process has no terminal.
int open_console();

// Read and write loop over interruptions; read gives 0 at the end and -1
// on an error.  write gives the number of bytes put on the file; a pipe
// whose reader has gone ends the process as SIGPIPE would (after the
// signal end hook and the terminal), not as a short write.
long read_handle(int handle, void* buffer, size_t size);
long write_handle(int handle, const void* buffer, size_t size);
// Absolute position of the handle's file, or -1 when it cannot seek.
long seek_handle(int handle, long position);
long tell_handle(int handle);
// False when the system reports an error on closing (a write that it had
// taken but could not put on the disk).  The standard handles stay open.
bool close_handle(int handle);
// Pushes what was written through the handle onto the disk.
bool sync_handle(int handle);
// Cuts the handle's file back to length bytes.
bool truncate_handle(int handle, long length);
// The size in bytes of the handle's file; -1 when it has none (a device).
long handle_size(int handle);
// Holds an advisory lock on the handle's file until it is closed, waiting
// at most timeout_ms for a run that holds it.  False when it is not got.
bool lock_handle(int handle, int timeout_ms);
// Deletes an ordinary file; anything else (a device, a folder) is left.
bool remove_file(const char* name);
// True when the two names lead to one and the same existing file.
bool same_file(const char* a, const char* b);
// True when the handle is open on the ordinary file that the name leads to.
bool handle_is_file(int handle, const char* name);
// Gives the file called from the name to, replacing what was there.
bool rename_file(const char* from, const char* to);

// What a name stands for, found without opening it for reading (a FIFO
// opened to look at it could wait for ever).  Symbolic links are followed.
enum class FileKind {
  kNone,       // nothing of that name (a link that leads nowhere too)
  kOrdinary,   // an ordinary file
  kDirectory,
  kTerminal,   // an interactive terminal
  kSpecial,    // a FIFO, socket or other device: written directly
};
FileKind file_kind(const char* name);

// A file written beside the ordinary file it is to replace, so that the
// name shows either the old text or the complete new one, never a part.
constexpr int kPathSize = 4096;
struct NewFile {
  int handle = kNoHandle;
  char final_name[kPathSize] = {};  // the file replaced: its symbolic links followed
  char temp_name[kPathSize] = {};   // the new file's own name; empty while it has none
  bool replaces = false;            // a file of the final name exists
  long other_links = 0;             // other hard links of that file: they keep the old text
  // Set by install_new_file when the file is in place but the folder's
  // new entry could not be pushed onto the disk: a crash of the system
  // may still bring back the old file (or none).
  bool folder_unsynced = false;
};
// Creates the new file for name in the folder of the file that name leads
// to: created exclusively, never through a link, with the mode (and where
// the system allows, the owner) of the file it replaces.  New files that
// ended runs left there under its scratch names are removed first.
// False when it cannot be made there.
bool create_new_file(const char* name, NewFile* file);
// Pushes the new file onto the disk, closes it, gives it the final name
// and pushes the folder onto the disk (see folder_unsynced).  False when
// any step before the new name failed; the new file is then gone and the
// final name keeps what it had.
bool install_new_file(NewFile* file);
// Closes and removes the new file; the final name keeps what it had.
void discard_new_file(NewFile* file);

// True only for an interactive terminal.
bool is_terminal(int handle);

// Milliseconds from an arbitrary start, never going back.
long long monotonic_ms();
// The same clock read more cheaply, a few milliseconds coarse (at most
// 10): for checks made at every byte written.
long long coarse_ms();

// Keyboard interruption.  While the guard is on, Ctrl-C (SIGINT) and
// SIGQUIT do not end the program.  Outside it they end it at once.
void set_break_guard(bool on);

// Terminal modes.  raw_keys_on() puts the terminal behind handle into
// single-key mode (no echo, no line editing, no signals from keys);
// raw_keys_off() puts it back as it was.  The saved modes are also put
// back whenever the process ends, by any path that can be caught.
bool raw_keys_on(int handle);
void raw_keys_off();

// Size of the terminal behind handle; false when it is not a terminal.
bool terminal_size(int handle, int* columns, int* rows);

// Bytes written here whenever the process ends while they are set (to
// leave an alternate screen, show the cursor, reset attributes).
void set_exit_restore_sequence(const char* sequence);

// One byte from the handle, waiting at most timeout_ms (negative waits
// for ever).  Gives the byte, -1 at the end or error, -2 on timeout.
int read_byte_timeout(int handle, int timeout_ms);

// A termination signal (hang-up, SIGTERM, or Ctrl-C outside the guard)
// that arrives while the program is busy is kept until the next read of
// a handle or a key, which then ends the process the way that signal
// would, after the terminal is put back; a write it interrupts stops
// there.  Every write of a handle looks at it too, so that a program that
// only writes or computes ends as promptly.  The hook is called first, once, so that what the user was
// already meant to see (the gathered messages) is written out.
void set_signal_end_hook(void (*hook)());

// Ends the process at once with the code (the caller has flushed).
[[noreturn]] void exit_process(int code);

}  // namespace platform

#endif  // SUITE_PLATFORM_PLATFORM_H_
