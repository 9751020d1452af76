#include "common/console/answer_room.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/text/unicode.h"
#include "tests/support/hex_bytes.h"

namespace console {
namespace {

std::string repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

using testing_support::hex;

// Letters of one to four bytes fill a room alike: at the limit the text
// is kept whole, one over it loses its last character.
TEST(AnswerRoom, CountsCharactersWhateverTheirBytes) {
  const char* letters[] = {"n", "\xD0\xB6", "\xE1\xB8\x81", "\xF0\x90\x90\xA8"};
  for (int room : {1, 3, 79, 99}) {
    const int size = bytes_for(room);
    EXPECT_EQ(characters_in(size), room);
    for (const char* letter : letters) {
      const std::string at = repeated(letter, room);
      const std::string over = at + letter;
      SCOPED_TRACE(std::string("letter ") + hex(letter) + "room " + std::to_string(room));
      EXPECT_EQ(characters_of(at), room);
      EXPECT_EQ(answer_prefix(at, size), at.size());
      EXPECT_EQ(answer_prefix(over, size), at.size());
      EXPECT_EQ(answer_prefix(over + "tail", size), at.size());
      // Mixed lengths cut after the room's last character.
      const std::string mixed = "a" + repeated(letter, room);
      EXPECT_EQ(answer_prefix(mixed, size), mixed.size() - strlen(letter));
    }
  }
}

// The count agrees with the text layer's on UTF-8; of other bytes, one
// that does not continue a sequence counts one.
TEST(AnswerRoom, CountsAsTheTextLayerDoesAndEveryStrayByteOne) {
  struct Case {
    std::string text;
    int characters;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9t\xC3\xA9", 3},
      {"\xFF\xFE", 2},
      {"\x80\x80", 2},           // stray continuation bytes
      {"\xC3", 1},               // a sequence cut short by the end
      {"\xE2\x82" "a", 2},       // and by a letter
      {"\xC0\xAF", 2},           // an overlong form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(characters_of(c.text), c.characters) << hex(c.text);
  }
  std::mt19937 random(14);
  const char pieces[] = {'a', '\xC3', '\xA9', '\xE4', '\xB8', '\xAD', '\xF0', '\x90', '\x80', '\xFF'};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text += pieces[random() % sizeof pieces];
    if (!text::unicode::is_valid_utf8(text)) continue;
    EXPECT_EQ(static_cast<size_t>(characters_of(text)),
              text::unicode::length_in_characters(text))
        << hex(text);
    for (int room = 0; room < 5; ++room)
      EXPECT_EQ(answer_prefix(text, bytes_for(room)),
                text::unicode::characters_prefix(text, static_cast<size_t>(room)))
          << hex(text) << "room " << room;
  }
}

TEST(AnswerRoom, ACopyKeepsWholeCharactersWithinItsBuffer) {
  char buffer[bytes_for(3)];
  copy_answer(buffer, sizeof buffer, "\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6");
  EXPECT_STREQ(buffer, "\xD0\xB6\xD0\xB6\xD0\xB6");
  copy_answer(buffer, sizeof buffer, "ab");
  EXPECT_STREQ(buffer, "ab");
  // A buffer that is not made for characters keeps what its bytes hold,
  // never a piece of a sequence.
  char odd[6];
  copy_answer(odd, sizeof odd, "\xF0\x90\x90\xA8\xF0\x90\x90\xA8");
  EXPECT_STREQ(odd, "\xF0\x90\x90\xA8");
}

}  // namespace
}  // namespace console
