#include "tests/support/temp_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

namespace {

// A path named in UTF-8, as the programs take their names: a plain string
// would be read in the system's code page on Windows.
std::filesystem::path utf8_path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(utf8_path(path), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(utf8_path(path), std::ios::binary) << bytes;
}

bool file_exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(utf8_path(path), ignored);
}

namespace {

// /tmp where there is one (under wine too, as the folder the Unix side
// sees), so that the paths the tests hand to the programs stay short.
std::string temp_base() {
  std::error_code ignored;
  if (std::filesystem::is_directory("/tmp", ignored)) return "/tmp";
  return std::filesystem::temp_directory_path(ignored).string();
}

}  // namespace

TempFolder::TempFolder(const std::string& what) {
  static std::mt19937_64 random(std::random_device{}() ^
                                std::chrono::steady_clock::now().time_since_epoch().count());
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string base = temp_base();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = base + "/" + what + "-";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    std::error_code error;
    // Made here and now, or someone else's: then another name.
    if (std::filesystem::create_directory(name, error)) {
      std::filesystem::permissions(name, std::filesystem::perms::owner_all, error);
      path_ = name;
      return;
    }
  }
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
  write_file(path(name), bytes);
  return path(name);
}

}  // namespace testing_support
