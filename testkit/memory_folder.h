#pragma once
// A data folder in memory: ESTATE and its neighbours as strings, for a run that needs no file
// system (as the page's folder needs none).
#include <map>
#include <string>
#include <string_view>

#include "console/fatal_stop.h"
#include "store/data_folder.h"

namespace domuscan::testing {

class MemoryFolder final : public DataFolder {
 public:
  std::string read(const std::string& name) override {
    const auto found = files_.find(name);
    if (found == files_.end()) fatalError("File not found");
    return found->second;
  }
  void replace(const std::string& name, std::string_view contents) override {
    files_[name] = std::string(contents);
  }
  void remove(const std::string& name) override { files_.erase(name); }

  // The file's bytes; empty when there is no such file.
  std::string file(const std::string& name) const {
    const auto found = files_.find(name);
    return found == files_.end() ? std::string() : found->second;
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace domuscan::testing
