#pragma once

#include <QString>
#include <optional>
#include <vector>

// Every figure of a benchmark run, each against its budget, printed as a table and written
// as JSON.
class Report {
public:
    struct Figure {
        QString name;  // "frame render pilih2 1920x1080"
        QString unit;  // "ms", "MB", "%", "x"
        double value;  // the figure held against the budget (a p99, a peak, a ratio)
        std::optional<double> median;
        std::optional<double> budget;  // the largest value that passes; none for a reference
        QString note;                  // what was measured, in a few words
        bool pass() const { return !budget || value <= *budget; }
    };

    void add(Figure figure);
    bool allPass() const;
    void print() const;
    // Written atomically, so a failed run never leaves half a file behind.
    bool write(const QString& path) const;

private:
    std::vector<Figure> figures_;
};
