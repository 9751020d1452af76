// Runs a program under a pseudo-terminal that the test owns: the program
// gets the terminal as its controlling terminal (so "CON" opens it), keys
// are typed into it and everything it writes is collected.
#ifndef SUITE_TESTS_SUPPORT_PTY_SESSION_H_
#define SUITE_TESTS_SUPPORT_PTY_SESSION_H_

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct PtyOptions {
  std::string program;                // path of the executable
  std::vector<std::string> arguments;  // after the program name
  std::string directory;              // working folder ("" keeps the test's)
  int columns = 80;
  int rows = 24;
  std::string stdin_file;  // when set, the standard input comes from this file
  std::string stderr_file;  // when set, the message stream goes to this file
  long file_size_limit = -1;  // when set, no file grows past it (a full disk)
  std::vector<std::string> environment;  // "NAME=value" settings added for the program
};

class PtySession {
 public:
  PtySession() = default;
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool start(const PtyOptions& options);
  void type(std::string_view keys);
  // Reads until text has appeared in the output after position from (or
  // anywhere when from is 0); false on timeout or when the program ended.
  bool wait_for(std::string_view text, int timeout_ms = 5000, size_t from = 0);
  // Reads whatever comes within quiet_ms of silence.
  void drain(int quiet_ms = 100);
  const std::string& output() const { return output_; }
  // Waits for the end; the exit code, 128 + signal, or -1 after a timeout
  // (the program is then killed).
  int wait_exit(int timeout_ms = 10000);
  // A question asked at the terminal and the keys that answer it.
  struct Reply {
    std::string question;
    std::string keys;
  };
  // Answers each question every time it newly appears, until the program
  // ends; the exit code as wait_exit gives it.
  int reply_until_exit(const std::vector<Reply>& replies, int timeout_ms = 20000);
  // Closes the terminal's master side, as when a line drops: the program's
  // reads of the terminal end and it gets a hang-up.
  void hang_up();
  // The terminal's modes as the program left them (read from the master).
  bool modes(struct termios* out) const;
  const struct termios& modes_at_start() const { return start_modes_; }
  pid_t pid() const { return pid_; }

 private:
  bool read_some(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int exit_code_ = -1;
  std::string output_;
  struct termios start_modes_ {};
};

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_PTY_SESSION_H_
