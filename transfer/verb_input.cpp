// The files the verbs read: any readable file, a pipe or standard input.
#include "transfer/verb_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "store/file_store.h"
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

namespace {

// The descriptor a process substitution (<(...)) names, /dev/fd/N or /proc/self/fd/N: a pipe
// given on purpose, read as it is; -1 for any other name.
int substitutedDescriptor(const std::string& path) {
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
    const std::string_view digits = std::string_view(path).substr(folder.size());
    if (digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return -1;
    return std::stoi(std::string(digits));
  }
  return -1;
}

// What a file that is not a plain file is, in a refusal's words.
const char* kindOf(mode_t kind) {
  switch (kind) {
    case S_IFIFO: return "a named pipe, not a file (give it as - or <(...) to read it as a stream)";
    case S_IFSOCK: return "a socket, not a file";
    case S_IFCHR:
    case S_IFBLK: return "a device, not a file";
    default: return "not a plain file";
  }
}

}  // namespace

VerbInput readVerbInput(const std::string& path, std::size_t limit, std::size_t streamLimit,
                        bool wholeOnly) {
  VerbInput input;
  const bool standard = path == "-";
  const int substituted = substitutedDescriptor(path);
  const bool stream = standard || substituted >= 0;
  // A named file is opened as the data file is: links by the rule for shared folders, never
  // waiting on a pipe or a device, only a plain file.
  mode_t kind = 0;
  const Opened file(standard ? STDIN_FILENO
                    : stream ? substituted
                             : openRegularFile(path, &kind),
                    !stream);
  const auto failed = [&](const char* what, int error) {
    input.failure = std::string(what) + " '" + inputName(path) + "': " + std::strerror(error);
    if (standard) input.failure = std::string(what) + " standard input: " + std::strerror(error);
    return input;
  };
  if (file.get() < 0 && kind != 0 && kind != S_IFDIR) {
    input.failure = "cannot read '" + inputName(path) + "': " + kindOf(kind);
    return input;
  }
  if (file.get() < 0) return failed(errno == EISDIR ? "cannot read" : "cannot open", errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return failed("cannot read", errno);
  if (S_ISDIR(info.st_mode)) return failed("cannot read", EISDIR);
  // A plain file's size is known: room for it at once. A pipe's is not: a little room, and
  // when that is not enough, room for the limit at once, so that growing holds no bytes twice
  // and costs no address space that small input does not need.
  const bool plain = S_ISREG(info.st_mode);
  if (!plain) limit = std::min(limit, streamLimit);
  input.limit = limit;
  if (wholeOnly && plain && static_cast<std::uintmax_t>(info.st_size) > limit) {
    input.cut = true;  // known from its size: not a byte of it is read
    return input;
  }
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
