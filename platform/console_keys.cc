#include "platform/console_keys.h"

namespace platform {
namespace {

// The xterm sequence of a special key, or nullptr for a key that has none.
const char* sequence_of(unsigned virtual_key) {
  static const char* const kFunctionKeys[] = {
      "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
      "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
  if (virtual_key >= vk::kF1 && virtual_key <= vk::kF12) return kFunctionKeys[virtual_key - vk::kF1];
  switch (virtual_key) {
    case vk::kUp: return "\x1b[A";
    case vk::kDown: return "\x1b[B";
    case vk::kRight: return "\x1b[C";
    case vk::kLeft: return "\x1b[D";
    case vk::kClear: return "\x1b[E";
    case vk::kHome: return "\x1b[H";
    case vk::kEnd: return "\x1b[F";
    case vk::kInsert: return "\x1b[2~";
    case vk::kDelete: return "\x1b[3~";
    case vk::kPageUp: return "\x1b[5~";
    case vk::kPageDown: return "\x1b[6~";
    default: return nullptr;
  }
}

}  // namespace

void ConsoleKeyTranslator::translate(const ConsoleKeyEvent& event, std::string* bytes) {
  // A character typed as Alt and keypad digits arrives when Alt is let go.
  bool alt_composed = !event.key_down && event.virtual_key == vk::kAlt && event.unit != 0;
  if (!event.key_down && !alt_composed) return;
  unsigned times = event.repeat == 0 ? 1 : event.repeat;
  if (times > kMaxRepeat) times = kMaxRepeat;
  const char* sequence = nullptr;
  if (event.virtual_key == vk::kTab && event.shift)
    sequence = "\x1b[Z";
  else if (event.unit == 0)
    sequence = sequence_of(event.virtual_key);
  for (unsigned i = 0; i < times; ++i) {
    if (sequence)
      bytes->append(sequence);
    else if (event.unit != 0)
      text_.put(event.unit, bytes);
  }
}

}  // namespace platform
