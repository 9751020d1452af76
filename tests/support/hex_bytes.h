// Bytes shown as hexadecimal pairs, for the failure messages of tests
// whose texts hold bytes that a terminal would not show as they are.
#ifndef SUITE_TESTS_SUPPORT_HEX_BYTES_H_
#define SUITE_TESTS_SUPPORT_HEX_BYTES_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace testing_support {

inline std::string hex(std::string_view bytes) {
  std::string shown;
  char piece[4];
  for (char c : bytes) {
    snprintf(piece, sizeof piece, "%02X ", static_cast<unsigned char>(c));
    shown += piece;
  }
  return shown;
}

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_HEX_BYTES_H_
