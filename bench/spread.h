// Summaries of repeated timings: the median, and min/median/max as one short text.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// "min/median/max" with one decimal, or "-" for no values.
inline std::string Spread(const std::vector<double>& values) {
    if (values.empty())
        return "-";
    char text[96];
    std::snprintf(text, sizeof text, "%.1f/%.1f/%.1f", *std::min_element(values.begin(), values.end()),
                  Median(values), *std::max_element(values.begin(), values.end()));
    return text;
}

}  // namespace bench
