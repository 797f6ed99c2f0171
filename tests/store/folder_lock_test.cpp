// The folder's lock: one holder at a time, the holder named to the others, and released by the
// kernel however the holder ends.
#include "store/folder_lock.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/lock_holder.h"

namespace domuscan {
namespace {

namespace fs = std::filesystem;

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "domuscan-lock-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  // A folder of nobody's that nobody may write but not list (0333); empty where it cannot be made.
  fs::path closedFolder(const passwd& nobody) {
    const fs::path closed = folder_ / "closed";
    fs::create_directory(closed);
    if (::chown(closed.c_str(), nobody.pw_uid, nobody.pw_gid) != 0 ||
        ::chmod(closed.c_str(), 0333) != 0 || ::chmod(folder_.c_str(), 0755) != 0) {
      return {};
    }
    return closed;
  }
  fs::path folder_;
};

TEST_F(FolderLockTest, OneHolderAtATimeNamedToTheOthers) {
  FolderLock first = FolderLock::acquire(folder_);
  ASSERT_EQ(first.state(), FolderLock::State::Held);
  EXPECT_TRUE(holdsFolderLock(folder_));
  EXPECT_FALSE(holdsFolderLock(fs::temp_directory_path()));

  // The same process asks twice: a second request is refused even to the holder itself, and the
  // pid reported is this process's own.
  const FolderLock second = FolderLock::acquire(folder_);
  EXPECT_EQ(second.state(), FolderLock::State::HeldByOther);
  EXPECT_EQ(second.holder(), ::getpid());

  // Assigning a failed lock over `first` must release the one it held, so the folder can be locked
  // again below.
  first = FolderLock::acquire(fs::temp_directory_path() / "no-such-folder");
  EXPECT_EQ(first.state(), FolderLock::State::CannotLock);
  EXPECT_FALSE(holdsFolderLock(folder_));
  EXPECT_EQ(FolderLock::acquire(folder_).state(), FolderLock::State::Held);
}

// A holder killed outright leaves no lock behind.
TEST_F(FolderLockTest, KilledHolderLeavesNoLock) {
  testing::LockHolder holder(folder_.string());
  ASSERT_TRUE(holder.held());
  const FolderLock whileHeld = FolderLock::acquire(folder_);
  EXPECT_EQ(whileHeld.state(), FolderLock::State::HeldByOther);
  EXPECT_EQ(whileHeld.holder(), holder.pid());
  holder.kill();
  EXPECT_EQ(FolderLock::acquire(folder_).state(), FolderLock::State::Held);
}

// A folder its user may write but not list (0333) cannot be opened for its lock; the lock is
// then on a file of its own there, and still one holder at a time. Run as nobody: root reads
// every folder.
TEST_F(FolderLockTest, AFolderThatCannotBeListedIsLockedAnotherWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming nobody needs root";
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  const fs::path closed = closedFolder(*nobody);
  ASSERT_FALSE(closed.empty());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(3);
    const FolderLock first = FolderLock::acquire(closed.string());
    const FolderLock second = FolderLock::acquire(closed.string());
    ::_exit(first.state() == FolderLock::State::Held &&
                    second.state() == FolderLock::State::HeldByOther &&
                    second.holder() == ::getpid() && holdsFolderLock(closed.string())
                ? 0
                : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::chmod(closed.c_str(), 0755);
}

// Where the lock is the lock file's (a folder that cannot be listed), the file is made
// readable by every user whatever the umask, and one that is there but cannot serve is a
// refusal with its reason, at once: never a run without the lock, never a wait on a pipe.
TEST_F(FolderLockTest, ALockFileThatCannotServeIsARefusalWithItsReason) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
    FolderLock::State state;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"none yet: made 0644 under umask 077", [](const fs::path&) {}, FolderLock::State::Held, ""},
      {"a link to a file", [](const fs::path& lock) { fs::create_symlink("/etc/passwd", lock); },
       FolderLock::State::Refused, "cannot take the lock of this folder: .ESTATE.lock is a link"},
      {"a link that points nowhere",
       [](const fs::path& lock) { fs::create_symlink("nowhere", lock); },
       FolderLock::State::Refused, "cannot take the lock of this folder: .ESTATE.lock is a link"},
      {"a FIFO", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); },
       FolderLock::State::Refused,
       "cannot take the lock of this folder: .ESTATE.lock is a named pipe, not a file"},
      {"a folder", [](const fs::path& lock) { fs::create_directory(lock); },
       FolderLock::State::Refused,
       "cannot take the lock of this folder: .ESTATE.lock is a folder, not a file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path closed = folder_ / ("closed" + std::to_string(n++));
    fs::create_directory(closed);
    c.plant(closed / ".ESTATE.lock");
    ASSERT_EQ(::chmod(closed.c_str(), 0333), 0);
    const mode_t umask = ::umask(077);
    const FolderLock lock = FolderLock::acquire(closed.string());
    ::umask(umask);
    EXPECT_EQ(lock.state(), c.state);
    EXPECT_EQ(lock.reason(), c.reason);
    if (c.state == FolderLock::State::Held) {
      struct stat info {};
      ASSERT_EQ(::lstat((closed / ".ESTATE.lock").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0644U);
    }
    ::chmod(closed.c_str(), 0755);
  }
}

// The data file's name gives the lock file's name and the words to a program started second.
TEST_F(FolderLockTest, TheDataFilesNameIsTheOneNamed) {
  EXPECT_EQ(lockFileName("OFFICE"), ".OFFICE.lock");
  const FolderLock first = FolderLock::acquire(folder_, "OFFICE");
  ASSERT_EQ(first.state(), FolderLock::State::Held);
  const FolderLock second = FolderLock::acquire(folder_, "OFFICE");
  EXPECT_EQ(second.heldByOtherMessage(),
            "another estate (process " + std::to_string(::getpid()) +
                ") is using OFFICE in this folder: end that one first, or work in another folder");
}

// Root, who can open such a folder, takes the same lock there as its user, so that the two
// exclude each other whichever comes first.
TEST_F(FolderLockTest, RootAndTheUserOfAFolderThatCannotBeListedExcludeEachOther) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming nobody needs root";
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  const fs::path closed = closedFolder(*nobody);
  ASSERT_FALSE(closed.empty());
  // The state nobody finds, while root holds the lock or before root tries (then root's).
  const auto asNobody = [&](bool rootFirst) {
    int ready[2];
    int done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(3);
      char byte = 0;
      if (rootFirst) {
        if (::read(ready[0], &byte, 1) != 1) ::_exit(4);
        ::_exit(FolderLock::acquire(closed.string()).state() == FolderLock::State::HeldByOther ? 0
                                                                                               : 1);
      }
      const FolderLock held = FolderLock::acquire(closed.string());
      if (::write(ready[1], &byte, 1) != 1 || ::read(done[0], &byte, 1) != 1) ::_exit(4);
      ::_exit(held.state() == FolderLock::State::Held ? 0 : 1);
    }
    char byte = 0;
    bool rootRefused = true;
    if (rootFirst) {
      const FolderLock held = FolderLock::acquire(closed.string());
      if (held.state() != FolderLock::State::Held || ::write(ready[1], &byte, 1) != 1) return -1;
      int status = 0;
      ::waitpid(child, &status, 0);
      for (const int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (::read(ready[0], &byte, 1) == 1) {
      rootRefused = FolderLock::acquire(closed.string()).state() == FolderLock::State::HeldByOther;
    }
    [[maybe_unused]] const ssize_t written = ::write(done[1], &byte, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && rootRefused ? 0 : 1;
  };
  EXPECT_EQ(asNobody(true), 0) << "root first";
  EXPECT_EQ(asNobody(false), 0) << "nobody first";
  ::chmod(closed.c_str(), 0755);
}

}  // namespace
}  // namespace domuscan
