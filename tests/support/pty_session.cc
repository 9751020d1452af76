/*
 * Runs a child program on the slave side of a pseudo-terminal while the test holds the master
 * side. Keys go in through the master, and read_some appends whatever comes back to output_, which
 * the waiting methods search. A child can be reaped only once, so whichever method sees it end
 * records that in exited_ and exit_code_ for the others. A successful start has to come before
 * typing or waiting.
 */
#include "tests/support/pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testing_support {
namespace {

// The monotonic clock keeps deadlines right when the system time is changed. 2 s and 500000000 ns
// give 2500.
long long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

PtySession::~PtySession() {
  // A reaped pid may already belong to another process, so only a child not yet reaped is killed.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtySession::start(const PtyOptions& options) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return false;
  // Read before the fork, so the program cannot have changed the modes yet.
  tcgetattr(slave, &start_modes_);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // Only a session leader without a controlling terminal can take one, so setsid has to come
    // before TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    if (options.file_size_limit >= 0) {
      // A write past the limit fails as on a full disk, without a signal.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    int in = slave;
    if (!options.stdin_file.empty()) in = open(options.stdin_file.c_str(), O_RDONLY);
    int err = slave;
    if (!options.stderr_file.empty())
      err = open(options.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(slave, 1);
    dup2(err, 2);
    // With the child's copy closed, the test's close in hang_up really drops the line.
    close(master_);
    if (slave > 2) close(slave);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(options.program.c_str()));
    for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Added after TERM is set, so a TERM among these settings wins. putenv keeps the pointers, and
    // the strings last until execv.
    for (const std::string& setting : options.environment)
      putenv(const_cast<char*>(setting.c_str()));
    execv(options.program.c_str(), argv.data());
    _exit(127);
  }
  // The parent must not hold the slave side open, or reads of the master would not fail once the
  // program's side is gone.
  close(slave);
  return true;
}

void PtySession::type(std::string_view keys) {
  size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(master_, keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool PtySession::read_some(int timeout_ms) {
  struct pollfd p {master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO: every holder of the terminal has gone
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

bool PtySession::wait_for(std::string_view text, int timeout_ms, size_t from) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    if (output_.find(text, from) != std::string::npos) return true;
    long long left = deadline - now_ms();
    if (left <= 0) return false;
    if (!read_some(static_cast<int>(left))) {
      if (output_.find(text, from) != std::string::npos) return true;
      int status;
      if (!exited_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // Death by signal is told apart by adding 128: SIGKILL, 9, gives 137.
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (exited_) {
        // Text written just before the end can still be waiting in the terminal, so it is read
        // until 50 ms pass in silence.
        while (read_some(50)) {
        }
        return output_.find(text, from) != std::string::npos;
      }
    }
  }
}

void PtySession::drain(int quiet_ms) {
  // Each arrival starts the quiet time again, so a program that keeps writing keeps this loop
  // going.
  while (read_some(quiet_ms)) {
  }
}

int PtySession::wait_exit(int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  while (!exited_) {
    int status;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (now_ms() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      exited_ = true;
      exit_code_ = -1;
      break;
    }
    // Output is taken in while waiting, because a program blocked on a full terminal buffer could
    // not reach its end.
    read_some(20);
  }
  drain(20);
  return exit_code_;
}

int PtySession::reply_until_exit(const std::vector<Reply>& replies, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  std::vector<size_t> answered(replies.size(), 0);
  while (!exited_ && now_ms() < deadline) {
    read_some(20);
    for (size_t i = 0; i < replies.size(); ++i) {
      size_t at = output_.find(replies[i].question, answered[i]);
      if (at == std::string::npos) continue;
      // The next search starts behind the answered question: a five-letter question found at 10 is
      // looked for again from 15.
      answered[i] = at + replies[i].question.size();
      type(replies[i].keys);
    }
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  // For a program that has ended this collects the last output and returns the recorded code; one
  // past its deadline is killed and gives -1.
  return wait_exit(0);
}

void PtySession::hang_up() {
  if (master_ >= 0) close(master_);
  // Keeps the destructor from closing a descriptor number that may since have been reused.
  master_ = -1;
}

bool PtySession::modes(struct termios* out) const { return tcgetattr(master_, out) == 0; }

}  // namespace testing_support
