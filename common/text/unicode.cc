#include "common/text/unicode.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/console/answer_room.h"
#include "common/console/utf8_check.h"

namespace text::unicode {

// The console's rooms of answers count characters by the same rule.
static_assert(max_sequence == console::kMaxSequence);

namespace {

const utf8proc_uint8_t* bytes_of(std::string_view text) {
  return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

// The categories and small letters of the alphabets most texts are
// written in (below U+3000: Latin, IPA, Greek, Cyrillic, the scripts of
// India and the rest up to the CJK symbols), looked up in tables made
// once instead of asked of utf8proc for every character.
constexpr char32_t kTabled = 0x3000;

struct Tables {
  Tables() {
    for (char32_t c = 0; c < kTabled; ++c) {
      categories[c] = static_cast<uint8_t>(utf8proc_category(static_cast<utf8proc_int32_t>(c)));
      lower[c] = static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
    }
  }
  uint8_t categories[kTabled];
  char32_t lower[kTabled];
};

// Made before main, so that a lookup pays no guard.
const Tables g_tables;
const Tables& tables() { return g_tables; }

utf8proc_category_t category(char32_t code) {
  if (code < kTabled) return static_cast<utf8proc_category_t>(tables().categories[code]);
  return utf8proc_category(static_cast<utf8proc_int32_t>(code));
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Maps every valid character of bytes by map; invalid bytes are copied.
template <typename Map>
std::string map_characters(std::string_view bytes, Map map) {
  std::string result;
  result.reserve(bytes.size());
  while (!bytes.empty()) {
    const Decoded d = decode(bytes);
    char out[max_sequence];
    const int n = d.valid ? encode(map(d.code), out) : 0;
    if (n > 0)
      result.append(out, static_cast<size_t>(n));
    else
      result.append(bytes.data(), static_cast<size_t>(d.length));
    bytes.remove_prefix(static_cast<size_t>(d.length));
  }
  return result;
}

}  // namespace

Decoded decode(std::string_view bytes) {
  Decoded d;
  if (bytes.empty()) return d;
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) return Decoded{first, 1, true};
  // Two bytes (Latin, IPA, Greek, Cyrillic and more), the most common
  // sequence by far, needs no call: from 0xC2 on no form is overlong.
  if (first >= 0xC2 && first <= 0xDF && bytes.size() >= 2) {
    const unsigned char second = static_cast<unsigned char>(bytes[1]);
    if ((second & 0xC0) == 0x80)
      return Decoded{static_cast<char32_t>((first & 0x1F) << 6 | (second & 0x3F)), 2, true};
    return Decoded{first, 1, false};
  }
  utf8proc_int32_t code = -1;
  const utf8proc_ssize_t n = utf8proc_iterate(
      bytes_of(bytes), static_cast<utf8proc_ssize_t>(bytes.size() < 4 ? bytes.size() : 4), &code);
  if (n <= 0 || code < 0) return Decoded{first, 1, false};
  return Decoded{static_cast<char32_t>(code), static_cast<int>(n), true};
}

int encode(char32_t code, char out[max_sequence]) {
  if (!utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(code))) return 0;
  return static_cast<int>(utf8proc_encode_char(static_cast<utf8proc_int32_t>(code),
                                               reinterpret_cast<utf8proc_uint8_t*>(out)));
}

size_t valid_prefix(std::string_view bytes) {
  return console::valid_utf8_prefix(bytes.data(), bytes.size());
}

bool is_valid_utf8(std::string_view bytes) { return valid_prefix(bytes) == bytes.size(); }

size_t cut_point(std::string_view bytes, size_t limit) {
  if (limit >= bytes.size()) return bytes.size();
  // Step back over the continuation bytes before the cut to the byte
  // that leads them; the cut stands before that lead when its sequence
  // runs past the cut.
  size_t lead = limit;
  while (lead > 0 && limit - lead < max_sequence - 1 &&
         is_continuation(static_cast<unsigned char>(bytes[lead])))
    --lead;
  if (lead == limit) return limit;
  const Decoded d = decode(bytes.substr(lead));
  if (d.valid && lead + static_cast<size_t>(d.length) > limit) return lead;
  return limit;
}

size_t complete_prefix(std::string_view bytes) {
  size_t lead = bytes.size();
  while (lead > 0 && bytes.size() - lead < max_sequence - 1 &&
         is_continuation(static_cast<unsigned char>(bytes[lead - 1])))
    --lead;
  if (lead == 0) return bytes.size();
  const unsigned char b = static_cast<unsigned char>(bytes[lead - 1]);
  if (b < 0xC0) return bytes.size();
  const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  return bytes.size() - (lead - 1) < length ? lead - 1 : bytes.size();
}

size_t length_in_characters(std::string_view bytes) {
  size_t count = 0;
  // Plain ASCII, most of every text, is one character a byte.
  while (count < bytes.size() && static_cast<unsigned char>(bytes[count]) < 0x80) ++count;
  bytes.remove_prefix(count);
  while (!bytes.empty()) {
    bytes.remove_prefix(static_cast<size_t>(decode(bytes).length));
    ++count;
  }
  return count;
}

size_t characters_prefix(std::string_view bytes, size_t count) {
  size_t taken = 0;
  for (size_t n = 0; n < count && taken < bytes.size(); ++n)
    taken += static_cast<size_t>(decode(bytes.substr(taken)).length);
  return taken;
}

bool is_letter(char32_t code) {
  switch (category(code)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

bool is_mark(char32_t code) {
  const utf8proc_category_t c = category(code);
  return c == UTF8PROC_CATEGORY_MN || c == UTF8PROC_CATEGORY_MC || c == UTF8PROC_CATEGORY_ME;
}

bool is_capital(char32_t code) {
  const utf8proc_category_t c = category(code);
  return c == UTF8PROC_CATEGORY_LU || c == UTF8PROC_CATEGORY_LT;
}

bool is_small(char32_t code) { return category(code) == UTF8PROC_CATEGORY_LL; }

char32_t to_lower(char32_t code) {
  if (code < kTabled) return tables().lower[code];
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(code)));
}
// utf8proc gives the small sharp s the capital U+1E9E, which Unicode's
// simple mappings do not: ß has no one-character capital and stays ß.
constexpr char32_t small_sharp_s = 0xDF;

char32_t to_upper(char32_t code) {
  if (code == small_sharp_s) return code;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(code)));
}
char32_t to_title(char32_t code) {
  if (code == small_sharp_s) return code;
  return static_cast<char32_t>(utf8proc_totitle(static_cast<utf8proc_int32_t>(code)));
}

std::string lower(std::string_view bytes) {
  return map_characters(bytes, [](char32_t c) { return to_lower(c); });
}
std::string upper(std::string_view bytes) {
  return map_characters(bytes, [](char32_t c) { return to_upper(c); });
}

bool may_need_nfc(std::string_view bytes) {
  for (char ch : bytes)
    if (static_cast<unsigned char>(ch) >= 0xCC) return true;
  return false;
}

namespace {

std::string mapped(std::string_view bytes, utf8proc_option_t how) {
  utf8proc_uint8_t* form = nullptr;
  const utf8proc_ssize_t n = utf8proc_map(bytes_of(bytes), static_cast<utf8proc_ssize_t>(bytes.size()),
                                          &form, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | how));
  if (n < 0) return std::string(bytes);
  std::string result(reinterpret_cast<const char*>(form), static_cast<size_t>(n));
  free(form);
  return result;
}

}  // namespace

std::string nfc(std::string_view bytes) {
  if (!may_need_nfc(bytes) || !is_valid_utf8(bytes)) return std::string(bytes);
  return mapped(bytes, UTF8PROC_COMPOSE);
}

// Below U+00C0 no character decomposes.
std::string nfd(std::string_view bytes) {
  bool any = false;
  for (char ch : bytes) any |= static_cast<unsigned char>(ch) >= 0xC3;
  if (!any || !is_valid_utf8(bytes)) return std::string(bytes);
  return mapped(bytes, UTF8PROC_DECOMPOSE);
}

void nfc_in_place(char* text, size_t size) {
  if (size == 0 || !may_need_nfc(text)) return;
  const std::string form = nfc(text);
  const size_t keep = cut_point(form, size - 1);
  memcpy(text, form.data(), keep);
  text[keep] = '\0';
}

bool is_combining(char32_t code) {
  if (code == 0x200D) return true;
  const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(code));
  return p->combining_class != 0 || is_mark(code);
}

bool begins_with_combining_sequence(const char* text) {
  const Decoded d = decode(std::string_view(text, strnlen(text, max_sequence)));
  return d.valid && is_combining(d.code);
}

int width(char32_t code) {
  const utf8proc_category_t c = category(code);
  // utf8proc gives a spacing mark no column; terminals give it one.
  if (c == UTF8PROC_CATEGORY_CC || c == UTF8PROC_CATEGORY_MC) return 1;
  if (is_conjoining_jamo(code)) return 0;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(code));
}

int width(std::string_view bytes) {
  int columns = 0;
  while (!bytes.empty()) {
    const Decoded d = decode(bytes);
    columns += d.valid ? width(d.code) : 1;
    bytes.remove_prefix(static_cast<size_t>(d.length));
  }
  return columns;
}

bool is_grapheme_break(char32_t previous, char32_t next, int& state) {
  utf8proc_int32_t s = state;
  const bool brk = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                    static_cast<utf8proc_int32_t>(next), &s);
  state = s;
  return brk;
}

size_t cluster_cut(std::string_view text, char32_t next) {
  size_t start = 0;  // where the cluster in hand began
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = -1;  // none: a break follows
  for (size_t at = 0; at < text.size();) {
    const Decoded d = decode(text.substr(at));
    if (!d.valid) {
      // A byte that is not UTF-8 stands alone.
      previous = -1;
      state = 0;
      start = at + 1;
    } else {
      const auto code = static_cast<utf8proc_int32_t>(d.code);
      if (previous < 0 || utf8proc_grapheme_break_stateful(previous, code, &state)) start = at;
      previous = code;
    }
    at += static_cast<size_t>(d.length);
  }
  if (previous < 0 ||
      utf8proc_grapheme_break_stateful(previous, static_cast<utf8proc_int32_t>(next), &state))
    return text.size();
  return start;
}

}  // namespace text::unicode
