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

}  // namespace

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
  // The lists pair their characters: a UTF-8 character counts one.
  if (text::unicode::length_in_characters(left) != text::unicode::length_in_characters(right))
    return ListsRead::kUnequal;
  console::copy_to_end(lists->left, left);
  console::copy_to_end(lists->right, right);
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
    if (result != ListsRead::kValid) console::show_file_place(*file);
    console::close_stream(file);
    if (result == ListsRead::kValid) return lists;
  }
}

}  // namespace delchk
