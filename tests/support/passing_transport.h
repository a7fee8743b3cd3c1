#pragma once
// A stand-in for the line transport: every enabled block passes 90 % of the fragment (the other entries of
// its result group 1), every block is left Gaussian distributions (momenta 12000 +- 100 MeV/c, positions
// 2 +- 8 mm, angles 0 +- 8 mrad), and the fragment is stored. Header-only, for tests and benchmarks that
// need a calculated fragment without the transport.
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "numerics/distribution.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

namespace zefo::test {

class PassingTransport : public FragmentTransport {
public:
    explicit PassingTransport(BeamLine& line) : m_line(line) {}
    int TransportFragmentWithOwnSettings(Ccalc& f, int) override
    {
        f.SizeValueArray();
        for (BLOCK* b = m_line.head(); b; b = NextEnabledBlock(b)) {
            for (int k = 0; k < b->GetColumnCount(); ++k)
                f.SetValue(b->GetFirstColumn() + k, k == 0 ? 0.9 : 1.0);
            for (int i = 0; i < 2; ++i)
                if (distribution* m = b->MomentumDistribution(i))
                    m->SetGauss(-300.0, 300.0, 12000.0, 100.0);
            for (int plane = 0; plane < 2; ++plane) {
                b->Plane(plane).PositionAfterSlits()->SetGauss(-40.0, 40.0, 2.0, 8.0);
                b->Plane(plane).AngleDistribution()->SetGauss(-30.0, 30.0, 0.0, 8.0);
            }
        }
        StoreCalculatedFragment(f);
        return 1;
    }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }

private:
    BeamLine& m_line;
};

} // namespace zefo::test
