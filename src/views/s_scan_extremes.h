#pragma once
// The lowest and the highest value of a figure over a two-dimensional scan, each with the x, y and index of
// the point where it was met. Among equal values the first point in scan order stays.
namespace zefo {

struct s_scan_extremes {
    double minimum = 1e50;
    double xAtMinimum = 0.0, yAtMinimum = 0.0;
    int indexAtMinimum = -1;
    double maximum = -1e50;
    double xAtMaximum = 0.0, yAtMaximum = 0.0;
    int indexAtMaximum = -1;
    // Back to no value met: minimum 1e50, maximum -1e50.
    void Reset() { *this = s_scan_extremes{}; }
    void Update(double value, double x, double y, int index);
};

} // namespace zefo
