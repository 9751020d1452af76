/*
 * Runs a program to its end with its three standard streams tied to temporary files, then returns
 * what the files hold and removes them. Files let the program write at length without the parent
 * reading alongside. The wait has no time limit, so a program that does not end holds up the
 * caller.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

std::string read_and_remove(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  unlink(path.c_str());
  return bytes.str();
}

std::string temp_path(const char* what) {
  char pattern[64];
  snprintf(pattern, sizeof pattern, "/tmp/run-%s-XXXXXX", what);
  // mkstemp creates the file as well as naming it, so the child can open it without O_CREAT.
  int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  return pattern;
}

}  // namespace

ProgramRun run_without_terminal(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::string& directory, const std::string& answers,
                                long file_limit, const std::vector<std::string>& environment) {
  std::string answers_path = temp_path("answers");
  std::string messages_path = temp_path("messages");
  std::string output_path = temp_path("output");
  // The unnamed stream is closed at the end of this statement, so the answers are in the file
  // before the fork.
  std::ofstream(answers_path, std::ios::binary) << answers;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(directory.c_str()) != 0) _exit(126);
    dup2(open(answers_path.c_str(), O_RDONLY), 0);
    dup2(open(output_path.c_str(), O_WRONLY | O_TRUNC), 1);
    dup2(open(messages_path.c_str(), O_WRONLY | O_TRUNC), 2);
    if (file_limit >= 0) {
      // With the signal ignored, a write past the limit fails with an error instead of killing the
      // program. The limit also covers the two capture files: with 100, each holds at most 100
      // bytes.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {static_cast<rlim_t>(file_limit), static_cast<rlim_t>(file_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  unlink(answers_path.c_str());
  int code = pid < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::string messages = read_and_remove(messages_path);
  return {messages, read_and_remove(output_path), code};
}

}  // namespace testing_support
