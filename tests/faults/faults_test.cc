// The batch programs run as users run them, with faults put between them
// and the C library by the fault library (fault_shim.cc): every read of
// each input and table, every write, fsync, close, link and rename of
// each output fails in turn, or the program is killed there.  Whatever
// step fails, the output's name shows the old file or the complete new
// one, the message says what went wrong and the exit code is not 0.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::read_file;
using testing_support::TempFolder;

std::string program_path(const std::string& name) { return SUITE_BIN_DIR "/" + name; }

std::string source_file(const std::string& path) {
  return read_file(SUITE_SOURCE_DIR "/" + path);
}

// One batch run: the files it starts with, its answers, the output it
// writes and the exit code of its fatal end.
struct Scenario {
  std::string program;
  std::vector<std::pair<std::string, std::string>> files;
  std::string answers;
  std::string output;
  int fatal_code;
};

Scenario hyphen_scenario() {
  std::string words;
  for (int i = 0; i < 2000; ++i) words += "\\w colour honour labour " + std::to_string(i) + "\n";
  return {"hyphen",
          {{"changes.chg", "\"our\" \"or\"\n\"lab\" \"LAB\"\n"}, {"words.txt", words}},
          "\n\n0\nchanges.chg\n\nwords.txt\n\n\n\n",
          "words.chg",
          1};
}

Scenario dresko_scenario() {
  return {"dresko",
          {{"lang.onc", source_file("tests/dresko/two_files_report/in/lang.onc")},
           {"lang.chg", source_file("tests/dresko/two_files_report/in/lang.chg")},
           {"fields", source_file("tests/dresko/two_files_report/in/fields")},
           {"a.txt", source_file("tests/dresko/two_files_report/in/a.txt")},
           {"b.txt", source_file("tests/dresko/two_files_report/in/b.txt")}},
          "\n\\\nlang.onc\nlang.chg\nfields\nreport.txt\na.txt\nb.txt\n\n",
          "report.txt",
          8};
}

Scenario delchk_scenario() {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "(a [b) c] \"d\n";
  return {"delchk",
          {{"delims", "pairs\n([\"\n)]\"\n"}, {"t.txt", text}},
          "delims\nreport.txt\nt.txt\n\n",
          "report.txt",
          1};
}

const char kOldText[] = "the old file, which must survive\n";

struct Fault {
  std::string call;   // read, write, short, fsync, close, rename, link, folder-fsync
  std::string match;  // a piece of the path of the file it hits
  long at = 0;        // 0 only counts
  bool kill = false;
};

struct Outcome {
  int exit_code = -1;
  std::string screen;                  // what the terminal showed
  bool output_exists = false;
  std::string output;                  // the output file's bytes
  std::vector<std::string> strays;     // files nobody asked for
  long calls = 0;                      // matching calls met
};

std::vector<std::string> fault_environment(const Fault& fault, const std::string& count_file) {
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (const char* given = getenv("ASAN_OPTIONS")) asan += std::string(":") + given;
  return {"LD_PRELOAD=" SUITE_FAULT_SHIM,
          "SUITE_FAULT_CALL=" + fault.call,
          "SUITE_FAULT_MATCH=" + fault.match,
          "SUITE_FAULT_AT=" + std::to_string(fault.at),
          std::string("SUITE_FAULT_ACTION=") + (fault.kill ? "kill" : "fail"),
          "SUITE_FAULT_COUNT=" + count_file,
          asan};
}

// The scenario's files in folder, the old output in place when with_old.
void set_up(const TempFolder& folder, const Scenario& s, bool with_old) {
  for (const auto& [name, bytes] : s.files) folder.write(name, bytes);
  folder.write("answers", s.answers);
  if (with_old) folder.write(s.output, kOldText);
}

// Runs the scenario in folder, set up, under a terminal of the test
// (which answers the overwrite question and the final pause).
Outcome run_in(const TempFolder& folder, const Scenario& s, const Fault& fault) {
  TempFolder counts("faults-count");
  Outcome outcome;
  if (!folder.made() || !counts.made()) return outcome;
  PtyOptions options;
  options.program = program_path(s.program);
  options.directory = folder.path();
  options.stdin_file = folder.path("answers");
  if (!fault.call.empty()) {
    Fault aimed = fault;
    if (aimed.match.empty()) aimed.match = folder.path() + "/";
    options.environment = fault_environment(aimed, counts.path("count"));
  }
  PtySession session;
  if (!session.start(options)) return outcome;
  outcome.exit_code = session.reply_until_exit(
      {{"Overwrite it? [n] ", "y\r"}, {"then press <RETURN>", "\r"}});
  outcome.screen = session.output();
  outcome.output_exists = folder.exists(s.output);
  outcome.output = folder.read(s.output);
  outcome.calls = atol(counts.read("count").c_str());
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    std::string name = entry.path().filename();
    bool known = name == "answers" || name == s.output;
    for (const auto& file : s.files) known = known || name == file.first;
    if (!known) outcome.strays.push_back(name);
  }
  return outcome;
}

// The same in a fresh folder.
Outcome run(const Scenario& s, const Fault& fault, bool with_old) {
  TempFolder folder("faults-test");
  if (!folder.made()) return Outcome();
  set_up(folder, s, with_old);
  return run_in(folder, s, fault);
}

std::string shown(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

std::vector<Scenario> all_scenarios() {
  return {hyphen_scenario(), dresko_scenario(), delchk_scenario()};
}

// The complete output of a run without faults over the old file.
std::string complete_output(const Scenario& s) {
  Outcome clean = run(s, Fault(), true);
  EXPECT_EQ(clean.exit_code, 0) << s.program << clean.screen;
  EXPECT_TRUE(clean.strays.empty()) << shown(clean.strays);
  EXPECT_NE(clean.output, kOldText);
  return clean.output;
}

// A step that has another way (a new file that cannot be linked under a
// free name at once is linked under a scratch name and renamed) may
// recover; then the run ends well with the complete file.
bool recovered(const Outcome& o, const std::string& complete) {
  return o.exit_code == 0 && o.output == complete && o.strays.empty() &&
         o.screen.find("Output file error") == std::string::npos;
}

TEST(OutputFaults, EveryFailingStepKeepsTheOldFileAndEndsWithTheFatalCode) {
  for (const Scenario& s : all_scenarios()) {
    const std::string complete = complete_output(s);
    for (bool with_old : {true, false}) {
      for (const char* call : {"write", "short", "fsync", "close", "link", "rename"}) {
        Outcome counted = run(s, {call, "", 0, false}, with_old);
        const bool may_recover = std::string(call) == "link";
        // A new file for a free name is linked there at once: no rename.
        const bool renames = with_old || std::string(call) != "rename";
        if (!may_recover && renames) {
          ASSERT_GT(counted.calls, 0) << s.program << " never called " << call;
        }
        for (long n = 1; n <= counted.calls; ++n) {
          SCOPED_TRACE(s.program + " " + call + " #" + std::to_string(n) +
                       (with_old ? " over an old file" : " with no old file"));
          Outcome o = run(s, {call, "", n, false}, with_old);
          if (may_recover && recovered(o, complete)) continue;
          EXPECT_EQ(o.exit_code, s.fatal_code) << o.screen;
          EXPECT_NE(o.screen.find("Output file error"), std::string::npos) << o.screen;
          if (with_old) {
            EXPECT_EQ(o.output, kOldText);
            EXPECT_NE(o.screen.find(s.output + " left as it was"), std::string::npos) << o.screen;
          } else {
            EXPECT_FALSE(o.output_exists);
            EXPECT_NE(o.screen.find(s.output + " deleted"), std::string::npos) << o.screen;
          }
          EXPECT_TRUE(o.strays.empty()) << shown(o.strays);
        }
      }
    }
  }
}

// A kill between naming the new file and the rename leaves it behind;
// the next run that writes the same output removes it.
TEST(OutputFaults, AKillAtAnyStepLeavesTheOldFileOrTheCompleteNewOne) {
  for (const Scenario& s : all_scenarios()) {
    const std::string complete = complete_output(s);
    int left_behind = 0;
    for (const char* call : {"write", "fsync", "link", "close", "rename"}) {
      Outcome counted = run(s, {call, "", 0, false}, true);
      for (long n = 1; n <= counted.calls; ++n) {
        SCOPED_TRACE(s.program + " killed at " + call + " #" + std::to_string(n));
        TempFolder folder("faults-test");
        ASSERT_TRUE(folder.made());
        set_up(folder, s, true);
        Outcome o = run_in(folder, s, {call, "", n, true});
        EXPECT_EQ(o.exit_code, 128 + SIGKILL);
        EXPECT_TRUE(o.output == kOldText || o.output == complete)
            << o.output.size() << " bytes";
        // Only between naming the new file and the rename (its close and
        // the rename itself) can a kill leave it behind, complete, under
        // its scratch name.
        const bool named = std::string(call) == "rename" || std::string(call) == "close";
        EXPECT_LE(o.strays.size(), named ? 1u : 0u) << shown(o.strays);
        for (const std::string& stray : o.strays) {
          EXPECT_EQ(stray.rfind("." + s.output + ".", 0), 0u) << stray;
        }
        if (o.strays.empty()) continue;
        ++left_behind;
        Outcome next = run_in(folder, s, Fault());
        EXPECT_EQ(next.exit_code, 0) << next.screen;
        EXPECT_EQ(next.output, complete);
        EXPECT_TRUE(next.strays.empty()) << shown(next.strays);
      }
    }
    // The kills at the close of the named file leave one each.
    EXPECT_GT(left_behind, 0) << s.program;
  }
}

// The new file is in place when its folder cannot be pushed onto the
// disk after the rename: nothing is lost, but the run says that a crash
// may still lose it and does not end with code 0.
TEST(OutputFaults, AFolderNotPushedOntoTheDiskIsToldAndTheNewFileKept) {
  for (const Scenario& s : all_scenarios()) {
    const std::string complete = complete_output(s);
    for (bool with_old : {true, false}) {
      Outcome counted = run(s, {"folder-fsync", "", 0, false}, with_old);
      ASSERT_GT(counted.calls, 0) << s.program << " never pushed the folder";
      for (long n = 1; n <= counted.calls; ++n) {
        SCOPED_TRACE(s.program + " folder-fsync #" + std::to_string(n) +
                     (with_old ? " over an old file" : " with no old file"));
        Outcome o = run(s, {"folder-fsync", "", n, false}, with_old);
        EXPECT_EQ(o.exit_code, 2) << o.screen;
        EXPECT_EQ(o.output, complete);
        EXPECT_TRUE(o.strays.empty()) << shown(o.strays);
        EXPECT_NE(o.screen.find("UFOPEN-W-" + s.output +
                                " is in place, but its folder could not be pushed onto the disk"),
                  std::string::npos)
            << o.screen;
        EXPECT_EQ(o.screen.find("Output file error"), std::string::npos) << o.screen;
      }
    }
  }
}

// A fatal end that names a file shows the name's control characters in
// caret form on the terminal: a name holding a title sequence and a
// screen clear neither retitles nor clears it.
TEST(ReadFaults, AFatalNoticeShowsTheFilesNameVisiblyOnTheTerminal) {
  const std::string name = "ch\x1b]0;t\x07\x1b[2J.chg";
  Scenario s = hyphen_scenario();
  s.files[0].first = name;
  s.answers = "\n\n0\n" + name + "\n\nwords.txt\n\n\n\n";
  Outcome o = run(s, {"read", "/ch", 1, false}, true);
  EXPECT_EQ(o.exit_code, s.fatal_code) << o.screen;
  EXPECT_NE(o.screen.find("ch^[]0;t^G^[[2J.chg could not be read to its end"), std::string::npos)
      << o.screen;
  EXPECT_EQ(o.screen.find("\x1b]0;"), std::string::npos) << o.screen;
  EXPECT_EQ(o.screen.find("\x1b[2J"), std::string::npos) << o.screen;
}

// Every read of each file a program reads fails in turn.
struct ReadCase {
  Scenario scenario;
  std::string file;
  bool table;  // a table or list read at the start: the run cannot go on
};

std::vector<ReadCase> read_cases() {
  return {{hyphen_scenario(), "changes.chg", true}, {hyphen_scenario(), "words.txt", false},
          {dresko_scenario(), "lang.onc", true},    {dresko_scenario(), "lang.chg", true},
          {dresko_scenario(), "fields", true},      {dresko_scenario(), "a.txt", false},
          {dresko_scenario(), "b.txt", false},      {delchk_scenario(), "delims", true},
          {delchk_scenario(), "t.txt", false}};
}

TEST(ReadFaults, AReadErrorIsReportedAsOneAndNothingIsTakenForWhole) {
  for (const ReadCase& c : read_cases()) {
    const Scenario& s = c.scenario;
    Outcome counted = run(s, {"read", "/" + c.file, 0, false}, true);
    ASSERT_GT(counted.calls, 0) << s.program << " never read " << c.file;
    for (long n = 1; n <= counted.calls; ++n) {
      SCOPED_TRACE(s.program + " read of " + c.file + " #" + std::to_string(n));
      Outcome o = run(s, {"read", "/" + c.file, n, false}, true);
      EXPECT_EQ(o.output, kOldText);
      EXPECT_TRUE(o.strays.empty()) << shown(o.strays);
      EXPECT_NE(o.screen.find("ead error"), std::string::npos) << o.screen;
      EXPECT_EQ(o.screen.find("invalid input file"), std::string::npos) << o.screen;
      if (c.table) {
        EXPECT_EQ(o.exit_code, s.fatal_code) << o.screen;
        // The ONC parser names the run's one ONC file by its kind; an
        // error met only in the look through the whole file, after the
        // parser had all it needed, is reported by the file's name.
        const bool by_kind = c.file == "lang.onc" &&
                             o.screen.find("the ONC file could not be read to its end") !=
                                 std::string::npos;
        EXPECT_TRUE(by_kind ||
                    o.screen.find(c.file + " could not be read to its end") != std::string::npos)
            << o.screen;
      } else {
        EXPECT_EQ(o.exit_code, 2) << o.screen;
        EXPECT_NE(o.screen.find(s.output + " left as it was"), std::string::npos) << o.screen;
      }
    }
  }
}

}  // namespace
