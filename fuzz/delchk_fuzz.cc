// DELCHK's delimiter file and its check.  The input holds a delimiter
// file and the text.  The report must not change with the size of the
// blocks read, nor when no block is paired on its own first, and it must
// be the one that the plain recursive check writes, which takes every
// byte for a character: so for ASCII delimiters in every text but a UTF-8
// one beyond ASCII, whose characters and columns are Unicode's; there
// they must still find as many errors.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "common/text/unicode.h"
#include "programs/delchk/check.h"
#include "programs/delchk/delimiters.h"
#include "tests/support/delchk/reference_check.h"

namespace {

bool is_ascii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string last_line(const std::string& report) {
  const size_t end = report.size() > 0 ? report.size() - 1 : 0;
  const size_t start = report.rfind('\n', end > 0 ? end - 1 : 0);
  return start == std::string::npos ? report : report.substr(start + 1);
}

}  // namespace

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
      if (delchk::list_characters(read.left).size() != delchk::list_characters(read.right).size())
        fuzz::finding("valid lists of unequal length");
      if (text::unicode::nfc(read.left) != read.left || text::unicode::nfc(read.right) != read.right)
        fuzz::finding("lists not in NFC");
      lists = read;
    }
  }

  fuzz::MemoryOutput report;
  {
    delchk::Checker checker(lists, report);
    fuzz::MemoryInput input(text);
    checker.check_file(input);
  }
  // Read in small blocks, cut anywhere in its lines, contexts and
  // characters, the text gets the same report.
  fuzz::MemoryOutput cut_report;
  {
    delchk::Checker checker(lists, cut_report, 1 + size % 131);
    fuzz::MemoryInput input(text);
    checker.check_file(input);
  }
  if (cut_report.written() != report.written())
    fuzz::finding("report differs when read in small blocks",
                  cut_report.written() + "\n----\n" + report.written());
  // Checked delimiter by delimiter, with no block paired on its own first,
  // the text gets the same report too.
  fuzz::MemoryOutput each_report;
  {
    delchk::Checker checker(lists, each_report, 1 + size % 67);
    checker.pair_blocks(false);
    fuzz::MemoryInput input(text);
    checker.check_file(input);
  }
  if (each_report.written() != report.written())
    fuzz::finding("report differs when checked delimiter by delimiter",
                  each_report.written() + "\n----\n" + report.written());
  // Lists of characters beyond ASCII (from a UTF-8 delimiter file) pair
  // characters, which the plain check does not know (its lists are bytes,
  // of equal length): only run.
  const bool ascii_lists = is_ascii(lists.left) && is_ascii(lists.right);
  if (!ascii_lists) return 0;
  std::string want = delchk::plain_check_report(lists, text);
  const bool bytes_are_characters = !text::unicode::is_valid_utf8(text) || is_ascii(text);
  if (bytes_are_characters) {
    if (report.written() != want)
      fuzz::finding("report differs from the plain check", report.written() + "\n----\n" + want);
  } else if (last_line(report.written()) != last_line(want)) {
    fuzz::finding("error count differs from the plain check", report.written() + "\n----\n" + want);
  }
  return 0;
}
