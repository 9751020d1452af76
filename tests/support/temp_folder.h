// A fresh folder under /tmp (or the system's own temporary folder) for a
// test's files, removed with everything in it when the test is done; and
// whole files read and written as bytes.
#ifndef SUITE_TESTS_SUPPORT_TEMP_FOLDER_H_
#define SUITE_TESTS_SUPPORT_TEMP_FOLDER_H_

#include <string>

namespace testing_support {

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::string& path);
// Creates or empties the file and writes bytes into it.
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

class TempFolder {
 public:
  // what names the folder (/tmp/<what>-XXXXXX), for finding it when a
  // test leaves it behind by crashing.
  explicit TempFolder(const std::string& what = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // False when the folder could not be made; path() is then empty.
  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // The path of name inside the folder.
  std::string path(const std::string& name) const { return path_ + "/" + name; }
  // Writes name's bytes and gives its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const { return read_file(path(name)); }
  bool exists(const std::string& name) const { return file_exists(path(name)); }

 private:
  std::string path_;
};

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_TEMP_FOLDER_H_
