#include "web/page_folder.h"

#include <gtest/gtest.h>

#include "store/data_file.h"
#include "testkit/sample_listing.h"
#include "tests/support/fatal_message.h"

namespace domuscan::testing {
namespace {

// A storage that answers every read and replace with one answer, keeping what it was given.
class AnsweringStorage : public PageStorage {
 public:
  explicit AnsweringStorage(StorageAnswer answer) : answer_(answer) {}
  StorageAnswer read(const std::string&, std::string& contents) override {
    contents = kept;
    return answer_;
  }
  StorageAnswer replace(const std::string&, std::string_view contents) override {
    if (answer_ == StorageAnswer::Done) kept = contents;
    return answer_;
  }
  std::string kept = "1,2\r\n";

 private:
  StorageAnswer answer_;
};

TEST(PageFolder, StorageAnswersAreTheProgramsReports) {
  struct Case {
    StorageAnswer answer;
    const char* read;
    const char* replace;
  };
  for (const Case c : {Case{StorageAnswer::Done, "", ""},
                       Case{StorageAnswer::Missing, "File not found", "File not found"},
                       Case{StorageAnswer::Full, "Disk full", "Disk full"},
                       Case{StorageAnswer::Failed, "Device I/O error", "Device I/O error"},
                       Case{StorageAnswer::Refused, "Permission denied", "Permission denied"}}) {
    AnsweringStorage storage(c.answer);
    PageFolder folder(storage);
    std::string contents;
    EXPECT_EQ(fatalMessage([&] { contents = folder.read("ESTATE"); }), c.read);
    EXPECT_EQ(fatalMessage([&] { folder.replace("ESTATE", "new"); }), c.replace);
    if (c.answer == StorageAnswer::Done) {
      EXPECT_EQ(contents, "1,2\r\n");
      EXPECT_EQ(storage.kept, "new");
    }
  }
}

// Listings are unsaved while ESTATE, as last read or written, holds other ones; an empty table
// loses nothing, and a file of another writer's number forms that loads the same counts as saved.
TEST(PageFolder, UnsavedListingsAreThoseTheFileLacks) {
  AnsweringStorage storage(StorageAnswer::Done);
  PageFolder folder(storage);
  PropertyTable table;
  EXPECT_FALSE(folder.unsaved(table));
  table.recordAt(table.appendSlot()) = sampleListing();
  EXPECT_TRUE(folder.unsaved(table)) << "nothing read or written yet";
  folder.replace("ESTATE", tableText(table));
  EXPECT_FALSE(folder.unsaved(table));
  table.recordAt(1).city = "PORTLAND";
  EXPECT_TRUE(folder.unsaved(table));
  std::string text = tableText(table);
  const std::size_t price = text.find(" 189500 ");
  ASSERT_NE(price, std::string::npos);
  text.replace(price, 8, "189500.0");
  storage.kept = text;
  folder.read("ESTATE");
  EXPECT_FALSE(folder.unsaved(table));
}

}  // namespace
}  // namespace domuscan::testing
