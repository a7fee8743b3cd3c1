#pragma once
// The two-solenoid system with its ion and beams: the system's matrix for the ion, and the trace of one
// ray through the fields of the switched-on solenoids, their electrodes and the absorber.
//
// Units: the beams' positions mm, angles mrad; the trace's axial step m.
#include "base/missing_value.h"
#include "beamline/o_twinsol.h"
#include "nucdata/Cproj.h"
#include "numerics/BEAM.h"
#include "numerics/OPTICAL_MATRIX.h"

namespace zefo {

class distribution;
struct NuclearData;
struct Options;

class G_twinsol : public o_twinsol {
public:
    // What TraceRay returns beside an electrode hit (kMissingValue times the solenoid's number 1..3).
    static constexpr int kThrough = 1;
    static constexpr int kStoppedInAbsorber = -779;
    // The ion turned back in the field (its axial velocity is no longer positive).
    static constexpr int kTurnedBack = -780;

    // 40Ar18+ at 10 MeV/u, intensity 1 in unit 0; Z - Q after the absorber that of the ion. The absorber
    // layer takes the defaults given.
    explicit G_twinsol(const LayerDefaults& defaults);
    ~G_twinsol() override;

    // Every setting of the other system (then UpdateOffsets), its ion, both beams, matrix and Z - Q.
    void Assign(const G_twinsol& other);

    const Cproj& Particle() const override { return particle; }

    // Traces the ray of initialRay (x, a, y, b) from the system's entrance in steps of Step along the axis,
    // 20 n steps for n the bin count of x. Every 20th step writes, at index step / 20 of each output, the
    // positions (mm), angles (mrad), beta, the time of flight (ns) and the field Br, Bz (T) at the step.
    // Returns kThrough, kMissingValue x (i + 1) when the ray hit the electrode of solenoid i,
    // kStoppedInAbsorber or kTurnedBack; the outputs keep what was written until then. The ion's mass and its
    // energy loss in the absorber with the options' settings and the data's tables.
    int TraceRay(const Options& options, NuclearData& data, distribution& x, distribution& xAngle,
                 distribution& y, distribution& yAngle, distribution& beta, distribution& time,
                 distribution& Br, distribution& Bz);

    Cproj particle;
    OPTICAL_MATRIX systemMatrix;
    BEAM beamSigmas;
    BEAM initialRay;                  // x, a, y, b in mm and mrad
    int ZmQ = 0;                      // Z - Q of the ion after the absorber
};

} // namespace zefo
