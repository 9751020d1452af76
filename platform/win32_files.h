// What the Windows platform files share among themselves (not part of
// the platform's interface): the system handle behind a platform handle,
// wide names, and the replacement of a file by another.
#ifndef SUITE_PLATFORM_WIN32_FILES_H_
#define SUITE_PLATFORM_WIN32_FILES_H_

#include <windows.h>

#include <string>

namespace platform {
namespace win32 {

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

}  // namespace win32
}  // namespace platform

#endif  // SUITE_PLATFORM_WIN32_FILES_H_
