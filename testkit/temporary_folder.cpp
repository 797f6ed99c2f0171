// TemporaryFolder: a fresh current folder for a test.
#include "testkit/temporary_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace domuscan::testing {

// Makes a fresh folder and moves the whole process into it, so relative paths lead there until the
// destructor goes back; folders that overlap must end in reverse order.
TemporaryFolder::TemporaryFolder(std::string_view prefix)
    : previous_(std::filesystem::current_path()) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's in place, so the string must be modifiable.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Leaves the folder before removing it; the error code keeps file system errors from being
  // thrown out of the destructor.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryFolder::writeFile(const std::string& name, std::string_view contents) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << contents;
}

std::string TemporaryFolder::readFile(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace domuscan::testing
