/*
 * Matches delimiters by recursion while reading the input once, byte by byte. check_char opens a
 * check_pair for each left delimiter it recognises, and check_pair passes what is not its own
 * closer back to check_char, so the nesting lives on the call stack. All levels share the read
 * position, the line number and the text of the current line, and add to one report. Nothing is
 * reset, so an object serves a single run.
 */
#include "tests/support/delchk/reference_check.h"

#include "common/text/unicode.h"
#include "programs/delchk/check.h"

namespace delchk {
namespace {

class PlainCheck {
 public:
  PlainCheck(const DelimiterLists& lists, const std::string& input)
      : input_(input), left_(lists.left), right_(lists.right),
        utf8_(text::unicode::is_valid_utf8(input)) {}

  std::string run() {
    // Bytes come as values from 0 to 255, so a byte 0xFF is not mistaken for the end mark -1.
    for (int c; (c = next_char()) != -1;) check_char(c);
    out_ += std::to_string(errors_) + " errors. \n";
    return out_;
  }

 private:
  // The next byte of the text, past any line feeds, which only count lines.
  int next_char() {
    while (pos_ < input_.size()) {
      unsigned char c = static_cast<unsigned char>(input_[pos_++]);
      if (c == '\n') {
        ++line_;
        line_text_.clear();
        continue;
      }
      line_text_ += static_cast<char>(c);
      return c;
    }
    return -1;
  }

  void show(const std::string& text) { out_ += text.substr(0, kKept) + "\n"; }
  void caret(size_t column) { out_ += std::string(column, ' ') + "^\n"; }
  // A delimiter past the first kKept characters of its line: "..." and a
  // window of the line.
  void show_window(const std::string& window) { out_ += "..." + window + "\n"; }
  std::string column_text(size_t column) { return ", column " + std::to_string(column + 1); }

  // In a UTF-8 text, the character after the byte just read attaches to
  // it: that byte is no delimiter.
  bool continued() const {
    if (!utf8_ || pos_ >= input_.size()) return false;
    const text::unicode::Decoded next = text::unicode::decode(std::string_view(input_).substr(pos_));
    return next.valid && text::unicode::is_combining(next.code);
  }

  void check_char(int c) {
    if (continued()) return;
    // A zero byte is never a delimiter. The left list is searched first, so a byte in both lists
    // opens a pair here; it closes one only through the closer test in check_pair.
    size_t at = c == 0 ? std::string::npos : left_.find(static_cast<char>(c));
    if (at != std::string::npos) {
      check_pair(c, static_cast<unsigned char>(right_[at]));
    } else if (c != 0 && right_.find(static_cast<char>(c)) != std::string::npos) {
      size_t column = line_text_.size() - 1;
      out_ += "unmatched right " + std::string(1, static_cast<char>(c)) + " on line " +
              std::to_string(line_) + (column < kKept ? "" : column_text(column)) + " \n";
      if (column < kKept) {
        show(line_text_);
        caret(column);
      } else {
        // The window ends with the delimiter, so the caret goes under its last byte. The cut needs
        // a line of at least kWindowKept bytes.
        show_window(line_text_.substr(line_text_.size() - kWindowKept));
        caret(kWindowMark + kWindowKept - 1);
      }
      ++errors_;
    }
  }

  void check_pair(int opener, int closer) {
    // The opener's place is saved now because reading on changes line_ and line_text_, and the
    // report names where the pair began.
    long line = line_;
    size_t column = line_text_.size() - 1;
    const bool windowed = column >= kKept;
    std::string context = windowed ? line_text_.substr(line_text_.size() - kLeftWindow) : line_text_;
    bool appending = true;
    for (;;) {
      int c = next_char();
      // The read position stays at the end, so each enclosing level gets -1 in turn: "((" reports
      // the inner opener first, then the outer one.
      if (c == -1) {
        out_ += "unmatched left " + std::string(1, static_cast<char>(opener)) + " on line " +
                std::to_string(line) + (windowed ? column_text(column) : "") + ";\n";
        if (windowed) {
          show_window(context.substr(0, kWindowKept));
          caret(kWindowMark + kLeftWindow - 1);
        } else {
          show(context);
          caret(column);
        }
        ++errors_;
        return;
      }
      // The context grows only while the pair's own line is being read.
      if (line_text_.size() == 1) appending = false;
      if (appending) context += static_cast<char>(c);
      // The closer is tested before check_char sees the byte, so with a quote mark in both lists
      // the second quote ends the pair instead of opening another.
      if (c == closer && !continued()) return;
      check_char(c);
    }
  }

  // Held by reference: the caller's string must outlive the object.
  const std::string& input_;
  // Paired by index: with "([" and ")]", index 1 joins the square brackets.
  std::string left_, right_;
  bool utf8_;
  size_t pos_ = 0;
  long line_ = 1;
  std::string line_text_;
  std::string out_;
  long errors_ = 0;
};

}  // namespace

std::string plain_check_report(const DelimiterLists& lists, const std::string& input) {
  return PlainCheck(lists, input).run();
}

}  // namespace delchk
