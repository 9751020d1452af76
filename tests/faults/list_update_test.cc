// QUIMAL's update of an exceptions file and of an auto-correction file
// with faults put between it and the C library (fault_shim.cc): every
// read of the list, and every write, fsync, close, link and rename of its
// update, fails in turn or the program is killed there.  A failed update
// leaves the list as it was and keeps its entries, which the next file's
// update saves; a killed one leaves the old list or the complete new one.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TempFolder;

const char kEditHeading[] = "WORD EDIT: <-, ->, DEL, CTRL/U, CTRL/R, RETURN when done, ? for help";
const char kUpdate[] = "Update all exceptions files to their current names? [n] ";
const char kNext[] = "Next input file: (<RETURN> if no more) ";

// The setup on the standard input: no setup file, the default letters,
// levels and length, no auto-correction file, exc.lst as the one
// exceptions file, all fields.
const char kSetup[] = "\n\n\n\n\nexc.lst\n\n\n";

const char kAddException[] = "or <RETURN>: ";
const char kAddCorrection[] = "Add to auto-corrections? [n] ";
const char kUpdateCorrections[] = "Update auto-correction file to its current name? [n] ";

// One list updated: the setup that names it, what is typed at the word
// "zzz" and at the question that adds it to the list, and the list's bytes
// before and after.
struct ListCase {
  const char* what;
  std::string file;
  std::string setup;
  std::string edit_keys;
  const char* add_question;
  const char* update_question;
  std::string old_list;
  std::string new_list;  // after "zzz" was added
};

// The auto-correction cases: the same setup with auto.cor, queried; "zzz"
// wiped (CTRL/U) and "zap" typed in its place.
const char kCorrectionSetup[] = "\n\n\n\nauto.cor\n\nexc.lst\n\n\n";

const ListCase kListCases[] = {
    {"exceptions appended", "exc.lst", kSetup, "\r", kAddException, kUpdate, "one\n", "one\nzzz\n"},
    // Its text ends at the Ctrl-Z: it is written again as a new file.
    {"exceptions written again", "exc.lst", kSetup, "\r", kAddException, kUpdate,
     std::string("one\n\x1ahidden\n"), std::string("one\nzzz\n\x1ahidden\n")},
    {"auto-corrections appended", "auto.cor", kCorrectionSetup, "\x15zap\r", kAddCorrection,
     kUpdateCorrections, "\"x\" \"y\"\n", "\"x\" \"y\"\n\"zzz\" \"zap\"\n"},
    // Its text ends at the "%" line: it is written again as a new file.
    {"auto-corrections written again", "auto.cor", kCorrectionSetup, "\x15zap\r", kAddCorrection,
     kUpdateCorrections, "\"x\" \"y\"\n%\nhidden\n",
     "\"x\" \"y\"\n\"zzz\" \"zap\"\n%\nhidden\n"},
};

struct Fault {
  std::string call;
  std::string match;
  long at;
  bool kill;
};

struct Outcome {
  int exit_code = -1;
  std::string screen;
  std::string list;
  std::vector<std::string> strays;
  long calls = 0;
};

// Waits for text after *from and types keys; false when the program
// ended first.
bool answer(PtySession& session, size_t* from, std::string text, const std::string& keys) {
  // The screen may draw a question's last blanks as a cursor move.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!session.wait_for(text, 8000, *from)) return false;
  *from = session.output().find(text, *from) + text.size();
  session.type(keys);
  return true;
}

// QUIMAL over t1.txt (one suspect word, kept as an exception, the list
// updated) and t2.txt (nothing suspect; the update offered again when the
// first one failed), both written to the null device.
void set_up(const TempFolder& folder, const ListCase& c) {
  folder.write("answers", c.setup);
  folder.write("exc.lst", "one\n");
  folder.write(c.file, c.old_list);
  folder.write("t1.txt", "one zzz\n");
  folder.write("t2.txt", "one\n");
}

// The run in folder, set up, its list as it was.
Outcome run_in(const TempFolder& folder, const ListCase& c, const Fault& fault) {
  TempFolder counts("list-count");
  Outcome o;
  if (!folder.made() || !counts.made()) return o;
  PtyOptions options;
  options.program = SUITE_BIN_DIR "/quimal";
  options.directory = folder.path();
  options.stdin_file = folder.path("answers");
  options.rows = 25;
  if (!fault.call.empty()) {
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    if (const char* given = getenv("ASAN_OPTIONS")) asan += std::string(":") + given;
    options.environment = {"LD_PRELOAD=" SUITE_FAULT_SHIM,
                           "SUITE_FAULT_CALL=" + fault.call,
                           "SUITE_FAULT_MATCH=" + (fault.match.empty() ? folder.path() + "/" : fault.match),
                           "SUITE_FAULT_AT=" + std::to_string(fault.at),
                           std::string("SUITE_FAULT_ACTION=") + (fault.kill ? "kill" : "fail"),
                           "SUITE_FAULT_COUNT=" + counts.path("count"),
                           asan};
  }
  PtySession session;
  if (!session.start(options)) return o;
  size_t at = 0;
  bool going = answer(session, &at, "Input file: ", "t1.txt\r") &&
               answer(session, &at, "Output file: [t1.spl] ", "nul\r") &&
               answer(session, &at, kEditHeading, c.edit_keys) &&
               answer(session, &at, c.add_question, c.add_question == kAddException ? "1\r" : "y\r") &&
               answer(session, &at, c.update_question, "y\r") &&
               answer(session, &at, kNext, "t2.txt\r") &&
               answer(session, &at, "Output file: [t2.spl] ", "nul\r");
  if (going) {
    // The update again, when the first one kept its entries.
    const std::string next = std::string(kNext).substr(0, strlen(kNext) - 1);
    const std::string again =
        std::string(c.update_question).substr(0, strlen(c.update_question) - 1);
    // Whichever comes first: the update offered again, or the next file.
    for (int i = 0; i < 400; ++i)
      if (session.wait_for(again, 10, at) || session.wait_for(next, 10, at)) break;
    size_t update = session.output().find(again, at);
    if (update != std::string::npos && update < session.output().find(next, at))
      going = answer(session, &at, c.update_question, "y\r");
    going = going && answer(session, &at, kNext, "\r") &&
            answer(session, &at, "then press <RETURN>", "\r");
  }
  o.exit_code = session.wait_exit(10000);
  o.screen = session.output();
  o.list = folder.read(c.file);
  o.calls = atol(counts.read("count").c_str());
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    std::string name = entry.path().filename();
    if (name != "answers" && name != "exc.lst" && name != c.file && name != "t1.txt" &&
        name != "t2.txt")
      o.strays.push_back(name);
  }
  return o;
}

// The same in a fresh folder.
Outcome run(const ListCase& c, const Fault& fault) {
  TempFolder folder("list-faults");
  if (!folder.made()) return Outcome();
  set_up(folder, c);
  return run_in(folder, c, fault);
}

size_t names_count(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++n;
  }
  return n;
}

std::string shown(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

TEST(ListUpdateFaults, TheRunWithoutFaultsSavesTheNewEntry) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.what);
    Outcome o = run(c, {});
    EXPECT_EQ(o.exit_code, 0) << o.screen;
    EXPECT_EQ(o.list, c.new_list);
    EXPECT_TRUE(o.strays.empty()) << shown(o.strays);
  }
}

// Every failing step: the list as it was and a warning, then the next
// file's update saves the entry after all, once.
TEST(ListUpdateFaults, AFailedUpdateKeepsTheListAndItsEntriesForTheNextUpdate) {
  for (const ListCase& c : kListCases) {
    for (const char* call : {"write", "short", "fsync", "close", "link", "rename"}) {
      Outcome counted = run(c, {call, "", 0, false});
      for (long n = 1; n <= counted.calls; ++n) {
        SCOPED_TRACE(std::string(c.what) + " " + call + " #" + std::to_string(n));
        Outcome o = run(c, {call, "", n, false});
        EXPECT_EQ(o.exit_code, 0) << o.screen;
        // A disk that filled stays full: the next update cannot save
        // either, and the list stays whole as it was.
        EXPECT_EQ(o.list, std::string(call) == "short" ? c.old_list : c.new_list);
        EXPECT_TRUE(o.strays.empty()) << shown(o.strays);
        // A link that fails has another way; any other failure is told.
        if (std::string(call) != "link") {
          EXPECT_NE(o.screen.find("QUIMAL-W-"), std::string::npos) << o.screen;
        }
      }
    }
  }
}

TEST(ListUpdateFaults, AReadErrorOfTheListIsNeverTakenForItsEnd) {
  for (const ListCase& c : kListCases) {
    Outcome counted = run(c, {"read", "/" + c.file, 0, false});
    ASSERT_GT(counted.calls, 1) << c.what;
    for (long n = 1; n <= counted.calls; ++n) {
      SCOPED_TRACE(std::string(c.what) + " read #" + std::to_string(n));
      Outcome o = run(c, {"read", "/" + c.file, n, false});
      EXPECT_TRUE(o.strays.empty()) << shown(o.strays);
      if (o.exit_code != 0) {
        // Read while the run is set up: the run cannot go on.
        EXPECT_NE(o.screen.find("could not be read to its end"), std::string::npos) << o.screen;
        EXPECT_EQ(o.list, c.old_list);
      } else {
        // Read for the update: it is not made then, and made at the next.
        EXPECT_NE(o.screen.find("could not be read to its end"), std::string::npos) << o.screen;
        EXPECT_EQ(o.list, c.new_list);
      }
    }
  }
}

// A list written again is in place when its folder cannot be pushed onto
// the disk after the rename: its entries count as saved (never offered
// again, so never written twice), the run says that a crash may still
// lose them and ends with code 2.  A list appended to has no new name to
// push.
TEST(ListUpdateFaults, AListWhoseFolderIsNotPushedOntoTheDiskIsToldAndKept) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.what);
    Outcome counted = run(c, {"folder-fsync", "", 0, false});
    const bool written_again = c.old_list.find_first_of("\x1a%") != std::string::npos;
    EXPECT_EQ(counted.calls > 0, written_again);
    for (long n = 1; n <= counted.calls; ++n) {
      SCOPED_TRACE("folder-fsync #" + std::to_string(n));
      Outcome o = run(c, {"folder-fsync", "", n, false});
      EXPECT_EQ(o.exit_code, 2) << o.screen;
      EXPECT_EQ(o.list, c.new_list);
      EXPECT_TRUE(o.strays.empty()) << shown(o.strays);
      EXPECT_NE(o.screen.find("UFOPEN-W-" + c.file +
                              " is in place, but its folder could not be pushed onto the disk"),
                std::string::npos)
          << o.screen;
      // Not offered again with the next file.
      const std::string question(c.update_question, strlen(c.update_question) - 1);
      const size_t next_file = o.screen.find("Output file: [t2.spl]");
      ASSERT_NE(next_file, std::string::npos) << o.screen;
      EXPECT_EQ(o.screen.find(question, next_file), std::string::npos) << o.screen;
    }
  }
}

// A kill between naming the new list and the rename leaves it behind:
// the next run that updates the list removes it, holding the list's lock.
TEST(ListUpdateFaults, AKillAtAnyStepLeavesTheOldListOrTheCompleteNewOne) {
  for (const ListCase& c : kListCases) {
    int left_behind = 0;
    for (const char* call : {"write", "fsync", "close", "link", "rename"}) {
      Outcome counted = run(c, {call, "", 0, false});
      for (long n = 1; n <= counted.calls; ++n) {
        SCOPED_TRACE(std::string(c.what) + " killed at " + call + " #" + std::to_string(n));
        TempFolder folder("list-faults");
        ASSERT_TRUE(folder.made());
        set_up(folder, c);
        Outcome o = run_in(folder, c, {call, "", n, true});
        EXPECT_EQ(o.exit_code, 128 + SIGKILL);
        EXPECT_TRUE(o.list == c.old_list || o.list == c.new_list) << o.list;
        const bool named = std::string(call) == "rename" || std::string(call) == "close";
        EXPECT_LE(o.strays.size(), named ? 1u : 0u) << shown(o.strays);
        if (o.strays.empty()) continue;
        // Left behind only before the rename: the list is the old one,
        // and the next run's dialogue the same.
        ++left_behind;
        EXPECT_EQ(o.list, c.old_list);
        Outcome next = run_in(folder, c, {});
        EXPECT_EQ(next.exit_code, 0) << next.screen;
        EXPECT_EQ(next.list, c.new_list);
        EXPECT_TRUE(next.strays.empty()) << shown(next.strays);
      }
    }
    // A list written again is named before its rename; one appended to
    // makes no new file.
    const bool written_again = c.old_list.find_first_of("\x1a%") != std::string::npos;
    EXPECT_EQ(left_behind > 0, written_again) << c.what;
  }
}

// A merge to another name and "save only new" replace their target while
// holding its lock, as an update in place does: another run that holds it
// (here one that writes that list again) is waited for, so its
// replacement cannot come after this one's and throw away the entry
// counted as saved.
TEST(ListUpdateFaults, AMergeOrSaveToAnotherNameWaitsForTheTargetsLock) {
  struct Case {
    const char* what;
    const char* choice;
    const char* question;
    std::string expected;
  };
  const Case cases[] = {
      {"merge", "1\r", "Exceptions file: [", "one\nzzz\n"},
      {"save only new", "2\r", "File for new exceptions: ", "zzz\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder("list-lock");
    ASSERT_TRUE(folder.made());
    folder.write("answers", kSetup);
    folder.write("exc.lst", "one\n");
    folder.write("t1.txt", "one zzz\n");
    const std::string target = folder.write("shared.lst", "s\n");
    int held = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    PtyOptions options;
    options.program = SUITE_BIN_DIR "/quimal";
    options.directory = folder.path();
    options.stdin_file = folder.path("answers");
    options.rows = 25;
    PtySession session;
    ASSERT_TRUE(session.start(options));
    size_t at = 0;
    bool going = answer(session, &at, "Input file: ", "t1.txt\r") &&
                 answer(session, &at, "Output file: [t1.spl] ", "nul\r") &&
                 answer(session, &at, kEditHeading, "\r") &&
                 answer(session, &at, "or <RETURN>: ", "1\r") && answer(session, &at, kUpdate, "n\r") &&
                 answer(session, &at, "Type 1, 2, or <RETURN>: ", c.choice) &&
                 answer(session, &at, c.question, "shared.lst\r") &&
                 answer(session, &at, "Overwrite it? [n] ", "y\r");
    // The other run writes the list again while this one waits for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    folder.write("other.tmp", "s\nother\n");
    rename(folder.path("other.tmp").c_str(), target.c_str());
    close(held);
    going = going && answer(session, &at, kNext, "\r") &&
            answer(session, &at, "then press <RETURN>", "\r");
    EXPECT_TRUE(going) << session.output();
    EXPECT_EQ(session.wait_exit(10000), 0) << session.output();
    EXPECT_EQ(folder.read("shared.lst"), c.expected) << session.output();
    EXPECT_EQ(session.output().find("QUIMAL-W-"), std::string::npos) << session.output();
  }
}

// Ctrl-C in the middle of a long text, "save" answered: the rest of the
// input is copied into the output.  A read that fails in that copy is
// never taken for the end of the text: the output is not put in place and
// the run ends with exit code 1.
TEST(ListUpdateFaults, ACopyAfterCtrlCCutShortByAReadErrorIsNotTakenForTheText) {
  std::string text = "one zzz\n";
  while (text.size() < 300000) text += "one one one one\n";
  // The run up to the save question, with the fault given.
  auto run_to_save = [&](const Fault& fault, std::string* screen, bool* saved) {
    TempFolder folder("ctrl-c-faults");
    TempFolder counts("ctrl-c-count");
    folder.write("answers", kSetup);
    folder.write("exc.lst", "one\n");
    folder.write("t1.txt", text);
    PtyOptions options;
    options.program = SUITE_BIN_DIR "/quimal";
    options.directory = folder.path();
    options.stdin_file = folder.path("answers");
    options.rows = 25;
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    if (const char* given = getenv("ASAN_OPTIONS")) asan += std::string(":") + given;
    options.environment = {"LD_PRELOAD=" SUITE_FAULT_SHIM, "SUITE_FAULT_CALL=read",
                           "SUITE_FAULT_MATCH=/t1.txt", "SUITE_FAULT_AT=" + std::to_string(fault.at),
                           "SUITE_FAULT_COUNT=" + counts.path("count"), asan};
    PtySession session;
    if (!session.start(options)) return -1L;
    size_t at = 0;
    *saved = answer(session, &at, "Input file: ", "t1.txt\r") &&
             answer(session, &at, "Output file: [t1.spl] ", "\r") &&
             answer(session, &at, kEditHeading, "\x03") &&
             answer(session, &at, "Do you wish to save the corrections made thus far? [y] ", "\r");
    if (*saved) answer(session, &at, "then press <RETURN>", "\r");
    // A run whose fault fell before the word has nothing more to show.
    int code = session.wait_exit(*saved ? 10000 : 0);
    *screen = session.output();
    const bool complete = folder.read("t1.spl") == text;
    const bool absent = !folder.exists("t1.spl");
    EXPECT_EQ(names_count(folder.path()), absent ? 3u : 4u);
    if (fault.at == 0) {
      EXPECT_EQ(code, 0) << *screen;
      EXPECT_TRUE(complete);
    } else if (*saved) {
      // Where the fault fell in the copy, the copy is refused; where it
      // fell in the reading before, nothing of the text was copied.
      EXPECT_TRUE((code == 1 && absent) || (code == 0 && complete)) << code << *screen;
    }
    return atol(counts.read("count").c_str());
  };
  std::string screen;
  bool saved = false;
  const long reads = run_to_save({"read", "/t1.txt", 0, false}, &screen, &saved);
  ASSERT_TRUE(saved) << screen;
  ASSERT_GT(reads, 2);
  long refused = 0;
  for (long n = reads; n >= 1; --n) {
    SCOPED_TRACE("read #" + std::to_string(n));
    run_to_save({"read", "/t1.txt", n, false}, &screen, &saved);
    if (!saved) break;  // the fault falls before the word is shown
    if (screen.find("not written") != std::string::npos) ++refused;
  }
  EXPECT_GT(refused, 0) << "no fault fell in the copy";
}

}  // namespace
