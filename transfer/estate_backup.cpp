// The copy of the data file an import replaces, made whole or not at all.
#include "transfer/estate_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

#include "store/signals_held.h"
#include "transfer/fresh_files.h"

namespace domuscan {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }
  int get() const { return fd_; }
  // 0, or the error of the close.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Every byte of `from` into `to`, on the disk. 0 or the error.
int copyAll(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t written = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return errno;
      done += written;
    }
  }
  while (::fsync(to) != 0) {
    if (errno == EINVAL) break;  // a file system that cannot flush
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

std::string keepBackup(const std::string& from, const std::string& to) {
  const auto failed = [&](int error) {
    return "cannot keep " + from + " as " + to + ": " + std::strerror(error);
  };
  const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (source.get() < 0) return failed(errno);
  struct stat old {};
  if (::fstat(source.get(), &old) != 0) return failed(errno);
  if (!S_ISREG(old.st_mode)) return failed(EINVAL);

  // Only the lock's holder copies here: a fresh file of any age is one a killed copy left.
  removeLeftFreshFiles(to, std::chrono::seconds(0));
  const std::string stem = "." + baseNameOf(to) + ".";
  // Signals wait until the copy is under its name or gone, so that none is left half made.
  const SignalsHeld held;
  std::random_device randomSource;
  std::string fresh;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(randomSource()));
    fresh = folderOf(to) + "/" + stem + suffix + ".new";
    fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) return failed(errno);
  }
  if (fd < 0) return failed(EEXIST);
  Descriptor copy(fd);
  // Owner first: a change of owner may clear bits that the mode then sets again.
  const int owned = ::fchown(copy.get(), old.st_uid, old.st_gid);
  static_cast<void>(owned);
  int error = ::fchmod(copy.get(), old.st_mode & 0777) == 0 ? 0 : errno;
  if (error == 0) error = copyAll(source.get(), copy.get());
  if (const int closeError = copy.close(); error == 0) error = closeError;
  if (error == 0 && ::rename(fresh.c_str(), to.c_str()) != 0) error = errno;
  if (error != 0) {
    (void)::unlink(fresh.c_str());
    return failed(error);
  }
  const Descriptor folder(::open(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) (void)::fsync(folder.get());
  return "";
}

}  // namespace domuscan
