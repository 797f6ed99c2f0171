// The rescue file an ending signal writes: bytes kept ready by the program, written with calls
// a signal handler may make.
#include "store/rescue_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace domuscan {

namespace {

// Two buffers: the program fills the one a handler is not reading, then makes it the kept one,
// so that a signal at any moment finds whole bytes.
std::string kept[2];
volatile sig_atomic_t keptIndex = -1;  // -1 while nothing is unsaved

// Where the file goes, each with the fresh file that is renamed over it: made once, since a
// handler may not allocate. A fresh name of the save's pattern, so that a later save of the
// rescue file removes one that a kill left behind.
struct Place {
  std::string fresh;
  std::string final;
};
// The folder, then $HOME; an empty final where there is none.
Place places[2];
bool placesMade = false;

void makePlaces() {
  std::random_device randomSource;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(randomSource()));
  const std::string name = kRescueFileName;
  const std::string freshName = "." + name + "." + suffix + ".new";
  places[0] = {freshName, name};
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    const std::string folder = std::string(home) + "/";
    places[1] = {folder + freshName, folder + name};
  }
  placesMade = true;
}

bool writeEvery(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool writeAt(const Place& place, const std::string& contents) {
  if (place.final.empty()) return false;
  // A fresh file of an earlier end cut short by a kill goes first.
  (void)::unlink(place.fresh.c_str());
  const int fd = ::open(place.fresh.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0) return false;
  bool done = writeEvery(fd, contents.data(), contents.size());
  while (done && ::fsync(fd) != 0) {
    if (errno == EINVAL) break;  // a file system that cannot flush a file
    if (errno != EINTR) done = false;
  }
  if (::close(fd) != 0) done = false;
  if (done && ::rename(place.fresh.c_str(), place.final.c_str()) == 0) return true;
  (void)::unlink(place.fresh.c_str());
  return false;
}

}  // namespace

void keepForEndingSignal(std::string_view contents) {
  if (contents.empty()) {
    keptIndex = -1;
    return;
  }
  if (!placesMade) makePlaces();
  const int next = keptIndex == 0 ? 1 : 0;
  kept[next].assign(contents);
  keptIndex = next;
}

const char* writeKeptRescue() noexcept {
  const int index = keptIndex;
  if (index < 0) return nullptr;
  for (const Place& place : places) {
    if (writeAt(place, kept[index])) return place.final.c_str();
  }
  return nullptr;
}

}  // namespace domuscan
