#include "common/console/file_place.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/console.h"
#include "common/console/ufopen.h"
#include "tests/support/temp_folder.h"

namespace console {
namespace {

TEST(FilePlace, NamesTheLineOfTheLastByteRead) {
  testing_support::TempFolder folder("file-place");
  ASSERT_TRUE(folder.made());
  const std::string text = "a\nbb\n\nccc\n";
  const std::string path = folder.write("list.txt", text);
  // Bytes read -> the line that holds the last of them.
  const struct {
    size_t read;
    int line;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {7, 4}, {10, 4}, {11, 4}};
  for (const auto& c : cases) {
    char name[kNameSize];
    copy_to_end(name, path.c_str());
    Stream* stream = ufopen(name, "r");
    for (size_t i = 0; i < c.read; ++i) stream->get_raw();
    EXPECT_EQ(file_place(*stream), "(at line " + std::to_string(c.line) + " of " + path + ")")
        << "after " << c.read << " bytes";
    // The place is counted aside: the stream reads on where it stood.
    if (c.read < text.size()) {
      EXPECT_EQ(stream->get_raw(), text[c.read]);
    }
    close_stream(stream);
  }
}

TEST(FilePlace, AStreamWithoutANameHasNone) {
  Stream stream;
  stream.attach_memory_input("x\ny\n");
  stream.get_raw();
  EXPECT_EQ(file_place(stream), "");
  EXPECT_EQ(with_file_place("fault", stream), "fault");
  // A file that cannot be read again gives its name alone.
  stream.set_name("no-such-list");
  EXPECT_EQ(with_file_place("fault", stream), "fault\n(in no-such-list)");
}

}  // namespace
}  // namespace console
