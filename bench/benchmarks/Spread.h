#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vantrel::bench {

// The median of a set of figures, with the lowest and the highest.
struct Spread {
    double median, low, high;
};

inline Spread spreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

}  // namespace vantrel::bench
