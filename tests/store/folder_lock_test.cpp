// The folder's lock: one holder at a time, the holder named to the others, and released by the
// kernel however the holder ends.
#include "store/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace domuscan {
namespace {

namespace fs = std::filesystem;

// Each test gets its own new folder, so a lock taken in one test cannot disturb another.
class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs a template ending in six X characters and overwrites them in place, so folder_
    // can be set only after the call.
    std::string pattern = (fs::temp_directory_path() / "domuscan-lock-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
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
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const FolderLock lock = FolderLock::acquire(folder_);
    const char held = lock.state() == FolderLock::State::Held ? 'H' : '-';
    // The byte goes out only after acquire has returned, so the parent's read also waits for the
    // child's attempt.
    if (::write(ready[1], &held, 1) != 1) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'H');
  const FolderLock whileHeld = FolderLock::acquire(folder_);
  EXPECT_EQ(whileHeld.state(), FolderLock::State::HeldByOther);
  EXPECT_EQ(whileHeld.holder(), child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // kill only sends the signal; the waitpid above makes sure the child has ended before this
  // attempt.
  EXPECT_EQ(FolderLock::acquire(folder_).state(), FolderLock::State::Held);
}

}  // namespace
}  // namespace domuscan
