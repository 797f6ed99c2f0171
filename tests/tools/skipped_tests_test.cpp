// tools/skipped_tests.sh, which ends `make test` with the skipped tests and their reasons, over a
// ctest log of the kinds of block a run writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/temporary_folder.h"

namespace domuscan::testing {
namespace {

// One test's block as ctest writes it into LastTest.log, around the test program's output.
std::string block(int number, const std::string& name, const std::string& output) {
  const std::string position = std::to_string(number) + "/9 ";
  return position + "Testing: " + name + "\n" + position + "Test: " + name +
         "\nCommand: \"tests/x_test\" \"--gtest_filter=" + name +
         "\"\nOutput:\n----------------------------------------------------------\n"
         "[ RUN      ] " +
         name + "\n" + output + "<end of output>\nTest time =   0.01 sec\n";
}

TEST(SkippedTests, EachSkipIsOneLineWithItsReasonAndNothingElseIsListed) {
  TemporaryFolder folder("skipped");
  const std::string log =
      block(1, "Disk.Full",
            "./tests/x_test.cpp:12: Skipped\na full disk needs root\n"
            "[  SKIPPED ] Disk.Full (0 ms)\n") +
      block(2, "Tools.Lintian", "[       OK ] Tools.Lintian (5 ms)\n") +
      block(3, "Speed.Export",
            "./tests/y_test.cpp:39: Skipped\ntimings mean something only\n"
            "in an optimised build\n[  SKIPPED ] Speed.Export (0 ms)\n") +
      block(4, "Bare.Skip", "./tests/z_test.cpp:9: Skipped\n\n[  SKIPPED ] Bare.Skip (0 ms)\n") +
      block(5, "Output.SaysSkipped",
            "a line that ends: Skipped\n[       OK ] Output.SaysSkipped\n");
  std::filesystem::create_directories(folder.path() / "release/Testing/Temporary");
  folder.writeFile("release/Testing/Temporary/LastTest.log", log);

  // A folder without a log (not tested yet) is passed over.
  const std::string command =
      std::string(DOMUSCAN_SOURCE_DIR) + "/tools/skipped_tests.sh release never-tested 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, got);
  const int wait = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 0);
  EXPECT_EQ(output,
            "skipped in release: Disk.Full: a full disk needs root\n"
            "skipped in release: Speed.Export: timings mean something only in an optimised "
            "build\n"
            "skipped in release: Bare.Skip: (no reason given)\n");
}

}  // namespace
}  // namespace domuscan::testing
