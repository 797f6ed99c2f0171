// Texts a loaded file can hand to the table must come back unchanged from the file the program
// then saves, or one save turns a good file into one that no longer loads. The cases are inputs
// the table reader's fuzz target found.
#include <gtest/gtest.h>

#include <string>

#include "console/text_console.h"
#include "store/data_file.h"
#include "store/property_table.h"
#include "testkit/end_marker.h"

namespace domuscan {
namespace {

using testing::kEndMarker;

TEST(ReloadedTexts, SavedFileLoadsBackWithTheSameTexts) {
  struct Case {
    const char* what;
    std::string line;      // one listing line as a file may hold it
    std::string expected;  // the owner text that line gives
  };
  const Case cases[] = {
      // A tab (or a byte 0, or a line feed) before a quote is dropped, so the text starts with
      // the quote; written bare, it reads back as a quoted item running to the next quote.
      {"text starting with a quote", "\t\"A,B,,,,,,,,,,, 1  2 \r\n", "\"A"},
      {"byte 0 before a quote", std::string("\0\"A,B,,,,,,,,,,, 1  2 \r\n", 23), "\"A"},
      // A quoted item keeps bytes 0, which a bare item drops.
      {"byte 0 inside a quoted text", std::string("\"A\0B\",,,,,,,,,,,, 1  2 \r\n", 24),
       std::string("A\0B", 3)},
      {"plain text", "SMITH,VA,,,,,,,,,,, 1  2 \r\n", "SMITH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropertyTable loaded;
    loaded.setUp();
    ASSERT_NO_THROW(readTableText(c.line + kEndMarker, loaded));
    ASSERT_EQ(loaded.count(), 1);
    ASSERT_EQ(loaded.recordAt(1).ownerLastName, c.expected);

    const std::string saved = tableText(loaded);
    PropertyTable reloaded;
    reloaded.setUp();
    try {
      readTableText(saved, reloaded);
    } catch (const FatalStop& stop) {
      ADD_FAILURE() << "the saved file does not load: " << stop.message;
      continue;
    }
    ASSERT_EQ(reloaded.count(), 1);
    EXPECT_EQ(reloaded.recordAt(1).ownerLastName, c.expected);
    EXPECT_EQ(reloaded.recordAt(1).loanType, loaded.recordAt(1).loanType);
  }
}

}  // namespace
}  // namespace domuscan
