#include "programs/dresko/report_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace dresko {
namespace {

// Against the text library's own, on words of ASCII of every kind: small
// letters, capitals, letters after an apostrophe or a digit, no letter.
TEST(ReportLine, AsciiCapitalsAreThoseOfTheTextLibrary) {
  std::mt19937 rng(5);
  const std::string characters = "abzAZ'-09@[`{~";
  for (int i = 0; i < 20000; ++i) {
    std::string word(rng() % 12, ' ');
    for (char& c : word) c = characters[rng() % characters.size()];
    std::string small = text::matching_form(word);
    for (text::CaseCode code :
         {text::CaseCode::lower, text::CaseCode::capitalised, text::CaseCode::all_capitals}) {
      std::string put = small;
      put_ascii_capitals(put.data(), put.size(), code);
      EXPECT_EQ(put, text::with_capitals(small, code))
          << "word '" << small << "' case " << static_cast<int>(code);
    }
  }
}

}  // namespace
}  // namespace dresko
