/*
 * Checks that an installed program end receives the exit code, using a hook that throws so the
 * process does not exit.
 */
#include "common/console/program_end.h"

#include <gtest/gtest.h>

namespace program_end_test {

struct Ended {
  int code;
};
void throwing_end(int code) { throw Ended{code}; }

TEST(ProgramEnd, AnInstalledEndComesFirst) {
  console::install_program_end(throwing_end);
  int code = -1;
  try {
    console::end_program(3);
  } catch (const Ended& ended) {
    code = ended.code;
  }
  // Removed again, as the hook is shared by the whole program.
  console::install_program_end(nullptr);
  EXPECT_EQ(code, 3);
}

}  // namespace program_end_test
