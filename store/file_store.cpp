// The data file on disk: read whole, replaced whole by a crash-safe save, errors as messages.
#include "store/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "console/fatal_stop.h"
#include "store/folder_lock.h"
#include "store/signals_held.h"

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
      [](int fd) { return ::close(fd); },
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
  int close(const FileCalls* calls = nullptr) {
    const int fd = std::exchange(fd_, -1);
    const int result = calls != nullptr && calls->close ? calls->close(fd) : ::close(fd);
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

// The fresh file of a save under way, for a signal handler to remove: a fixed buffer, since a
// handler may not allocate.
char unfinishedName[4096];
volatile sig_atomic_t unfinished = 0;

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
    unfinished = 0;
  }
  const std::string& name() const { return name_; }
  Descriptor& descriptor() { return descriptor_; }
  void published() {
    published_ = true;
    unfinished = 0;
  }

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

// Whether a user other than this one, or than the folder's owner, may make entries in the
// folder: its others' write bit, a group write bit whose group has other members, or an access
// control list (which may grant anyone anything).
bool othersMayWrite(const std::string& path, const struct stat& folder) {
  if ((folder.st_mode & S_IWOTH) != 0) return true;
  if (::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) > 0) return true;
  if ((folder.st_mode & S_IWGRP) == 0) return false;
  const uid_t saver = ::geteuid();
  const auto other = [&](uid_t user) { return user != saver && user != folder.st_uid; };
  const group* members = ::getgrgid(folder.st_gid);
  if (members == nullptr) return true;  // a group nobody knows: assume the worst
  for (char* const* name = members->gr_mem; *name != nullptr; ++name) {
    const passwd* user = ::getpwnam(*name);
    if (user == nullptr || other(user->pw_uid)) return true;
  }
  // The users whose own group it is are its members too, though the group lists none of them.
  bool found = false;
  ::setpwent();
  while (const passwd* user = ::getpwent()) {
    if (user->pw_gid == folder.st_gid && other(user->pw_uid)) {
      found = true;
      break;
    }
  }
  ::endpwent();
  return found;
}

// The kernel's rule for links in sticky folders open to all, applied wherever other users may
// write in the folder: a link is followed only when this user or the folder's owner made it.
// Another user's link there could make this save replace, or a load read, any file this user
// may write or read.
int mayFollow(const std::string& link, const struct stat& linkInfo) {
  if (linkInfo.st_uid == ::geteuid()) return 0;
  const std::string folderPath = folderOf(link);
  struct stat folder {};
  if (::stat(folderPath.c_str(), &folder) != 0) return errno;
  if (linkInfo.st_uid == folder.st_uid) return 0;
  return othersMayWrite(folderPath, folder) ? EACCES : 0;
}

// The file a name finally stands for through any chain of symbolic links, each followed only by
// the rule for links; it may not exist yet (a link that points nowhere names the file the save
// is to create). Returns 0, or the error that stops the chain.
int resolveLinks(std::string& path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    if (const int refused = mayFollow(path, info)) return refused;
    std::string target(256, '\0');
    for (;;) {
      const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
      if (length < 0) return errno;
      if (static_cast<std::size_t>(length) < target.size()) {
        target.resize(static_cast<std::size_t>(length));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty() || target.front() != '/') target = folderOf(path).append("/").append(target);
    path = std::move(target);
  }
  return ELOOP;
}

std::string followLinks(std::string path) {
  if (const int error = resolveLinks(path)) failSave(error);
  return path;
}

// Reads from the current position to the end, or to past the bound (then ENOMEM: a file that
// grows while it is read stays within it too); a size hint of the file saves growing the string.
// Returns 0 or the error.
int readAll(int fd, std::size_t sizeHint, std::string& contents,
            std::size_t bound = static_cast<std::size_t>(-1) / 2) {
  // One more byte than the hint sees the end in the same read.
  contents.assign(std::min(sizeHint, bound) + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == contents.size()) {
      if (used > bound) return ENOMEM;
      contents.resize(std::min(contents.size() * 2, bound + 1));
    }
    const ssize_t got = ::read(fd, contents.data() + used, contents.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  if (used > bound) return ENOMEM;
  contents.resize(used);
  return 0;
}

// Writes every byte, resuming after interruptions and short writes. Returns 0 or the error.
int writeBytes(int fd, std::string_view contents, const FileCalls& calls) {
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

// A source's pieces written through the save's calls in pieces of a bounded buffer, whatever
// the size of what the source hands over; after the first error nothing more is written.
class PieceWriter {
 public:
  PieceWriter(int fd, const FileCalls& calls) : fd_(fd), calls_(calls) {}
  void put(std::string_view bytes) {
    while (!bytes.empty() && error_ == 0) {
      if (buffer_.empty() && bytes.size() >= kPiece) {
        // A whole piece of what was handed over goes out without a copy.
        write(bytes.substr(0, kPiece));
        bytes.remove_prefix(kPiece);
        continue;
      }
      if (buffer_.capacity() < kPiece) buffer_.reserve(kPiece);
      const std::size_t part = std::min(bytes.size(), kPiece - buffer_.size());
      buffer_.append(bytes.substr(0, part));
      bytes.remove_prefix(part);
      if (buffer_.size() == kPiece) flush();
    }
  }
  // Writes what is left; returns 0 or the first error.
  int finish() {
    if (error_ == 0 && !buffer_.empty()) flush();
    return error_;
  }
  std::size_t written() const { return written_; }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  void write(std::string_view piece) {
    error_ = writeBytes(fd_, piece, calls_);
    if (error_ == 0) written_ += piece.size();
  }
  void flush() {
    write(buffer_);
    buffer_.clear();
  }
  int fd_;
  const FileCalls& calls_;
  std::string buffer_;
  std::size_t written_ = 0;
  int error_ = 0;
};

// Writes every byte of the source. Returns 0 or the error.
int writeAll(int fd, const ByteSource& contents, const FileCalls& calls) {
  PieceWriter out(fd, calls);
  contents.writeTo([&](std::string_view piece) { out.put(piece); });
  if (const int error = out.finish()) return error;
  // Bytes of another number than the source told would make a file of another size than the one
  // checked against the limits and reserved for: the save fails instead.
  return out.written() == contents.size ? 0 : EIO;
}

// A file system that cannot flush a file to disk (EINVAL) leaves nothing more to do for it.
int syncAll(int fd, const FileCalls& calls) {
  while (calls.fsync(fd) != 0) {
    if (errno == EINVAL) return 0;
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool isFreshFileName(std::string_view name, std::string_view stem) {
  constexpr std::string_view kEnd = ".new";
  constexpr std::size_t kSuffixDigits = 8;
  if (name.size() != stem.size() + kSuffixDigits + kEnd.size()) return false;
  if (name.substr(0, stem.size()) != stem || name.substr(name.size() - kEnd.size()) != kEnd)
    return false;
  const std::string_view digits = name.substr(stem.size(), kSuffixDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A process that holds a folder's lock and saves into another folder (ESTATE's link re-pointed
// while the program runs) takes that folder's lock too, for the rest of its run, or the save is
// refused: no other program working there loses its listings to this save. Where that folder
// takes no lock, the save goes on without one.
void takeLockOfAFolderMovedTo(const std::string& folder, const std::string& dataFile) {
  if (!holdsAnyFolderLock() || holdsFolderLock(folder)) return;
  FolderLock lock = FolderLock::acquire(folder, dataFile);
  if (lock.state() == FolderLock::State::HeldByOther || lock.state() == FolderLock::State::Refused)
    fail(EWOULDBLOCK);
  if (lock.state() == FolderLock::State::Held) {
    static std::vector<FolderLock> taken;  // NOLINT: held until the process ends, as main's is
    taken.push_back(std::move(lock));
  }
}

// The eight hex digits of a fresh file's name. In a folder it cannot list, a save first tries
// its user's id as those digits: a name a later save knows, and so can remove when a kill left
// it behind (under the folder's lock no other save is writing it meanwhile).
std::string freshSuffix(unsigned value) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", value);
  return suffix;
}

// Fresh files of earlier saves that a kill cut short. Only while this process holds the
// folder's lock can no other save be writing one of them. A folder this user cannot list gives
// away no names: there the names it knows go, this user's and the folder owner's. Returns
// whether the folder could be listed.
bool removeStaleFreshFiles(const std::string& target) {
  const std::string folder = folderOf(target);
  DIR* directory = ::opendir(folder.c_str());
  const bool listed = directory != nullptr || errno != EACCES;
  if (!holdsFolderLock(folder)) {
    if (directory != nullptr) ::closedir(directory);
    return listed;
  }
  const std::string stem = "." + baseNameOf(target) + ".";
  const auto removeIfStale = [](int at, const char* name) {
    struct stat info {};
    if (::fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      (void)::unlinkat(at, name, 0);
    }
  };
  if (directory == nullptr) {
    struct stat info {};
    if (listed || ::stat(folder.c_str(), &info) != 0) return listed;
    for (const uid_t user : {::geteuid(), info.st_uid}) {
      std::string name = folder;
      name.append("/").append(stem).append(freshSuffix(user)).append(".new");
      removeIfStale(AT_FDCWD, name.c_str());
    }
    return listed;
  }
  while (const dirent* entry = ::readdir(directory)) {
    if (isFreshFileName(entry->d_name, stem)) removeIfStale(::dirfd(directory), entry->d_name);
  }
  ::closedir(directory);
  return true;
}

// A new file of a name nobody else holds, next to the file it is to replace; first the known
// name where asked. Returns the descriptor, or the error code that kept it from being made.
std::pair<Descriptor, int> makeFreshFile(const std::string& target, mode_t mode, std::string& name,
                                         bool knownNameFirst) {
  const std::string stem = folderOf(target) + "/." + baseNameOf(target) + ".";
  std::random_device randomSource;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix =
        freshSuffix(attempt == 0 && knownNameFirst ? static_cast<unsigned>(::geteuid())
                                                   : static_cast<unsigned>(randomSource()));
    name = stem + suffix + ".new";
    // Made and made known to the signal handlers as one step.
    const SignalsHeld held;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
      if (name.size() < sizeof unfinishedName) {
        std::memcpy(unfinishedName, name.c_str(), name.size() + 1);
        unfinished = 1;
      }
      return {Descriptor(fd), 0};
    }
    if (errno != EEXIST) return {Descriptor(), errno};
  }
  return {Descriptor(), EEXIST};
}

// Room on the disk for the new contents, taken before the first byte changes; the file's
// size stays as it is. A file system that cannot reserve space is written without.
int reserveSpace(int fd, std::size_t oldSize, std::size_t newSize) {
  if (newSize <= oldSize) return 0;
  const auto length = static_cast<off_t>(newSize);
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  const int error = ::posix_fallocate(fd, 0, length);
  if (error == 0 || error == EOPNOTSUPP || error == EINVAL) return 0;
  // posix_fallocate may have grown the file before it failed: back to the old size, as well as
  // can be (the error reported is the reservation's).
  const int shrunk = ::ftruncate(fd, static_cast<off_t>(oldSize));
  static_cast<void>(shrunk);
  return error;
}

int rewrite(int fd, const ByteSource& contents, const FileCalls& calls) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
  if (const int error = writeAll(fd, contents, calls)) return error;
  if (::ftruncate(fd, static_cast<off_t>(contents.size)) != 0) return errno;
  return syncAll(fd, calls);
}

// Where no new file can take the old one's place: the old bytes are read first and written
// back if the rewrite fails, and no signal ends the process in the middle of it. Only a kill
// that cannot be caught, or the power failing, can still leave the file half rewritten. What is
// opened must be the file that was checked, still a regular file: not a pipe or a link put in
// its place since. Returns the note of a rewrite that reached the disk but whose close failed.
std::string rewriteInPlace(const std::string& target, const struct stat& checked,
                           const ByteSource& contents, const FileCalls& calls) {
  Descriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!file.isOpen()) failSave(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) failSave(errno);
  if (!S_ISREG(info.st_mode) || info.st_dev != checked.st_dev || info.st_ino != checked.st_ino)
    failSave(EACCES);
  std::string old;
  if (const int error = readAll(file.get(), static_cast<std::size_t>(info.st_size), old))
    failSave(error);

  // A size limit or a full disk is found before anything changes.
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      contents.size > limit.rlim_cur) {
    failSave(EFBIG);
  }
  if (const int error = reserveSpace(file.get(), old.size(), contents.size)) failSave(error);

  int error = 0;
  {
    const SignalsHeld held;
    // The old bytes go back where they were (that space is the file's already), also when the
    // making of the new ones stops part-way.
    const auto writeBack = [&] { (void)rewrite(file.get(), heldBytes(old), FileCalls::system()); };
    try {
      error = rewrite(file.get(), contents, calls);
    } catch (...) {
      writeBack();
      throw;
    }
    if (error != 0) writeBack();
  }
  if (error != 0) failSave(error);
  // Every byte reached the disk (the flush succeeded): the file holds the new contents, and a
  // failing close cannot take that back. The save is done; the close's error is a note.
  if (const int closeError = file.close(&calls)) {
    return std::string("saved; closing the file then reported: ") + std::strerror(closeError);
  }
  return "";
}

// Makes the rename itself last; some file systems cannot sync a folder, which costs nothing here.
void syncFolder(const std::string& folder) {
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.isOpen()) (void)::fsync(directory.get());
}

// Writes the contents to a fresh file and renames it over the target. Returns 0 once done, or
// the rename's error; every other failure stops the program.
int replaceThroughFreshFile(Descriptor fd, const std::string& freshName, const std::string& target,
                            const struct stat* old, const ByteSource& contents,
                            const FileCalls& calls) {
  FreshFile fresh(freshName, std::move(fd));
  const int out = fresh.descriptor().get();
  if (old != nullptr) {
    // Owner first: a change of owner may clear the set-id bits that the mode then restores.
    if (::fchown(out, old->st_uid, old->st_gid) != 0) {
      const int groupOnly = ::fchown(out, static_cast<uid_t>(-1), old->st_gid);
      static_cast<void>(groupOnly);
    }
    if (::fchmod(out, old->st_mode & 07777) != 0) failSave(errno);
  }
  if (const int writeError = writeAll(out, contents, calls)) failSave(writeError);
  if (const int syncError = syncAll(out, calls)) failSave(syncError);
  if (const int closeError = fresh.descriptor().close()) failSave(closeError);
  if (calls.rename(fresh.name().c_str(), target.c_str()) != 0) return errno;
  fresh.published();
  syncFolder(folderOf(target));
  return 0;
}

}  // namespace

void removeUnfinishedSave() noexcept {
  if (unfinished) {
    ::unlink(unfinishedName);
    unfinished = 0;
  }
}

int openRegularFile(const std::string& path, mode_t* kind) {
  std::string target = path;
  if (const int refused = resolveLinks(target)) {
    errno = refused;
    return -1;
  }
  // Not blocking on open, so that a pipe under the name is refused instead of waited on; and not
  // through a link put in place of the file since the links were looked at.
  const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  struct stat info {};
  if (fd < 0) {
    const int error = errno;
    // A socket opens as a device that is not there; it is no file to read either.
    if (error == ENXIO && ::stat(target.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      if (kind != nullptr) *kind = info.st_mode & S_IFMT;
      errno = EINVAL;
      return -1;
    }
    errno = error;
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    if (info.st_mode == 0) {
      errno = error;
      return -1;
    }
    if (kind != nullptr) *kind = info.st_mode & S_IFMT;
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return fd;
}

std::string readWholeFile(const std::string& path) {
  Descriptor file(openRegularFile(path));
  if (!file.isOpen()) fail(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) fail(errno);
  // More than a data file can hold is not read at all: memory stays within the bound.
  if (static_cast<std::uintmax_t>(info.st_size) > kLongestDataFile) fail(ENOMEM);
  std::string contents;
  if (const int error =
          readAll(file.get(), static_cast<std::size_t>(info.st_size), contents, kLongestDataFile))
    fail(error);
  return contents;
}

std::string dataFileFolder(const std::string& path) {
  try {
    return folderOf(followLinks(path));
  } catch (const FatalStop&) {
    return folderOf(path);
  }
}

std::string replaceFile(const std::string& path, std::string_view contents,
                        const FileCalls& calls) {
  return replaceFile(path, heldBytes(contents), calls);
}

std::string replaceFile(const std::string& path, const ByteSource& contents,
                        const FileCalls& calls) {
  const std::string target = followLinks(path);
  takeLockOfAFolderMovedTo(folderOf(target), baseNameOf(path));
  struct stat old {};
  bool exists = true;
  if (::lstat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) failSave(errno);
    exists = false;
  }

  // An existing file must be writable by this user, as if it were to be overwritten.
  if (exists) {
    if (S_ISDIR(old.st_mode)) failSave(EISDIR);
    if (!S_ISREG(old.st_mode)) failSave(S_ISLNK(old.st_mode) ? EACCES : EINVAL);
    const Descriptor writable(
        ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!writable.isOpen()) failSave(errno);
  }

  const bool listed = removeStaleFreshFiles(target);
  std::string freshName;
  auto [descriptor, error] = makeFreshFile(target, exists ? 0600 : 0666, freshName, !listed);
  if (!descriptor.isOpen()) {
    // The folder takes no new file, but the file itself may be written.
    if (exists && (error == EACCES || error == EPERM))
      return rewriteInPlace(target, old, contents, calls);
    failSave(error);
  }
  const int renameError = replaceThroughFreshFile(std::move(descriptor), freshName, target,
                                                  exists ? &old : nullptr, contents, calls);
  // A sticky folder lets only the owner replace a file that others may still write.
  if (renameError == EPERM && exists) return rewriteInPlace(target, old, contents, calls);
  if (renameError != 0) failSave(renameError);
  return "";
}

}  // namespace domuscan
