#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Timings of one figure, in milliseconds, summarised as a median and a 99th percentile.
class Samples {
public:
    void add(double ms) { values_.push_back(ms); }
    int count() const { return int(values_.size()); }
    double median() const { return quantile(0.5); }
    double p99() const { return quantile(0.99); }

    double quantile(double q) const {
        if (values_.empty()) return 0;
        std::vector<double> sorted = values_;
        std::sort(sorted.begin(), sorted.end());
        // Nearest rank: the smallest value at or above the q-th fraction of the samples.
        const size_t rank = size_t(std::max(1.0, std::ceil(q * double(sorted.size()))));
        return sorted[std::min(rank, sorted.size()) - 1];
    }

private:
    std::vector<double> values_;
};
