#pragma once
// The operating system side of the data file: reading it whole, replacing it without ever
// leaving a half-written file under its name, and the report message for each failure.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace domuscan {

// The fatal report's message for an operating system error code met on the data file.
std::string_view fileErrorMessage(int errorCode);

// The calls through which a save writes and publishes its bytes; tests put faults in here.
struct FileCalls {
  std::function<ssize_t(int fd, const void* bytes, std::size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;

  // The operating system's own calls.
  static FileCalls system();
};

// The whole contents of the file at path. Failures stop the program through fatalError
// ("File not found" when there is no such file; a folder, a pipe or a device under the name is
// no data file).
std::string readWholeFile(const std::string& path);

// Replaces the contents of the file at path by contents. A symbolic link is followed, so the
// file it points to is replaced and the link stays; in a folder that is sticky and writable by
// all, only a link of this user or of the folder's owner is followed. The new contents go to a
// fresh file in the same folder, reach the disk, and are renamed over the old file, which keeps
// its permission bits and, where the process may set them, its owner and group; a failure
// removes the fresh file and leaves the old one whole. An existing file the user may not write
// is refused. Where the folder lets no new file be made, or lets no other user's file be
// replaced, but the file itself may be written, it is rewritten in place: the new size is
// reserved first, signals are held back meanwhile, and a failure writes the old bytes back.
// While this process holds the folder's lock, fresh files that earlier saves left behind are
// removed. Every failure stops the program through fatalError.
void replaceFile(const std::string& path, std::string_view contents,
                 const FileCalls& calls = FileCalls::system());

// The folder that holds the file path finally stands for through its links, which is where a
// save writes; the folder of path itself where the links cannot be followed (a save then fails
// on them).
std::string dataFileFolder(const std::string& path);

// Removes the fresh file of a save under way; safe to call from a signal handler that is about
// to end the process.
void removeUnfinishedSave() noexcept;

}  // namespace domuscan
