// Loading what is no ordinary data file: a socket under the name, and a large file whose items
// never meet a comma.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/text_console.h"
#include "store/data_file.h"
#include "store/posix_folder.h"
#include "tests/support/fatal_message.h"

namespace domuscan {
namespace {

using testing::fatalMessage;

namespace fs = std::filesystem;

TEST(LoadEdges, SocketNamedEstateIsNoDataFile) {
  const fs::path previous = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "domuscan-load-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  fs::current_path(pattern);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, kDataFileName);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
  PropertyTable table;
  table.setUp();
  EXPECT_EQ(fatalMessage([&] { readTable(table, currentFolder()); }), "Path/File access error");
  ::close(listener);
  fs::current_path(previous);
  fs::remove_all(pattern);
}

// Each item ends at its line end; no item may look for a comma through the rest of the file
// (20 MB: 201 records of 14 items are read before the refusal).
TEST(LoadEdges, FileWithoutCommasIsRefusedInLinearTime) {
  std::string contents;
  for (int i = 0; i < 1'400'000; ++i) contents += "NO COMMA HERE\r\n";
  PropertyTable table;
  table.setUp();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fatalMessage([&] { readTableText(contents, table); }), "Subscript out of range");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms for "
      << contents.size() << " bytes";
}

}  // namespace
}  // namespace domuscan
