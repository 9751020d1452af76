#include "common/text/alphabet.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/console/console.h"
#include "common/text/ascii.h"
#include "common/text/unicode.h"

namespace text {

char alphabetics[alphabet_capacity];
char non_alphabetics[alphabet_capacity];
char token_starts[token_starts_capacity];

namespace {
unsigned g_generation = 0;
}  // namespace

unsigned alphabet_generation() { return g_generation; }

namespace {

// Appends every code 1-127 not yet among the alphabetics: letters to the
// alphabetics, the rest to the non-alphabetics, in code order.  Stops
// with the message once the alphabetics hold their characters; the
// codes not reached then belong to neither set.  The alphabetics' room
// counts characters (a code appended is one byte, one character), the
// non-alphabetics' (ASCII) bytes.
void complete_sets(char* alpha, char* non_alpha, int capacity, const char* limit_message) {
  const size_t full = static_cast<size_t>(alphabet_characters_in(capacity));
  size_t alpha_length = strnlen(alpha, static_cast<size_t>(capacity - 1));
  alpha[alpha_length] = '\0';
  // Bytes of the answer are counted as characters; what is appended below
  // is ASCII, one byte each, so the count goes on from here.
  const size_t extra_bytes =
      alpha_length - unicode::length_in_characters(std::string_view(alpha, alpha_length));
  size_t non_length = 0;
  for (int k = 1; k <= 127; ++k) {
    if (memchr(alpha, k, alpha_length)) continue;
    if (is_ascii_letter(k)) {
      // Only an answer that filled the set before any code was appended
      // gets here full; it is at the limit all the same.
      if (alpha_length - extra_bytes >= full) {
        console::message_stream().write_text(limit_message);
        break;
      }
      alpha[alpha_length++] = static_cast<char>(k);
    } else {
      if (non_length >= full) break;
      non_alpha[non_length++] = static_cast<char>(k);
    }
    if (alpha_length - extra_bytes >= full) {
      console::message_stream().write_text(limit_message);
      break;
    }
  }
  alpha[alpha_length] = '\0';
  non_alpha[non_length] = '\0';
}

void show_result(const char* alpha) {
  console::message_stream().write_text("\n\tUsing the following as alphabetics:\n\t");
  show_alphabetics(alpha);
}

}  // namespace

bool in_set(const char* set, int c) {
  return c > 0 && c <= 127 && strchr(set, c) != nullptr;
}

void ask_alphabetics(char* alpha, char* non_alpha, int capacity) {
  ++g_generation;
  console::mem_clear(alpha, static_cast<size_t>(capacity));
  console::mem_clear(non_alpha, static_cast<size_t>(capacity));
  console::Stream& messages = console::message_stream();
  messages.print("\n%s %s\n%s ", "Press <RETURN> to include these as alphabetic characters:", "~'",
                 "Otherwise type the characters desired:");

  console::Stream& in = console::standard_input();
  console::read_line(alpha, capacity, alphabet_characters_in(capacity), in);
  // An answer cut by the buffer leaves the rest of its line unread.
  size_t length = strlen(alpha);
  if (length > 0 && alpha[length - 1] != '\n' && !in.at_end()) console::skip_rest_of_line(in);
  console::strip_newline(alpha);
  if (!console::is_console(in)) messages.print("%s\n", alpha);

  if (alpha[0] == '\0') strcpy(alpha, "~'");
  complete_sets(alpha, non_alpha, capacity, "?Too many alphabetic characters wanted.");
  show_result(alpha);
}

void setup_alphabetics(const char* line, char* alpha, char* non_alpha, int capacity) {
  ++g_generation;
  console::mem_clear(alpha, static_cast<size_t>(capacity));
  console::mem_clear(non_alpha, static_cast<size_t>(capacity));
  const char* answer = line[0] == '\0' ? "~`" : line;
  // The line keeps its first characters, none of them cut in two.
  const std::string_view whole(answer);
  const auto characters = static_cast<size_t>(alphabet_characters_in(capacity));
  const size_t length = std::min(unicode::characters_prefix(whole, characters),
                                 unicode::cut_point(whole, static_cast<size_t>(capacity - 1)));
  memcpy(alpha, answer, length);
  complete_sets(alpha, non_alpha, capacity, "\n?Too many alphabetic characters wanted.\n");
  show_result(alpha);
}

void build_token_starts() {
  ++g_generation;
  token_starts[0] = '\\';
  strncpy(token_starts + 1, alphabetics, alphabet_capacity - 1);
  token_starts[token_starts_capacity - 1] = '\0';
}

void show_alphabetics(const char* set) {
  console::Stream& messages = console::message_stream();
  for (const char* p = set; *p; ++p) {
    switch (*p) {
      case 8: messages.write_text("<backspace>"); break;
      case 9: messages.write_text("<tab>"); break;
      case 32: messages.write_text("<space>"); break;
      default: messages.print("%c", *p); break;
    }
  }
}

}  // namespace text
