#pragma once
#include "base/missing_value.h"
// The coaxial electrode that a solenoid of the two-solenoid system may carry: two cylinders about the axis
// at a voltage difference, which bends ions running in the gap between them radially. Ions that come
// closer to the axis than the inner cylinder, or farther than the outer one, while inside the electrode's
// span hit it.
//
// Units: radii, lengths and positions m; voltages V; fields V/m.

namespace zefo {

class o_electrode {
public:
    // RadialField's answers where there is no field value.
    static constexpr double kOutsideSpan = -778.0;  // before or behind the electrode

    // Radial field at distance r from the axis and position z along the system axis: kOutsideSpan outside
    // [start, end], kMissingValue unless Radius_in < r < Radius_out.
    double RadialField(double r, double z) const;

    bool Use = false;
    double Radius_in = 0.026;       // m
    double Radius_out = 0.098;      // m
    double Voltage_in = -30000.0;   // V
    double Voltage_out = 0.0;       // V
    double El_length = 0.288;       // m; not above 0 reads as 0.1 when the solenoid's field is recomputed
    double Center = 0.0;            // m, relative to the solenoid's centre
    // The span along the system axis (m), derived by o_solenoid::ComputeField.
    double start = 0.0;
    double end = 0.0;
};

} // namespace zefo
