#pragma once
// What a fatal stop says: the message an action ends in.
#include <functional>
#include <string>

#include "console/fatal_stop.h"

namespace domuscan::testing {

// The message of the fatal stop the action ends in, or nothing when it ends without one.
inline std::string fatalMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalStop& stop) {
    return stop.message;
  }
  return "";
}

}  // namespace domuscan::testing
