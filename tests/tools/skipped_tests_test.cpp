// tools/skipped_tests.sh, which ends `make test` with the skipped tests and their reasons, over a
// ctest JUnit report holding the kinds of test case a run writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/temporary_folder.h"
#include "tests/support/command_output.h"

namespace domuscan::testing {
namespace {

// One test case as ctest writes it into the report; `skip` is ctest's reason, or empty for a
// test that ran.
std::string testCase(const std::string& name, const std::string& skip, const std::string& output) {
  std::string text = "\t<testcase name=\"" + name + "\" classname=\"" + name + "\" time=\"0.01\"" +
                     " status=\"" + (skip.empty() ? "run" : "notrun") + "\">\n";
  if (!skip.empty()) text += "\t\t<skipped message=\"" + skip + "\"/>\n";
  if (!output.empty()) text += "\t\t<system-out>" + output + "</system-out>\n";
  return text + "\t</testcase>\n";
}

// The GoogleTest program's output around a skip with `reason`.
std::string gtestSkip(const std::string& name, const std::string& reason) {
  return "Running main() from gtest_main.cc\n[ RUN      ] " + name +
         "\n./tests/x_test.cpp:12: Skipped\n" + reason + "[  SKIPPED ] " + name + " (0 ms)\n" +
         "[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] " + name + "\n";
}

TEST(SkippedTests, EachSkipIsOneLineWithItsReasonAndNothingElseIsListed) {
  constexpr const char* kMatched = "SKIP_REGULAR_EXPRESSION_MATCHED";
  TemporaryFolder folder("skipped");
  const std::string report =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite "
      "name=\"(empty)\"\n\ttests=\"6\"\n\t>\n" +
      testCase("Disk.Full", kMatched, gtestSkip("Disk.Full", "a full disk needs root\n")) +
      testCase("Tools.Lintian", "", "[ RUN      ] Tools.Lintian\n[       OK ] Tools.Lintian\n") +
      testCase("Speed.Export", kMatched,
               gtestSkip("Speed.Export", "timings mean &quot;something&quot; only\nwith -O2\n")) +
      testCase("Bare.Skip", kMatched, gtestSkip("Bare.Skip", "\n")) +
      testCase("Web.Page", "SKIP_RETURN_CODE=77", "skipped: no page &lt;make web&gt;\n") +
      testCase("Quiet.Skip", "SKIP_RETURN_CODE=77", "") +
      testCase("Output.SaysSkipped", "", "a line that ends: Skipped\n[       OK ] X\n") +
      "</testsuite>\n";
  std::filesystem::create_directories(folder.path() / "release/Testing");
  folder.writeFile("release/Testing/junit.xml", report);

  // A folder without a report (not tested yet) is passed over.
  const std::string command =
      std::string(DOMUSCAN_SOURCE_DIR) + "/tools/skipped_tests.sh release never-tested 2>&1";
  const CommandResult run = runCommand(command);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "skipped in release: Disk.Full: a full disk needs root\n"
            "skipped in release: Speed.Export: timings mean \"something\" only with -O2\n"
            "skipped in release: Bare.Skip: (no reason given)\n"
            "skipped in release: Web.Page: no page <make web>\n"
            "skipped in release: Quiet.Skip: (no reason given)\n");
}

}  // namespace
}  // namespace domuscan::testing
