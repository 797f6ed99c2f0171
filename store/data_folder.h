#pragma once
// Where the data file lives: the folder of the terminal program, or the browser's storage for
// the page. The program reads and replaces ESTATE only through this, so that a front end can
// put any storage under it that keeps a file whole.
#include <string>
#include <string_view>

namespace domuscan {

class DataFolder {
 public:
  virtual ~DataFolder() = default;

  // The whole contents of the file `name`. Failures stop the program through fatalError with
  // the report's message ("File not found" when there is no such file).
  virtual std::string read(const std::string& name) = 0;

  // Replaces the file's contents whole or not at all: after a failure the old contents are
  // still there. Failures stop the program through fatalError ("Disk full", ...).
  virtual void replace(const std::string& name, std::string_view contents) = 0;

  // Removes the file `name` if it is there; a failure is no fault (nothing is lost by it).
  virtual void remove(const std::string& name) { static_cast<void>(name); }
};

}  // namespace domuscan
