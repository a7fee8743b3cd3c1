#pragma once
// Number layout of the calculation report's fragment lines.
#include <string>

namespace zefo {

// Decimals for a transmission in percent: 0 for exactly 0 or 100, 1 when it rounds to 100.0, 2 from 10 %
// on, else 3.
int PercentDecimals(double percent);
// Decimals that fit a positive value into a field of width characters: width - d - 1 (the point takes one)
// with d the digits before the point (at least 1); never negative, 0 for a value not above 0.
int DecimalsForValue(double value, int width);
// Puts "angle=<angle with 2 decimals> deg\n" at the column: the text's last character (its line end) and
// what follows up to the column become blanks. A text already reaching the column moves it to the text's
// length + 1. Degrees, as the layer dialogs take a tilt.
void AppendAngleText(std::string& text, double angle_deg, int column);

} // namespace zefo
