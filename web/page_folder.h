#pragma once
// ESTATE in the page's storage: the browser's folder, for the program a DataFolder as the
// terminal's current folder is. What the storage is (IndexedDB in this browser, or another
// home the page is given) is page.js's; this side only turns its answers into the program's.
#include <string>
#include <string_view>

#include "store/data_folder.h"
#include "web/page_boundary.h"

namespace domuscan {

// The page's storage, in JavaScript: app/web_main.cpp wires page.js's folder functions here.
class PageStorage {
 public:
  virtual ~PageStorage() = default;
  // The file's whole contents into `contents` (Done), or why not.
  virtual StorageAnswer read(const std::string& name, std::string& contents) = 0;
  // Replaces the file whole, in one step that happens whole or not at all.
  virtual StorageAnswer replace(const std::string& name, std::string_view contents) = 0;
};

class PageFolder final : public DataFolder {
 public:
  explicit PageFolder(PageStorage& storage) : storage_(storage) {}

  std::string read(const std::string& name) override;
  void replace(const std::string& name, std::string_view contents) override;

 private:
  PageStorage& storage_;
};

}  // namespace domuscan
