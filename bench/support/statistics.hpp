#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bench {

// The value below which `fraction` (0..1) of the samples lie, by the nearest-rank method.
double Percentile(std::vector<double> samples, double fraction);
// The middle sample (the mean of the two middle ones for an even count).
double Median(std::vector<double> samples);
// The samples as one line of numbers with `decimals` places.
std::string Join(const std::vector<double>& samples, int decimals);
// Takes pair `index` of a run: ours then the floor for even indices, the floor then ours for odd
// ones, so that going first or second weighs on both alike. Returns {ours, floor}.
template <typename Ours, typename Floor>
auto MeasurePair(int index, Ours&& ours, Floor&& floor) {
  if (index % 2 == 0) {
    auto first = ours();
    return std::pair{std::move(first), floor()};
  }
  auto first = floor();
  return std::pair{ours(), std::move(first)};
}
// Prints the medians of two sets of figures taken in pairs (ours[i] beside floor[i]), the
// ratio of the medians and the median and quartiles of the pairs' own ratios, which other work on
// the machine disturbs least, then the figures; with a target above 0, whether the median of the
// pairs' ratios keeps to it.
void ReportPairs(const char* what, const std::vector<double>& ours,
                 const std::vector<double>& floor, int decimals, double target = 0,
                 const char* floorName = "baseline");
// Prints the spread of two sets of latencies in milliseconds and the ratios of their p50 and p99;
// with a target above 0, whether both ratios keep to it.
void PrintAgainstFloor(const char* what, const std::vector<double>& ours,
                       const std::vector<double>& floor, double target = 0,
                       const char* floorName = "floor");

}  // namespace bench
