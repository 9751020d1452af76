// POSIX implementation of the new files of platform.h that replace an
// ordinary file in one step.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/scratch_name.h"

namespace platform {
namespace {

constexpr int kMaxLinkSteps = 40;

// The folder part of path ("." when it has none), into folder.
bool folder_of(const char* path, char* folder) {
  const char* slash = strrchr(path, '/');
  if (!slash) return snprintf(folder, kPathSize, ".") < kPathSize;
  size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
  if (length >= static_cast<size_t>(kPathSize)) return false;
  memcpy(folder, path, length);
  folder[length] = '\0';
  return true;
}

const char* base_of(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Follows the symbolic links of name's last part to the file they lead
// to (which need not exist yet): that file is the one replaced, so a
// shared list stays shared and the link stays a link.
bool follow_links(const char* name, char* final_name) {
  if (snprintf(final_name, kPathSize, "%s", name) >= kPathSize) return false;
  for (int step = 0; step < kMaxLinkSteps; ++step) {
    struct stat st;
    if (lstat(final_name, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char target[kPathSize];
    ssize_t n = readlink(final_name, target, sizeof target - 1);
    if (n < 0) return false;
    target[n] = '\0';
    if (target[0] == '/') {
      memcpy(final_name, target, static_cast<size_t>(n) + 1);
      continue;
    }
    char folder[kPathSize];
    if (!folder_of(final_name, folder)) return false;
    char joined[kPathSize];
    if (snprintf(joined, sizeof joined, "%s/%s", folder, target) >= kPathSize) return false;
    memcpy(final_name, joined, strlen(joined) + 1);
  }
  errno = ELOOP;
  return false;
}

// A name beside final_name that is not in use yet: ".NAME.<pid>-<n>-<n>",
// NAME its base or the start of it (scratch_base_length).
bool scratch_name(const char* final_name, int attempt, char* scratch) {
  char folder[kPathSize];
  if (!folder_of(final_name, folder)) return false;
  char prefix[kPathSize];
  if (snprintf(prefix, sizeof prefix, "%s/", folder) >= kPathSize) return false;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return format_scratch_name(prefix, base_of(final_name), static_cast<unsigned long>(getpid()),
                             static_cast<unsigned long>(now.tv_nsec), attempt, scratch,
                             kPathSize);
}

// Whether no process may still write the scratch file path, made by the
// process writer: that process is gone, and no process anywhere holds
// the lock a writer keeps on its new file until it closes it (a process
// of another machine or container sharing the folder, whose number
// means nothing here).  The file is one of the user's own, an ordinary
// file with this one name, and found the same when opened: never a
// link, a folder, or another user's file.
bool is_left_over(const char* path, long writer) {
  if (writer == static_cast<long>(getpid())) return false;
  if (kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH) return false;
  struct stat named;
  if (lstat(path, &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid() ||
      named.st_nlink != 1)
    return false;
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  bool left = fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
              opened.st_ino == named.st_ino && flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return left;
}

// Removes, from the folder of final_name, the complete new files that
// runs killed between naming them and their rename left behind under
// scratch names of final_name: each run that writes that file again
// clears what earlier runs left, and no run ever uses them.  A run that
// updates a list does this while it holds the list's lock.
void remove_left_overs(const char* final_name) {
  char folder[kPathSize];
  if (!folder_of(final_name, folder)) return;
  const char* base = base_of(final_name);
  DIR* dir = opendir(folder);
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    long writer = 0;
    if (!scratch_writer(entry->d_name, base, &writer)) continue;
    char path[kPathSize];
    if (snprintf(path, sizeof path, "%s/%s", folder, entry->d_name) >= kPathSize) continue;
    if (is_left_over(path, writer)) unlink(path);
  }
  closedir(dir);
}

// The new file without a name, where the system can make one: a kill at
// any moment before it is put in place then leaves nothing behind.
int create_unnamed(const char* final_name) {
#ifdef O_TMPFILE
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  char folder[kPathSize];
  if (!folder_of(final_name, folder)) return -1;
  return open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
  (void)final_name;
  return -1;
#endif
}

// The new file under a fresh name of its own, created exclusively (never
// through a link planted under that name).
int create_named(const char* final_name, char* temp_name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!scratch_name(final_name, attempt, temp_name)) return -1;
    int fd = open(temp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives an unnamed new file its scratch name, just before the rename.
bool name_new_file(NewFile* file) {
  char fd_path[64];
  snprintf(fd_path, sizeof fd_path, "/proc/self/fd/%d", file->handle);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!scratch_name(file->final_name, attempt, file->temp_name)) break;
    if (linkat(AT_FDCWD, fd_path, AT_FDCWD, file->temp_name, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  file->temp_name[0] = '\0';
  return false;
}

// Pushes the folder's entries onto the disk, so that the new name outlives
// a crash of the system.  False when that could not be done; a system
// that cannot push a folder at all (EINVAL) has nothing more to push.
bool sync_folder(const char* final_name) {
  char folder[kPathSize];
  if (!folder_of(final_name, folder)) return false;
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return synced;
}

mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool create_new_file(const char* name, NewFile* file) {
  *file = NewFile();
  if (!follow_links(name, file->final_name)) return false;
  struct stat old;
  mode_t mode = new_file_mode();
  if (stat(file->final_name, &old) == 0) {
    // Only an ordinary file is replaced, and only one that could have
    // been written in place: its mode protects it as before.
    if (!S_ISREG(old.st_mode) || access(file->final_name, W_OK) != 0) return false;
    file->replaces = true;
    file->other_links = static_cast<long>(old.st_nlink) - 1;
    mode = old.st_mode & 07777;
  }
  remove_left_overs(file->final_name);
  int fd = create_unnamed(file->final_name);
  if (fd < 0) fd = create_named(file->final_name, file->temp_name);
  if (fd < 0) {
    file->temp_name[0] = '\0';
    return false;
  }
  // Held until the file is closed: a run that finds it under its scratch
  // name leaves it alone while this one may still write it.
  flock(fd, LOCK_EX | LOCK_NB);
  file->handle = fd;
  // Owner first: changing it may clear the set-id bits that fchmod sets.
  if (file->replaces && fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Another user's file keeps its mode but becomes the writer's.
  }
  if (fchmod(fd, mode) != 0) {
    discard_new_file(file);
    return false;
  }
  return true;
}

// An unnamed new file for a name that no file has is linked under that
// name at once: it appears whole, and a kill leaves no other name behind.
// False when a file of that name has appeared meanwhile (or it cannot be
// done); the usual way then follows.
bool link_as_final(NewFile* file) {
  if (file->replaces || file->temp_name[0] != '\0') return false;
  char fd_path[64];
  snprintf(fd_path, sizeof fd_path, "/proc/self/fd/%d", file->handle);
  return linkat(AT_FDCWD, fd_path, AT_FDCWD, file->final_name, AT_SYMLINK_FOLLOW) == 0;
}

bool install_new_file(NewFile* file) {
  if (file->handle == kNoHandle) return false;
  bool ok = sync_handle(file->handle);
  if (ok && link_as_final(file)) {
    int fd = file->handle;
    file->handle = kNoHandle;
    // The name was free before: a close that fails takes the file away
    // again, and nothing else is lost.
    if (!close_handle(fd)) {
      unlink(file->final_name);
      return false;
    }
    file->folder_unsynced = !sync_folder(file->final_name);
    return true;
  }
  if (ok && file->temp_name[0] == '\0') ok = name_new_file(file);
  if (!ok) {
    discard_new_file(file);
    return false;
  }
  int fd = file->handle;
  file->handle = kNoHandle;
  if (!close_handle(fd) || rename(file->temp_name, file->final_name) != 0) {
    unlink(file->temp_name);
    file->temp_name[0] = '\0';
    return false;
  }
  file->temp_name[0] = '\0';
  file->folder_unsynced = !sync_folder(file->final_name);
  return true;
}

void discard_new_file(NewFile* file) {
  if (file->handle != kNoHandle) close(file->handle);
  file->handle = kNoHandle;
  if (file->temp_name[0] != '\0') unlink(file->temp_name);
  file->temp_name[0] = '\0';
}

}  // namespace platform
