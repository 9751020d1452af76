// Windows implementation of the new files of platform.h that replace an
// ordinary file in one step: written under a fresh name beside it, then
// moved over it.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32.h"

namespace platform {
namespace {

using win32::wide_name;

// The length of the folder part of path, its last separator included.
size_t folder_length(const char* path) {
  size_t length = 0;
  for (size_t i = 0; path[i] != '\0'; ++i)
    if (path[i] == '/' || path[i] == '\\' || path[i] == ':') length = i + 1;
  return length;
}

// A name beside final_name that is not in use yet: ".NAME.<pid>-<n>-<attempt>".
bool scratch_name(const char* final_name, int attempt, char* scratch) {
  size_t folder = folder_length(final_name);
  int n = snprintf(scratch, kPathSize, "%.*s.%s.%lu-%llu-%d", static_cast<int>(folder),
                   final_name, final_name + folder, static_cast<unsigned long>(GetCurrentProcessId()),
                   static_cast<unsigned long long>(GetTickCount64()), attempt);
  return n > 0 && n < kPathSize;
}

// The class of SetFileInformationByHandle that renames with the flags
// below (Windows 10 1709 and later; the headers offer it only when built
// for those).
constexpr FILE_INFO_BY_HANDLE_CLASS kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;
constexpr DWORD kPosixSemantics = 0x2;

// Gives the open new file the final name the way POSIX systems rename:
// it replaces a file that others hold open (sharing its deletion), as the
// old list is held open for its copy while its replacement is put in
// place.  False where the system or its file system cannot.
bool rename_open_file(HANDLE h, const std::wstring& final_path) {
  DWORD length = GetFullPathNameW(final_path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(final_path.c_str(), length, &full[0], nullptr);
  if (length == 0 || length >= full.size()) return false;
  full.resize(length);
  size_t name_bytes = full.size() * sizeof(wchar_t);
  std::string buffer(sizeof(FILE_RENAME_INFO) + name_bytes, '\0');
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(&buffer[0]);
  info->Flags = kReplaceIfExists | kPosixSemantics;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  memcpy(info->FileName, full.data(), name_bytes);
  return SetFileInformationByHandle(h, kRenameInfoEx, info, static_cast<DWORD>(buffer.size())) != 0;
}

// Checks the file that would be replaced: only an ordinary file that
// could have been written in place is.  Fills in what the new file
// replaces.
bool may_replace(const std::wstring& path, NewFile* file) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // nothing there yet
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    win32::failed_open("Is a directory");
    return false;
  }
  HANDLE old = CreateFileW(path.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  if (old == INVALID_HANDLE_VALUE) {
    win32::failed_open(win32::reason_of(GetLastError(), path));
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool ordinary = GetFileType(old) == FILE_TYPE_DISK && GetFileInformationByHandle(old, &info);
  CloseHandle(old);
  if (!ordinary) {
    win32::failed_open("Permission denied");
    return false;
  }
  file->replaces = true;
  file->other_links = static_cast<long>(info.nNumberOfLinks) - 1;
  return true;
}

}  // namespace

bool create_new_file(const char* name, NewFile* file) {
  *file = NewFile();
  if (snprintf(file->final_name, kPathSize, "%s", name) >= kPathSize) {
    win32::failed_open("File name too long");
    return false;
  }
  std::wstring final_path = wide_name(file->final_name);
  if (final_path.empty()) {
    win32::failed_open("No such file or directory");
    return false;
  }
  if (!may_replace(final_path, file)) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!scratch_name(file->final_name, attempt, file->temp_name)) break;
    std::wstring temp_path = wide_name(file->temp_name);
    // Created here and now, never an existing file or link of that name.
    HANDLE h = CreateFileW(temp_path.c_str(), GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      win32::failed_open(win32::reason_of(error, temp_path));
      break;
    }
    file->handle = win32::adopt_handle(h);
    if (file->handle != kNoHandle) return true;
    DeleteFileW(temp_path.c_str());
    break;
  }
  file->temp_name[0] = '\0';
  return false;
}

bool install_new_file(NewFile* file) {
  if (file->handle == kNoHandle) return false;
  bool ok = sync_handle(file->handle);
  std::wstring temp_path = wide_name(file->temp_name);
  std::wstring final_path = wide_name(file->final_name);
  bool renamed = ok && rename_open_file(win32::system_handle(file->handle), final_path);
  int handle = file->handle;
  file->handle = kNoHandle;
  ok = close_handle(handle) && ok;
  if (renamed) {
    // Closed under its final name: a failed close has taken its text away.
    if (!ok) DeleteFileW(final_path.c_str());
  } else {
    if (ok) ok = win32::move_replacing(temp_path, final_path);
    if (!ok) DeleteFileW(temp_path.c_str());
  }
  file->temp_name[0] = '\0';
  return ok;
}

void discard_new_file(NewFile* file) {
  if (file->handle != kNoHandle) close_handle(file->handle);
  file->handle = kNoHandle;
  if (file->temp_name[0] != '\0') DeleteFileW(wide_name(file->temp_name).c_str());
  file->temp_name[0] = '\0';
}

}  // namespace platform
