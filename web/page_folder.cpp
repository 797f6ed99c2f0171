// The page's folder: the storage's answers as the program's reports.
#include "web/page_folder.h"

#include "console/fatal_stop.h"

namespace domuscan {

namespace {

// The report for an answer that is not Done, in the words the program's file errors use.
[[noreturn]] void stopFor(StorageAnswer answer) {
  switch (answer) {
    case StorageAnswer::Missing: fatalError("File not found");
    case StorageAnswer::Full: fatalError("Disk full");
    case StorageAnswer::Refused: fatalError("Permission denied");
    case StorageAnswer::Done:
    case StorageAnswer::Failed: break;
  }
  fatalError("Device I/O error");
}

}  // namespace

std::string PageFolder::read(const std::string& name) {
  std::string contents;
  const StorageAnswer answer = storage_.read(name, contents);
  if (answer != StorageAnswer::Done) stopFor(answer);
  return contents;
}

void PageFolder::replace(const std::string& name, std::string_view contents) {
  const StorageAnswer answer = storage_.replace(name, contents);
  if (answer != StorageAnswer::Done) stopFor(answer);
}

}  // namespace domuscan
