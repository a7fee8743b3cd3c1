#pragma once
// What the settings dialog of the radiation-residue calculator keeps of what the user typed: point counts
// of at least 2, at least one curve, and the tolerances within the ranges the integrators can work with.
// The half-life bounds are left to the decay-chain model, which clamps and orders them itself.
namespace zefo {

struct s_option;

// Nimplant, Nfinal >= 2; NdistPlot >= 1; AbsErr 1e-20..1000, RelErr 1e-10..0.1, Y_threshold 1e-50..1000.
void ClampRadiationSettings(s_option& settings);

} // namespace zefo
