// DELCHK's delimiter file and its check.  The input holds a delimiter
// file and the text.  The report must be the one that the check written
// plainly, one nested call per open delimiter, gives.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "programs/delchk/check.h"
#include "programs/delchk/delimiters.h"

namespace {

// The check as a recursion over the open delimiters, with whole lines
// kept; only what is shown is cut to the kept length.
class PlainCheck {
 public:
  PlainCheck(const delchk::DelimiterLists& lists, const std::string& in)
      : left_(lists.left), right_(lists.right), in_(in) {}

  std::string run() {
    for (int c; (c = next_char()) >= 0;) check_char(c);
    out_ += std::to_string(errors_) + " errors. \r\n";
    return out_;
  }

 private:
  int next_char() {
    for (;;) {
      if (pos_ >= in_.size()) return -1;
      int c = static_cast<unsigned char>(in_[pos_++]);
      if (c != '\n') {
        line_text_ += static_cast<char>(c);
        return c;
      }
      ++line_;
      line_text_.clear();
    }
  }

  void show(const std::string& text) {
    for (char c : text.substr(0, delchk::kKept)) {
      if (c == '\n') out_ += '\r';
      out_ += c;
    }
    out_ += "\r\n";
  }
  void caret(size_t column) { out_ += std::string(column, ' ') + "^\r\n"; }

  void check_char(int c) {
    const char* l = c ? strchr(left_.c_str(), c) : nullptr;
    if (l) {
      check_pair(c, static_cast<unsigned char>(right_[l - left_.c_str()]));
      return;
    }
    if (c && strchr(right_.c_str(), c)) {
      out_ += "unmatched right " + std::string(1, static_cast<char>(c)) + " on line " +
              std::to_string(line_) + " \r\n";
      show(line_text_);
      caret(line_text_.size() - 1);
      ++errors_;
    }
  }

  void check_pair(int opener, int closer) {
    long open_line = line_;
    size_t open_column = line_text_.size() - 1;
    std::string context = line_text_;
    bool appending = true;
    for (;;) {
      int c = next_char();
      if (c < 0) {
        out_ += "unmatched left " + std::string(1, static_cast<char>(opener)) + " on line " +
                std::to_string(open_line) + ";\r\n";
        show(context);
        caret(open_column);
        ++errors_;
        return;
      }
      if (line_text_.size() == 1) appending = false;
      if (appending) context += static_cast<char>(c);
      if (c == closer) return;
      check_char(c);
    }
  }

  std::string left_, right_;
  const std::string& in_;
  size_t pos_ = 0;
  long line_ = 1;
  std::string line_text_;
  long errors_ = 0;
  std::string out_;
};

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
  std::string want = PlainCheck(lists, text).run();
  if (report.written() != want)
    fuzz::finding("report differs from the plain check", report.written() + "\n----\n" + want);
  return 0;
}
