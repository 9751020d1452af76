// DELCHK: checks that the delimiters of texts pair up and nest.
#include "common/console/command_line.h"
#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/console/visible_text.h"
#include "programs/delchk/check.h"
#include "programs/delchk/delimiters.h"

namespace {

const console::ProgramAbout kAbout = {
    "delchk", "DELIMITER PAIRING AND NESTING CHECK  Version 2.1 (16-Jan-87)",
    "delchk checks that the brackets, braces and quotes of texts (or the pairs of\n"
    "a delimiter file) pair up and nest, and reports every closing delimiter\n"
    "without a partner and every opening one left open, with its line.\n",
    "The report goes to the file named at \"Output file:\", to the messages (con,\n"
    "the default) or, named \"-\", to the standard output.\n"};

// DELCHK's questions are not repeated after a redirected answer.
void ask_name(const char* question, char* name) {
  console::ask_quietly(question, name, console::kNameSize);
}

// A report that the disk could not take is not left behind as if it
// were complete: it is deleted and the program ends with exit code 1.
void check_report(console::Stream* report, const char* report_name) {
  if (report != &console::message_stream())
    console::check_output(report, "DELCHK", report_name);
}

}  // namespace

int main(int argc, char** argv) {
  console::answer_command_line(argc, argv, kAbout);
  console::Stream& messages = console::message_stream();
  messages.print("\n%s", kAbout.banner);
  delchk::DelimiterLists lists = delchk::ask_delimiters();

  char name[console::kNameSize];
  ask_name("\nOutput file: [con] ", name);
  if (name[0] == '\0') console::copy_to_end(name, "con");
  console::Stream* report = console::ufopen_output(name);
  char report_name[console::kNameSize];
  console::copy_to_end(report_name, name);

  delchk::Checker checker(lists, *report);
  ask_name("\nInput file: ", name);
  console::Stream* input = console::ufopen(name, "r");
  // A report that covers an input read in part is not put in place.
  bool all_read = true;
  for (;;) {
    input->set_eight_bit_reading(delchk::kEightBitReading);
    // A name is shown like the text: no control character of it reaches
    // the terminal as one.
    report->put_text('\n');
    console::put_visible(*report, name);
    report->put_text('\n');
    checker.check_file(*input);
    // A read error ends the input like its end; the count covers only the
    // part that was read.
    if (input->has_error()) {
      all_read = false;
      messages.print("\nDELCHK-W-Read error: %s checked only up to line %ld.\n", name,
                     checker.line());
    }
    console::close_stream(input);
    if (console::is_console(*report)) report->flush();
    check_report(report, report_name);

    ask_name("\nNext input file: (<RETURN> if no more) ", name);
    if (name[0] == '\0') break;
    input = console::ufopen(name, "r");
  }
  if (!all_read) {
    console::discard_cut_output(report, "DELCHK", report_name);
    console::end_program(console::kIncompleteRunExit);
  }
  console::finish_output(report, "DELCHK", report_name);
  console::end_program(0);
}
