#include "statistics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) {
    return NAN;
  }
  std::sort(samples.begin(), samples.end());
  const auto rank =
      static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

double Median(std::vector<double> samples) {
  if (samples.empty()) {
    return NAN;
  }
  std::sort(samples.begin(), samples.end());
  const std::size_t middle = samples.size() / 2;
  return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

std::string Join(const std::vector<double>& samples, int decimals) {
  std::string line;
  for (const double sample : samples) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%s%.*f", line.empty() ? "" : " ", decimals, sample);
    line += text.data();
  }
  return line;
}

void PrintAgainstFloor(const char* what, const std::vector<double>& ours,
                       const std::vector<double>& floor, double target, const char* floorName) {
  const double p50 = Percentile(ours, 0.5);
  const double p99 = Percentile(ours, 0.99);
  const double f50 = Percentile(floor, 0.5);
  const double f99 = Percentile(floor, 0.99);
  std::printf("%s (ms):\n  ours:  min %.3f  p50 %.3f  p90 %.3f  p99 %.3f  max %.3f\n", what,
              Percentile(ours, 0), p50, Percentile(ours, 0.9), p99, Percentile(ours, 1));
  std::printf("  %s: min %.3f  p50 %.3f  p90 %.3f  p99 %.3f  max %.3f\n", floorName,
              Percentile(floor, 0), f50, Percentile(floor, 0.9), f99, Percentile(floor, 1));
  std::printf("  ratio ours / %s: p50 %.2f  p99 %.2f", floorName, p50 / f50, p99 / f99);
  if (target > 0) {
    std::printf("  (target <= %.1f for both: %s)", target,
                p50 / f50 <= target && p99 / f99 <= target ? "met" : "missed");
  }
  std::printf("\n");
}

}  // namespace bench

namespace bench {

void ReportPairs(const char* what, const std::vector<double>& ours,
                 const std::vector<double>& floor, int decimals, double target,
                 const char* floorName) {
  const double oursMedian = Median(ours);
  const double floorMedian = Median(floor);
  std::vector<double> pairRatios;
  for (std::size_t i = 0; i < ours.size() && i < floor.size(); ++i) {
    pairRatios.push_back(ours[i] / floor[i]);
  }
  const double ratio = Median(pairRatios);
  std::printf(
      "%s: median ours %.*f, %s %.*f, ratio of medians %.3f, median of pair ratios %.3f "
      "(Q1 %.3f, Q3 %.3f)",
      what, decimals, oursMedian, floorName, decimals, floorMedian, oursMedian / floorMedian, ratio,
      Percentile(pairRatios, 0.25), Percentile(pairRatios, 0.75));
  if (target > 0) {
    std::printf(" (target <= %.2f: %s)", target, ratio <= target ? "met" : "missed");
  }
  std::printf("\n  ours:     %s\n  %-9s %s\n", Join(ours, decimals).c_str(),
              (std::string(floorName) + ":").c_str(), Join(floor, decimals).c_str());
}

}  // namespace bench
