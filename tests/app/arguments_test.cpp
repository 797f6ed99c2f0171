// The command line: --help and --version answer and end, anything else is a usage error.
#include "app/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"

namespace domuscan {
namespace {

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome handle(std::vector<std::string> words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const std::optional<int> status = handleArguments(static_cast<int>(words.size()), argv.data());
  std::fflush(stdout);
  std::fflush(stderr);
  Outcome outcome{status, ::testing::internal::GetCapturedStdout(), ""};
  outcome.err = ::testing::internal::GetCapturedStderr();
  return outcome;
}

TEST(Arguments, NoneStartsTheProgramSilently) {
  const Outcome outcome = handle({"estate"});
  EXPECT_FALSE(outcome.status.has_value());
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(Arguments, VersionPrintsOneLineWithTheConfiguredVersion) {
  const Outcome outcome = handle({"estate", "--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, std::string("estate (DOMUSCAN) ") + settings::version + "\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(Arguments, HelpNamesBothOptionsAndTheDataFile) {
  const Outcome outcome = handle({"estate", "--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out.rfind("Usage: estate [--help | --version]\n", 0), 0u) << outcome.out;
  EXPECT_NE(outcome.out.find("ESTATE"), std::string::npos);
  EXPECT_NE(outcome.out.find("80 columns and 25 rows"), std::string::npos);
  EXPECT_EQ(outcome.err, "");
}

// Options in other spellings, extra words and plain words are all refused the same way.
TEST(Arguments, AnythingElseIsAUsageErrorOnOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"estate", "-h"},
      {"estate", "--HELP"},
      {"estate", "--versions"},
      {"estate", "ESTATE"},
      {"estate", ""},
      {"estate", "--"},
      {"estate", "--help", "x"},
      {"estate", "--version", "--help"},
      {"estate", "x", "--help"},
  };
  for (const auto& words : cases) {
    const Outcome outcome = handle(words);
    SCOPED_TRACE(words[1] + (words.size() > 2 ? " " + words[2] : ""));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.rfind("Usage: estate", 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
  }
}

}  // namespace
}  // namespace domuscan
