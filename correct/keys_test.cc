#include "correct/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace correct {
namespace {

// Bytes as a terminal sends them; '|' stands for a pause longer than the
// decoder waits after an ESC.
class ScriptedBytes : public ByteSource {
 public:
  explicit ScriptedBytes(std::string script) : script_(std::move(script)) {}
  int next_byte(int timeout_ms) override {
    if (pos_ >= script_.size()) return kEnded;
    if (script_[pos_] == '|') {
      ++pos_;
      if (timeout_ms >= 0) return kTimeout;
      return next_byte(timeout_ms);  // a reader that waits for ever sees no pause
    }
    return static_cast<unsigned char>(script_[pos_++]);
  }

 private:
  std::string script_;
  size_t pos_ = 0;
};

std::vector<int> decode_all(const std::string& script) {
  ScriptedBytes bytes(script);
  KeyDecoder decoder(&bytes);
  std::vector<int> codes;
  for (int c; (c = decoder.next_code()) >= 0;) codes.push_back(c);
  return codes;
}

std::string show(const std::string& script) {
  std::string out;
  for (unsigned char c : script) {
    if (c == 27) out += "ESC ";
    else if (c < 32 || c >= 127) out += "\\" + std::to_string(c) + " ";
    else out += std::string(1, static_cast<char>(c)) + " ";
  }
  return out;
}

TEST(KeyDecoder, TurnsTerminalBytesIntoKeyCodes) {
  struct Case {
    std::string bytes;
    std::vector<int> codes;
  } cases[] = {
      // Ordinary keys pass unchanged: RETURN, BACKSPACE, DEL, Ctrl-C, 8-bit.
      {"ab\r\b\x7f\x03\xe9", {'a', 'b', 13, 8, 127, 3, 0xe9}},
      // The arrows however they come: normal mode, application mode, and
      // with modifiers (Ctrl, Shift, Alt) the left and right arrows stay
      // left and right.
      {"\x1b[D\x1b[C", {0, 75, 0, 77}},
      {"\x1bOD\x1bOC", {0, 75, 0, 77}},
      {"\x1b[1;5D\x1b[1;2C\x1b[1;3D", {0, 75, 0, 77, 0, 75}},
      {"\x1b[A\x1b[B\x1bOA\x1bOB", {0, 72, 0, 80, 0, 72, 0, 80}},
      // Home and End in their three forms, Insert, Delete, PgUp, PgDn.
      {"\x1b[H\x1b[F\x1bOH\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {0, 71, 0, 79, 0, 71, 0, 71, 0, 79, 0, 71, 0, 79}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[3;5~", {0, 82, 0, 83, 0, 73, 0, 81, 0, 83}},
      // Function keys: F1-F4 as SS3 and CSI, F5-F12, the Linux console's F1-F5.
      {"\x1bOP\x1bOS\x1b[1;2P", {0, 59, 0, 62, 0, 59}},
      {"\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {0, 63, 0, 64, 0, 68, 0, 133, 0, 134}},
      {"\x1b[[A\x1b[[E", {0, 59, 0, 63}},
      {"\x1b[Z", {0, 15}},
      // Unknown sequences are a special key of their own.
      {"\x1b[99~\x1b[?1;2c\x1bOx", {0, 255, 0, 255, 0, 255}},
      // A lone ESC, ESC at the end, ESC followed by a key.
      {"\x1b|x", {27, 'x'}},
      {"\x1b", {27}},
      {"\x1bx", {27, 'x'}},
      // ESC then an arrow: the arrow is still recognised.
      {"\x1b\x1b[D", {27, 0, 75}},
      // A sequence cut short gives its bytes as keys.
      {"\x1b[|1", {27, '[', '1'}},
      {"\x1b[1\x03", {27, '[', '1', 3}},
      {"\x1bO|D", {27, 'O', 'D'}},
      // A NUL byte (Ctrl-@, Ctrl-Space) is a special key that does
      // nothing: it must not make the next key a scan code.
      {std::string("a\0K\r", 4), {'a', 0, 255, 'K', 13}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.codes) << "bytes " << show(c.bytes);
}

TEST(KeyDecoder, NeverGivesReturnOrCtrlCAsTheSecondCodeOfASpecialKey) {
  // Every second code comes from the scan code tables; a sequence of any
  // number and any final byte must not give 3 or 13, which read_key would
  // take for Ctrl-C or RETURN.
  for (int number = 0; number < 40; ++number) {
    for (int final = 0x40; final <= 0x7e; ++final) {
      if (final == '|') continue;  // the pause of the script
      std::string bytes = "\x1b[" + std::to_string(number) + static_cast<char>(final);
      std::vector<int> codes = decode_all(bytes);
      ASSERT_EQ(codes.size(), 2u) << show(bytes);
      EXPECT_EQ(codes[0], 0) << show(bytes);
      EXPECT_NE(codes[1], 3) << show(bytes);
      EXPECT_NE(codes[1], 13) << show(bytes);
    }
  }
}

TEST(KeyDecoder, AVeryLongSequenceIsOneUnknownKey) {
  std::string bytes = "\x1b[" + std::string(40, '1') + "~x";
  EXPECT_EQ(decode_all(bytes), (std::vector<int>{0, 255, 'x'}));
}

TEST(FakeKeyboard, GivesItsCodesThenEnds) {
  FakeKeyboard keys{0, 75};
  keys.type_text("a\r");
  EXPECT_EQ(keys.read_code(), 0);
  EXPECT_EQ(keys.read_code(), 75);
  EXPECT_EQ(keys.read_code(), 'a');
  EXPECT_EQ(keys.read_code(), 13);
  EXPECT_EQ(keys.read_code(), -1);
  EXPECT_TRUE(keys.used_up());
}

}  // namespace
}  // namespace correct
