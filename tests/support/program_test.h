// The frame of a test of one whole program: a fresh folder it runs in,
// and the program started there under a terminal the test types into, or
// with no terminal at all.
#ifndef SUITE_TESTS_SUPPORT_PROGRAM_TEST_H_
#define SUITE_TESTS_SUPPORT_PROGRAM_TEST_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

class ProgramTest : public ::testing::Test {
 protected:
  // program is the executable's path; folder names the temporary folder.
  ProgramTest(std::string program, const std::string& folder)
      : program_(std::move(program)), folder_(folder) {}

  void SetUp() override { ASSERT_TRUE(folder_.made()) << "no folder under /tmp"; }

  // Starts the program in the folder under a terminal; answers_file, when
  // given, names the folder's file that becomes its standard input.
  void start(PtySession* session, std::vector<std::string> arguments = {},
             const std::string& answers_file = "") {
    PtyOptions options;
    options.program = program_;
    options.arguments = std::move(arguments);
    options.directory = folder_.path();
    if (!answers_file.empty()) options.stdin_file = folder_.path(answers_file);
    ASSERT_TRUE(session->start(options));
  }

  // Runs the program in the folder with no terminal (see run_program.h).
  ProgramRun run_without_terminal(const std::vector<std::string>& arguments,
                                  const std::string& answers, long file_limit = -1) {
    return testing_support::run_without_terminal(program_, arguments, folder_.path(), answers,
                                                 file_limit);
  }

  std::string program_;
  TempFolder folder_;
};

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_PROGRAM_TEST_H_
