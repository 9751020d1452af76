// Runs a program the way a script does: in a session of its own, so it has
// no terminal and the console device cannot be opened.
#ifndef SUITE_TESTS_SUPPORT_RUN_PROGRAM_H_
#define SUITE_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  std::string messages;  // all it wrote on its message stream
  std::string output;    // all it wrote on its standard output
  int exit_code;         // or 128 + signal
};

// answers become the standard input; the program runs in directory; when
// file_limit is not negative every file it writes is limited to that many
// bytes, as on a full disk.  environment holds "NAME=value" settings
// added to the program's environment.
ProgramRun run_without_terminal(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::string& directory, const std::string& answers,
                                long file_limit = -1,
                                const std::vector<std::string>& environment = {});

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_RUN_PROGRAM_H_
