// The one-line word editor of the correction screen, and its help.
//
// The word stands at the start of row status_row + 2, under the heading
// "WORD EDIT: ...", with the cursor in it.  Keys (read_key):
//   <- or CTRL/B, -> or CTRL/F   move one character (wrapping round at
//                                either end of the word)
//   DELETE or BACKSPACE          delete the character before the cursor
//                                (at the start of the word: the bell)
//   CTRL/U or CTRL/W             delete the whole word
//   CTRL/R                       the word as it was at the start
//   RETURN                       done
//   ?                            help, then back to the word as edited
//   CTRL/N, CTRL/P               the next or the previous suggestion in
//                                place of the text (the first CTRL/N the
//                                best; round at either end); the bell
//                                when there is none
//   ESC and the next key, other special keys: nothing
//   any other key                inserted at the cursor; control keys,
//                                broken UTF-8, a mark at the start of
//                                the word and a character that would
//                                take the word out of its room (below)
//                                are refused with the bell
//
// A character is what a reader takes for one (word_characters.h): the
// several keys of its UTF-8 are one key, the moves and deletions take a
// base with its marks, a typed mark joins the character before the
// cursor, and the cursor stands at the character's display column.  The
// word comes back in NFC.
//
// The word's room, kEditRoom: at most 79 characters as the text rules
// count them (each code point, so a combining mark is one) and at most 79
// display columns, so that the word and the cursor after its end stay on
// the 80-column row, whatever the terminal's width (a word wider than a
// narrow terminal wraps, as before).  Four bytes a character and the
// terminator fit its buffer: 317 of kEditSize's 320 bytes.
//
// With suggestions, the row below the word offers them (suggestion_line.h).
#ifndef SUITE_CORRECT_EDITOR_H_
#define SUITE_CORRECT_EDITOR_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/text/unicode.h"
#include "correct/word_characters.h"

namespace correct {

constexpr int kEditCharacters = 79;
constexpr TextRoom kEditRoom = {kEditCharacters, 79};
constexpr int kEditSize = (kEditCharacters + 1) * text::unicode::max_sequence;
static_assert(kEditCharacters * text::unicode::max_sequence < kEditSize);
// The columns the editor shows word in: a word that begins with a mark
// (a stray one of the text) shows it on a blank of its own, one column.
inline int editor_columns(std::string_view word) {
  return display_columns(word) + (begins_with_mark(word) ? 1 : 0);
}
// Whether the editor holds word whole.
inline bool fits_editor(std::string_view word) {
  return fits_room(word, kEditRoom) && editor_columns(word) <= kEditRoom.columns;
}
constexpr int kHelpLineCount = 10;
extern const char* const kHelpLines[kHelpLineCount];

enum class EditCommand {
  ignore, done, delete_char, kill, left, right, restore, help, insert,
  next_suggestion, previous_suggestion
};

// The row of the suggestions: status_row + 3, below the word.
int suggestion_row();

// The command of a key; after ESC or the 0 of a special key it reads the
// next key too.
EditCommand edit_command(int key);

// Edits the text in buffer (kEditSize bytes or more) in place on the
// screen and returns when RETURN is pressed; line feeds in the text are
// edited as blanks.  A text that does not fit the room is edited, and
// given back, cut before the first character that does not fit.
// suggestions, when given, are offered on their row and taken with
// CTRL/N and CTRL/P.
void edit_word(char* buffer, const std::vector<std::string>* suggestions = nullptr);

// Shows the lines in the work area, screen_layout().page_lines a page,
// waiting for RETURN after every full page that has more after it and
// after the last line.
void show_help(const char* const* lines, int count);

}  // namespace correct

#endif  // SUITE_CORRECT_EDITOR_H_
