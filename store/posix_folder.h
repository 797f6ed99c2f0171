#pragma once
// The data folder on the operating system's file system: the process's current folder, read
// with readWholeFile and replaced with the crash-safe replaceFile (store/file_store.h).
#include <string>
#include <string_view>

#include "store/data_folder.h"

namespace domuscan {

class PosixFolder final : public DataFolder {
 public:
  std::string read(const std::string& name) override;
  void replace(const std::string& name, std::string_view contents) override;
  void remove(const std::string& name) override;
};

// The current folder of the process: the terminal program's data folder, and the tests'.
DataFolder& currentFolder();

}  // namespace domuscan
