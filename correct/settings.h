// The settings of a correction run, made by the setup dialogue and read
// by the file loop and the word check.  VORBEX and QUIMAL share the code;
// the program kind selects the forms of the dialogue and the check.
#ifndef SUITE_CORRECT_SETTINGS_H_
#define SUITE_CORRECT_SETTINGS_H_

#include "common/text/fields.h"
#include "syllable/changes.h"
#include "syllable/onc.h"

namespace correct {

enum class Program { vorbex, quimal };

// The sizes of VORBEX's tables: its ONC description's token storage and
// the text space of its orthography change table.
constexpr int kVorbexOncTextSpace = 1000;
constexpr int kVorbexOncTokenSlots = 500;
constexpr int kVorbexChangeSpace = 500;

struct Settings {
  Program program = Program::vorbex;
  int min_length = 1;       // shorter words are not checked
  bool query_flag = false;  // ask before an auto-correction is applied
  text::MarkerList markers = 0;
  bool have_changes = false;  // an orthography change table is loaded
  syllable::change_table changes;
};

Settings& settings();
// Back to the settings a run starts with, for the given program.
void reset_settings(Program program);

// VORBEX's ONC description, in token storage of VORBEX's size.
syllable::onc_description& onc();

}  // namespace correct

#endif  // SUITE_CORRECT_SETTINGS_H_
