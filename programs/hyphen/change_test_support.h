// Pieces of HYPHEN's unit tests: random texts, and changes filed straight
// into the trie (any match character and replacement, which the table
// loader would refuse), each also written as a line of the table shown
// when a case fails.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_TEST_SUPPORT_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_TEST_SUPPORT_H_

#include <cstring>
#include <random>
#include <string>

#include "common/text/pool.h"
#include "common/text/trie.h"

namespace hyphen {

inline std::string random_text(std::mt19937& rng, const char* letters, size_t most) {
  std::string text(rng() % (most + 1), ' ');
  for (char& c : text) c = letters[rng() % strlen(letters)];
  return text;
}

inline void file_change(text::PoolAddress root, const std::string& key, const std::string& value,
                        int levels, std::string& table) {
  const text::PoolAddress entry = text::trie_make_entry();
  text::set_entry_value(entry, text::pool_copy_text(value.c_str()));
  text::trie_insert(key.c_str(), entry, root, levels);
  table += "'" + key + "' > '" + value + "'\n";
}

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_TEST_SUPPORT_H_
