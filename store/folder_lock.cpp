// The folder lock: one program at a time for a folder's data file.
#include "store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

FolderLock FolderLock::acquire(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info {};
  const bool opened = fd >= 0 && ::fstat(fd, &info) == 0;
  // A folder its user may write but not list (mode 0333) cannot be opened for its lock: the
  // lock is then on a file of its own in the folder, which no save replaces.
  if ((opened && someoneCannotList(info.st_mode)) || (fd < 0 && errno == EACCES)) {
    if (fd >= 0) ::close(fd);
    const std::string lockFile = folder + "/" + std::string(kLockFileName);
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    if (fd < 0) fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd >= 0 && ::fstat(fd, &info) != 0) {
      ::close(fd);
      fd = -1;
    }
  } else if (fd >= 0 && !opened) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) return FolderLock(State::CannotLock, -1, 0, 0, 0);
  const FolderId id{info.st_dev, info.st_ino};
  // The holder may end between a refusal and the look-up of its id: then try again.
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      heldFolders().push_back(id);
      return FolderLock(State::Held, fd, 0, id.device, id.inode);
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;
    const pid_t holder = lockHolder(id);
    if (holder != 0 || attempt == 2) {
      ::close(fd);
      return FolderLock(State::HeldByOther, -1, holder, id.device, id.inode);
    }
  }
  ::close(fd);
  return FolderLock(State::CannotLock, -1, 0, id.device, id.inode);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : state_(other.state_),
      fd_(std::exchange(other.fd_, -1)),
      holder_(other.holder_),
      device_(other.device_),
      inode_(other.inode_) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    state_ = other.state_;
    fd_ = std::exchange(other.fd_, -1);
    holder_ = other.holder_;
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() noexcept {
  if (fd_ < 0) return;
  auto& held = heldFolders();
  const auto found = std::find(held.begin(), held.end(), FolderId{device_, inode_});
  if (found != held.end()) held.erase(found);
  ::close(std::exchange(fd_, -1));
}

bool holdsFolderLock(const std::string& folder) {
  const auto& held = heldFolders();
  const auto holds = [&held](const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 &&
           std::find(held.begin(), held.end(), FolderId{info.st_dev, info.st_ino}) != held.end();
  };
  return holds(folder) || holds(folder + "/" + std::string(kLockFileName));
}

bool holdsAnyFolderLock() { return !heldFolders().empty(); }

std::string FolderLock::heldByOtherMessage() const {
  return "another estate (" +
         (holder_ > 0 ? "process " + std::to_string(holder_) : std::string("another program")) +
         ") is using ESTATE in this folder: end that one first, or work in another folder";
}

}  // namespace domuscan
