#include "programs/hyphen/change_ahead.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/text/alphabet.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "common/text/txtout.h"
#include "common/text/wordstream.h"
#include "programs/hyphen/change_test_support.h"
#include "programs/hyphen/change_word.h"
#include "tests/support/text/test_streams.h"

namespace hyphen {
namespace {

struct Changed {
  std::string output;
  int32_t words_read = 0;
  int32_t altered = 0;
};

enum class Way { plain, one_by_one, in_blocks };

// HYPHEN's loop over one text: the records waiting in the buffer where
// they can be, seen 64 bytes at a time or one by one, and the others
// read and written one at a time; or every record read the plain way.
Changed change_text(const std::string& input, ChangeMemo& memo, Way way) {
  text::TestStream in;
  in.attach_memory_input(input);
  Changed got;
  text::TestStream out;
  out.attach_memory_output(&got.output);
  text::WordRecord record;
  char changed[kChangedWordSize];
  for (;;) {
    if (way != Way::plain && change_records_ahead(in, out, 0, memo, got.words_read, got.altered,
                                                  way == Way::in_blocks))
      continue;
    if (way == Way::plain ? !text::next_word_plain(in, record, got.words_read)
                          : !text::next_word(in, record, got.words_read))
      break;
    const char* result = memo.change_word(record.word, changed);
    if (result != record.word) {
      ++got.altered;
      record.word = changed;
    }
    text::TXTOUT(out, record, "out");
  }
  out.flush();
  return got;
}

// Where two outputs part, with the bytes about it.
std::string first_difference(const std::string& got, const std::string& want) {
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const size_t from = at < 40 ? 0 : at - 40;
  return "outputs part at byte " + std::to_string(at) + ": got '" + got.substr(from, 80) +
         "', want '" + want.substr(from, 80) + "'";
}

// A dictionary of small and capital letters of one and two bytes,
// markers, punctuation and both line ends, now and then a character of
// three bytes, a NUL, a long word or a long run of blanks.
std::string random_dictionary(std::mt19937& rng, size_t size) {
  const char* pieces[] = {"a", "b", "n", "g", "r", "e", "A", "R", "E", "\xc3\xa9", "\xc3\x89",
                          "\xc5\x8b", "\xc5\x8a", "e\xcc\x81"};
  const char* gaps[] = {" ", " ", ", ", ".\r\n", "\n", "\r\n\\lx ", "\n\\ge ", " (", ") ",
                        "\n\\a\\b ", "\xc2\xab ", " \xe2\x82\xac ", "\\xv", "\n\n"};
  std::string text;
  while (text.size() < size) {
    const unsigned pick = rng() % 1000;
    if (pick == 0) text += '\0';
    if (pick == 1) text += std::string(70 + rng() % 40, 'e');
    if (pick == 2) text += std::string(70 + rng() % 40, ' ');
    for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n; ++i)
      text += pieces[rng() % (rng() % 3 == 0 ? 14 : 6)];
    text += gaps[rng() % 14];
  }
  return text;
}

// Seen 64 bytes at a time, the records give byte for byte what they give
// one by one, counted alike, with tables of changes of every kind: of
// one and more bytes, letters of two bytes, bound to either end or to
// the whole word, giving longer and shorter words or the word itself.
TEST(ChangeRecordsAhead, InBlocksAsOneByOne) {
  {
    text::DialogueCapture alphabet("");
    text::setup_alphabetics("~'", text::alphabetics, text::non_alphabetics,
                            text::alphabet_capacity);
    text::build_token_starts();
  }
  text::MessageCapture quiet;
  std::mt19937 rng(2612);
  const char* key_letters[] = {"abnge", "rge\xc3\xa9", ("n\xc5\x8b" "a")};
  for (int round = 0; round < 24; ++round) {
    text::setup_alloc(60000, 0);
    const text::PoolAddress root = text::trie_make_node();
    std::string table;
    for (int i = 0, n = round % 6 == 0 ? 0 : 1 + static_cast<int>(rng() % 40); i < n; ++i) {
      const std::string key = random_text(rng, key_letters[round % 3], 3);
      if (key.empty()) continue;
      std::string value(1, " abc"[round % 5 == 4 ? rng() % 4 : 0]);
      value += rng() % 5 == 0 ? key : random_text(rng, "xyz-", 4);
      file_change(root, key, value, text::kDefaultTrieLevels, table);
    }
    const ChangeMatcher matcher(root);
    const std::string input = random_dictionary(rng, round % 4 == 0 ? 300000 : 20000);
    ChangeMemo plain_memo(matcher);
    const Changed want = change_text(input, plain_memo, Way::plain);
    for (const Way way : {Way::one_by_one, Way::in_blocks}) {
      ChangeMemo memo(matcher);
      const Changed got = change_text(input, memo, way);
      const std::string what = "round " + std::to_string(round) + " way " +
                               std::to_string(static_cast<int>(way)) + ", table:\n" + table;
      ASSERT_EQ(got.words_read, want.words_read) << what;
      ASSERT_EQ(got.altered, want.altered) << what;
      ASSERT_TRUE(got.output == want.output) << first_difference(got.output, want.output) << "\n"
                                             << what;
    }
    EXPECT_GT(want.words_read, 1000);
  }
}

}  // namespace
}  // namespace hyphen
