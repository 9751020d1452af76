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
//                                take the word past 79 bytes are refused
//                                with the bell
//
// A character is what a reader takes for one (word_characters.h): the
// several keys of its UTF-8 are one key, the moves and deletions take a
// base with its marks, a typed mark joins the character before the
// cursor, and the cursor stands at the character's display column.  The
// word comes back in NFC.
//
// With suggestions, the row below the word offers them (suggestion_line.h).
#ifndef SUITE_CORRECT_EDITOR_H_
#define SUITE_CORRECT_EDITOR_H_

#include <string>
#include <vector>

namespace correct {

constexpr int kEditSize = 80;  // a word of at most 79 bytes of UTF-8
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

// Edits the text in buffer (kEditSize bytes) in place on the screen and
// returns when RETURN is pressed; line feeds in the text are edited as
// blanks.  suggestions, when given, are offered on their row and taken
// with CTRL/N and CTRL/P.
void edit_word(char* buffer, const std::vector<std::string>* suggestions = nullptr);

// Shows the lines in the work area, screen_layout().page_lines a page,
// waiting for RETURN after every full page that has more after it and
// after the last line.
void show_help(const char* const* lines, int count);

}  // namespace correct

#endif  // SUITE_CORRECT_EDITOR_H_
