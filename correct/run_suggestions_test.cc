#include "correct/run_suggestions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/alphabet.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "correct/lists.h"
#include "correct/settings.h"
#include "tests/support/text/test_streams.h"

namespace correct {
namespace {

text::WordRecord record_of(char* word, text::CaseCode case_code) {
  text::WordRecord record;
  record.word = word;
  record.case_code = case_code;
  return record;
}

std::vector<std::string> suggested(const RunSuggestions& suggestions, const char* word,
                                   text::CaseCode case_code = text::CaseCode::lower) {
  std::string copy = word;
  return suggestions.for_record(record_of(copy.data(), case_code));
}

// The index is made of what the lists hold when the setup ends: the
// exceptions, both sides of every auto-correction (a key bringing its
// replacement); the entries added later and the words the check meets
// join them.
TEST(RunSuggestions, TakeTheLoadedListsThenWhatTheRunAdds) {
  text::DialogueCapture quiet("");
  text::setup_alloc(60000, 7);
  text::setup_alphabetics("", text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  reset_settings(Program::quimal);
  reset_word_lists();
  word_lists().trie_root = text::trie_make_node();
  add_exception(0, "uikoto");
  add_correction("kinala", "kinelo");
  add_correction("teh", "the");
  RunSuggestions run;
  run.prepare(settings(), onc(), word_lists());

  EXPECT_EQ(suggested(run, "uicoto"), std::vector<std::string>{"uikoto"});
  EXPECT_EQ(suggested(run, "Uicoto", text::CaseCode::capitalised), std::vector<std::string>{"Uikoto"});
  EXPECT_EQ(suggested(run, "kinalo"), std::vector<std::string>{"kinelo"});
  EXPECT_EQ(suggested(run, "thw"), std::vector<std::string>{"the"});
  EXPECT_EQ(suggested(run, "pikasi"), std::vector<std::string>{});

  run.suggester().admit_list_word("pikasa");
  run.suggester().meet_text_word("pikasu", true);
  run.suggester().meet_text_word("pikase", false);  // met, never accepted
  EXPECT_EQ(suggested(run, "pikasi"), (std::vector<std::string>{"pikasu", "pikasa"}));
}

}  // namespace
}  // namespace correct
