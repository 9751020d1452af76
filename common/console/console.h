// The question-and-answer dialogue on the console, and the small text
// routines that every program uses.
#ifndef SUITE_COMMON_CONSOLE_CONSOLE_H_
#define SUITE_COMMON_CONSOLE_CONSOLE_H_

#include <cstddef>
#include <cstdint>

#include "common/console/answer_room.h"
#include "common/console/stream.h"

namespace console {

// Answer rooms, in characters (answer_room.h): 79 for names, numbers and
// texts, 3 for a one-character answer (judged by its first).
constexpr int kAnswerCharacters = 79;
constexpr int kAnswerSize = bytes_for(kAnswerCharacters);
constexpr int kShortAnswerSize = bytes_for(3);

// Reads through the text layer until a line feed has been read, size-1
// characters are stored or the stream ends; always terminates the text and
// then cuts it at its first line feed.  Gives nullptr (and an empty
// buffer) when the stream ended before any character was read.
char* read_line(char* buffer, int size, Stream& stream);
// The same for a line whose room is counted in characters: at most
// characters of them (the line feed one; a byte that is not UTF-8 one),
// and at most size-1 bytes.
char* read_line(char* buffer, int size, int characters, Stream& stream);

// read_line for an answer, whose buffer of size bytes keeps
// characters_in(size) characters (answer_room.h): a longer line is cut
// to them, with "\nCONSOLE-W-Answer longer than %d characters; only the
// first %d are taken.\n" (not for a one-character answer, which is judged
// by its first character), and the rest of it is read and dropped, so
// that it is never taken for the next answer.  The answer readers below
// keep the same room.
char* read_answer_line(char* buffer, int size, Stream& stream);

// Removes one trailing line feed from a non-empty text.  Accepts nullptr.
char* strip_newline(char* text);

// Reads through the text layer up to and including the next line feed,
// or to the end: the rest of a line that is not wanted.
void skip_rest_of_line(Stream& stream);

// True only when the stream is the interactive console.
bool is_console(const Stream& stream);

// Small text routines.
char* copy_to_end(char* destination, const char* source);
int str_equal(const char* a, const char* b);
const char* str_find(const char* text, const char* pattern);
int str_begins(const char* text, const char* prefix);
void mem_clear(void* area, size_t count);

// The standard question: writes the question to the message stream,
// reads the answer from the standard input into buffer (size bytes) and
// strips its line feed; when the standard input is not the console the
// answer is written after the question, without a line end.
void ask(const char* question, char* buffer, int size);
// The same without the repeat of the answer: DELCHK's questions, and
// those of HYPHEN that repeat the answer only once it has been used.
void ask_quietly(const char* question, char* buffer, int size);
// Reads an answer for a question already written (same echo rule as ask).
void read_answer(char* buffer, int size);

// A decimal number from the start of an answer: blanks and tabs skipped,
// one sign, digits up to the first non-digit, in 16-bit arithmetic that
// wraps.  Gives 0 when there are no digits; *found (when given) tells
// whether there were any.
int16_t answer_number(const char* answer, bool* found = nullptr);

// Yes/no by the first character.  answer_yes: only Y or y is yes (a "[n]"
// question).  answer_not_no: only N or n is no (a "[y]" question).
bool answer_yes(const char* answer);
bool answer_not_no(const char* answer);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_CONSOLE_H_
