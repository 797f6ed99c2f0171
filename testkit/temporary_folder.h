#pragma once
// A fresh folder that is the current folder while it lives, removed with all it holds at the end.
#include <filesystem>
#include <string>
#include <string_view>

namespace domuscan::testing {

class TemporaryFolder {
 public:
  // The folder's name is `prefix` and six random characters; throws std::runtime_error when it
  // cannot be made.
  explicit TemporaryFolder(std::string_view prefix = "domuscan");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void writeFile(const std::string& name, std::string_view contents) const;
  // The file's bytes; empty when there is no such file.
  std::string readFile(const std::string& name) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace domuscan::testing
