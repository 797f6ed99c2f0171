#pragma once
// One program at a time for the data file of a folder: an advisory lock on the folder itself,
// held from acquire() to the lock's end and released by the kernel when the process ends, so a
// crash or a kill leaves no stale lock behind. Nothing is created in the folder, except in a
// folder that some of its users may write but not list (mode 0333, 0733), which they cannot open
// for a lock: there every program's lock, root's too, is on the lock file (".ESTATE.lock") in it.
// In a folder with an access control list, where the mode bits do not tell who may list it,
// every program takes both locks, each where it can.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "store/data_file.h"

namespace domuscan {

class FolderLock {
 public:
  enum class State {
    Held,         // this process holds the folder's lock
    HeldByOther,  // another program holds it; holder() names it where the system tells
    CannotLock,   // the file system takes no such lock (or the folder cannot be opened)
    Refused,      // the lock file is there but cannot serve (a link, a pipe, unreadable): no run
                  // may go on as if it held the lock; reason() says why
  };

  // Takes the lock of the folder for its data file of that name, without waiting.
  static FolderLock acquire(const std::string& folder = ".",
                            std::string_view dataFile = kDataFileName);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  State state() const { return state_; }
  // The process id of the program that holds the lock; 0 when it is not known.
  pid_t holder() const { return holder_; }
  // The line that tells a program started second why it does not go on, without a line end:
  // "another estate (process N) is using ESTATE in this folder: end that one first, or work in
  // another folder".
  std::string heldByOtherMessage() const;
  // Why the lock was refused, without a line end: "cannot take the lock of this folder:
  // .ESTATE.lock is a link made by another user".
  const std::string& reason() const { return reason_; }

 private:
  FolderLock() = default;
  void release() noexcept;

  State state_ = State::CannotLock;
  pid_t holder_ = 0;
  int folderFd_ = -1;  // the folder's own lock
  int fileFd_ = -1;    // the lock file's
  dev_t device_ = 0;   // the folder's, while its lock is held
  ino_t inode_ = 0;
  std::string dataFile_;
  std::string reason_;
};

// The lock file's name for a data file: ".ESTATE.lock" for ESTATE.
std::string lockFileName(std::string_view dataFile = kDataFileName);

// True while this process holds the lock of the folder at path: then no other program that
// takes the lock can be saving there.
bool holdsFolderLock(const std::string& folder);
// True while this process holds the lock of some folder.
bool holdsAnyFolderLock();

}  // namespace domuscan
