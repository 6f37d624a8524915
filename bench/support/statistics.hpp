#pragma once

#include <string>
#include <vector>

namespace bench {

// The value below which `fraction` (0..1) of the samples lie, by the nearest-rank method.
double Percentile(std::vector<double> samples, double fraction);
// The middle sample (the mean of the two middle ones for an even count).
double Median(std::vector<double> samples);
// The samples as one line of numbers with `decimals` places.
std::string Join(const std::vector<double>& samples, int decimals);

}  // namespace bench
