/*
 * Gets the delimiter pairs, either the built-in ones or two lines of a file named at the question.
 * ask_delimiters repeats the question; each named file goes through read_delimiter_file, which
 * picks the two lines, brings them to NFC and compares their lengths as list_characters counts
 * them. A file that fails gives a message and the question again, so the function returns only
 * lists of equal length.
 */
#include "programs/delchk/delimiters.h"

#include <cstring>

#include "common/console/console.h"
#include "common/console/file_place.h"
#include "common/console/ufopen.h"
#include "common/text/unicode.h"

namespace delchk {
namespace {

constexpr const char kDefaultLeft[] = "({[\"";
constexpr const char kDefaultRight[] = ")}]\"";

// The NFC of list into out, a room of kNormalListSize; false when it
// does not fit, which NFC's threefold bound rules out.
bool copy_in_nfc(char* out, const char* list) {
  const std::string normal = text::unicode::nfc(list);
  // A text of exactly kNormalListSize bytes is refused too, as the NUL needs the last place.
  if (normal.size() >= static_cast<size_t>(kNormalListSize)) return false;
  memcpy(out, normal.c_str(), normal.size() + 1);
  return true;
}

}  // namespace

std::vector<std::string> list_characters(const char* list) {
  std::vector<std::string> out;
  for (std::string_view rest = list; !rest.empty();) {
    const text::unicode::Decoded first = text::unicode::decode(rest);
    size_t n = static_cast<size_t>(first.length);
    while (n < rest.size()) {
      // For q, U+0303 and "(", n starts at 1, the mark adds its 2 bytes, and "(" stops the loop at
      // 3. A byte that does not decode also stops it and begins the next character.
      const text::unicode::Decoded next = text::unicode::decode(rest.substr(n));
      if (!next.valid || !text::unicode::is_combining(next.code)) break;
      n += static_cast<size_t>(next.length);
    }
    out.emplace_back(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  return out;
}

DelimiterLists default_lists() {
  DelimiterLists lists;
  console::copy_to_end(lists.left, kDefaultLeft);
  console::copy_to_end(lists.right, kDefaultRight);
  return lists;
}

ListsRead read_delimiter_file(console::Stream& file, DelimiterLists* lists) {
  char lines[3][kListSize];
  int count = 0;
  while (count < 3 && console::read_line(lines[count], kListSize, kListCharacters, file)) ++count;
  if (count < 2) return ListsRead::kInvalid;
  const char* left = count == 2 ? lines[0] : lines[1];
  const char* right = count == 2 ? lines[1] : lines[2];
  // The lists pair their characters, each with its marks, as NFC has them.
  DelimiterLists normal;
  // Both lists are built in a local copy, so a failure on the right one leaves the caller's lists
  // as they were.
  if (!copy_in_nfc(normal.left, left) || !copy_in_nfc(normal.right, right)) return ListsRead::kInvalid;
  // Characters are compared, not bytes, and a line end counts as one: "<[\n" against ">]" is 3 to
  // 2, hence unequal.
  if (list_characters(normal.left).size() != list_characters(normal.right).size())
    return ListsRead::kUnequal;
  *lists = normal;
  return ListsRead::kValid;
}

DelimiterLists ask_delimiters() {
  console::Stream& messages = console::message_stream();
  for (;;) {
    messages.print("\n\n%s\n%s\n%s\n%s", "Press <RETURN> to use these delimiters:", kDefaultLeft,
                   kDefaultRight, "Otherwise type delimiter file name: ");
    char name[console::kAnswerSize];
    console::read_answer_line(name, sizeof name, console::standard_input());
    console::strip_newline(name);
    if (name[0] == '\0') return default_lists();

    console::Stream* file = console::ufopen(name, "r");
    file->skip_byte_order_mark();
    DelimiterLists lists;
    ListsRead result = read_delimiter_file(*file, &lists);
    console::check_input(file, name);
    switch (result) {
      case ListsRead::kValid:
        break;
      case ListsRead::kInvalid:
        messages.write_text("\nInvalid delimiter file.");
        break;
      case ListsRead::kUnequal:
        messages.write_text("\nDelimiter lists are not the same length.");
        break;
    }
    // The place is taken from the stream, so it has to be shown before the stream is closed.
    if (result != ListsRead::kValid) console::show_file_place(*file);
    console::close_stream(file);
    if (result == ListsRead::kValid) return lists;
  }
}

}  // namespace delchk
