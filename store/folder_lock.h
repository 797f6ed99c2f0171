#pragma once
// One program at a time for the data file of a folder: an advisory lock on the folder itself,
// held from acquire() to the lock's end and released by the kernel when the process ends, so a
// crash or a kill leaves no stale lock behind. Nothing is created in the folder, except in a
// folder that some of its users may write but not list (mode 0333, 0733), which they cannot open
// for a lock: there every program's lock, root's too, is on the file kLockFileName in it.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace domuscan {

inline constexpr std::string_view kLockFileName = ".ESTATE.lock";

class FolderLock {
 public:
  enum class State {
    Held,         // this process holds the folder's lock
    HeldByOther,  // another program holds it; holder() names it where the system tells
    CannotLock,   // the file system takes no such lock (or the folder cannot be opened)
  };

  // Takes the lock of the folder without waiting.
  static FolderLock acquire(const std::string& folder = ".");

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

 private:
  FolderLock(State state, int fd, pid_t holder, dev_t device, ino_t inode)
      : state_(state), fd_(fd), holder_(holder), device_(device), inode_(inode) {}
  void release() noexcept;

  State state_;
  int fd_;
  pid_t holder_;
  dev_t device_;
  ino_t inode_;
};

// True while this process holds the lock of the folder at path: then no other program that
// takes the lock can be saving there.
bool holdsFolderLock(const std::string& folder);
// True while this process holds the lock of some folder.
bool holdsAnyFolderLock();

}  // namespace domuscan
