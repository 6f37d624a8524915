#include "statistics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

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

}  // namespace bench
