// Distinct words made from numbers, for tests that need lists and tables
// of many thousand different words.
#ifndef SUITE_TESTS_SUPPORT_NUMBER_WORDS_H_
#define SUITE_TESTS_SUPPORT_NUMBER_WORDS_H_

#include <string>

namespace testing_support {

// A word of small letters for a number: its digits in base 26.
inline std::string letters_for(int n) {
  std::string word;
  do {
    word += static_cast<char>('a' + n % 26);
    n /= 26;
  } while (n > 0);
  return word;
}

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_NUMBER_WORDS_H_
