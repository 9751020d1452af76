/*
 * Looks through the program's arguments for --help or --version, builds the whole reply as one
 * string, writes it out and ends the program; with neither word, control goes back to the caller.
 */
#include "common/console/command_line.h"

#include <cstring>
#include <string>

#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"

namespace console {
namespace {

std::string help_text(const ProgramAbout& about) {
  // Held as a std::string so that + joins text; two plain char pointers cannot be added.
  const std::string name = about.name;
  return "Usage: " + name + " [--help | --version]\n\n" + about.purpose + "\n" + name +
         " asks its questions one after another on the standard error stream and\n"
         "reads the answers from the standard input, so a file of answers, one a line,\n"
         "can drive it:  " +
         name + " < answers\n" + about.outputs +
         "\nAny other word after the program name is ignored.\n"
         "Every question and file format is described in the manual page: man " +
         name + "\n";
}

std::string version_text(const ProgramAbout& about) {
  return std::string(about.name) + " (sftools) " + SUITE_VERSION + "\n" + about.banner + "\n";
}

}  // namespace

void answer_command_line(int argc, const char* const* argv, const ProgramAbout& about) {
  for (int i = 1; i < argc; ++i) {
    const bool help = strcmp(argv[i], "--help") == 0;
    // Only an exact match counts: "--helpful" is passed over and the scan goes on.
    if (!help && strcmp(argv[i], "--version") != 0) continue;
    // Written as the shell's other tools write, with plain line feeds.
    Stream& out = standard_output();
    for (char c : help ? help_text(about) : version_text(about)) out.put_raw(c);
    out.flush();
    // Asked after the flush, so an error met while flushing also gives exit code 1.
    end_program(out.has_error() ? 1 : 0);
  }
}

}  // namespace console
