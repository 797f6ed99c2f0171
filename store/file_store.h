#pragma once
// The operating system side of the data file: reading it whole, replacing it without ever
// leaving a half-written file under its name, and the report message for each failure.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "store/byte_source.h"

namespace domuscan {

// The fatal report's message for an operating system error code met on the data file.
std::string_view fileErrorMessage(int errorCode);

// The calls through which a save writes and publishes its bytes; tests put faults in here.
struct FileCalls {
  std::function<ssize_t(int fd, const void* bytes, std::size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(int fd)> close;  // where empty, the system's own

  // The operating system's own calls.
  static FileCalls system();
};

// The most of a data file that is read: far more than the program or an import writes (200
// listings of texts an entry or a CSV field holds).
inline constexpr std::size_t kLongestDataFile = 64 * 1024 * 1024;

// Opens the file at path for reading: its links followed only by the rule for links that a save
// keeps (below), without waiting on a pipe or a device, and only a regular file. Returns the
// descriptor, which the caller closes, or -1 with errno set: EISDIR for a folder, EINVAL for any
// other kind of file (then *kind, where given, holds its type bits, S_IFIFO, ...), EACCES for a
// link the rule does not follow.
int openRegularFile(const std::string& path, mode_t* kind = nullptr);

// The whole contents of the file at path, opened as openRegularFile does. Failures stop the
// program through fatalError ("File not found" when there is no such file; a folder, a pipe or a
// device under the name is no data file; one larger than kLongestDataFile is "Out of memory",
// found before anything is read).
std::string readWholeFile(const std::string& path);

// Replaces the contents of the file at path by contents. A symbolic link is followed, so the
// file it points to is replaced and the link stays; but in a folder where other users may make
// entries (its others' write bit, a group write bit with other members in the group, or an
// access control list), only a link of this user or of the folder's owner is followed, as the
// kernel does in a sticky folder open to all. The new contents go to a fresh file in the same
// folder, reach the disk, and are renamed over the old file, which keeps its permission bits
// and, where the process may set them, its owner and group; a failure removes the fresh file and
// leaves the old one whole. An existing file the user may not write, and anything but a regular
// file, is refused. Where the folder lets no new file be made, or lets no other user's file be
// replaced, but the file itself may be written, it is rewritten in place: the new size is
// reserved first, signals are held back meanwhile, and a failure writes the old bytes back.
// While this process holds the folder's lock, fresh files that earlier saves left behind are
// removed (in a folder this user cannot list, those of the names it knows). Every failure stops
// the program through fatalError. Returns a note for a save that is done all the same but
// whose last step reported an error (the data all on the disk, the file's close failing), or "".
std::string replaceFile(const std::string& path, std::string_view contents,
                        const FileCalls& calls = FileCalls::system());
// The same, with contents made as they are written (in pieces of a bounded buffer, each through
// calls.write), so that the save holds no whole copy of them.
std::string replaceFile(const std::string& path, const ByteSource& contents,
                        const FileCalls& calls = FileCalls::system());

// The folder that holds the file path finally stands for through its links, which is where a
// save writes; the folder of path itself where the links cannot be followed (a save then fails
// on them).
std::string dataFileFolder(const std::string& path);

// Removes the fresh file of a save under way; safe to call from a signal handler that is about
// to end the process.
void removeUnfinishedSave() noexcept;

}  // namespace domuscan
