// What the Windows platform files share among themselves (not part of
// the platform's interface): the system handle behind a platform handle,
// wide names, the replacement of a file by another, the console, and the
// record of a console event.
#ifndef SUITE_PLATFORM_WIN32_H_
#define SUITE_PLATFORM_WIN32_H_

#include <windows.h>

#include <cstddef>
#include <string>

namespace platform {
namespace win32 {

// Platform handles are below kMaxHandles; 0, 1 and 2 stand for the
// standard handles of the moment.
constexpr int kMaxHandles = 64;

// A replacement waits at most kMoveAttempts × kMoveWaitMs for a file
// that another program holds.
constexpr int kMoveAttempts = 20;
constexpr int kMoveWaitMs = 100;

// The system's handle behind a platform handle; INVALID_HANDLE_VALUE
// for one that is not open.
HANDLE system_handle(int handle);
// A platform handle for the system's handle, which it then owns; kNoHandle
// (and the system handle closed) when all are in use.
int adopt_handle(HANDLE h);
bool usable(HANDLE h);
bool is_disk_file(HANDLE h);

// A name in UTF-8 (or, when it is not UTF-8, in the system's eight-bit
// code page) as UTF-16; empty when it cannot be converted.
std::wstring wide_name(const char* name);

// The reason open_failure_reason gives for the system's error on path.
const char* reason_of(DWORD error, const std::wstring& path);
// Records the reason and gives kNoHandle.
int failed_open(const char* reason);

// Gives the file from the name to, replacing what was there; waits for a
// file that another program holds for a moment.
bool move_replacing(const std::wstring& from, const std::wstring& to);

// A console event (Ctrl-C, Ctrl-Break, the window closed) recorded by the
// handler and not yet acted on.
bool event_recorded();
// Ends the process as the recorded event would (once the hook has run),
// when there is one.
void end_if_event_pending();

// The console (console-win32.cc).  h is the system handle of the
// platform handle, which keeps what was read ahead of it.
bool is_console_input(HANDLE h);
bool is_console_output(HANDLE h);
// As read_handle, write_handle and read_byte_timeout on a console.
long read_console(int handle, HANDLE h, void* buffer, size_t size);
bool write_console(int handle, HANDLE h, const char* bytes, size_t size);
int read_console_key(int handle, HANDLE h, int timeout_ms);
// The handle is closed: what was read ahead of it goes with it.
void forget_console(int handle);
// At start: the screen's virtual-terminal mode and UTF-8 code page.
void prepare_console();
// At every end: the restore sequence, then the modes as they were.
void put_back_console();

}  // namespace win32
}  // namespace platform

#endif  // SUITE_PLATFORM_WIN32_H_
