// DELCHK: checks that the delimiters of texts pair up and nest.
#include "common/console/console.h"
#include "common/console/ufopen.h"
#include "programs/delchk/check.h"
#include "programs/delchk/delimiters.h"

namespace {

// DELCHK's questions are not repeated after a redirected answer.
void ask_name(const char* question, char* name) {
  console::ask_quietly(question, name, console::kNameSize);
}

}  // namespace

int main() {
  console::Stream& messages = console::message_stream();
  messages.write_text("\nDELIMITER PAIRING AND NESTING CHECK  Version 2.1 (16-Jan-87)");
  delchk::DelimiterLists lists = delchk::ask_delimiters();

  char name[console::kNameSize];
  ask_name("\nOutput file: [con] ", name);
  if (name[0] == '\0') console::copy_to_end(name, "con");
  console::Stream* report = console::ufopen(name, "w");

  delchk::Checker checker(lists, *report);
  ask_name("\nInput file: ", name);
  console::Stream* input = console::ufopen(name, "r");
  for (;;) {
    report->print("\n%s\n", name);
    checker.check_file(*input);
    console::close_stream(input);
    if (console::is_console(*report)) report->flush();

    ask_name("\nNext input file: (<RETURN> if no more) ", name);
    if (name[0] == '\0') break;
    input = console::ufopen(name, "r");
  }
  console::end_program(0);
}
