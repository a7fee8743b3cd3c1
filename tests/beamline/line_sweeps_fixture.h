#pragma once
// Blocks for the tests of the line sweeps: optical blocks whose maps and momenta the test sets.
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "line_fixture.h"

namespace zefo::test {

// An optical block at the end of the line in force (owned by the line) with its own map as the test
// writes it, a rigidity block unless told otherwise, tuned to a fixed momentum whatever the ion.
class FixedOpticBlock : public BLOCK_Optic {
public:
    explicit FixedOpticBlock(double length_m = 0.0, int category = blockcategory::kRigidity,
                             int kind = blockkind::kDipole)
        : BLOCK_Optic(kind, nullptr, nullptr, CurrentBeamLine())
    {
        SetCategory(category);
        SetLength(length_m, true);
    }
    double CentralMomentum(const Celement&, double, bool) override { return m_momentum; }

    double m_momentum = 1000.0;   // MeV/c
};

// A plain drift of the length at the end of the line in force, its matrix built.
inline BLOCK_Drift* AppendDrift(double length_m)
{
    auto* drift = static_cast<BLOCK_Drift*>(Append(blockkind::kDrift));
    drift->SetLength(length_m, false);
    return drift;
}

// A drift of the given drift kind.
inline BLOCK_Drift* AppendDrift(int driftKind, double length_m)
{
    BLOCK_Drift* drift = AppendDrift(length_m);
    drift->SetKind(driftKind);
    return drift;
}

} // namespace zefo::test
