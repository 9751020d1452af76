// A library put before the C library (LD_PRELOAD) by the fault tests: it
// makes the Nth call of one kind on a matching file fail, write short or
// kill the process, and counts those calls.  It does nothing unless the
// test sets its variables:
//
//   SUITE_FAULT_CALL   read, write, short, fsync, close, rename, link or
//                      folder-fsync
//   SUITE_FAULT_MATCH  a piece of the path: calls on handles opened by a
//                      path holding it (rename and link: either path);
//                      relative paths are taken from the working folder;
//                      handles of folders (not new files made in them),
//                      and for calls other than reads, handles opened
//                      only for reading, are left alone, except that
//                      folder-fsync is the fsync of a folder's handle
//   SUITE_FAULT_AT     N, from 1; 0 or absent only counts
//   SUITE_FAULT_ACTION fail (the default: the call fails with EIO, or
//                      ENOSPC for writes) or kill (SIGKILL before it)
//   SUITE_FAULT_COUNT  a file that always holds the number of matching
//                      calls met so far (the programs end with _exit, so
//                      it is written at every call)
//
// "short" writes half of the Nth write and fails every later matching
// write with ENOSPC: a disk that fills in the middle of a buffer.
//
// The shim defines the C library's own read(), which the fortified headers
// of a hardened build define inline for clang.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum Kind { kNone, kRead, kWrite, kShort, kFsync, kClose, kRename, kLink, kFolderFsync };

constexpr int kMaxHandles = 1024;

struct Shim {
  bool ready = false;
  Kind kind = kNone;
  const char* match = nullptr;
  long at = 0;
  bool kill = false;
  long seen = 0;
  bool disk_full = false;
  int count_fd = -1;
  bool tracked[kMaxHandles] = {};
};

Shim g_shim;

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using ReadFn = ssize_t (*)(int, void*, size_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using CloseFn = int (*)(int);
using FsyncFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);
using LinkatFn = int (*)(int, const char*, int, const char*, int);

Kind kind_named(const char* name) {
  static const struct {
    const char* name;
    Kind kind;
  } kKinds[] = {{"read", kRead},   {"write", kWrite},   {"short", kShort}, {"fsync", kFsync},
                {"close", kClose}, {"rename", kRename}, {"link", kLink},
                {"folder-fsync", kFolderFsync}};
  for (const auto& k : kKinds)
    if (strcmp(name, k.name) == 0) return k.kind;
  return kNone;
}

void prepare() {
  if (g_shim.ready) return;
  g_shim.ready = true;
  const char* call = getenv("SUITE_FAULT_CALL");
  g_shim.match = getenv("SUITE_FAULT_MATCH");
  if (!call || !g_shim.match) return;
  g_shim.kind = kind_named(call);
  const char* at = getenv("SUITE_FAULT_AT");
  g_shim.at = at ? atol(at) : 0;
  const char* action = getenv("SUITE_FAULT_ACTION");
  g_shim.kill = action && strcmp(action, "kill") == 0;
  if (const char* count = getenv("SUITE_FAULT_COUNT"))
    g_shim.count_fd = next<OpenFn>("open")(count, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool matches(const char* path) {
  if (!path || !g_shim.match) return false;
  if (path[0] == '/') return strstr(path, g_shim.match) != nullptr;
  char full[4096];
  if (!getcwd(full, sizeof full)) return false;
  size_t n = strlen(full);
  snprintf(full + n, sizeof full - n, "/%s", path);
  return strstr(full, g_shim.match) != nullptr;
}

bool handle_tracked(int fd) { return fd >= 0 && fd < kMaxHandles && g_shim.tracked[fd]; }

// Handles of folders are left alone unless their fsync is the call to
// fail, and handles opened only for reading unless reads are.
void note_open(int fd, const char* path, int flags) {
  bool folder = (flags & O_DIRECTORY) && (flags & __O_TMPFILE) != __O_TMPFILE;
  bool read_only = (flags & O_ACCMODE) == O_RDONLY;
  bool wanted = folder ? g_shim.kind == kFolderFsync
                       : g_shim.kind != kNone && g_shim.kind != kFolderFsync &&
                             (g_shim.kind == kRead || !read_only);
  if (fd >= 0 && fd < kMaxHandles) g_shim.tracked[fd] = wanted && matches(path);
}

void write_count() {
  if (g_shim.count_fd < 0) return;
  char text[32];
  int n = snprintf(text, sizeof text, "%ld\n", g_shim.seen);
  // A count that cannot be written shows as a count that is missing.
  if (pwrite(g_shim.count_fd, text, static_cast<size_t>(n), 0) != n) return;
}

// One more matching call of the kind: true when it is the one to fail.
bool strikes(Kind kind) {
  prepare();
  if (g_shim.kind != kind && !(kind == kWrite && g_shim.kind == kShort)) return false;
  ++g_shim.seen;
  write_count();
  if (g_shim.at <= 0 || g_shim.seen != g_shim.at) return false;
  if (g_shim.kill) raise(SIGKILL);
  return true;
}

int open_flags_mode(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? va_arg(args, int) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  prepare();
  va_list args;
  va_start(args, flags);
  int mode = open_flags_mode(flags, args);
  va_end(args);
  int fd = next<OpenFn>("open")(path, flags, mode);
  note_open(fd, path, flags);
  return fd;
}

int open64(const char* path, int flags, ...) {
  prepare();
  va_list args;
  va_start(args, flags);
  int mode = open_flags_mode(flags, args);
  va_end(args);
  int fd = next<OpenFn>("open64")(path, flags, mode);
  note_open(fd, path, flags);
  return fd;
}

int openat(int dir, const char* path, int flags, ...) {
  prepare();
  va_list args;
  va_start(args, flags);
  int mode = open_flags_mode(flags, args);
  va_end(args);
  int fd = next<OpenatFn>("openat")(dir, path, flags, mode);
  note_open(fd, path, flags);
  return fd;
}

ssize_t read(int fd, void* buffer, size_t size) {
  if (handle_tracked(fd) && strikes(kRead)) {
    errno = EIO;
    return -1;
  }
  return next<ReadFn>("read")(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  if (handle_tracked(fd)) {
    if (g_shim.disk_full) {
      errno = ENOSPC;
      return -1;
    }
    if (strikes(kWrite)) {
      if (g_shim.kind == kShort && size > 1) {
        g_shim.disk_full = true;
        return next<WriteFn>("write")(fd, buffer, size / 2);
      }
      g_shim.disk_full = g_shim.kind == kShort;
      errno = ENOSPC;
      return -1;
    }
  }
  return next<WriteFn>("write")(fd, buffer, size);
}

int fsync(int fd) {
  // A tracked handle is a folder's exactly when folders' fsync is failed.
  if (handle_tracked(fd) && strikes(g_shim.kind == kFolderFsync ? kFolderFsync : kFsync)) {
    errno = EIO;
    return -1;
  }
  return next<FsyncFn>("fsync")(fd);
}

int close(int fd) {
  bool tracked = handle_tracked(fd);
  if (fd >= 0 && fd < kMaxHandles) g_shim.tracked[fd] = false;
  if (tracked && strikes(kClose)) {
    next<CloseFn>("close")(fd);
    errno = EIO;
    return -1;
  }
  return next<CloseFn>("close")(fd);
}

int rename(const char* from, const char* to) {
  if ((matches(from) || matches(to)) && strikes(kRename)) {
    errno = EIO;
    return -1;
  }
  return next<RenameFn>("rename")(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  prepare();
  int fd = -1;
  bool via_handle = sscanf(from, "/proc/self/fd/%d", &fd) == 1 && handle_tracked(fd);
  if ((via_handle || matches(from) || matches(to)) && strikes(kLink)) {
    errno = EIO;
    return -1;
  }
  return next<LinkatFn>("linkat")(from_dir, from, to_dir, to, flags);
}

}  // extern "C"
