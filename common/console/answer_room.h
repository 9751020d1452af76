// The rooms of answers, names and lines read from the console and from
// files of answers, counted in characters whatever their bytes.
//
// A character is one to four bytes of UTF-8: a byte begins one unless it
// continues the sequence begun before it, so a stray byte counts one, as
// does every byte of an old 8-bit text (read in seven bits), and no
// character is ever more than four bytes.  A buffer holds the longest sequence for
// each character of its room and a terminator, so no room is ever short
// of bytes and an answer of ASCII fills its room as it always did.
//
// Invariant: a buffer of size bytes keeps characters_in(size) characters
// and never more than size - 1 bytes; bytes_for(n) is the size that keeps
// n characters.  A text cut by its room ends between two characters.
#ifndef SUITE_COMMON_CONSOLE_ANSWER_ROOM_H_
#define SUITE_COMMON_CONSOLE_ANSWER_ROOM_H_

#include <cstddef>
#include <string_view>

namespace console {

// The longest UTF-8 sequence of one character.
constexpr int kMaxSequence = 4;

constexpr int bytes_for(int characters) { return characters * kMaxSequence + 1; }
constexpr int characters_in(int size) { return size > 0 ? (size - 1) / kMaxSequence : 0; }

// Tells, byte by byte, where characters begin: a byte begins one unless
// it continues the sequence that the bytes before it began.
class CharacterStarts {
 public:
  bool begins(int byte) {
    if ((byte & 0xC0) == 0x80 && awaited_ > 0) {
      --awaited_;
      return false;
    }
    awaited_ = byte >= 0xC2 && byte <= 0xDF ? 1 : byte >= 0xE0 && byte <= 0xEF ? 2
             : byte >= 0xF0 && byte <= 0xF4 ? 3 : 0;
    return true;
  }

 private:
  int awaited_ = 0;  // continuation bytes the sequence in hand may still take
};

// The characters of text.
int characters_of(std::string_view text);

// How many bytes of text a buffer of size bytes keeps: its first
// characters_in(size) characters, less a sequence that the byte room
// would cut.
size_t answer_prefix(std::string_view text, int size);

// Copies what a buffer of size bytes keeps of source into it, terminated.
void copy_answer(char* buffer, int size, const char* source);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_ANSWER_ROOM_H_
