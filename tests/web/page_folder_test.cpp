// The page's folder: the storage's answers as the program's reports.
#include "web/page_folder.h"

#include <gtest/gtest.h>

#include "tests/support/fatal_message.h"

namespace domuscan::testing {
namespace {

// A storage that answers every read and replace with one answer, keeping what it was given.
class AnsweringStorage : public PageStorage {
 public:
  explicit AnsweringStorage(StorageAnswer answer) : answer_(answer) {}
  StorageAnswer read(const std::string&, std::string& contents) override {
    // Filled in whatever the answer is, so a failing read hands over text too; the test looks at
    // the contents only after Done.
    contents = kept;
    return answer_;
  }
  StorageAnswer replace(const std::string&, std::string_view contents) override {
    // The assignment copies the viewed bytes, so the text outlasts the call; with another answer
    // the old text stays.
    if (answer_ == StorageAnswer::Done) kept = contents;
    return answer_;
  }
  std::string kept = "1,2\r\n";

 private:
  StorageAnswer answer_;
};

TEST(PageFolder, StorageAnswersAreTheProgramsReports) {
  // The report expected from each call, where an empty text stands for a call that ends without
  // one.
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
    // A new storage for each case, so the "new" written under Done does not carry over.
    AnsweringStorage storage(c.answer);
    PageFolder folder(storage);
    std::string contents;
    // The read goes first: under Done the replace overwrites the starting text that the contents
    // are compared with.
    EXPECT_EQ(fatalMessage([&] { contents = folder.read("ESTATE"); }), c.read);
    EXPECT_EQ(fatalMessage([&] { folder.replace("ESTATE", "new"); }), c.replace);
    if (c.answer == StorageAnswer::Done) {
      EXPECT_EQ(contents, "1,2\r\n");
      EXPECT_EQ(storage.kept, "new");
    }
  }
}

}  // namespace
}  // namespace domuscan::testing
