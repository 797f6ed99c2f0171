#pragma once
// What a thread of the program is blocked in, read from /proc: a wait for a key with no time
// limit, a wait with one (the rest of an escape sequence, the report's pause), a write, or else.
#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace domuscan::testing {

enum class PollState { Elsewhere, NoTimeLimit, TimeLimit };

// `task` is "<pid>" for a process, "self/task/<tid>" for a thread of this one.
struct SystemCall {
  long number = -1;  // -1 running, or not readable
  std::string descriptor, count, timeout;
};

inline SystemCall systemCall(const std::string& task) {
  std::ifstream in("/proc/" + task + "/syscall");
  SystemCall call;
  in >> call.number >> call.descriptor >> call.count >> call.timeout;
  return call;
}

inline PollState pollState(const std::string& task) {
  const SystemCall call = systemCall(task);
  const long number = call.number;
  const std::string& timeout = call.timeout;
#ifdef SYS_poll
  if (number == SYS_poll) {
    return timeout == "0xffffffff" || timeout == "0xffffffffffffffff" ? PollState::NoTimeLimit
                                                                      : PollState::TimeLimit;
  }
#endif
  if (number == SYS_ppoll) return timeout == "0x0" ? PollState::NoTimeLimit : PollState::TimeLimit;
  return PollState::Elsewhere;
}

inline bool blockedInWrite(const std::string& task) { return systemCall(task).number == SYS_write; }

// The bytes read so far (rchar: from the terminal and from any pipe).
inline unsigned long bytesRead(const std::string& task) {
  std::ifstream in("/proc/" + task + "/io");
  for (std::string field; in >> field;) {
    unsigned long value = 0;
    in >> value;
    if (field == "rchar:") return value;
  }
  return 0;
}

inline std::string threadTask(pid_t tid) { return "self/task/" + std::to_string(tid); }

}  // namespace domuscan::testing
