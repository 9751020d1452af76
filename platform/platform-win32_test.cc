// What the Windows platform file does that the POSIX one does another
// way: wide file names, bytes kept as they are, file identity by volume
// and index, replacement of a file that another program holds, the null
// device.  Built and run only in the Windows build.
#include "platform/platform.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "correct/list_file.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

class Win32Platform : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_.path(name); }
  std::string make(const std::string& name, const std::string& bytes) const {
    return folder_.write(name, bytes);
  }
  void write_through_platform(const std::string& name, const std::string& bytes,
                              OpenMode mode = OpenMode::kWrite) {
    int h = open_file(name.c_str(), mode);
    ASSERT_NE(kNoHandle, h) << name;
    EXPECT_EQ(static_cast<long>(bytes.size()), write_handle(h, bytes.data(), bytes.size()));
    close_handle(h);
  }
  std::string read_through_platform(const std::string& name) {
    int h = open_file(name.c_str(), OpenMode::kRead);
    if (h == kNoHandle) return "(cannot open)";
    std::string bytes;
    char buffer[7];  // small, so that reads end inside lines
    for (long n; (n = read_handle(h, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    close_handle(h);
    return bytes;
  }
  // A handle that shares nothing, as an editor or a scanner may hold a file.
  HANDLE hold_without_sharing(const std::wstring& name) {
    return CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  std::wstring wide(const std::string& narrow) {
    return std::wstring(narrow.begin(), narrow.end());  // ASCII test paths only
  }

  TempFolder folder_{"win32"};
};

TEST_F(Win32Platform, FileNamesInUtf8AreTheSystemsWideNames) {
  ASSERT_TRUE(folder_.made());
  // "été-ß.txt" in UTF-8, and the same name in UTF-16.
  std::string utf8 = path("\xc3\xa9t\xc3\xa9-\xc3\x9f.txt");
  write_through_platform(utf8, "words");
  std::wstring utf16 = wide(folder_.path()) + L"/\u00e9t\u00e9-\u00df.txt";
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(utf16.c_str()));
  EXPECT_EQ("words", read_through_platform(utf8));
  EXPECT_TRUE(same_file(utf8.c_str(), utf8.c_str()));
  EXPECT_TRUE(remove_file(utf8.c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(utf16.c_str()));
}

TEST_F(Win32Platform, BytesAreWrittenAndReadAsTheyAre) {
  const std::string bytes("a\nb\r\nc\r\x1a\x00\xff" "d\n", 12);
  std::string name = path("bytes.txt");
  write_through_platform(name, bytes);
  EXPECT_EQ(bytes, folder_.read("bytes.txt"));
  EXPECT_EQ(bytes, read_through_platform(name));
  write_through_platform(name, "\n", OpenMode::kAppend);
  EXPECT_EQ(bytes + "\n", folder_.read("bytes.txt"));
  // Writing empties the file first.
  write_through_platform(name, "x");
  EXPECT_EQ("x", folder_.read("bytes.txt"));
}

TEST_F(Win32Platform, AFileIsKnownByItsVolumeAndIndexWhateverItsName) {
  std::string a = make("a.txt", "one");
  std::string b = make("b.txt", "one");
  std::string link = path("link.txt");
  ASSERT_TRUE(CreateHardLinkW(wide(link).c_str(), wide(a).c_str(), nullptr));
  struct Case {
    std::string first, second;
    bool same;
  } cases[] = {
      {a, a, true},
      {a, path("A.TXT"), true},  // names differ only in case
      {a, folder_.path() + "\\a.txt", true},
      {a, folder_.path() + "/./a.txt", true},
      {a, link, true},
      {a, b, false},  // the same bytes in another file
      {a, path("missing.txt"), false},
      {a, folder_.path(), false},
      {"nul", "NUL", false},  // a device has no identity
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.same, same_file(c.first.c_str(), c.second.c_str())) << c.first << " / " << c.second;

  int h = open_file(a.c_str(), OpenMode::kRead);
  ASSERT_NE(kNoHandle, h);
  EXPECT_TRUE(handle_is_file(h, path("A.TXT").c_str()));
  EXPECT_TRUE(handle_is_file(h, link.c_str()));
  EXPECT_FALSE(handle_is_file(h, b.c_str()));
  EXPECT_FALSE(handle_is_file(h, folder_.path().c_str()));
  close_handle(h);
}

TEST_F(Win32Platform, RenameReplacesTheTargetAndWaitsForOneHeldAMoment) {
  std::string target = make("list.cor", "old");
  write_through_platform(path("new.tmp"), "new");
  ASSERT_TRUE(rename_file(path("new.tmp").c_str(), target.c_str()));
  EXPECT_EQ("new", folder_.read("list.cor"));
  EXPECT_FALSE(folder_.exists("new.tmp"));

  // Held for a moment, as a virus scanner holds a file: the rename waits.
  write_through_platform(path("newer.tmp"), "newer");
  HANDLE holder = hold_without_sharing(wide(target));
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  std::thread release([holder] {
    Sleep(300);
    CloseHandle(holder);
  });
  EXPECT_TRUE(rename_file(path("newer.tmp").c_str(), target.c_str()));
  release.join();
  EXPECT_EQ("newer", folder_.read("list.cor"));
}

TEST_F(Win32Platform, RenameOverAFileHeldForLongFailsAndLeavesBothFiles) {
  std::string target = make("list.cor", "old");
  write_through_platform(path("new.tmp"), "new");
  HANDLE holder = hold_without_sharing(wide(target));
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(rename_file(path("new.tmp").c_str(), target.c_str()));
  EXPECT_LT(GetTickCount64() - start, 10000u);
  CloseHandle(holder);
  EXPECT_EQ("old", folder_.read("list.cor"));
  EXPECT_EQ("new", folder_.read("new.tmp"));
}

TEST_F(Win32Platform, AListIsReplacedByItsNewCopyWhileItsLockedReadingIsOpen) {
  // A pair table whose text ends early is written again as a new file
  // that replaces it, while the old one is still open for the copy and
  // holds the lock that keeps other runs out.
  std::string list = make("list.cor", "\"a\" \"b\"\n%end\n");
  char name[console::kNameSize];
  snprintf(name, sizeof name, "%s", list.c_str());
  bool written = false;
  correct::ListUpdate update = correct::append_to_list(
      name, true, [&written](console::Stream* old_file, console::Stream* target, const char*) {
        bool ok = correct::copy_old_text(*old_file, *target, true) &&
                  correct::put_line(*target, "\"c\" \"d\"\n") &&
                  correct::copy_rest(*old_file, *target);
        written = console::close_stream(target) && ok;
        return written;
      });
  EXPECT_EQ(correct::ListUpdate::kWritten, update);
  EXPECT_TRUE(written);
  EXPECT_EQ("\"a\" \"b\"\n\"c\" \"d\"\n%end\n", folder_.read("list.cor"));
  // Neither the new file's own name nor the old file moved aside is left.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(std::vector<std::string>{"list.cor"}, names);
}

// A process of the test's own program, made suspended so that it runs
// none of it: alive until ended.
class ChildProcess {
 public:
  ChildProcess() {
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_list_tests";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    made_ = CreateProcessW(program, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                           nullptr, nullptr, &startup, &child_) != 0;
  }
  ~ChildProcess() { end(); }
  bool made() const { return made_; }
  std::string number() const { return std::to_string(child_.dwProcessId); }
  void end() {
    if (!made_ || ended_) return;
    TerminateProcess(child_.hProcess, 0);
    WaitForSingleObject(child_.hProcess, INFINITE);
    CloseHandle(child_.hThread);
    CloseHandle(child_.hProcess);
    ended_ = true;
  }

 private:
  PROCESS_INFORMATION child_{};
  bool made_ = false;
  bool ended_ = false;
};

// Writes name through a new file, as every output is written.
bool write_new_file(const std::string& name, const std::string& bytes, NewFile* file) {
  if (!create_new_file(name.c_str(), file)) return false;
  bool written = write_handle(file->handle, bytes.data(), bytes.size()) ==
                 static_cast<long>(bytes.size());
  if (!written) {
    discard_new_file(file);
    return false;
  }
  return install_new_file(file);
}

// What runs killed between closing their new file and its rename left
// under scratch names of words.chg goes with the next new file of
// words.chg; what may belong to a run still going (on this machine or,
// held open, on another), to another file, or is no plain file of one
// name, stays.  Each of the first two goes once its run has ended.
TEST_F(Win32Platform, ANewFileRemovesOnlyWhatEndedRunsLeftForItsName) {
  ChildProcess running;
  ChildProcess ended;
  ASSERT_TRUE(running.made() && ended.made());
  ended.end();
  const std::string gone = ended.number();
  const std::string alive = running.number();
  const std::string self = std::to_string(GetCurrentProcessId());
  make("words.chg", "old");
  const std::vector<std::string> removed = {".words.chg." + gone + "-1-0",
                                            ".words.chg." + gone + "-123456789-42"};
  const std::string of_running = ".words.chg." + alive + "-1-0";
  const std::string held_open = ".words.chg." + gone + "-2-0";  // written from elsewhere
  std::vector<std::string> kept = {
      ".words.chg." + self + "-1-0",   // this run's own
      ".words.chg." + gone + "-3-0",   // a file of two names
      "other.txt",                     //   its other name
      ".words.chg." + gone + "-4-0",   // a folder
      ".words.chg." + gone + "-6-0.x", // not of the form
      ".words.chg." + gone + "-6",
      ".words.chg.-1-0",
      "words.chg." + gone + "-1-0",
      ".words.chgx." + gone + "-1-0",  // another file's
      ".other.chg." + gone + "-1-0",
  };
  for (const std::string& name : removed) make(name, "left");
  for (const std::string& name : kept) make(name, "left");
  make(of_running, "left");
  make(held_open, "left");
  ASSERT_TRUE(DeleteFileW(wide(path(kept[2])).c_str()));
  ASSERT_TRUE(CreateHardLinkW(wide(path(kept[2])).c_str(), wide(path(kept[1])).c_str(), nullptr));
  ASSERT_TRUE(DeleteFileW(wide(path(kept[3])).c_str()));
  ASSERT_TRUE(CreateDirectoryW(wide(path(kept[3])).c_str(), nullptr));
  HANDLE holder = CreateFileW(wide(path(held_open)).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);

  NewFile file;
  ASSERT_TRUE(write_new_file(path("words.chg"), "new", &file));
  EXPECT_FALSE(file.folder_unsynced);
  EXPECT_EQ("new", folder_.read("words.chg"));
  for (const std::string& name : removed) EXPECT_FALSE(folder_.exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(folder_.exists(name)) << name;
  EXPECT_TRUE(folder_.exists(of_running));
  EXPECT_TRUE(folder_.exists(held_open));

  // Not even marked for deletion at its last close.
  CloseHandle(holder);
  EXPECT_TRUE(folder_.exists(held_open));
  running.end();
  ASSERT_TRUE(write_new_file(path("words.chg"), "newer", &file));
  EXPECT_EQ("newer", folder_.read("words.chg"));
  EXPECT_FALSE(folder_.exists(of_running));
  EXPECT_FALSE(folder_.exists(held_open));
  for (const std::string& name : kept) EXPECT_TRUE(folder_.exists(name)) << name;
}

// A name of 77 three-byte letters (231 bytes) is one the system takes;
// its scratch names hold the first 76 of them, and what an ended run left
// under such a name goes like any other.
TEST_F(Win32Platform, ALeftOverOfANameNearTheLimitGoesToo) {
  std::string name;
  for (int i = 0; i < 77; ++i) name += "\xE2\x82\xAC";  // U+20AC
  ChildProcess ended;
  ASSERT_TRUE(ended.made());
  ended.end();
  const std::string left = "." + name.substr(0, 228) + "." + ended.number() + "-1-0";
  make(left, "left");
  make(name, "old");
  NewFile file;
  ASSERT_TRUE(write_new_file(path(name), "new", &file));
  EXPECT_EQ("new", folder_.read(name));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    const std::u8string utf8 = entry.path().filename().u8string();
    names.emplace_back(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  }
  EXPECT_EQ(std::vector<std::string>{name}, names);
}

TEST_F(Win32Platform, OthersMayRenameOrDeleteAFileThePlatformHolds) {
  // As on other systems: a program that holds its input open does not
  // keep another from moving or deleting it.
  std::string held = make("held.txt", "old");
  int h = open_file(held.c_str(), OpenMode::kRead);
  ASSERT_NE(kNoHandle, h);
  EXPECT_TRUE(MoveFileExW(wide(held).c_str(), wide(path("moved.txt")).c_str(), 0));
  char buffer[8];
  EXPECT_EQ(3, read_handle(h, buffer, sizeof buffer));
  EXPECT_EQ("old", std::string(buffer, 3));
  EXPECT_TRUE(DeleteFileW(wide(path("moved.txt")).c_str()));
  close_handle(h);
  EXPECT_FALSE(folder_.exists("moved.txt"));
}

TEST_F(Win32Platform, NulSwallowsWritesReadsAsEmptyAndIsNoTerminal) {
  for (const char* name : {"NUL", "nul", "Nul"}) {
    int out = open_file(name, OpenMode::kWrite);
    ASSERT_NE(kNoHandle, out) << name;
    EXPECT_EQ(5, write_handle(out, "words", 5));
    // The C library's _isatty is true for NUL; the console test is not.
    EXPECT_FALSE(is_terminal(out));
    close_handle(out);
    EXPECT_FALSE(remove_file(name));
  }
  int in = open_file("nul", OpenMode::kRead);
  ASSERT_NE(kNoHandle, in);
  char byte;
  EXPECT_EQ(0, read_handle(in, &byte, 1));
  close_handle(in);
}

TEST_F(Win32Platform, FoldersAndMissingDevicesAreNotOpened) {
  ASSERT_TRUE(folder_.made());
  EXPECT_EQ(kNoHandle, open_file(folder_.path().c_str(), OpenMode::kRead));
  EXPECT_EQ(kNoHandle, open_file(folder_.path().c_str(), OpenMode::kWrite));
  EXPECT_FALSE(remove_file(folder_.path().c_str()));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(wide(folder_.path()).c_str()));
  for (const char* name : {"con", "CON", "aux", "PRN", "com1", "lpt1", ""})
    EXPECT_EQ(kNoHandle, open_file(name, OpenMode::kWrite)) << name;
  EXPECT_EQ(kNoHandle, open_file(path("missing.txt").c_str(), OpenMode::kRead));
}

TEST_F(Win32Platform, WhatANameStandsForIsFoundWithoutReadingIt) {
  std::string file = make("kind.txt", "x");
  HANDLE holder = hold_without_sharing(wide(file));
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  struct Case {
    std::string name;
    FileKind kind;
  } cases[] = {
      {path("missing.txt"), FileKind::kNone},
      {file, FileKind::kOrdinary},  // held without sharing, and still known
      {folder_.path(), FileKind::kDirectory},
      {"nul", FileKind::kSpecial},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(file_kind(c.name.c_str()))) << c.name;
  CloseHandle(holder);
}

TEST_F(Win32Platform, SizeCutSyncAndLockOfAHandlesFile) {
  std::string name = make("list.cor", "0123456789");
  int h = open_file(name.c_str(), OpenMode::kRead);
  ASSERT_NE(kNoHandle, h);
  EXPECT_EQ(10, handle_size(h));
  EXPECT_EQ(6, seek_handle(h, 6));
  int writer = open_file(name.c_str(), OpenMode::kAppend);
  ASSERT_NE(kNoHandle, writer);
  EXPECT_TRUE(truncate_handle(writer, 4));
  EXPECT_TRUE(sync_handle(writer));
  EXPECT_EQ(4, handle_size(h));
  EXPECT_EQ(6, tell_handle(h));  // cutting leaves the positions alone
  close_handle(writer);

  // One run holds the lock; another waits for it and gives up, yet may
  // read the file's bytes meanwhile.
  int other = open_file(name.c_str(), OpenMode::kRead);
  ASSERT_NE(kNoHandle, other);
  EXPECT_TRUE(lock_handle(h, 0));
  long long start = monotonic_ms();
  EXPECT_FALSE(lock_handle(other, 100));
  EXPECT_GE(monotonic_ms() - start, 90);
  char bytes[8];
  EXPECT_EQ(4, read_handle(other, bytes, sizeof bytes));
  close_handle(h);  // the lock goes with its handle
  EXPECT_TRUE(lock_handle(other, 0));
  close_handle(other);

  int null = open_file("nul", OpenMode::kWrite);
  ASSERT_NE(kNoHandle, null);
  EXPECT_EQ(-1, handle_size(null));
  EXPECT_TRUE(sync_handle(null));
  EXPECT_FALSE(lock_handle(null, 0));
  close_handle(null);
}

TEST_F(Win32Platform, TheClocksNeverGoBackAndTheCoarseOneStaysClose) {
  long long last = monotonic_ms();
  for (int i = 0; i < 50; ++i) {
    Sleep(1);
    long long now = monotonic_ms();
    EXPECT_GE(now, last);
    last = now;
    long long coarse = coarse_ms();
    EXPECT_LE(coarse, monotonic_ms());
    EXPECT_GE(coarse, now - 10);
  }
  long long start = monotonic_ms();
  Sleep(50);
  EXPECT_GE(monotonic_ms() - start, 45);
}

}  // namespace
}  // namespace platform
