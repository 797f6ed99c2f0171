#pragma once
// Another process holding a folder's lock for as long as this object lives.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "store/folder_lock.h"

namespace domuscan::testing {

class LockHolder {
 public:
  explicit LockHolder(const std::string& folder) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const FolderLock lock = FolderLock::acquire(folder);
      const char held = lock.state() == FolderLock::State::Held ? 'H' : '-';
      if (::write(ready[1], &held, 1) != 1) ::_exit(2);
      ::pause();
      ::_exit(0);
    }
    char held = 0;
    held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'H';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LockHolder() { kill(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  pid_t pid() const { return pid_; }
  // Ends the holder outright (SIGKILL), as a crash would.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  bool held_ = false;
};

}  // namespace domuscan::testing
