// Two programs in one folder would each save over the other's listings: the second one started
// there says which program holds the folder and ends before its screen starts. The lock goes
// with its holder however that ends, and where no lock can be taken the program runs as it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testkit/end_marker.h"
#include "testkit/temporary_folder.h"
#include "tests/support/pty_program.h"

namespace domuscan::testing {
namespace {

TEST(OneProgramPerFolder, SecondProgramNamesTheFirstAndEnds) {
  TemporaryFolder folder;
  PtyProgram first(folder.path());
  ASSERT_TRUE(first.toMenu()) << first.output;

  PtyProgram second(folder.path());
  const std::optional<int> status = second.waitEnd();
  ASSERT_TRUE(status) << "the second program still runs";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  EXPECT_EQ(second.output,
            "estate: another estate (process " + std::to_string(first.pid()) +
                ") is using ESTATE in this folder: end that one first, or work in another "
                "folder\r\n");
  EXPECT_TRUE(sameModes(second.modes(), second.modesAtStart()));

  // The first one goes on; killed outright, it leaves no lock behind.
  first.type("9");
  EXPECT_TRUE(first.readUntil("9")) << first.output;
  ::kill(first.pid(), SIGKILL);
  ASSERT_TRUE(first.waitEnd());
  PtyProgram third(folder.path());
  EXPECT_TRUE(third.toMenu()) << third.output;
}

// An ESTATE that links into another folder is saved there: a program started beside the link
// meets the lock of the folder its saves would write into.
TEST(OneProgramPerFolder, ALinkedDataFileSharesTheLockOfItsFolder) {
  TemporaryFolder linked;
  TemporaryFolder holding;
  holding.writeFile("ESTATE", kEndMarker);
  ASSERT_EQ(::symlink((holding.path() / "ESTATE").c_str(), (linked.path() / "ESTATE").c_str()), 0);
  PtyProgram first(holding.path());
  ASSERT_TRUE(first.toMenu()) << first.output;
  PtyProgram second(linked.path());
  const std::optional<int> status = second.waitEnd();
  ASSERT_TRUE(status) << "the program beside the link still runs";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  EXPECT_NE(second.output.find("(process " + std::to_string(first.pid()) + ") is using ESTATE"),
            std::string::npos)
      << second.output;
}

// A file system without locks (here: the lock refused with ENOLCK by the tracer) runs the
// program as it is, so much so that it cannot learn of a holder.
TEST(OneProgramPerFolder, WithoutLocksTheProgramRunsAsBefore) {
  if (std::system("strace -D -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is not installed or cannot trace here";
  TemporaryFolder folder;
  PtyProgram holder(folder.path());
  ASSERT_TRUE(holder.toMenu()) << holder.output;
  PtyProgram run(folder.path(), {"strace", "-D", "-o", "/dev/null", "-e", "trace=flock", "-e",
                                 "inject=flock:error=ENOLCK", DOMUSCAN_ESTATE_BINARY});
  EXPECT_TRUE(run.toMenu()) << run.output;
}

}  // namespace
}  // namespace domuscan::testing
