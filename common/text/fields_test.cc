#include "common/text/fields.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/text/alphabet.h"
#include "tests/support/text/test_streams.h"
#include "tests/support/temp_folder.h"

namespace text {
namespace {

// The record and the count the tests read into.
WordRecord word_record;
int32_t words_read = 0;

class FieldSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogueCapture quiet("");
    setup_alloc(60000, 7);
    setup_alphabetics("~'", alphabetics, non_alphabetics, alphabet_capacity);
    build_token_starts();
    ASSERT_TRUE(folder_.made());
  }

  MarkerList load(const std::string& bytes) {
    DialogueCapture quiet("");
    return load_marker_fields(folder_.write("fields.lst", bytes).c_str());
  }

  static std::vector<std::string> markers_of(MarkerList list) {
    std::vector<std::string> markers;
    for (PoolAddress node = list; node != 0; node = next_marker(node))
      markers.push_back(marker_text(node));
    return markers;
  }

  // "word:selection" for every record of text.
  using Selector = int (*)(MarkerList, const WordRecord&);
  static std::string selections(MarkerList list, const std::string& text,
                                Selector selected = field_selected) {
    DialogueCapture quiet("");
    TestStream in;
    in.attach_memory_input(text);
    std::string result;
    while (next_word(in, word_record, words_read)) {
      if (!result.empty()) result += ' ';
      result += std::string(word_record.word) + ":" +
                std::to_string(selected(list, word_record));
    }
    return result;
  }

  // The same, every record that waits whole in the buffer walked over
  // with RecordsAhead and selected by its marker in force; the others
  // read by next_word.  The first record of a stream fills its buffer,
  // and the last one is never seen whole before the end, so a first line
  // and a last one are put around text and left out of the answer.
  static std::string selections_ahead(MarkerList list, const std::string& text) {
    DialogueCapture quiet("");
    TestStream in;
    in.attach_memory_input("first\n" + text + "\nlast");
    std::string result;
    auto add = [&](const std::string& word, int selected) {
      result += std::string(result.empty() ? "" : " ") + word + ":" + std::to_string(selected);
    };
    int walked = 0;
    for (;;) {
      RecordsAhead records(in);
      RecordAhead r;
      char form[record_bytes];
      bool seen = false;
      while (records.next(r)) {
        seen = true;
        ++walked;
        records.word_form(r, form);
        add(form, field_selected_by_marker(list, r.marker_in_force()));
      }
      records.take(in, words_read);
      if (seen) continue;
      if (!next_word(in, word_record, words_read)) break;
      add(word_record.word, field_selected_without_pool_copy(list, word_record));
    }
    EXPECT_GT(walked, 0) << "no record walked over in '" << text << "'";
    result = result.substr(result.find(' ') + 1);
    return result.substr(0, result.rfind(' '));
  }

  testing_support::TempFolder folder_{"fields-test"};
};

using FieldSelectionDeathTest = FieldSelection;

TEST_F(FieldSelectionDeathTest, TextBeforeTheFirstMarkerIsNotSelected) {
  // Run in a fresh process, where the selection is as the program starts.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MarkerList list = load("\\hw\n\\gl\n");
  EXPECT_EXIT(_exit(selections(list, "before any \\hw apple") == "before:0 any:0 apple:1" ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(FieldSelection, SelectsTheFieldsOfTheList) {
  MarkerList list = load("\\hw\n\\gl\n");
  EXPECT_EQ(markers_of(list), (std::vector<std::string>{"\\gl", "\\hw"}));
  struct Case {
    std::string text, selections;
  } cases[] = {
      {"\\hw apple\n\\pt n\n\\gl fruit\n", "apple:1 n:0 fruit:1"},
      {"\\pt n\nmore words\n", "n:0 more:0 words:0"},
      {"\\hw big red\n", "big:1 red:1"},
      // Several markers before a word: the last one counts.
      {"\\hw a\n\\dat\n\\gl b\n", "a:1 b:1"},
      {"\\gl a\n\\dat\n\\pt b\n", "a:1 b:0"},
      {"\\HW x\n\\hwx y\n\\hw\tz", "x:0 y:0 z:1"},
      // A marker ending the file sets the field in force.
      {"\\hw x\n\\pt 12\n", "x:1 :0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(selections(list, c.text), c.selections) << "text '" << c.text << "'";
}

// Lists of up to 1,000 markers, found through their index, against a
// plain search of the markers written into the list file; with the pool
// copy of the marker in force and without.
TEST_F(FieldSelection, LongListsSelectAsAPlainSearchDoes) {
  std::mt19937 rng(1000);
  auto name = [&] {
    std::string marker = "\\";
    for (size_t n = 1 + rng() % 3; n > 0; --n) marker += "abAB_"[rng() % 5];
    return marker;
  };
  for (int size : {1, 2, 10, 1000}) {
    std::set<std::string> listed;
    std::string file;
    for (int i = 0; i < size; ++i) {
      listed.insert(name());
      file += *std::next(listed.begin(), static_cast<long>(rng() % listed.size())) + " ";
    }
    listed.clear();
    for (size_t at = file.find('\\'); at != std::string::npos; at = file.find('\\', at + 1))
      listed.insert(file.substr(at, file.find(' ', at) - at));
    MarkerList list = load(file);
    std::string text, want;
    bool selected;
    for (int field = 0; field < 300; ++field) {
      const std::string marker = field == 0 ? *listed.begin() : name();
      selected = listed.count(marker) != 0;
      text += marker + " w\n";
      want += std::string(want.empty() ? "" : " ") + "w:" + (selected ? "1" : "0");
    }
    EXPECT_EQ(selections(list, text), want) << "list file '" << file << "'";
    EXPECT_EQ(selections(list, text, field_selected_without_pool_copy), want)
        << "list file '" << file << "'";
    EXPECT_EQ(selections_ahead(list, text), want) << "list file '" << file << "'";
  }
}

TEST_F(FieldSelection, SelectionCarriesOverToTheNextFile) {
  MarkerList list = load("\\hw\n");
  EXPECT_EQ(selections(list, "\\hw x"), "x:1");
  EXPECT_EQ(selections(list, "(y) z \\pt w"), ":1 y:1 z:1 w:0");
  EXPECT_EQ(selections(list, "v"), "v:0");
}

TEST_F(FieldSelection, EmptyListSelectsEverything) {
  EXPECT_EQ(load("none at all\n"), 0);
  EXPECT_EQ(selections(0, "first \\pt n \\hw x"), "first:1 n:1 x:1");
  DialogueCapture quiet("");
  EXPECT_EQ(load_marker_fields(""), 0);
}

TEST_F(FieldSelection, ReadsTheListFileByteByByte) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::vector<std::string> markers;  // in file order
  } cases[] = {
      {"\\hw\\gl", {"\\hw", "\\gl"}},
      {"\\hw \\gl\r\n\\pt\t\\ge", {"\\hw", "\\gl", "\\pt", "\\ge"}},
      {"text \\hw, more (\\gl)\n", {"\\hw,", "\\gl)"}},
      {"\\hw\\hw", {"\\hw", "\\hw"}},
      {"\\", {"\\"}},
      {"\\ \\\n", {"\\", "\\"}},
      // Inside a marker bytes go through the text layer.
      {"\\h\xf7\r\\g\0l"s, {"\\hw", "\\gl"}},
      {"\\a\xdc" "b", {"\\a", "\\b"}},
      // Outside a marker only the byte 92 begins one.
      {"\xdc" "hw \x1a\r\\gl", {"\\gl"}},
      // A Ctrl-Z in a marker ends it, and the file with it.
      {"\\hw\x1a\\gl", {"\\hw"}},
      {"\\" + std::string(150, 'x') + " \\gl", {"\\" + std::string(98, 'x'), "\\gl"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> reversed(c.markers.rbegin(), c.markers.rend());
    EXPECT_EQ(markers_of(load(c.bytes)), reversed) << "file '" << c.bytes << "'";
  }
}

// A marker name holds 99 characters, its backslash included, whatever
// their bytes: a long name of Cyrillic or IPA letters is kept whole and
// selects its field, and a longer one keeps its first 99 characters.
TEST_F(FieldSelection, MarkerNamesCountCharacters) {
  for (const std::string letter : {"x", "\xD0\xB6", "\xE1\xB8\x81", "\xF0\x90\x90\xA8"}) {
    SCOPED_TRACE("letter " + letter);
    auto letters = [&](int count) {
      std::string text;
      for (int i = 0; i < count; ++i) text += letter;
      return text;
    };
    const std::string at = "\\" + letters(98);
    EXPECT_EQ(markers_of(load(at + "\n" + at + letters(30) + " \\gl\n")),
              (std::vector<std::string>{"\\gl", at, at}));
    const std::string field = "\\" + letters(60);
    MarkerList list = load(field + "\n");
    EXPECT_EQ(selections(list, field + " word\n\\gl other\n"), "word:1 other:0");
    EXPECT_EQ(selections_ahead(list, field + " word\n\\gl other\n"), "word:1 other:0");
  }
}

// A marker is the same marker whether its letters are written
// precomposed or as a base and its combining marks, in the list file or
// in the text; a name whose mark is missing is another name.
TEST_F(FieldSelection, MarkersMatchInNfc) {
  const std::string composed = "\\t\xC3\xA8x";     // \tèx, è one character
  const std::string decomposed = "\\te\xCC\x80x";  // e and U+0300
  struct Case {
    std::string list, text, selections;
  } cases[] = {
      {decomposed + "\n", composed + " a\n\\ge b\n", "a:1 b:0"},
      {composed + "\n", decomposed + " a\n\\ge b\n", "a:1 b:0"},
      {decomposed + "\n", decomposed + " a\n", "a:1"},
      {"\\tex\n", decomposed + " a\n" + composed + " b\n\\tex c\n", "a:0 b:0 c:1"},
      {"\\hw \\\xC5\x8B\xCC\x81\n", "\\\xC5\x8B\xCC\x81 a\n\\\xC5\x8B b\n\\hw c\n", "a:1 b:0 c:1"},
  };
  for (const Case& c : cases) {
    MarkerList list = load(c.list);
    EXPECT_EQ(selections(list, c.text), c.selections) << "list '" << c.list << "' text '" << c.text << "'";
    EXPECT_EQ(selections(list, c.text, field_selected_without_pool_copy), c.selections)
        << "list '" << c.list << "' text '" << c.text << "'";
    EXPECT_EQ(selections_ahead(list, c.text), c.selections)
        << "list '" << c.list << "' text '" << c.text << "'";
  }
}

TEST_F(FieldSelection, NodesAndTextsLieInThePool) {
  PoolFigures before = pool_figures();
  MarkerList list = load("\\hw\n\\gl\n");
  PoolFigures after = pool_figures();
  // Two nodes of 4 bytes and two texts of 3 + 1.
  EXPECT_EQ(before.left - after.left, 16u);
  EXPECT_EQ(list % 2, 0);
  EXPECT_EQ(next_marker(next_marker(list)), 0);

  // The marker in force is copied into the pool and given back: the
  // figures stay, the text cursor has moved past the copy.
  PoolAddress first = pool_copy_text("a");
  EXPECT_EQ(selections(list, "\\gl x"), "x:1");
  PoolAddress second = pool_copy_text("b");
  EXPECT_EQ(second, first + 2 + 4);
  pool_free(first, 2);
  pool_free(second, 2);
  EXPECT_EQ(pool_figures().left, after.left);
}

TEST_F(FieldSelection, AsksForTheFileAndRepeatsARedirectedName) {
  std::string path = folder_.write("markers.lst", "\\hw\n");
  {
    DialogueCapture dialogue(path + "\n");
    MarkerList list = load_marker_fields(nullptr);
    EXPECT_EQ(markers_of(list), std::vector<std::string>{"\\hw"});
    EXPECT_EQ(dialogue.message_text(),
              "\nStandard format marker field file: (<RETURN> for all fields) " + path);
  }
  {
    DialogueCapture dialogue("\n");
    EXPECT_EQ(load_marker_fields(nullptr), 0);
    EXPECT_EQ(dialogue.message_text(),
              "\nStandard format marker field file: (<RETURN> for all fields) ");
  }
}

TEST_F(FieldSelection, SetupLineNamesTheFileOrEveryField) {
  std::string path = folder_.write("markers.lst", "\\gl\n");
  {
    DialogueCapture dialogue("");
    EXPECT_EQ(load_marker_fields_from_setup(""), 0);
    EXPECT_EQ(dialogue.message_text(), "\nEvery field will be checked for spelling errors.");
  }
  {
    // The answers are redirected here, but the name was no answer: the
    // report names it once.
    DialogueCapture dialogue("");
    MarkerList list = load_marker_fields_from_setup(path.c_str());
    EXPECT_EQ(markers_of(list), std::vector<std::string>{"\\gl"});
    EXPECT_EQ(dialogue.message_text(), "\nLoading standard format field markers from " + path);
  }
}

TEST_F(FieldSelection, AGivenNameIsRepeatedWhenTheAnswersAreRedirected) {
  std::string path = folder_.write("markers.lst", "\\hw\n");
  DialogueCapture dialogue("");
  MarkerList list = load_marker_fields(path.c_str());
  EXPECT_EQ(markers_of(list), std::vector<std::string>{"\\hw"});
  EXPECT_EQ(dialogue.message_text(), path);
  EXPECT_EQ(load_marker_fields(""), 0);
  EXPECT_EQ(dialogue.message_text(), path);
}

}  // namespace
}  // namespace text
