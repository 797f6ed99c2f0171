// The files the verbs read: any readable file, a pipe or standard input.
#include "transfer/verb_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "transfer/report_text.h"

namespace domuscan {

namespace {

// Closes a descriptor this reader opened.
class Opened {
 public:
  explicit Opened(int fd, bool owned) : fd_(fd), owned_(owned) {}
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  ~Opened() {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

}  // namespace

std::string inputName(const std::string& path) {
  return path == "-" ? std::string("standard input") : reportText(path);
}

VerbInput readVerbInput(const std::string& path, std::size_t limit, std::size_t streamLimit) {
  VerbInput input;
  const bool standard = path == "-";
  const Opened file(standard ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY),
                    !standard);
  const auto failed = [&](const char* what, int error) {
    input.failure = std::string(what) + " '" + inputName(path) + "': " + std::strerror(error);
    if (standard) input.failure = std::string(what) + " standard input: " + std::strerror(error);
    return input;
  };
  if (file.get() < 0) return failed("cannot open", errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return failed("cannot read", errno);
  if (S_ISDIR(info.st_mode)) return failed("cannot read", EISDIR);
  // A plain file's size is known: room for it at once. A pipe's is not: a little room, and
  // when that is not enough, room for the limit at once, so that growing holds no bytes twice
  // and costs no address space that small input does not need.
  const bool plain = S_ISREG(info.st_mode);
  if (!plain) limit = std::min(limit, streamLimit);
  input.limit = limit;
  constexpr std::size_t kFirstRoom = 1024 * 1024;
  if (plain && info.st_size > 0) {
    input.bytes.reserve(std::min(limit, static_cast<std::size_t>(info.st_size)) + 1);
  } else if (!plain) {
    input.bytes.reserve(std::min(limit, kFirstRoom) + 1);
  }
  char buffer[65536];
  while (input.bytes.size() <= limit) {
    const std::size_t want = std::min(sizeof buffer, limit + 1 - input.bytes.size());
    const ssize_t got = ::read(file.get(), buffer, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed("cannot read", errno);
    if (got == 0) break;
    if (input.bytes.size() + static_cast<std::size_t>(got) > input.bytes.capacity()) {
      input.bytes.reserve(limit + 1);
    }
    input.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  if (input.bytes.size() > limit) {
    input.bytes.resize(limit);
    input.cut = true;
  }
  return input;
}

}  // namespace domuscan
