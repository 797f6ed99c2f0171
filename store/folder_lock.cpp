// The folder lock: one program at a time for a folder's data file.
#include "store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace domuscan {

namespace {

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

// The folders whose locks this process holds; forked children hold them too.
std::vector<FolderId>& heldFolders() {
  static std::vector<FolderId> held;
  return held;
}

// The kernel lists every flock lock with the process that took it, the folder's device and
// inode: "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF".
pid_t lockHolder(FolderId folder) {
  // Read with stdio: the C++ streams would bring the locale machinery into every start-up.
  FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return 0;
  pid_t holder = 0;
  char* line = nullptr;
  std::size_t capacity = 0;
  while (holder == 0 && ::getline(&line, &capacity, locks) != -1) {
    char kind[16] = "";
    long pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    // Waiters show "->" where the kind stands, and are passed over.
    if (std::sscanf(line, "%*s %15s %*s %*s %ld %x:%x:%lu", kind, &pid, &major, &minor, &inode) !=
        5)
      continue;
    if (std::string_view(kind) == "FLOCK" && makedev(major, minor) == folder.device &&
        inode == folder.inode && pid > 0)
      holder = static_cast<pid_t>(pid);
  }
  std::free(line);
  std::fclose(locks);
  return holder;
}

// Whether the folder's mode lets some of its users write in it but not list it (0333, 0733):
// those cannot open it for its lock, so every program there takes the lock file's instead, root
// too, who could open it.
bool someoneCannotList(mode_t mode) {
  for (const int shift : {6, 3, 0}) {
    const unsigned bits = (static_cast<unsigned>(mode) >> shift) & 7U;
    if ((bits & 3U) == 3U && (bits & 4U) == 0) return true;
  }
  return false;
}

// An access control list may let some users write in the folder without listing it, and others
// list it: the mode bits do not tell.
bool hasAccessList(const std::string& folder) {
  return ::getxattr(folder.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
}

constexpr int kLockFileOpen = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
// Readable by every user of the folder, whatever the umask: a descriptor open for reading is all
// a lock needs, and everyone who works there must be able to take it.
constexpr mode_t kLockFileMode = 0644;

// The lock file opened or made, never through a link and never waiting on a pipe, and only a
// regular file: the descriptor, or -1 with the reason it cannot serve, or -1 and no reason where
// this user can make no file there.
int openLockFile(const std::string& path, const std::string& name, std::string& reason) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(path.c_str(), kLockFileOpen | O_CREAT | O_EXCL, kLockFileMode);
    if (fd >= 0) {
      (void)::fchmod(fd, kLockFileMode);
      return fd;
    }
    if (errno != EEXIST) return -1;
    fd = ::open(path.c_str(), kLockFileOpen);
    if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile: make it again
    struct stat info {};
    if (fd < 0) {
      const int error = errno;
      if (error == ELOOP && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        reason =
            name + (info.st_uid == ::geteuid() ? " is a link" : " is a link made by another user");
      } else {
        reason = name + " cannot be opened: " + std::strerror(error);
      }
      return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      reason = name + (S_ISFIFO(info.st_mode)  ? " is a named pipe, not a file"
                       : S_ISDIR(info.st_mode) ? " is a folder, not a file"
                                               : " is not a plain file");
      ::close(fd);
      return -1;
    }
    return fd;
  }
  reason = name + " keeps being removed";
  return -1;
}

// The kernel's lock on the descriptor: 0, or the holder's process id (-1 when unknown) when
// another program holds it, or ENOLCK-like failures as -2.
pid_t lockOrHolder(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -2;
  // The holder may end between a refusal and the look-up of its id: then try again.
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return -2;
    const pid_t holder = lockHolder({info.st_dev, info.st_ino});
    if (holder != 0 || attempt == 2) return holder != 0 ? holder : -1;
  }
}

}  // namespace

std::string lockFileName(std::string_view dataFile) {
  return "." + std::string(dataFile) + ".lock";
}

FolderLock FolderLock::acquire(const std::string& folder, std::string_view dataFile) {
  FolderLock lock;
  lock.dataFile_ = dataFile;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool closed = fd < 0 && errno == EACCES;
  struct stat info {};
  if (fd >= 0 ? ::fstat(fd, &info) != 0 : ::stat(folder.c_str(), &info) != 0) {
    if (fd >= 0) ::close(fd);
    return lock;
  }
  // A folder its user may write but not list (mode 0333) cannot be opened for its lock: the
  // lock is then on a file of its own in the folder, which no save replaces.
  const bool acl = hasAccessList(folder);
  const bool useFile = closed || someoneCannotList(info.st_mode) || acl;
  if (fd >= 0 && useFile && !acl) {
    ::close(fd);
    fd = -1;
  }
  lock.folderFd_ = fd;
  if (useFile) {
    const std::string name = lockFileName(dataFile);
    std::string why;
    lock.fileFd_ = openLockFile(folder + "/" + name, name, why);
    if (lock.fileFd_ < 0 && (!why.empty() || lock.folderFd_ < 0)) {
      if (why.empty()) why = name + " cannot be made: " + std::strerror(errno);
      lock.release();
      lock.state_ = State::Refused;
      lock.reason_ = "cannot take the lock of this folder: " + why;
      return lock;
    }
  }
  bool held = false;
  for (int* const fd : {&lock.fileFd_, &lock.folderFd_}) {
    if (*fd < 0) continue;
    const pid_t holder = lockOrHolder(*fd);
    if (holder == 0) {
      held = true;
    } else if (holder == -2) {
      ::close(std::exchange(*fd, -1));  // no such lock on this file system
    } else {
      lock.release();
      lock.state_ = State::HeldByOther;
      lock.holder_ = holder > 0 ? holder : 0;
      return lock;
    }
  }
  if (!held) return lock;
  lock.state_ = State::Held;
  lock.device_ = info.st_dev;
  lock.inode_ = info.st_ino;
  heldFolders().push_back({info.st_dev, info.st_ino});
  return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : state_(other.state_),
      holder_(other.holder_),
      folderFd_(std::exchange(other.folderFd_, -1)),
      fileFd_(std::exchange(other.fileFd_, -1)),
      device_(other.device_),
      inode_(other.inode_),
      dataFile_(std::move(other.dataFile_)),
      reason_(std::move(other.reason_)) {
  other.state_ = State::CannotLock;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::exchange(other.state_, State::CannotLock);
    holder_ = other.holder_;
    folderFd_ = std::exchange(other.folderFd_, -1);
    fileFd_ = std::exchange(other.fileFd_, -1);
    device_ = other.device_;
    inode_ = other.inode_;
    dataFile_ = std::move(other.dataFile_);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() noexcept {
  if (state_ == State::Held) {
    auto& held = heldFolders();
    const auto found = std::find(held.begin(), held.end(), FolderId{device_, inode_});
    if (found != held.end()) held.erase(found);
    state_ = State::CannotLock;
  }
  for (int* const fd : {&folderFd_, &fileFd_}) {
    if (*fd >= 0) ::close(std::exchange(*fd, -1));
  }
}

bool holdsFolderLock(const std::string& folder) {
  const auto& held = heldFolders();
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 &&
         std::find(held.begin(), held.end(), FolderId{info.st_dev, info.st_ino}) != held.end();
}

bool holdsAnyFolderLock() { return !heldFolders().empty(); }

std::string FolderLock::heldByOtherMessage() const {
  return "another estate (" +
         (holder_ > 0 ? "process " + std::to_string(holder_) : std::string("another program")) +
         ") is using " + dataFile_ +
         " in this folder: end that one first, or work in another folder";
}

}  // namespace domuscan
