// Windows implementation of the new files of platform.h that replace an
// ordinary file in one step: written under a fresh name beside it, then
// moved over it, and the folder flushed; what killed runs left under such
// names is removed by the next run that writes the same file.
#include <windows.h>

#include <aclapi.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/platform.h"
#include "platform/scratch_name.h"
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

// The name in UTF-8, whatever code it was given in (see wide_name), so
// that a scratch name made of it is read back as the same wide name;
// empty when the wide name is no valid UTF-16.
std::string utf8_of(const std::wstring& wide) {
  int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.c_str(), -1, nullptr, 0,
                                   nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.c_str(), -1, &bytes[0], length, nullptr,
                      nullptr);
  bytes.resize(static_cast<size_t>(length - 1));
  return bytes;
}

// A name beside final_name (in UTF-8) that is not in use yet:
// ".NAME.<pid>-<n>-<attempt>", NAME its base or the start of it.
bool scratch_name(const std::string& final_name, int attempt, char* scratch) {
  size_t folder = folder_length(final_name.c_str());
  return format_scratch_name(final_name.substr(0, folder).c_str(), final_name.c_str() + folder,
                             static_cast<unsigned long>(GetCurrentProcessId()),
                             static_cast<unsigned long>(GetTickCount64() % 1000000000u), attempt,
                             scratch, kPathSize);
}

// Whether the process of that number has ended.  One that cannot be
// opened for any other reason than that there is none (another user's, a
// protected one) counts as running, and so does this one.
bool process_ended(DWORD pid) {
  if (pid == GetCurrentProcessId()) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
}

// The security identifier of what the token says, from a TOKEN_USER or
// TOKEN_OWNER record (both begin with it).
bool token_sid_is(HANDLE token, TOKEN_INFORMATION_CLASS what, PSID sid) {
  DWORD size = 0;
  GetTokenInformation(token, what, nullptr, 0, &size);
  if (size == 0) return false;
  std::string record(size, '\0');
  if (!GetTokenInformation(token, what, &record[0], size, &size)) return false;
  PSID own = what == TokenUser ? reinterpret_cast<TOKEN_USER*>(&record[0])->User.Sid
                               : reinterpret_cast<TOKEN_OWNER*>(&record[0])->Owner;
  return EqualSid(own, sid) != 0;
}

// Whether the file belongs to the user this process runs for: its owner
// is that user, or the owner the user's new files get (a group, for a run
// with administrator rights).
bool owned_by_this_user(HANDLE h) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  HANDLE token = nullptr;
  bool own = false;
  if (owner && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    own = token_sid_is(token, TokenUser, owner) || token_sid_is(token, TokenOwner, owner);
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return own;
}

// Deletes the scratch file path, made by the process writer, when no run
// may still write it: that process has ended, and no handle of any
// process (one of another machine sharing the folder too, whose number
// means nothing here) is open on the file, since it is opened sharing
// nothing; a run keeps its new file open until it has closed it for the
// rename.  The file is one of the user's own, an ordinary file of one
// name, never a link (its reparse point is opened, not followed) or a
// folder; and it is deleted through that same handle, so no other file
// can have taken its name meanwhile.
bool remove_if_left_over(const std::wstring& path, DWORD writer) {
  if (!process_ended(writer)) return false;
  HANDLE h = CreateFileW(path.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES, 0, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  bool left = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
              (info.dwFileAttributes & kNotPlain) == 0 && info.nNumberOfLinks == 1 &&
              owned_by_this_user(h);
  if (left) {
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = TRUE;
    left = SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
  }
  CloseHandle(h);
  return left;
}

// Removes, from the folder of final_name (in UTF-8), the complete new
// files that runs killed between closing them and their rename left
// under scratch names of final_name: each run that writes that file again
// clears what earlier runs left, and no run ever uses them.  A run that
// updates a list does this while it holds the list's lock.
void remove_left_overs(const std::string& final_name) {
  size_t folder = folder_length(final_name.c_str());
  const std::string base = final_name.substr(folder);
  if (base.empty()) return;
  const std::wstring wide_folder = wide_name(final_name.substr(0, folder).c_str());
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW((wide_folder + L"*").c_str(), FindExInfoBasic, &entry,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const std::string name = utf8_of(entry.cFileName);
    long writer = 0;
    if (name.empty() || !scratch_writer(name.c_str(), base.c_str(), &writer)) continue;
    remove_if_left_over(wide_folder + entry.cFileName, static_cast<DWORD>(writer));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

// Pushes the folder's entries onto the disk, so that the new name outlives
// a crash of the system: on NTFS a flush of a folder writes the log of its
// changes.  Opened for adding files, the right the new file took there.
// False when that could not be done; a file system that cannot flush a
// folder at all has nothing more to push.
bool sync_folder(const std::string& final_name) {
  const std::wstring path =
      wide_name((final_name.substr(0, folder_length(final_name.c_str())) + ".").c_str());
  HANDLE h = CreateFileW(path.c_str(), FILE_ADD_FILE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool synced = FlushFileBuffers(h) != 0;
  DWORD error = synced ? ERROR_SUCCESS : GetLastError();
  CloseHandle(h);
  return synced || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_PARAMETER;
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
  const std::string final_utf8 = utf8_of(final_path);
  remove_left_overs(final_utf8);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!scratch_name(final_utf8, attempt, file->temp_name)) break;
    std::wstring temp_path = wide_name(file->temp_name);
    // Created here and now, never an existing file or link of that name;
    // held open until it is closed for its rename, so that no run takes
    // it for a left-over.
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
  if (ok) file->folder_unsynced = !sync_folder(utf8_of(final_path));
  return ok;
}

void discard_new_file(NewFile* file) {
  if (file->handle != kNoHandle) close_handle(file->handle);
  file->handle = kNoHandle;
  if (file->temp_name[0] != '\0') DeleteFileW(wide_name(file->temp_name).c_str());
  file->temp_name[0] = '\0';
}

}  // namespace platform
