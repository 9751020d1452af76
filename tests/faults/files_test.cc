// What an output's name stands for on disk (a symbolic link, a file with
// other hard links, a mode, a FIFO) and who else writes it (a second run
// at the same time, a signal that ends the run while it writes): the
// programs run as users run them, and the files are looked at afterwards.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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

const char kOldText[] = "old text\n";
const char kChanges[] = "\"our\" \"or\"\n";
// HYPHEN over words.txt with the default output name words.chg.
const char kAnswers[] = "\n\n0\nchanges.chg\n\nwords.txt\n\n\n\n";

std::string words(int lines, const char* word = "colour") {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "\\w " + std::string(word) + " " + std::to_string(i) + "\n";
  return text;
}

// words() as HYPHEN changes it: "our" becomes "or", lines end as they did (a line feed).
std::string changed(int lines, const char* word = "color") {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "\\w " + std::string(word) + " " + std::to_string(i) + "\n";
  return text;
}

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    folder_.write("changes.chg", kChanges);
    folder_.write("words.txt", words(50));
    folder_.write("answers", kAnswers);
  }

  // HYPHEN under a terminal that answers the overwrite question with yes;
  // more replies may be given.  The exit code.
  int run_hyphen(std::vector<PtySession::Reply> replies = {}) {
    PtyOptions options;
    options.program = program_path("hyphen");
    options.directory = folder_.path();
    options.stdin_file = folder_.path("answers");
    PtySession session;
    if (!session.start(options)) return -1;
    replies.push_back({"Overwrite it? [n] ", "y\r"});
    replies.push_back({"then press <RETURN>", "\r"});
    int code = session.reply_until_exit(replies);
    screen_ = session.output();
    return code;
  }

  std::string path(const std::string& name) const { return folder_.path(name); }

  TempFolder folder_{"files-test"};
  std::string screen_;  // what the terminal showed in the last run
};

TEST_F(OutputFile, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
  ASSERT_EQ(mkdir(path("shared").c_str(), 0755), 0);
  folder_.write("shared/words.chg", kOldText);
  ASSERT_EQ(symlink("shared/words.chg", path("words.chg").c_str()), 0);
  ASSERT_EQ(run_hyphen(), 0) << screen_;
  struct stat st;
  ASSERT_EQ(lstat(path("words.chg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(folder_.read("shared/words.chg"), changed(50));
}

TEST_F(OutputFile, ALinkThatLeadsNowhereIsWrittenWhereItLeads) {
  ASSERT_EQ(symlink("made.chg", path("words.chg").c_str()), 0);
  ASSERT_EQ(run_hyphen(), 0) << screen_;
  struct stat st;
  ASSERT_EQ(lstat(path("words.chg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(folder_.read("made.chg"), changed(50));
}

TEST_F(OutputFile, OtherHardLinksKeepTheOldTextAndTheUserIsTold) {
  folder_.write("words.chg", kOldText);
  ASSERT_EQ(link(path("words.chg").c_str(), path("other.chg").c_str()), 0);
  ASSERT_EQ(run_hyphen(), 0) << screen_;
  EXPECT_EQ(folder_.read("words.chg"), changed(50));
  EXPECT_EQ(folder_.read("other.chg"), kOldText);
  EXPECT_NE(screen_.find("had 1 other name (hard links); they keep its earlier text"),
            std::string::npos)
      << screen_;
}

TEST_F(OutputFile, TheReplacedFileKeepsItsMode) {
  for (mode_t mode : {0600, 0640, 0604}) {
    SCOPED_TRACE(mode);
    folder_.write("words.chg", kOldText);
    ASSERT_EQ(chmod(path("words.chg").c_str(), mode), 0);
    ASSERT_EQ(run_hyphen(), 0) << screen_;
    struct stat st;
    ASSERT_EQ(stat(path("words.chg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(folder_.read("words.chg"), changed(50));
  }
}

TEST_F(OutputFile, AFifoIsWrittenDirectlyAndNeverWaitedFor) {
  ASSERT_EQ(mkfifo(path("words.chg").c_str(), 0644), 0);
  // No reader: the FIFO cannot be opened, and the program asks for
  // another name instead of waiting for ever.
  ASSERT_EQ(run_hyphen({{"Retry: ", "plain.chg\r"}}), 0) << screen_;
  EXPECT_NE(screen_.find("Can't open output file, words.chg"), std::string::npos);
  EXPECT_EQ(folder_.read("plain.chg"), changed(50));

  // With a reader the text goes straight into the FIFO.
  std::string received;
  std::thread reader([&] {
    int fd = open(path("words.chg").c_str(), O_RDONLY);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
      received.append(buffer, static_cast<size_t>(n));
    if (fd >= 0) close(fd);
  });
  int code = run_hyphen();
  // A reader still waiting (the program never opened the FIFO) is let go.
  int release = open(path("words.chg").c_str(), O_WRONLY | O_NONBLOCK);
  if (release >= 0) close(release);
  reader.join();
  EXPECT_EQ(code, 0) << screen_;
  EXPECT_EQ(received, changed(50));
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  return names;
}

// A number no process has now: a child's, once it has ended and been
// waited for.
long ended_process() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<long>(child);
}

// What killed runs left under scratch names of words.chg goes with the
// next run that writes words.chg; anything that may belong to a run still
// going, to another file or to another user, or that is no plain file of
// one name, stays.
TEST_F(OutputFile, TheNextRunRemovesOnlyWhatEndedRunsLeftForItsName) {
  const std::string gone = std::to_string(ended_process());
  const std::string alive = std::to_string(getpid());
  folder_.write("target.txt", kOldText);
  const std::vector<std::string> removed = {".words.chg." + gone + "-1-0",
                                            ".words.chg." + gone + "-123456789-42"};
  std::vector<std::string> kept = {
      ".words.chg." + alive + "-1-0",       // a run still going
      ".words.chg." + gone + "-2-0",        // a symbolic link
      ".words.chg." + gone + "-3-0",        // a file of two names
      "other.txt",                          //   its other name
      ".words.chg." + gone + "-4-0",        // locked: written from elsewhere
      ".words.chg." + gone + "-5-0",        // a folder
      ".words.chg." + gone + "-6-0.x",      // not of the form
      ".words.chg." + gone + "-6",
      ".words.chg." + gone + "--6-0",
      ".words.chg.-1-0",
      "words.chg." + gone + "-1-0",
      ".words.chgx." + gone + "-1-0",       // another file's
      ".other.chg." + gone + "-1-0",
      "target.txt",
  };
  for (const std::string& name : removed) folder_.write(name, kOldText);
  for (const std::string& name : kept) folder_.write(name, kOldText);
  ASSERT_EQ(unlink(path(kept[1]).c_str()), 0);
  ASSERT_EQ(symlink("target.txt", path(kept[1]).c_str()), 0);
  ASSERT_EQ(unlink(path(kept[3]).c_str()), 0);
  ASSERT_EQ(link(path(kept[2]).c_str(), path(kept[3]).c_str()), 0);
  const int held = open(path(kept[4]).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_EQ(unlink(path(kept[5]).c_str()), 0);
  ASSERT_EQ(mkdir(path(kept[5]).c_str(), 0700), 0);
  if (geteuid() == 0) {
    kept.push_back(".words.chg." + gone + "-7-0");  // another user's
    folder_.write(kept.back(), kOldText);
    ASSERT_EQ(chown(path(kept.back()).c_str(), 65534, 65534), 0);
  }

  EXPECT_EQ(run_hyphen(), 0) << screen_;
  close(held);
  EXPECT_EQ(read_file(path("words.chg")), changed(50));
  for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
  for (const std::string& name : kept) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path(name)))) << name;
  }
  EXPECT_EQ(read_file(path("target.txt")), kOldText);
}

// A name of 63 four-byte letters (252 bytes) is one the system takes, yet
// its scratch name would not be: the scratch name holds as much of it as
// fits, so the old file is replaced, and what an ended run left under
// that scratch name goes.
TEST_F(OutputFile, ANameNearTheSystemsLimitIsReplacedLikeAnyOther) {
  std::string name;
  for (int i = 0; i < 63; ++i) name += "\xF0\x90\x90\xA8";  // U+10428
  folder_.write(name, kOldText);
  folder_.write("answers", "\n\n0\nchanges.chg\n\nwords.txt\n" + name + "\n\n\n");
  // The scratch name keeps 57 of the letters: 228 bytes, and 25 for the rest.
  const std::string left = "." + name.substr(0, 228) + "." + std::to_string(ended_process()) + "-1-0";
  folder_.write(left, kOldText);
  EXPECT_EQ(run_hyphen(), 0) << screen_;
  EXPECT_EQ(read_file(path(name)), changed(50)) << screen_;
  EXPECT_FALSE(std::filesystem::exists(path(left)));
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    const std::string other = entry.path().filename().string();
    EXPECT_TRUE(other == name || other == "words.txt" || other == "changes.chg" ||
                other == "answers")
        << other;
  }
}

TEST(ConcurrentRuns, TwoRunsWithOneOutputNameLeaveOneCompleteFile) {
  const int lines = 100000;
  const std::string first = changed(lines, "color");
  const std::string second = changed(lines, "honor");
  for (int trial = 0; trial < 6; ++trial) {
    SCOPED_TRACE(trial);
    TempFolder folder("concurrent-test");
    ASSERT_TRUE(folder.made());
    folder.write("changes.chg", kChanges);
    folder.write("one.txt", words(lines, "colour"));
    folder.write("two.txt", words(lines, "honour"));
    auto answers = [](const char* input) {
      return std::string("\n\n0\nchanges.chg\n\n") + input + "\nout.chg\n\n\n";
    };
    testing_support::ProgramRun a, b;
    std::thread one([&] {
      a = testing_support::run_without_terminal(program_path("hyphen"), {}, folder.path(),
                                                answers("one.txt"));
    });
    std::thread two([&] {
      b = testing_support::run_without_terminal(program_path("hyphen"), {}, folder.path(),
                                                answers("two.txt"));
    });
    one.join();
    two.join();
    // A run that found the other's finished file refuses to overwrite it
    // (there is no terminal to ask at) and ends with code 1.
    EXPECT_TRUE(a.exit_code == 0 || b.exit_code == 0) << a.messages << b.messages;
    const std::string out = folder.read("out.chg");
    EXPECT_TRUE(out == first || out == second) << out.size() << " bytes";
    EXPECT_EQ(names_in(folder.path()).size(), 4u);
  }
}

// A program told to stop while it writes a large output ends at once and
// leaves no part of the output under its name.
struct Busy {
  const char* program;
  std::string answers;
  std::string input;
  const char* output;
};

TEST(Stopped, SigtermWhileWritingEndsPromptlyAndLeavesNoPartOfTheOutput) {
  std::string closers;
  for (int i = 0; i < 400000; ++i) closers += "text ) more ] and } end\n";
  // At the end of the input every open level is reported, innermost
  // first: a long time of writing with no read between.
  const std::string openers(2000000, '(');
  const Busy busy[] = {
      {"delchk", "\nreport.txt\nt.txt\n\n", closers, "report.txt"},
      {"delchk", "\nreport.txt\nt.txt\n\n", openers, "report.txt"},
      {"hyphen", "\n\n0\nchanges.chg\n\nt.txt\nt.chg\n\n\n", words(2000000), "t.chg"},
  };
  for (const Busy& b : busy) {
    SCOPED_TRACE(b.program);
    TempFolder folder("sigterm-test");
    ASSERT_TRUE(folder.made());
    folder.write("changes.chg", kChanges);
    folder.write("t.txt", b.input);
    folder.write("answers", b.answers);
    PtyOptions options;
    options.program = program_path(b.program);
    options.directory = folder.path();
    options.stdin_file = folder.path("answers");
    options.stderr_file = folder.path("messages");
    PtySession session;
    ASSERT_TRUE(session.start(options));
    // Until the new output (a handle of the program on a file of the
    // folder, named or not yet) holds several megabytes: past the
    // reading, in the openers' case.
    bool writing = false;
    for (int i = 0; i < 2000 && !writing; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::string fds = "/proc/" + std::to_string(session.pid()) + "/fd";
      std::error_code error;
      for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
        std::error_code link_error;
        auto target = std::filesystem::read_symlink(fd.path(), link_error);
        struct stat st;
        if (!link_error && target.string().find(folder.path()) == 0 &&
            target.filename() != "t.txt" && target.filename() != "answers" &&
            target.filename() != "messages" && stat(fd.path().c_str(), &st) == 0 &&
            st.st_size > 8 * 1024 * 1024)
          writing = true;
      }
    }
    ASSERT_TRUE(writing) << "the output was never begun";
    auto asked = std::chrono::steady_clock::now();
    kill(session.pid(), SIGTERM);
    int code = session.wait_exit(5000);
    auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_LT(took, std::chrono::milliseconds(500));
    EXPECT_FALSE(folder.exists(b.output));
    EXPECT_EQ(names_in(folder.path()).size(), 4u);
  }
}

}  // namespace
