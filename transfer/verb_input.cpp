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
#include <vector>

#include "store/file_store.h"
#include "transfer/report_text.h"

namespace domuscan {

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

void VerbSource::finish() {
  if (size_) return;
  std::vector<char> buffer(kInputPiece);
  while (read(buffer.data(), buffer.size()) > 0) {
  }
}

VerbSource::VerbSource(const std::string& path, std::size_t limit, std::size_t streamLimit)
    : path_(path), limit_(limit) {
  const bool standard = path == "-";
  const int substituted = substitutedDescriptor(path);
  const bool stream = standard || substituted >= 0;
  // A named file is opened as the data file is: links by the rule for shared folders, never
  // waiting on a pipe or a device, only a plain file.
  mode_t kind = 0;
  fd_ = standard ? STDIN_FILENO : stream ? substituted : openRegularFile(path, &kind);
  owned_ = !stream && fd_ >= 0;
  if (fd_ < 0 && kind != 0 && kind != S_IFDIR) {
    failure_ = "cannot read '" + inputName(path) + "': " + kindOf(kind);
    return;
  }
  struct stat info {};
  if (fd_ < 0) {
    failed(errno == EISDIR ? "cannot read" : "cannot open", errno);
    return;
  }
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    failed("cannot read", S_ISDIR(info.st_mode) ? EISDIR : errno);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    limit_ = std::min(limit_, streamLimit);
    return;
  }
  size_ = static_cast<std::uintmax_t>(info.st_size);
  cut_ = *size_ > limit_;  // known from its size: not a byte of it is read
}

VerbSource::~VerbSource() {
  if (owned_) ::close(fd_);
}

void VerbSource::failed(const char* what, int error) {
  failure_ = path_ == "-"
                 ? std::string(what) + " standard input: " + std::strerror(error)
                 : std::string(what) + " '" + inputName(path_) + "': " + std::strerror(error);
}

std::size_t VerbSource::read(char* into, std::size_t room) {
  if (room == 0 || ended_ || cut_ || !failure_.empty()) return 0;
  // At the limit, one byte more tells whether the input goes on past it.
  char past = 0;
  const bool atLimit = delivered_ == limit_;
  for (;;) {
    const ssize_t got =
        atLimit ? ::read(fd_, &past, 1) : ::read(fd_, into, std::min(room, limit_ - delivered_));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failed("cannot read", errno);
      return 0;
    }
    if (got == 0) {
      ended_ = true;
      return 0;
    }
    if (atLimit) {
      cut_ = true;
      return 0;
    }
    delivered_ += static_cast<std::size_t>(got);
    return static_cast<std::size_t>(got);
  }
}

VerbInput readVerbInput(const std::string& path, std::size_t limit, std::size_t streamLimit) {
  VerbSource source(path, limit, streamLimit);
  VerbInput input;
  input.limit = source.limit();
  // A plain file's size is known: room for it at once. A pipe's is not: a little room, and
  // when that is not enough, room for the limit at once, so that growing holds no bytes twice
  // and costs no address space that small input does not need.
  constexpr std::size_t kFirstRoom = 1024 * 1024;
  if (source.failure().empty() && !source.cut()) {
    input.bytes.reserve(
        std::min(input.limit, static_cast<std::size_t>(source.size().value_or(kFirstRoom))));
  }
  char buffer[65536];
  for (;;) {
    const std::size_t got = source.read(buffer, sizeof buffer);
    if (got == 0) break;
    if (input.bytes.size() + got > input.bytes.capacity()) input.bytes.reserve(input.limit);
    input.bytes.append(buffer, got);
  }
  input.failure = source.failure();
  input.cut = source.cut();
  if (!input.failure.empty() || input.cut) std::string().swap(input.bytes);
  return input;
}

}  // namespace domuscan
