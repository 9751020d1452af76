#include "correct/keys.h"

#include "platform/platform.h"

namespace correct {
namespace {

constexpr int kEsc = 27;

bool is_parameter_byte(int b) { return b >= 0x20 && b <= 0x3f; }
bool is_final_byte(int b) { return b >= 0x40 && b <= 0x7e; }

// The scan code of a sequence ending in a letter (ESC [ 1 ; 5 D, ESC O D).
int scan_of_letter(int final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'E': return scan::kBegin;
    case 'F': return scan::kEnd;
    case 'H': return scan::kHome;
    case 'P': return scan::kF1;
    case 'Q': return scan::kF1 + 1;
    case 'R': return scan::kF1 + 2;
    case 'S': return scan::kF1 + 3;
    case 'Z': return scan::kBackTab;
    default: return scan::kOther;
  }
}

// The scan code of a sequence ending in "~" (ESC [ 3 ~, ESC [ 15 ; 2 ~).
int scan_of_number(int number) {
  switch (number) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kInsert;
    case 3: return scan::kDelete;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPageUp;
    case 6: return scan::kPageDown;
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: break;
  }
  if (number >= 11 && number <= 15) return scan::kF1 + (number - 11);
  if (number >= 17 && number <= 21) return scan::kF1 + 5 + (number - 17);
  return scan::kOther;
}

}  // namespace

void KeyDecoder::give(std::initializer_list<int> codes) {
  for (int c : codes) pending_.push_back(c);
}

int KeyDecoder::take_byte(int timeout_ms) {
  if (held_ >= 0) {
    int b = held_;
    held_ = -1;
    return b;
  }
  return source_->next_byte(timeout_ms);
}

int KeyDecoder::next_code() {
  if (pending_.empty()) {
    int b = take_byte(-1);
    if (b < 0) return -1;
    if (b == 0) {
      // A NUL from the terminal (Ctrl-@, Ctrl-Space) would make the next
      // key read as a scan code; it is a special key of its own.
      give({0, scan::kOther});
    } else if (b != kEsc) {
      return b;
    } else {
      decode_escape();
    }
  }
  int c = pending_.front();
  pending_.pop_front();
  return c;
}

void KeyDecoder::decode_escape() {
  int b = take_byte(kEscapeWaitMs);
  if (b == '[' || b == 'O') {
    decode_sequence(b);
    return;
  }
  give({kEsc});
  // A byte that starts no sequence is a key of its own (ESC ESC [ D is
  // ESC and then the left arrow).
  if (b >= 0) held_ = b;
}

void KeyDecoder::decode_sequence(int introducer) {
  int bytes[kMaxSequence];
  int count = 0;
  bool too_long = false;
  // The Linux console sends F1-F5 as ESC [ [ A to ESC [ [ E.
  bool console_function_key = false;
  for (;;) {
    int b = take_byte(kEscapeWaitMs);
    if (introducer == '[' && count == 0 && b == '[' && !console_function_key) {
      console_function_key = true;
      continue;
    }
    if (console_function_key) {
      if (b >= 'A' && b <= 'E') {
        give({0, scan::kF1 + (b - 'A')});
        return;
      }
      if (b >= 0 && is_final_byte(b)) {
        give({0, scan::kOther});
        return;
      }
    } else if (b >= 0 && is_final_byte(b)) {
      if (too_long) {
        give({0, scan::kOther});
      } else if (b == '~') {
        int number = 0;
        for (int i = 0; i < count && bytes[i] >= '0' && bytes[i] <= '9' && number < 1000; ++i)
          number = number * 10 + (bytes[i] - '0');
        give({0, scan_of_number(number)});
      } else {
        give({0, scan_of_letter(b)});
      }
      return;
    }
    if (b >= 0 && is_parameter_byte(b) && !console_function_key) {
      if (count < kMaxSequence)
        bytes[count++] = b;
      else
        too_long = true;
      continue;
    }
    // Not a sequence after all (typed by hand, or cut short): its bytes
    // are keys as they stand.
    give({kEsc, introducer});
    if (console_function_key) give({'['});
    for (int i = 0; i < count; ++i) give({bytes[i]});
    if (b >= 0) held_ = b;
    return;
  }
}

void TerminalKeyboard::prepare() {
  if (!raw_ && !decoder_.has_pending()) raw_ = platform::raw_keys_on(handle_);
}

int TerminalKeyboard::read_code() {
  if (decoder_.has_pending()) return decoder_.next_code();
  prepare();
  int code = decoder_.next_code();
  if (!held_ready_) hold(false);
  return code;
}

void TerminalKeyboard::hold(bool on) {
  held_ready_ = on;
  if (on) {
    prepare();
  } else {
    if (raw_) platform::raw_keys_off();
    raw_ = false;
  }
}

int TerminalKeyboard::next_byte(int timeout_ms) {
  return platform::read_byte_timeout(handle_, timeout_ms);
}

void FakeKeyboard::type_text(const char* text) {
  for (; *text; ++text) codes_.push_back(static_cast<unsigned char>(*text));
}

int FakeKeyboard::read_code() {
  if (codes_.empty()) return -1;
  int c = codes_.front();
  codes_.pop_front();
  return c;
}

}  // namespace correct
