#pragma once
// The calibration dialogs without their windows: the line through two measured points and the texts the
// coefficient cells show.
#include "beamline/Calibration.h"

#include <optional>
#include <string>

namespace zefo {

// Two points (physical value, channel) of a detector.
struct CalibrationPoints {
    double value1 = 0, value2 = 0;
    double channel1 = 0, channel2 = 0;
};

// The calibration through the two points, set through its channel pair (mode 1) and named like base;
// empty when the values or the channels are equal (closer than 1e-20), which fixes no line.
std::optional<Calibration> CalibrationFromPoints(const CalibrationPoints& points, const Calibration& base);

// A coefficient as its cell shows it: "%.4g", tidied (FormatNumberText) when tidy is set.
std::string CalibrationCoefficientText(double coefficient, bool tidy = true);

} // namespace zefo
