#pragma once
// One row of the benchmark table, in the layout bench/run.sh prints for the rows it measures
// itself: figure, ours, reference, lower bound, ratio, goal, verdict.
#include <cstdio>
#include <string>

namespace domuscan::bench {

enum class RatioOf { Reference, Lower };

struct Row {
  std::string figure;
  double ours = 0;
  double reference = 0;
  double lower = -1;  // below 0: none
  std::string goal;
  bool met = false;
  RatioOf ratioOf = RatioOf::Reference;
  std::string note;
};

inline std::string number(double value) {
  if (value < 0) return "-";
  char buffer[32];
  if (value == static_cast<double>(static_cast<long long>(value))) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
  }
  return buffer;
}

inline void printRow(const Row& row) {
  const double base = row.ratioOf == RatioOf::Reference ? row.reference : row.lower;
  char ratio[32] = "-";
  if (base > 0) std::snprintf(ratio, sizeof ratio, "%.2fx", row.ours / base);
  std::printf("%-36s %12s %12s %12s %8s  %-26s %-6s %s\n", row.figure.c_str(),
              number(row.ours).c_str(), number(row.reference).c_str(), number(row.lower).c_str(),
              ratio, row.goal.c_str(), row.met ? "met" : "MISSED", row.note.c_str());
  std::fflush(stdout);
}

}  // namespace domuscan::bench
