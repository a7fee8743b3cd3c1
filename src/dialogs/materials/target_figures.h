#pragma once
// Two figures of the primary beam in the production target: the target's thickness over the beam's range
// in it, and the beam power the target takes out of the beam.
namespace zefo {

class Compound;
class Cproj;
struct NuclearData;
struct Options;

struct TargetFigures {
    double dOverRange = 0.0;   // tilted areal thickness / range; 777 when the range is not above 1e-10
    double power_kW = 0.0;     // (1 - E_out / E) x beam power; 0 for a beam of energy 0
};

TargetFigures ComputeTargetFigures(const Options& options, NuclearData& data, const Cproj& beam,
                                   const Compound& target);

} // namespace zefo
