// The command line: help and version answer and end, "--" ends the options, anything else is
// refused on standard error with status 2.
#include "app/arguments.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/support/command_output.h"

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

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + ("[" + word + "]");
  return text;
}

const std::string kVersionLine = std::string("estate (DOMUSCAN) ") + settings::version + "\n";
const std::string kHelpStart = "Usage: estate [-h | --help | -V | --version]\n";

std::string refusal(const std::string& argument) {
  return "estate: unknown argument '" + argument + "'\nTry 'estate --help'.\n";
}

TEST(Arguments, EachFormAnswersStartsOrIsRefused) {
  struct Case {
    std::vector<std::string> words;
    std::optional<int> status;  // nothing: the program starts
    std::string out;            // for help, the text's first line
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"estate"}, std::nullopt, "", ""},
      {{"estate", "--"}, std::nullopt, "", ""},
      {{"estate", "--help"}, 0, kHelpStart, ""},
      {{"estate", "-h"}, 0, kHelpStart, ""},
      {{"estate", "--version"}, 0, kVersionLine, ""},
      {{"estate", "-V"}, 0, kVersionLine, ""},
      // The first option answers; what follows it is not looked at.
      {{"estate", "--version", "--help"}, 0, kVersionLine, ""},
      {{"estate", "-h", "x"}, 0, kHelpStart, ""},
      // Other spellings, operands, and anything after "--".
      {{"estate", "-v"}, 2, "", refusal("-v")},
      {{"estate", "--HELP"}, 2, "", refusal("--HELP")},
      {{"estate", "--versions"}, 2, "", refusal("--versions")},
      {{"estate", "-hV"}, 2, "", refusal("-hV")},
      {{"estate", "-"}, 2, "", refusal("-")},
      {{"estate", ""}, 2, "", refusal("")},
      {{"estate", "ESTATE"}, 2, "", refusal("ESTATE")},
      {{"estate", "x", "--help"}, 2, "", refusal("x")},
      {{"estate", "--", "--help"}, 2, "", refusal("--help")},
      {{"estate", "--", "--"}, 2, "", refusal("--")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const Outcome outcome = handle(c.words);
    EXPECT_EQ(outcome.status, c.status);
    if (c.out == kHelpStart) {
      EXPECT_EQ(outcome.out.rfind(kHelpStart, 0), 0u) << outcome.out;
    } else {
      EXPECT_EQ(outcome.out, c.out);
    }
    EXPECT_EQ(outcome.err, c.err);
  }
}

TEST(Arguments, HelpNamesBothOptionsTheDataFileAndTheWindowSize) {
  const std::string help = handle({"estate", "--help"}).out;
  for (const char* part :
       {"-h, --help", "-V, --version", "ESTATE", "80 columns and 24 rows", "estate(1)"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " in:\n" << help;
  }
  EXPECT_EQ(help.back(), '\n');
}

// An 80-column terminal wraps a line of 80 characters before the cursor can stand after it: the
// answers, and the usage a refused verb prints, keep within 79.
TEST(Arguments, AnswersFitAnEightyColumnTerminal) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"estate", "--help"},
                                             {"estate", "--version"},
                                             {"estate", "export", "--format", "xml"}}) {
    const Outcome outcome = handle(words);
    for (const std::string& text : {outcome.out, outcome.err}) {
      std::size_t start = 0;
      for (std::size_t end = text.find('\n'); end != std::string::npos;
           start = end + 1, end = text.find('\n', start)) {
        EXPECT_LE(end - start, 79u) << joined(words) << ": " << text.substr(start, end - start);
      }
    }
  }
}

// Through the program itself: an answer that cannot be written ends with status 1 and says why,
// and "--" goes on to start the program (which then wants a terminal).
TEST(Arguments, TheProgramReportsWriteErrorsAndStartsAfterTheEndOfOptions) {
  struct Case {
    const char* arguments;
    int status;
    const char* err;
  };
  const std::vector<Case> cases = {
      {"--help >/dev/full", 1, "estate: write error: No space left on device\n"},
      {"-V >/dev/full", 1, "estate: write error: No space left on device\n"},
      {"--version >/dev/null", 0, ""},
      {"-- </dev/null", 1, "estate: needs an interactive terminal (standard input and output)\n"},
      {"--frobnicate", 2, "estate: unknown argument '--frobnicate'\nTry 'estate --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Standard error is made the pipe first, then the case redirects standard output.
    const std::string command = std::string("'") + DOMUSCAN_ESTATE_BINARY + "' 2>&1 " + c.arguments;
    const testing::CommandResult run = testing::runCommand(command);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.err);
  }
}

}  // namespace
}  // namespace domuscan
