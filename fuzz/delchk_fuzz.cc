// DELCHK's delimiter file and its check.  The input holds a delimiter
// file and the text.  The report must be the one that the plain recursive
// check writes.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "programs/delchk/check.h"
#include "programs/delchk/delimiters.h"
#include "tests/support/delchk/reference_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  fuzz::Parts parts(data, size);
  std::string delimiter_file = parts.next();
  std::string text = parts.rest();

  delchk::DelimiterLists lists = delchk::default_lists();
  if (!delimiter_file.empty()) {
    fuzz::MemoryInput file(delimiter_file);
    delchk::DelimiterLists read;
    if (delchk::read_delimiter_file(file, &read) == delchk::ListsRead::kValid) {
      if (strlen(read.left) != strlen(read.right)) fuzz::finding("valid lists of unequal length");
      lists = read;
    }
  }

  fuzz::MemoryOutput report;
  {
    delchk::Checker checker(lists, report);
    fuzz::MemoryInput input(text);
    checker.check_file(input);
  }
  std::string want = delchk::plain_check_report(lists, text);
  if (report.written() != want)
    fuzz::finding("report differs from the plain check", report.written() + "\n----\n" + want);
  return 0;
}
