// The Windows console for the platform: lines and keys read in UTF-16
// and handed on as UTF-8, UTF-8 written as UTF-16, the single-key mode,
// the virtual-terminal mode and UTF-8 code page of the screen, and the
// modes put back at the end.
#include <windows.h>

#include <string.h>

#include <string>

#include "platform/console_keys.h"
#include "platform/platform.h"
#include "platform/utf16.h"
#include "platform/win32.h"

namespace platform {
namespace {

using win32::system_handle;
using win32::usable;

// What was read from the console behind one handle and not yet given,
// and the start of a UTF-8 sequence written to it and not yet complete.
struct ConsoleSlot {
  std::string waiting;
  Utf16Decoder input;  // a surrogate half read at the end of a chunk
  ConsoleKeyTranslator keys;
  std::string output_carry;
};

// The modes the process changed, and what they were.
struct SavedModes {
  bool input_saved = false;
  HANDLE input = INVALID_HANDLE_VALUE;  // a duplicate of the handle made raw
  DWORD input_mode = 0;
  bool output_saved[2] = {false, false};  // standard output, standard error
  DWORD output_mode[2] = {0, 0};
  bool code_page_saved = false;
  UINT code_page = 0;
};

struct ConsoleState {
  ConsoleSlot slots[win32::kMaxHandles];
  SavedModes saved;
  const char* restore_sequence = nullptr;
};

ConsoleState& state() {
  static ConsoleState s;
  return s;
}

const DWORD kStandardOutputs[2] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

ConsoleSlot* slot_of(int handle) {
  if (handle < 0 || handle >= win32::kMaxHandles) return nullptr;
  return &state().slots[handle];
}

void put_back_input_mode() {
  SavedModes& saved = state().saved;
  if (!saved.input_saved) return;
  SetConsoleMode(saved.input, saved.input_mode);
  CloseHandle(saved.input);
  saved.input_saved = false;
}

void write_all(HANDLE h, const char* bytes, size_t size) {
  while (size > 0) {
    DWORD put = 0;
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (!WriteFile(h, bytes, chunk, &put, nullptr) || put == 0) return;
    bytes += put;
    size -= put;
  }
}

long give_waiting(ConsoleSlot* slot, void* buffer, size_t size) {
  size_t n = slot->waiting.size() < size ? slot->waiting.size() : size;
  slot->waiting.copy(static_cast<char*>(buffer), n);
  slot->waiting.erase(0, n);
  return static_cast<long>(n);
}

// A read that the console gave up without a character is what a Ctrl-C
// does to it; the handler's record may come a moment later.
void wait_for_event_record() {
  for (int i = 0; i < 20 && !win32::event_recorded(); ++i) Sleep(10);
}

// One line (or what of it the console gives) from the console in UTF-8.
// False when the console cannot be read.
bool read_console_chunk(HANDLE h, ConsoleSlot* slot) {
  wchar_t units[256];
  DWORD got = 0;
  if (!ReadConsoleW(h, units, 256, &got, nullptr)) {
    if (GetLastError() != ERROR_OPERATION_ABORTED) return false;
    got = 0;
  }
  if (got == 0) {
    wait_for_event_record();
    return true;
  }
  for (DWORD i = 0; i < got; ++i) slot->input.put(units[i], &slot->waiting);
  return true;
}

// Turns the key events waiting in the console into bytes.  False when
// the console cannot be read.
bool take_key_events(HANDLE h, ConsoleSlot* slot) {
  INPUT_RECORD records[16];
  DWORD count = 0;
  if (!ReadConsoleInputW(h, records, 16, &count)) return false;
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    ConsoleKeyEvent event;
    event.key_down = key.bKeyDown != 0;
    event.repeat = key.wRepeatCount;
    event.virtual_key = key.wVirtualKeyCode;
    event.unit = static_cast<char16_t>(key.uChar.UnicodeChar);
    event.shift = (key.dwControlKeyState & SHIFT_PRESSED) != 0;
    slot->keys.translate(event, &slot->waiting);
  }
  return true;
}

}  // namespace

namespace win32 {

bool is_console_input(HANDLE h) {
  DWORD events;
  return usable(h) && GetNumberOfConsoleInputEvents(h, &events) != 0;
}

bool is_console_output(HANDLE h) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  return usable(h) && GetConsoleScreenBufferInfo(h, &info) != 0;
}

long read_console(int handle, HANDLE h, void* buffer, size_t size) {
  ConsoleSlot* slot = slot_of(handle);
  if (!slot) return -1;
  for (;;) {
    end_if_event_pending();
    if (!slot->waiting.empty()) return give_waiting(slot, buffer, size);
    if (!read_console_chunk(h, slot)) return -1;
  }
}

int read_console_key(int handle, HANDLE h, int timeout_ms) {
  ConsoleSlot* slot = slot_of(handle);
  if (!slot) return -1;
  ULONGLONG start = GetTickCount64();
  for (;;) {
    end_if_event_pending();
    if (!slot->waiting.empty()) {
      unsigned char byte = static_cast<unsigned char>(slot->waiting[0]);
      slot->waiting.erase(0, 1);
      return byte;
    }
    // Short waits, so that a recorded console event is seen in time; the
    // last one is made even when no time is left.
    DWORD slice = 50;
    bool last = false;
    if (timeout_ms >= 0) {
      ULONGLONG spent = GetTickCount64() - start;
      ULONGLONG limit = static_cast<ULONGLONG>(timeout_ms);
      ULONGLONG left = spent < limit ? limit - spent : 0;
      if (left <= slice) {
        slice = static_cast<DWORD>(left);
        last = true;
      }
    }
    DWORD waited = WaitForSingleObject(h, slice);
    if (waited == WAIT_TIMEOUT) {
      if (last) return -2;
      continue;
    }
    if (waited != WAIT_OBJECT_0 || !take_key_events(h, slot)) return -1;
  }
}

bool write_console(int handle, HANDLE h, const char* bytes, size_t size) {
  ConsoleSlot* slot = slot_of(handle);
  if (!slot) return false;
  // A sequence cut at the end of the bytes waits for the next write.
  std::string text = slot->output_carry;
  text.append(bytes, size);
  size_t ready = complete_utf8_prefix(text.data(), text.size());
  slot->output_carry = text.substr(ready);
  if (ready == 0) return true;
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(ready), nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(ready), &wide[0], length);
  size_t done = 0;
  while (done < wide.size()) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(wide.size() - done < 4096 ? wide.size() - done : 4096);
    if (!WriteConsoleW(h, wide.data() + done, chunk, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

void forget_console(int handle) {
  if (ConsoleSlot* slot = slot_of(handle)) *slot = ConsoleSlot();
}

void prepare_console() {
  SavedModes& saved = state().saved;
  bool any = false;
  for (int i = 0; i < 2; ++i) {
    HANDLE h = GetStdHandle(kStandardOutputs[i]);
    DWORD mode;
    if (!is_console_output(h) || !GetConsoleMode(h, &mode)) continue;
    any = true;
    saved.output_mode[i] = mode;
    saved.output_saved[i] = true;
    SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  if (any) {
    saved.code_page = GetConsoleOutputCP();
    saved.code_page_saved = true;
    SetConsoleOutputCP(CP_UTF8);
  }
}

void put_back_console() {
  ConsoleState& s = state();
  if (s.restore_sequence) {
    write_all(GetStdHandle(STD_ERROR_HANDLE), s.restore_sequence, strlen(s.restore_sequence));
  }
  put_back_input_mode();
  for (int i = 0; i < 2; ++i) {
    if (!s.saved.output_saved[i]) continue;
    SetConsoleMode(GetStdHandle(kStandardOutputs[i]), s.saved.output_mode[i]);
    s.saved.output_saved[i] = false;
  }
  if (s.saved.code_page_saved) {
    SetConsoleOutputCP(s.saved.code_page);
    s.saved.code_page_saved = false;
  }
}

}  // namespace win32

bool raw_keys_on(int handle) {
  HANDLE h = system_handle(handle);
  DWORD mode;
  if (!win32::is_console_input(h) || !GetConsoleMode(h, &mode)) return false;
  SavedModes& saved = state().saved;
  if (!saved.input_saved) {
    HANDLE copy;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
      return false;
    saved.input = copy;
    saved.input_mode = mode;
    saved.input_saved = true;
  }
  // Key events as they are: no line editing, no echo, Ctrl-C as a key,
  // and no escape sequences made by the console (the keys are translated
  // here from their virtual-key codes).
  DWORD raw = mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                         ENABLE_PROCESSED_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  return SetConsoleMode(h, raw) != 0;
}

void raw_keys_off() { put_back_input_mode(); }

bool terminal_size(int handle, int* columns, int* rows) {
  HANDLE h = system_handle(handle);
  if (!usable(h)) return false;
  HANDLE screen = h;
  bool opened = false;
  if (win32::is_console_input(h)) {
    screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return false;
    opened = true;
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  bool known = GetConsoleScreenBufferInfo(screen, &info) != 0;
  if (opened) CloseHandle(screen);
  if (!known) return false;
  *columns = info.srWindow.Right - info.srWindow.Left + 1;
  *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

void set_exit_restore_sequence(const char* sequence) { state().restore_sequence = sequence; }

}  // namespace platform
