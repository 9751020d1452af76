/*
 * Feeds made-up console key events through ConsoleKeyTranslator and reads the resulting bytes back
 * with the editor's KeyDecoder, so the two are checked as a pair. Each case runs through codes_of,
 * which gives the codes as a list, and show turns lists into text for comparison. A special key
 * must come out as 0 followed by its scan code, a character as its UTF-8 bytes. No console is
 * needed, since the events are plain structs.
 */
#include "platform/console_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "correct/keys.h"

namespace platform {
namespace {

// The bytes of translated events, read by the editor's key decoder.
class TranslatedBytes : public correct::ByteSource {
 public:
  explicit TranslatedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  int next_byte(int) override {
    if (pos_ >= bytes_.size()) return kEnded;
    // The cast keeps bytes such as 0xC3 positive; where char is signed they would come out
    // negative and end the loop in codes_of early.
    return static_cast<unsigned char>(bytes_[pos_++]);
  }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

std::vector<int> codes_of(const std::vector<ConsoleKeyEvent>& events) {
  // One translator serves the whole list because it keeps state between events: 0xD83D and 0xDE00
  // come as two events and only together give F0 9F 98 80.
  ConsoleKeyTranslator translator;
  std::string bytes;
  for (const ConsoleKeyEvent& e : events) translator.translate(e, &bytes);
  TranslatedBytes source(bytes);
  correct::KeyDecoder decoder(&source);
  std::vector<int> codes;
  // Zero is a real code, the first half of a special key, so only a negative value ends the loop.
  for (int c; (c = decoder.next_code()) >= 0;) codes.push_back(c);
  return codes;
}

ConsoleKeyEvent key(unsigned virtual_key, char16_t unit = 0) {
  ConsoleKeyEvent e;
  e.virtual_key = virtual_key;
  e.unit = unit;
  return e;
}

ConsoleKeyEvent released(ConsoleKeyEvent e) {
  e.key_down = false;
  return e;
}

std::string show(const std::vector<int>& codes) {
  std::string out;
  for (int c : codes) out += std::to_string(c) + " ";
  return out;
}

TEST(ConsoleKeyTranslator, GivesTheCodesOfTheOldKeyboard) {
  namespace scan = correct::scan;
  ConsoleKeyEvent shift_tab = key(vk::kTab, u'\t');
  // The event still carries the tab character, so this row also checks that Shift-Tab is
  // recognised before the character is used.
  shift_tab.shift = true;
  struct Case {
    const char* what;
    std::vector<ConsoleKeyEvent> events;
    std::vector<int> codes;
  } cases[] = {
      {"letters, RETURN, BACKSPACE, Ctrl-C, ESC",
       {key('A', u'a'), key(0x0D, u'\r'), key(0x08, u'\b'), key('C', 3), key(0x1B, 27)},
       {'a', 13, 8, 3, 27}},
      {"arrows", {key(vk::kLeft), key(vk::kRight), key(vk::kUp), key(vk::kDown)},
       {0, scan::kLeft, 0, scan::kRight, 0, scan::kUp, 0, scan::kDown}},
      {"Home End Insert Delete PgUp PgDn and the keypad's middle",
       {key(vk::kHome), key(vk::kEnd), key(vk::kInsert), key(vk::kDelete), key(vk::kPageUp),
        key(vk::kPageDown), key(vk::kClear)},
       {0, scan::kHome, 0, scan::kEnd, 0, scan::kInsert, 0, scan::kDelete, 0, scan::kPageUp, 0,
        scan::kPageDown, 0, scan::kBegin}},
      {"F1 to F12",
       {key(vk::kF1), key(vk::kF1 + 1), key(vk::kF1 + 2), key(vk::kF1 + 3), key(vk::kF1 + 4),
        key(vk::kF1 + 5), key(vk::kF1 + 6), key(vk::kF1 + 7), key(vk::kF1 + 8), key(vk::kF1 + 9),
        key(vk::kF1 + 10), key(vk::kF12)},
       {0, 59, 0, 60, 0, 61, 0, 62, 0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, scan::kF11, 0,
        scan::kF12}},
      {"Tab and Shift-Tab", {key(vk::kTab, u'\t'), shift_tab}, {9, 0, scan::kBackTab}},
      {"key releases and keys with no character give nothing",
       {released(key('A', u'a')), key(0x10), key(0x11), released(key(vk::kLeft)), key('B', u'b')},
       {'b'}},
      {"a letter beyond ASCII and one beyond the basic plane, in UTF-8",
       {key(0xDE, u'\u00e9'), key(0, 0xD83D), key(0, 0xDE00)},
       {0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}},
      {"a character composed with Alt and the keypad arrives as Alt is let go",
       {key(vk::kAlt), key(0x62), released(key(0x62)), released(key(vk::kAlt, u'\u00f1'))},
       {0xC3, 0xB1}},
      {"the keypad with Num Lock on gives digits, not movements", {key(0x64, u'4')}, {'4'}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.codes), show(codes_of(c.events))) << c.what;
}

TEST(ConsoleKeyTranslator, RepeatsAHeldKeyWithinABound) {
  ConsoleKeyEvent held = key(vk::kRight);
  held.repeat = 3;
  // Three repeats of a two-code key give six codes.
  EXPECT_EQ(show({0, 77, 0, 77, 0, 77}), show(codes_of({held})));
  ConsoleKeyEvent flood = key('x', u'x');
  flood.repeat = 60000;
  // Each x gives one code, so the list's size is the number of repeats kept: 60000 is cut to 64.
  EXPECT_EQ(ConsoleKeyTranslator::kMaxRepeat, codes_of({flood}).size());
  ConsoleKeyEvent none = key('y', u'y');
  // A repeat count of zero still stands for one key press.
  none.repeat = 0;
  EXPECT_EQ(show({'y'}), show(codes_of({none})));
}

}  // namespace
}  // namespace platform
