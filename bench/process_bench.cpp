// Times whole processes, repeated, and reports the median.
//   process_bench pty RUNS CMD [ARGS...] [-- CMD [ARGS...]]...
//       under a fresh 80x25 pseudo-terminal (TERM=xterm-256color, LANG=C.UTF-8): from just
//       before the fork to the first escape byte the command writes (its first frame), and its
//       peak resident set; the command is ended with SIGTERM once its output rests for 50 ms.
//   process_bench run RUNS CMD [ARGS...] [-- CMD [ARGS...]]...
//       from the fork to the end, output to /dev/null.
// The commands take turns, run after run, so that a change in the machine's load falls on all
// of them alike, each round in a new order (shuffled from a fixed seed, so every run of the
// benchmark uses the same orders): a process starts faster or slower after some others, and no
// command may always have the same place in the round or the same one before it. Prints for
// each command: median_us=N min_us=N max_rss_kib=N
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double microseconds = 0;
  long maxRssKib = 0;
};

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(2);
}

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

Sample underPty(char** command) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const Clock::time_point start = Clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) fail("forkpty");
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    execvp(command[0], command);
    _exit(127);
  }
  Sample sample;
  bool seen = false;
  char buffer[65536];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    const int ready = poll(&fd, 1, seen ? 50 : 10000);
    if (ready == 0) break;  // resting (or, before the first frame, hanging)
    if (ready < 0) fail("poll");
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the command ended
    if (!seen && std::memchr(buffer, '\x1b', static_cast<std::size_t>(n)) != nullptr) {
      sample.microseconds = since(start);
      seen = true;
    }
  }
  if (!seen) {
    std::fprintf(stderr, "process_bench: %s wrote no frame\n", command[0]);
    std::exit(2);
  }
  kill(child, SIGTERM);
  // Whatever the command writes on its way out, read so that it never blocks on a full pty.
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 1000) <= 0) break;
    if (read(master, buffer, sizeof buffer) <= 0) break;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) fail("wait4");
  sample.maxRssKib = usage.ru_maxrss;
  close(master);
  return sample;
}

Sample toTheEnd(char** command) {
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(command[0], command);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) fail("wait4");
  Sample sample;
  sample.microseconds = since(start);
  sample.maxRssKib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "process_bench: %s failed\n", command[0]);
    std::exit(2);
  }
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (std::strcmp(argv[1], "pty") != 0 && std::strcmp(argv[1], "run") != 0)) {
    std::fputs("usage: process_bench pty|run RUNS COMMAND [ARGS...]\n", stderr);
    return 2;
  }
  const bool pty = std::strcmp(argv[1], "pty") == 0;
  const int runs = std::max(1, std::atoi(argv[2]));
  // The commands, each ended by a null pointer in place of its "--".
  std::vector<char**> commands{argv + 3};
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      argv[i] = nullptr;
      commands.push_back(argv + i + 1);
    }
  }
  std::vector<std::vector<double>> times(commands.size());
  std::vector<long> maxRss(commands.size(), 0);
  std::vector<std::size_t> order(commands.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 shuffler(20240611);
  for (int run = 0; run < runs; ++run) {
    std::shuffle(order.begin(), order.end(), shuffler);
    for (const std::size_t c : order) {
      const Sample sample = pty ? underPty(commands[c]) : toTheEnd(commands[c]);
      times[c].push_back(sample.microseconds);
      maxRss[c] = std::max(maxRss[c], sample.maxRssKib);
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::vector<double>& t = times[c];
    std::sort(t.begin(), t.end());
    const std::size_t n = t.size();
    const double median = n % 2 == 1 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    std::printf("median_us=%.1f min_us=%.1f max_rss_kib=%ld\n", median, t.front(), maxRss[c]);
  }
  return 0;
}
