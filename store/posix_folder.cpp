// PosixFolder: the data folder as the process's current folder.
#include "store/posix_folder.h"

#include <unistd.h>

#include "store/file_store.h"

namespace domuscan {

std::string PosixFolder::read(const std::string& name) { return readWholeFile(name); }

void PosixFolder::replace(const std::string& name, std::string_view contents) {
  replaceFile(name, contents);
}

void PosixFolder::remove(const std::string& name) { (void)::unlink(name.c_str()); }

DataFolder& currentFolder() {
  // Holds nothing: every call works on the folder the process is in at the time.
  static PosixFolder folder;
  return folder;
}

}  // namespace domuscan
