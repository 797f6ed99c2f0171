#include "store/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "console/text_console.h"

namespace domuscan {

std::string_view fileErrorMessage(int errorCode) {
  switch (errorCode) {
    case ENOENT: return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case EINVAL:
    case EXDEV: return "Path/File access error";
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return "Permission denied";
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "Disk full";
    case EMFILE:
    case ENFILE: return "Too many files";
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return "Disk not ready";
    case ENOMEM: return "Out of memory";
    default: return "Device I/O error";
  }
}

FileCalls FileCalls::system() {
  return FileCalls{
      [](int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); },
      [](int fd) { return ::fsync(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
  };
}

namespace {

[[noreturn]] void fail(int errorCode) { fatalError(fileErrorMessage(errorCode)); }

// While saving, a missing folder on the way is a path that cannot be opened as asked.
[[noreturn]] void failSave(int errorCode) { fail(errorCode == ENOENT ? ENOTDIR : errorCode); }

// An open file descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Closes now and reports the close's own error (0 when none): a late write error shows here.
  int close() {
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

// A fresh file that is removed again unless it was renamed into place.
class FreshFile {
 public:
  FreshFile(std::string name, Descriptor descriptor)
      : name_(std::move(name)), descriptor_(std::move(descriptor)) {}
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;
  ~FreshFile() {
    if (descriptor_.isOpen()) descriptor_.close();
    if (!published_) ::unlink(name_.c_str());
  }
  const std::string& name() const { return name_; }
  Descriptor& descriptor() { return descriptor_; }
  void published() { published_ = true; }

 private:
  std::string name_;
  Descriptor descriptor_;
  bool published_ = false;
};

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name finally stands for through any chain of symbolic links; it may not exist yet
// (a link that points nowhere names the file the save is to create).
std::string followLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return path;
      failSave(errno);
    }
    if (!S_ISLNK(info.st_mode)) return path;
    std::string target(256, '\0');
    for (;;) {
      const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
      if (length < 0) failSave(errno);
      if (static_cast<std::size_t>(length) < target.size()) {
        target.resize(static_cast<std::size_t>(length));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty() || target.front() != '/') target = folderOf(path).append("/").append(target);
    path = std::move(target);
  }
  failSave(ELOOP);
}

// Writes every byte, resuming after interruptions and short writes. Returns 0 or the error.
int writeAll(int fd, std::string_view contents, const FileCalls& calls) {
  while (!contents.empty()) {
    const ssize_t written = calls.write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int syncAll(int fd, const FileCalls& calls) {
  while (calls.fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// A new file of a name nobody else holds, next to the file it is to replace. Returns the
// descriptor, or the error code that kept it from being made.
std::pair<Descriptor, int> makeFreshFile(const std::string& target, mode_t mode,
                                         std::string& name) {
  const std::string stem = folderOf(target) + "/." + baseNameOf(target) + ".";
  std::random_device randomSource;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(randomSource()));
    name = stem + suffix + ".new";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) return {Descriptor(fd), 0};
    if (errno != EEXIST) return {Descriptor(), errno};
  }
  return {Descriptor(), EEXIST};
}

// The one case without the old-or-new guarantee: the folder takes no new file.
void rewriteInPlace(Descriptor& file, std::string_view contents, const FileCalls& calls) {
  if (::lseek(file.get(), 0, SEEK_SET) != 0) failSave(errno);
  if (const int error = writeAll(file.get(), contents, calls)) failSave(error);
  if (::ftruncate(file.get(), static_cast<off_t>(contents.size())) != 0) failSave(errno);
  if (const int error = syncAll(file.get(), calls)) failSave(error);
  if (const int error = file.close()) failSave(error);
}

// Makes the rename itself last; some file systems cannot sync a folder, which costs nothing here.
void syncFolder(const std::string& folder) {
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.isOpen()) (void)::fsync(directory.get());
}

}  // namespace

std::string readWholeFile(const std::string& path) {
  // Not blocking on open, so that a pipe under the name is refused instead of waited on.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.isOpen()) fail(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) fail(errno);
  if (S_ISDIR(info.st_mode)) fail(EISDIR);
  if (!S_ISREG(info.st_mode)) fail(EINVAL);
  // Read straight into a string of the file's size (one more byte sees the end in the same
  // read); a file that grows meanwhile is still read whole.
  std::string contents(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == contents.size()) contents.resize(contents.size() * 2);
    const ssize_t got = ::read(file.get(), contents.data() + used, contents.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  contents.resize(used);
  return contents;
}

void replaceFile(const std::string& path, std::string_view contents, const FileCalls& calls) {
  const std::string target = followLinks(path);
  struct stat old {};
  bool exists = true;
  if (::stat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) failSave(errno);
    exists = false;
  }

  // An existing file must be writable by this user, as if it were to be overwritten.
  Descriptor existing;
  if (exists) {
    if (S_ISDIR(old.st_mode)) failSave(EISDIR);
    if (!S_ISREG(old.st_mode)) failSave(EINVAL);
    existing = Descriptor(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!existing.isOpen()) failSave(errno);
  }

  std::string freshName;
  auto [descriptor, error] = makeFreshFile(target, exists ? 0600 : 0666, freshName);
  if (!descriptor.isOpen()) {
    if (exists && (error == EACCES || error == EPERM)) {
      rewriteInPlace(existing, contents, calls);
      return;
    }
    failSave(error);
  }
  FreshFile fresh(freshName, std::move(descriptor));
  const int fd = fresh.descriptor().get();

  if (exists) {
    // Owner first: a change of owner may clear the set-id bits that the mode then restores.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // The group alone where the owner cannot be given; failing that, the file stays the saver's.
      const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      static_cast<void>(groupOnly);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) failSave(errno);
  }
  if (const int writeError = writeAll(fd, contents, calls)) failSave(writeError);
  if (const int syncError = syncAll(fd, calls)) failSave(syncError);
  if (const int closeError = fresh.descriptor().close()) failSave(closeError);
  if (calls.rename(fresh.name().c_str(), target.c_str()) != 0) failSave(errno);
  fresh.published();
  syncFolder(folderOf(target));
}

}  // namespace domuscan
