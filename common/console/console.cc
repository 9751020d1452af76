#include "common/console/console.h"

#include <cstring>

#include "common/console/visible_text.h"

namespace console {

namespace {

// The bytes of the UTF-8 sequence that lead begins.
int utf8_length(int lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

}  // namespace

char* read_line(char* buffer, int size, Stream& stream) {
  return read_line(buffer, size, size - 1, stream);
}

char* read_line(char* buffer, int size, int characters, Stream& stream) {
  if (size <= 0) return nullptr;
  int stored = 0;
  int counted = 0;
  bool any = false;
  CharacterStarts starts;
  while (stored < size - 1) {
    int c = stream.get_text();
    if (c == kEnd) break;
    // The bytes that continue a character are stored with it.
    const bool begins_character = starts.begins(c);
    if (begins_character && counted == characters) {
      stream.unget(c);
      break;
    }
    // A UTF-8 character that no longer fits is left for the next read:
    // no sequence is ever cut in two.
    if (c >= 0xC0 && stream.reading() == Reading::utf8 && stored + utf8_length(c) > size - 1) {
      if (stored > 0) {
        stream.unget(c);
        break;
      }
      // A buffer too small for even one such character goes without it.
      int next;
      while ((next = stream.get_raw()) != kEnd && (next & 0xC0) == 0x80) {
      }
      stream.unget(next);
      continue;
    }
    any = true;
    buffer[stored++] = static_cast<char>(c);
    counted += begins_character;
    if (c == '\n') break;
  }
  buffer[stored] = '\0';
  if (!any) return nullptr;
  char* line_end = strchr(buffer, '\n');
  if (line_end) line_end[1] = '\0';
  return buffer;
}

char* read_answer_line(char* buffer, int size, Stream& stream) {
  const int characters = characters_in(size);
  char* line = read_line(buffer, size, characters, stream);
  if (!line || strchr(line, '\n')) return line;
  int c = stream.get_text();
  if (c == kEnd || c == '\n') return line;
  skip_rest_of_line(stream);
  // A one-character answer is judged by its first character: the rest is
  // dropped without a word.
  if (size > kShortAnswerSize)
    message_stream().print("\nCONSOLE-W-Answer longer than %d characters; only the first %d are taken.\n",
                           characters, characters);
  return line;
}

char* strip_newline(char* text) {
  if (text && *text) {
    size_t n = strlen(text);
    if (text[n - 1] == '\n') text[n - 1] = '\0';
  }
  return text;
}

void skip_rest_of_line(Stream& stream) {
  int c;
  do {
    c = stream.get_text();
  } while (c != kEnd && c != '\n');
}

bool is_console(const Stream& stream) { return stream.is_console(); }

char* copy_to_end(char* destination, const char* source) {
  while ((*destination = *source) != '\0') {
    ++destination;
    ++source;
  }
  return destination;
}

int str_equal(const char* a, const char* b) { return strcmp(a, b) == 0 ? 1 : 0; }

const char* str_find(const char* text, const char* pattern) {
  if (!pattern) return text;
  if (!text || !*text) return nullptr;
  return strstr(text, pattern);
}

int str_begins(const char* text, const char* prefix) {
  if (!prefix) return 1;
  if (!text || !*text) return 0;
  return strncmp(text, prefix, strlen(prefix)) == 0 ? 1 : 0;
}

void mem_clear(void* area, size_t count) {
  if (count) memset(area, 0, count);
}

void read_answer(char* buffer, int size) {
  Stream& in = standard_input();
  read_answer_line(buffer, size, in);
  strip_newline(buffer);
  // The repeat of an answer from a file shows its control characters in
  // caret form on a terminal (visible_text.h).
  if (!is_console(in)) put_visible(message_stream(), buffer);
}

void ask(const char* question, char* buffer, int size) {
  message_stream().write_text(question);
  read_answer(buffer, size);
}

void ask_quietly(const char* question, char* buffer, int size) {
  message_stream().write_text(question);
  read_answer_line(buffer, size, standard_input());
  strip_newline(buffer);
}

int16_t answer_number(const char* answer, bool* found) {
  const char* p = answer;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint16_t value = 0;
  bool digits = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    digits = true;
    value = static_cast<uint16_t>(value * 10u + static_cast<uint16_t>(*p - '0'));
  }
  if (negative) value = static_cast<uint16_t>(0u - value);
  if (found) *found = digits;
  return static_cast<int16_t>(value);
}

bool answer_yes(const char* answer) { return answer[0] == 'Y' || answer[0] == 'y'; }

bool answer_not_no(const char* answer) { return !(answer[0] == 'N' || answer[0] == 'n'); }

}  // namespace console
