// Windows implementation of platform.h, over the Win32 API: handles,
// files and names, clocks, console events and the end of the process
// (the console itself is in console-win32.cc, new files in
// new_file-win32.cc).
//
// Handles are small numbers into a table of the system's handles; 0, 1
// and 2 are the standard handles of the moment.  Files are read and
// written as bytes (the text layer does its own line ends); file names
// are taken as UTF-8 and given to the wide file calls.
#include "platform/platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <string>

#include "platform/win32.h"

namespace platform {

using win32::adopt_handle;
using win32::end_if_event_pending;
using win32::failed_open;
using win32::is_console_input;
using win32::is_console_output;
using win32::is_disk_file;
using win32::move_replacing;
using win32::reason_of;
using win32::system_handle;
using win32::usable;
using win32::wide_name;

namespace {

using win32::kMaxHandles;
// The exit code of a process that Ctrl-C or Ctrl-Break ended.
constexpr UINT kControlCExit = 0xC000013Au;

// What the platform keeps for one open handle.
struct Slot {
  HANDLE handle = INVALID_HANDLE_VALUE;  // unused for 0-2: see system_handle
  bool used = false;
};

struct Win32State {
  Slot slots[kMaxHandles];
  const char* open_failure = "";  // why the last open failed
  void (*signal_end_hook)() = nullptr;
  LARGE_INTEGER counter_frequency{};
};

Win32State& state() {
  static Win32State s;
  return s;
}

// The console handler runs on a thread of its own: it only records the
// event, as a signal handler does, and the readers look at the record.
std::atomic<int> g_pending_event{-1};
std::atomic<bool> g_guard_on{false};
// Set while the pending event ends the process: the hook's own writes go
// through.
bool g_ending_on_event = false;

[[noreturn]] void end_on_pending_event();

BOOL WINAPI record_console_event(DWORD event) {
  bool interruption = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (interruption && g_guard_on.load()) return TRUE;
  g_pending_event.store(static_cast<int>(event));
  // Closing the console window, logging off or shutting down ends the
  // process when the handler returns; an interruption is ended by the
  // program's own thread at its next read.
  return interruption ? TRUE : FALSE;
}

}  // namespace

namespace win32 {

bool event_recorded() { return g_pending_event.load() >= 0; }

void end_if_event_pending() {
  if (event_recorded() && !g_ending_on_event) end_on_pending_event();
}

HANDLE system_handle(int handle) {
  switch (handle) {
    case kStdin: return GetStdHandle(STD_INPUT_HANDLE);
    case kStdout: return GetStdHandle(STD_OUTPUT_HANDLE);
    case kStderr: return GetStdHandle(STD_ERROR_HANDLE);
    default: break;
  }
  if (handle < 0 || handle >= kMaxHandles || !state().slots[handle].used)
    return INVALID_HANDLE_VALUE;
  return state().slots[handle].handle;
}

bool usable(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }

bool is_disk_file(HANDLE h) { return usable(h) && GetFileType(h) == FILE_TYPE_DISK; }

// A UTF-8 name in UTF-16.  A name that is not UTF-8 (typed in an older
// eight-bit code) is taken in the system's own code page.
std::wstring wide_name(const char* name) {
  UINT code_page = CP_UTF8;
  DWORD flags = MB_ERR_INVALID_CHARS;
  int length = MultiByteToWideChar(code_page, flags, name, -1, nullptr, 0);
  if (length <= 0) {
    code_page = CP_ACP;
    flags = 0;
    length = MultiByteToWideChar(code_page, flags, name, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
  }
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(code_page, flags, name, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

}  // namespace win32

namespace {

void restore_at_exit() { win32::put_back_console(); }

struct Starter {
  Starter() {
    // Nothing of the C library may turn line ends on the standard streams.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
    QueryPerformanceFrequency(&state().counter_frequency);
    SetConsoleCtrlHandler(record_console_event, TRUE);
    win32::prepare_console();
    atexit(restore_at_exit);
  }
} g_starter;

}  // namespace

namespace win32 {

// The reason of a failed open in the words of the other systems, where
// they have a word for it, so that a message reads the same everywhere.
const char* reason_of(DWORD error, const std::wstring& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED: {
      DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "Is a directory";
      return "Permission denied";
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "In use by another program";
    case ERROR_WRITE_PROTECT:
      return "Read-only file system";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_NOT_READY:
      return "No medium found";
    default:
      return "Input/output error";
  }
}

int failed_open(const char* reason) {
  state().open_failure = reason;
  return kNoHandle;
}

int adopt_handle(HANDLE h) {
  for (int i = kStderr + 1; i < kMaxHandles; ++i) {
    Slot& slot = state().slots[i];
    if (slot.used) continue;
    slot = Slot();
    slot.used = true;
    slot.handle = h;
    return i;
  }
  CloseHandle(h);
  return failed_open("Too many open files");
}

}  // namespace win32

namespace {

// The identity of the file that a name leads to: its volume and its
// index there.  False for anything but an existing file or folder.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool folder = false;
  bool operator==(const FileIdentity& o) const {
    return volume == o.volume && index_high == o.index_high && index_low == o.index_low;
  }
};

bool identity_of_handle(HANDLE h, FileIdentity* id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!is_disk_file(h) || !GetFileInformationByHandle(h, &info)) return false;
  id->volume = info.dwVolumeSerialNumber;
  id->index_high = info.nFileIndexHigh;
  id->index_low = info.nFileIndexLow;
  id->folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

bool identity_of_name(const char* name, FileIdentity* id) {
  if (classify_name(name) != NameKind::kFile || *name == '\0') return false;
  HANDLE h = CreateFileW(wide_name(name).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool known = identity_of_handle(h, id);
  CloseHandle(h);
  return known;
}

}  // namespace


int open_file(const char* name, OpenMode mode) {
  NameKind kind = classify_name(name);
  if (kind == NameKind::kConsole || kind == NameKind::kMissing) return failed_open("No such device");
  std::wstring path = kind == NameKind::kNull ? std::wstring(L"NUL") : wide_name(name);
  if (path.empty()) return failed_open("No such file or directory");
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if (mode == OpenMode::kWrite) {
    access = GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
  } else if (mode == OpenMode::kAppend) {
    // Every write goes to the end, as with O_APPEND.
    access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    disposition = OPEN_ALWAYS;
  }
  // Others may read, write, rename and delete the file meanwhile, as on
  // other systems.
  HANDLE h = CreateFileW(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return failed_open(reason_of(GetLastError(), path));
  // Emptied in place, so the file keeps its identity and attributes.
  if (mode == OpenMode::kWrite && GetFileType(h) == FILE_TYPE_DISK && !SetEndOfFile(h)) {
    const char* reason = reason_of(GetLastError(), path);
    CloseHandle(h);
    return failed_open(reason);
  }
  return adopt_handle(h);
}

const char* open_failure_reason() { return state().open_failure; }

int open_console() {
  HANDLE h = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE && is_console_input(h)) return adopt_handle(h);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return failed_open("No such device or address");
}

long read_handle(int handle, void* buffer, size_t size) {
  HANDLE h = system_handle(handle);
  if (!usable(h)) return -1;
  if (is_console_input(h)) return win32::read_console(handle, h, buffer, size);
  end_if_event_pending();
  DWORD got = 0;
  DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (ReadFile(h, buffer, chunk, &got, nullptr)) return static_cast<long>(got);
  DWORD error = GetLastError();
  // The writer of a pipe has gone: that is its end.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  return -1;
}

long write_handle(int handle, const void* buffer, size_t size) {
  HANDLE h = system_handle(handle);
  if (!usable(h)) return 0;
  const char* bytes = static_cast<const char*>(buffer);
  if (is_console_output(h)) {
    end_if_event_pending();
    return win32::write_console(handle, h, bytes, size) ? static_cast<long>(size) : 0;
  }
  size_t done = 0;
  while (done < size) {
    end_if_event_pending();
    DWORD put = 0;
    size_t rest = size - done;
    DWORD chunk = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
    if (!WriteFile(h, bytes + done, chunk, &put, nullptr) || put == 0) break;
    done += put;
  }
  return static_cast<long>(done);
}

namespace {

// A file position as a long, which has 32 bits here: -1 for one beyond
// it (a file over 2 GiB is read on, but not sought in).
long as_long(LONGLONG value) {
  return value >= 0 && value <= LONG_MAX ? static_cast<long>(value) : -1;
}

}  // namespace

long seek_handle(int handle, long position) {
  HANDLE h = system_handle(handle);
  if (!is_disk_file(h) || position < 0) return -1;
  LARGE_INTEGER to, now;
  to.QuadPart = position;
  if (!SetFilePointerEx(h, to, &now, FILE_BEGIN)) return -1;
  return as_long(now.QuadPart);
}

long tell_handle(int handle) {
  HANDLE h = system_handle(handle);
  if (!is_disk_file(h)) return -1;
  LARGE_INTEGER zero, now;
  zero.QuadPart = 0;
  if (!SetFilePointerEx(h, zero, &now, FILE_CURRENT)) return -1;
  return as_long(now.QuadPart);
}

bool close_handle(int handle) {
  if (handle <= kStderr) return true;
  if (handle >= kMaxHandles) return false;
  Slot& slot = state().slots[handle];
  if (!slot.used) return false;
  bool closed = CloseHandle(slot.handle) != 0;
  slot = Slot();
  win32::forget_console(handle);
  return closed;
}

bool sync_handle(int handle) {
  HANDLE h = system_handle(handle);
  // Only a file on a disk has anything to push (and a pipe would wait
  // for its reader).
  if (!is_disk_file(h)) return usable(h);
  return FlushFileBuffers(h) != 0;
}

namespace {

bool cut_at(HANDLE h, long length) {
  LARGE_INTEGER to;
  to.QuadPart = length;
  return SetFilePointerEx(h, to, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

}  // namespace

bool truncate_handle(int handle, long length) {
  HANDLE h = system_handle(handle);
  if (!is_disk_file(h) || length < 0) return false;
  LARGE_INTEGER zero, now;
  zero.QuadPart = 0;
  if (!SetFilePointerEx(h, zero, &now, FILE_CURRENT)) return false;
  bool cut = cut_at(h, length);
  if (!cut) {
    // A handle that only appends may not cut its file: a second one to
    // the same file, made for writing, does.
    HANDLE writer =
        ReOpenFile(h, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (writer != INVALID_HANDLE_VALUE) {
      cut = cut_at(writer, length);
      CloseHandle(writer);
    }
  }
  // The position stays where it was, as with ftruncate.
  SetFilePointerEx(h, now, nullptr, FILE_BEGIN);
  return cut;
}

long handle_size(int handle) {
  HANDLE h = system_handle(handle);
  LARGE_INTEGER size;
  if (!is_disk_file(h) || !GetFileSizeEx(h, &size)) return -1;
  return as_long(size.QuadPart);
}

bool lock_handle(int handle, int timeout_ms) {
  HANDLE h = system_handle(handle);
  if (!is_disk_file(h)) return false;
  // Windows locks keep others from the bytes they cover; one byte far
  // beyond any text is locked, so that the lock only tells runs apart,
  // as an advisory lock does.
  long long give_up = monotonic_ms() + timeout_ms;
  for (;;) {
    OVERLAPPED at = {};
    at.Offset = 0;
    at.OffsetHigh = 0x7FFFFFFF;
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) return false;
    end_if_event_pending();
    if (monotonic_ms() >= give_up) return false;
    Sleep(20);
  }
}

bool remove_file(const char* name) {
  // Only an ordinary file is ever deleted, never a device or a folder.
  FileIdentity id;
  if (!identity_of_name(name, &id) || id.folder) return false;
  return DeleteFileW(wide_name(name).c_str()) != 0;
}

bool same_file(const char* a, const char* b) {
  FileIdentity ia, ib;
  return identity_of_name(a, &ia) && identity_of_name(b, &ib) && ia == ib;
}

bool handle_is_file(int handle, const char* name) {
  FileIdentity ih, in;
  return identity_of_handle(system_handle(handle), &ih) && !ih.folder &&
         identity_of_name(name, &in) && !in.folder && ih == in;
}

FileKind file_kind(const char* name) {
  if (classify_name(name) != NameKind::kFile || *name == '\0') return FileKind::kSpecial;
  std::wstring path = wide_name(name);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kNone;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::kDirectory;
  // Opened for its attributes only, which neither waits nor reads.
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FileKind::kOrdinary;  // there, held by another
  DWORD type = GetFileType(h);
  DWORD mode;
  bool terminal = GetConsoleMode(h, &mode) != 0;
  CloseHandle(h);
  if (type == FILE_TYPE_DISK) return FileKind::kOrdinary;
  return terminal ? FileKind::kTerminal : FileKind::kSpecial;
}

bool rename_file(const char* from, const char* to) {
  std::wstring wide_from = wide_name(from), wide_to = wide_name(to);
  return !wide_from.empty() && !wide_to.empty() && move_replacing(wide_from, wide_to);
}

namespace win32 {

namespace {

// Moves the old file aside, puts the new one in its place and deletes
// the old one.  A file that is held open, by this process or another,
// with its deletion shared (as every file opened here is) can be moved
// though it cannot be replaced.  The old file is put back when the new
// one cannot take its place.
bool replace_by_moving_aside(const std::wstring& from, const std::wstring& to, int attempt) {
  std::wstring aside = to + L".old-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                       std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
  if (!MoveFileExW(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    MoveFileExW(aside.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
  }
  // Gone at once, or when its last holder closes it.
  DeleteFileW(aside.c_str());
  return true;
}

}  // namespace

bool move_replacing(const std::wstring& from, const std::wstring& to) {
  // A program that holds the old file without sharing it (a virus
  // scanner, an indexer, an editor) keeps it only for a moment, mostly.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    DWORD error = GetLastError();
    bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                error == ERROR_LOCK_VIOLATION;
    if (!held) return false;
    if (replace_by_moving_aside(from, to, attempt)) return true;
    if (attempt >= kMoveAttempts) return false;
    Sleep(kMoveWaitMs);
  }
}

}  // namespace win32

bool is_terminal(int handle) {
  HANDLE h = system_handle(handle);
  DWORD mode;
  return usable(h) && GetConsoleMode(h, &mode) != 0;
}

long long monotonic_ms() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  long long frequency = state().counter_frequency.QuadPart;
  if (frequency <= 0) return static_cast<long long>(GetTickCount64());
  return now.QuadPart / frequency * 1000 + now.QuadPart % frequency * 1000 / frequency;
}

// The performance counter costs some tens of nanoseconds, which is cheap
// enough for a check at every byte written.
long long coarse_ms() { return monotonic_ms(); }

void set_break_guard(bool on) {
  g_guard_on.store(on);
  int pending = g_pending_event.load();
  if (on && (pending == CTRL_C_EVENT || pending == CTRL_BREAK_EVENT)) g_pending_event.store(-1);
}

namespace {

// One byte from a pipe within the time: the pipe is looked at in short
// steps, as it cannot be waited for.
int read_pipe_byte(HANDLE h, int timeout_ms) {
  ULONGLONG start = GetTickCount64();
  for (;;) {
    end_if_event_pending();
    DWORD available = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) return -1;
    if (available > 0) {
      unsigned char byte;
      DWORD got = 0;
      if (!ReadFile(h, &byte, 1, &got, nullptr) || got != 1) return -1;
      return byte;
    }
    if (timeout_ms >= 0 && GetTickCount64() - start >= static_cast<ULONGLONG>(timeout_ms))
      return -2;
    Sleep(10);
  }
}

}  // namespace

int read_byte_timeout(int handle, int timeout_ms) {
  HANDLE h = system_handle(handle);
  if (!usable(h)) return -1;
  if (is_console_input(h)) return win32::read_console_key(handle, h, timeout_ms);
  if (GetFileType(h) == FILE_TYPE_PIPE) return read_pipe_byte(h, timeout_ms);
  end_if_event_pending();
  unsigned char byte;
  DWORD got = 0;
  if (!ReadFile(h, &byte, 1, &got, nullptr) || got != 1) return -1;
  return byte;
}

void set_signal_end_hook(void (*hook)()) { state().signal_end_hook = hook; }

namespace {

// Ends the process the way the console event would have.
void end_on_pending_event() {
  g_ending_on_event = true;
  Win32State& s = state();
  if (void (*hook)() = s.signal_end_hook) {
    s.signal_end_hook = nullptr;  // once, even if the hook itself ends here
    hook();
  }
  win32::put_back_console();
  ExitProcess(kControlCExit);
}

}  // namespace

void exit_process(int code) {
  win32::put_back_console();
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace platform
