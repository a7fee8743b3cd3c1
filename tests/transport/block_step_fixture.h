#pragma once
// A fragment leaving the production target as the driver hands it to the block steps: 40Ar at 100 MeV/u
// with a Gaussian momentum distribution on the coordinate set (centroids on the axis), Gaussian beam spots
// and divergences in the target's plane records, and the entrance copy of the set taken.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/line_fixture.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "nucdata/distrFour.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <cmath>

namespace zefo::test {

struct BlockStepFixture {
    static constexpr double kEnergy_MeVu = 100.0;

    explicit BlockStepFixture(double sigmaX_mm = 1.0, double sigmaA_mrad = 2.0) : fragment(18, 22)
    {
        fragment.SetValuesToOne();
        fragment.Values()[Ccalc::kEnergyAfterTarget] = kEnergy_MeVu;
        fragment.Values()[Ccalc::kEnergyDeviation] = 1.0;
        ResetBeam(sigmaX_mm, sigmaA_mrad);
    }

    // The target's initial distributions: Gaussian spots and divergences in both planes.
    static void ResetBeam(double sigmaX_mm, double sigmaA_mrad)
    {
        for (int plane = 0; plane < 2; ++plane) {
            BLOCK_Cible_Component& record = Target().PlaneRecord(plane);
            record.distributions[BLOCK_Cible_Component::kPosition]->SetGauss(-4 * sigmaX_mm, 4 * sigmaX_mm, 0.0,
                                                                                sigmaX_mm);
            record.distributions[BLOCK_Cible_Component::kAngle]->SetGauss(-4 * sigmaA_mrad, 4 * sigmaA_mrad, 0.0,
                                                                             sigmaA_mrad);
        }
    }

    static BLOCK_Cible& Target() { return *CurrentBeamLine().TargetBlock(); }
    static distrFour& Set() { return Target().DistributionSet(0); }
    static TransportFlags& Flags() { return CurrentCalculationState().transportFlags; }

    // The set: intensity Gaussian in momentum about p0 with sigma p0 * relativeSigma over -+4 sigma,
    // centroids 0, momentum half-widths of half a bin, position half-widths 0; the entrance copy taken and
    // the block's incoming momentum distribution set to the same Gaussian.
    void FillSet(double p0_MeVc, double relativeSigma, BLOCK* block = nullptr)
    {
        distrFour& set = Set();
        set.Fragment().Assign(fragment);
        set.SetAxis(distrFour::kMomentum, false);
        const double s = p0_MeVc * relativeSigma;
        set.Spectrum(distrFour::kMomentum).SetRange(p0_MeVc - 4 * s, p0_MeVc + 4 * s);
        set.AlignAll();
        set.ClearAll();
        const int n = set.Spectrum(distrFour::kMomentum).GetNumberOfBins();
        const double halfBin = 4 * s / n;
        for (int j = 0; j <= n; ++j) {
            const double p = set.Spectrum(distrFour::kMomentum).GetGridX(j);
            set.Spectrum(distrFour::kIntensity).SetBin(j, std::exp(-0.5 * (p - p0_MeVc) * (p - p0_MeVc) / (s * s)));
            set.Spectrum(distrFour::kMomentumDown).SetBin(j, halfBin);
            set.Spectrum(distrFour::kMomentumUp).SetBin(j, halfBin);
        }
        set.EnergyFromMomentum(state.state().options, state.state().nuclear, true);
        set.SyncToAxis();
        Target().CopyDistributions();
        if (block)
            block->MomentumDistribution(BLOCK::kIncomingMomentum)->SetGauss(-4 * s, 4 * s, p0_MeVc, s);
    }

    InstalledSession state;
    Ccalc fragment;
};

} // namespace zefo::test
