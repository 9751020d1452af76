// POSIX implementation of platform.h.
#include "platform/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <initializer_list>

namespace platform {
namespace {

// Signal state.  The handler only records the signal; the handle and key
// readers look at the record (see end_on_pending_signal).
volatile sig_atomic_t g_pending_signal = 0;
volatile sig_atomic_t g_guard_on = 0;
// Set while the pending signal ends the process: the hook's own writes
// go through.
bool g_ending_on_signal = false;
bool g_handlers_installed = false;

// Terminal state saved by raw_keys_on.
bool g_raw_saved = false;
int g_raw_handle = kNoHandle;
struct termios g_saved_modes;
const char* g_restore_sequence = nullptr;
// The reason of the last failed open, for the message that asks again.
int g_open_failure = 0;
void (*g_signal_end_hook)() = nullptr;

[[noreturn]] void end_on_pending_signal();

bool signal_ends_now() { return g_pending_signal && !g_ending_on_signal; }

void record_signal(int sig) {
  if ((sig == SIGINT || sig == SIGQUIT) && g_guard_on) return;
  g_pending_signal = sig;
}

void install_handlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = record_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns and looks
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    struct sigaction old;
    sigaction(sig, nullptr, &old);
    // A signal ignored by whoever started us stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
  // A closed pipe is met as EPIPE by write_handle, which ends the program
  // the way SIGPIPE would once the messages are out and the terminal is
  // put back; a vanished terminal stays an ordinary write error.
  signal(SIGPIPE, SIG_IGN);
}

void put_back_saved_modes() {
  if (g_raw_saved) {
    tcsetattr(g_raw_handle, TCSANOW, &g_saved_modes);
    g_raw_saved = false;
  }
}

void restore_terminal() {
  if (g_restore_sequence) {
    const char* s = g_restore_sequence;
    size_t n = strlen(s);
    while (n > 0) {
      ssize_t w = write(kStderr, s, n);
      if (w <= 0) break;
      s += w;
      n -= static_cast<size_t>(w);
    }
  }
  put_back_saved_modes();
}

struct Starter {
  Starter() {
    install_handlers();
    atexit(restore_terminal);
  }
} g_starter;

}  // namespace


int open_file(const char* name, OpenMode mode) {
  int flags = O_RDONLY;
  if (mode == OpenMode::kWrite) flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (mode == OpenMode::kAppend) flags = O_WRONLY | O_CREAT | O_APPEND;
  const char* path = name;
  switch (classify_name(name)) {
    case NameKind::kConsole:
    case NameKind::kMissing:
      g_open_failure = ENODEV;
      return kNoHandle;
    case NameKind::kNull:
      path = "/dev/null";
      break;
    case NameKind::kFile:
      if (*name == '\0') {
        g_open_failure = ENOENT;
        return kNoHandle;
      }
      break;
  }
  // A FIFO opened for writing without a reader would wait for ever: it is
  // opened without waiting (and fails), then written as usual.
  if (mode != OpenMode::kRead) flags |= O_NONBLOCK;
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR && !g_pending_signal);
  if (fd < 0) {
    g_open_failure = errno;
    return kNoHandle;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    g_open_failure = EISDIR;
    close(fd);
    return kNoHandle;
  }
  if (flags & O_NONBLOCK) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

const char* open_failure_reason() { return g_open_failure ? strerror(g_open_failure) : ""; }

int open_console() {
  int fd = open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) g_open_failure = errno;
  return fd < 0 ? kNoHandle : fd;
}

long read_handle(int handle, void* buffer, size_t size) {
  for (;;) {
    if (signal_ends_now()) end_on_pending_signal();
    ssize_t n = read(handle, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

long write_handle(int handle, const void* buffer, size_t size) {
  const char* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < size) {
    if (signal_ends_now()) end_on_pending_signal();
    ssize_t n = write(handle, p + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR && !g_pending_signal) continue;
    // The reader of a pipe went away (`dresko | head -1`): the program
    // ends as a pipe's writer does, by SIGPIPE, after the messages and the
    // terminal, instead of reporting an output error that is none.
    if (n < 0 && errno == EPIPE && !g_ending_on_signal) {
      g_pending_signal = SIGPIPE;
      end_on_pending_signal();
    }
    break;
  }
  return static_cast<long>(done);
}

long seek_handle(int handle, long position) {
  off_t r = lseek(handle, static_cast<off_t>(position), SEEK_SET);
  return r < 0 ? -1 : static_cast<long>(r);
}

long tell_handle(int handle) {
  off_t r = lseek(handle, 0, SEEK_CUR);
  return r < 0 ? -1 : static_cast<long>(r);
}

bool close_handle(int handle) {
  if (handle <= kStderr) return true;
  // After an interrupted close the handle is gone all the same (Linux):
  // it is not closed twice.
  return close(handle) == 0 || errno == EINTR;
}

bool sync_handle(int handle) {
  int r;
  do {
    r = fsync(handle);
  } while (r != 0 && errno == EINTR);
  // A device or FIFO that cannot be synced has nothing to push.
  return r == 0 || errno == EINVAL || errno == EROFS;
}

bool truncate_handle(int handle, long length) {
  return ftruncate(handle, static_cast<off_t>(length)) == 0;
}

long handle_size(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

bool lock_handle(int handle, int timeout_ms) {
  long long give_up = monotonic_ms() + timeout_ms;
  for (;;) {
    if (flock(handle, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (signal_ends_now()) end_on_pending_signal();
    if (monotonic_ms() >= give_up) return false;
    struct timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

bool remove_file(const char* name) {
  // Only an ordinary file is ever deleted: an output name may also be a
  // device such as /dev/full, which must survive a write error on it.
  struct stat st;
  if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return unlink(name) == 0;
}

bool is_terminal(int handle) { return handle >= 0 && isatty(handle) == 1; }

namespace {

long long clock_ms(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The coarse clock is read without asking the hardware, at a few
// nanoseconds a call; it is used only where it ticks at least every 10 ms.
clockid_t choose_coarse_clock() {
#ifdef CLOCK_MONOTONIC_COARSE
  struct timespec resolution;
  if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0 && resolution.tv_sec == 0 &&
      resolution.tv_nsec <= 10000000)
    return CLOCK_MONOTONIC_COARSE;
#endif
  return CLOCK_MONOTONIC;
}

}  // namespace

bool same_file(const char* a, const char* b) {
  struct stat sa, sb;
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool handle_is_file(int handle, const char* name) {
  struct stat sh, sn;
  if (handle < 0 || fstat(handle, &sh) != 0 || stat(name, &sn) != 0) return false;
  return S_ISREG(sh.st_mode) && S_ISREG(sn.st_mode) && sh.st_dev == sn.st_dev &&
         sh.st_ino == sn.st_ino;
}

bool rename_file(const char* from, const char* to) { return rename(from, to) == 0; }

FileKind file_kind(const char* name) {
  struct stat st;
  if (stat(name, &st) != 0) return FileKind::kNone;
  if (S_ISREG(st.st_mode)) return FileKind::kOrdinary;
  if (S_ISDIR(st.st_mode)) return FileKind::kDirectory;
  if (S_ISCHR(st.st_mode)) {
    // A character device is opened without waiting and without becoming
    // the controlling terminal, only to ask whether it is one.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      bool terminal = isatty(fd) == 1;
      close(fd);
      if (terminal) return FileKind::kTerminal;
    }
  }
  return FileKind::kSpecial;
}

long long monotonic_ms() { return clock_ms(CLOCK_MONOTONIC); }

long long coarse_ms() {
  static const clockid_t clock = choose_coarse_clock();
  return clock_ms(clock);
}

void set_break_guard(bool on) {
  g_guard_on = on ? 1 : 0;
  if (on && (g_pending_signal == SIGINT || g_pending_signal == SIGQUIT))
    g_pending_signal = 0;
}

bool raw_keys_on(int handle) {
  if (!isatty(handle)) return false;
  struct termios modes;
  if (tcgetattr(handle, &modes) != 0) return false;
  if (!g_raw_saved) {
    g_saved_modes = modes;
    g_raw_handle = handle;
    g_raw_saved = true;
  }
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return tcsetattr(handle, TCSANOW, &modes) == 0;
}

void raw_keys_off() { put_back_saved_modes(); }

bool terminal_size(int handle, int* columns, int* rows) {
  struct winsize ws;
  if (!isatty(handle) || ioctl(handle, TIOCGWINSZ, &ws) != 0) return false;
  *columns = ws.ws_col;
  *rows = ws.ws_row;
  return true;
}

void set_exit_restore_sequence(const char* sequence) { g_restore_sequence = sequence; }

int read_byte_timeout(int handle, int timeout_ms) {
  for (;;) {
    if (g_pending_signal) end_on_pending_signal();
    struct pollfd p;
    p.fd = handle;
    p.events = POLLIN;
    p.revents = 0;
    int r = poll(&p, 1, timeout_ms);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) return -2;
    unsigned char byte;
    ssize_t n = read(handle, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

void set_signal_end_hook(void (*hook)()) { g_signal_end_hook = hook; }

namespace {

// Ends the process the way the pending signal would.
void end_on_pending_signal() {
  g_ending_on_signal = true;
  int sig = g_pending_signal;
  if (void (*hook)() = g_signal_end_hook) {
    g_signal_end_hook = nullptr;  // once, even if the hook itself ends here
    hook();
  }
  restore_terminal();
  if (sig == 0) sig = SIGTERM;
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace

void exit_process(int code) {
  restore_terminal();
  _exit(code);
}

}  // namespace platform
