/*
 * Prepares the numbers of the buncher dialog in two stages. A line calculation gives the setting
 * fragment's energy, time and their spreads in front of the block, and BuncherEntranceFrom turns
 * these into five entrance points. BuncherTable then carries the first three points to the gap and
 * through the buncher. One index means the same ion in E, T and the rows.
 */
#include "dialogs/optics/buncher_table.h"

#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/s_physline_request.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/interpolation.h"
#include "transport/physline_calculation.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kBuncherTwoPi = 6.283185307179586;
constexpr double kBuncherDegreesPerRadian = 57.29577951308232;
} // namespace

BuncherEntrance BuncherEntranceFrom(double E, double dE, double tof, double dT)
{
    BuncherEntrance b;
    // The clamp also moves the lower middle: E = 1 with dE = 3 gives E1 = 0 and E4 = 0.5, while E5
    // stays at 2.5.
    b.E[0] = std::max(E - dE, 0.0);
    b.E[1] = E;
    b.E[2] = E + dE;
    b.E[3] = (b.E[0] + b.E[1]) / 2.0;
    b.E[4] = (b.E[1] + b.E[2]) / 2.0;
    b.T[0] = tof + dT;
    b.T[1] = tof;
    b.T[2] = std::max(tof - dT, 0.0);
    for (int k : {3, 4})
        b.T[static_cast<std::size_t>(k)] =
            ParabolicInterpolate(b.E[0], b.T[0], b.E[1], b.T[1], b.E[2], b.T[2], b.E[static_cast<std::size_t>(k)]);
    return b;
}

std::optional<BuncherEntrance> BuncherEntranceOf(const CalculationContext& context, BLOCK_Buncher& block)
{
    Creglage* fragment = block.Line().SettingFragment();
    BLOCK* before = PreviousEnabledBlock(&block);
    if (!fragment || !before)
        return std::nullopt;
    // The request as the block's own tuning makes it: start at the target, both ends at the block before.
    s_physline_request request;
    ClearPhysLineRequest(request);
    request.fragment = fragment;
    request.tofStart = block.Line().TargetBlock();
    request.tofStop = request.energyBlock = before;
    request.rfPeriods = 1;
    request.E = request.dE = -1.0;
    // The calculation works on the line's own setting fragment, so its charge is put back
    // afterwards, whatever the calculation leaves there.
    const int Q = fragment->GetQ();
    CalculatePhysLineForFragment(context, request);
    fragment->SetQ(Q);
    return BuncherEntranceFrom(request.energy, request.energySpread, request.tof, request.dTOF);
}

std::array<BuncherTableRow, 3> BuncherTable(BLOCK_Buncher& block, Creglage& ion, const BuncherEntrance& entrance)
{
    std::array<BuncherTableRow, 3> rows{};
    const double omega = block.AngularFrequency();
    const double phi0 = block.Rf().PhaseShiftRadians();
    const double gap = block.GetGap();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        BuncherTableRow& r = rows[k];
        r.energy_MeVu = entrance.E[k];
        const double beta = BetaFromEnergyPerNucleon(r.energy_MeVu);
        // An ion at rest never reaches the gap.
        r.tMiddle_ns = beta > 0.0 ? entrance.T[k] + (gap / 2.0 + block.GetLengthBefore()) / beta * kBuncherNsPerMetre
                                  : HUGE_VAL;
        // A stopped ion's infinite time makes the phase non-finite. It must skip the reduction,
        // where infinity minus infinity would give NaN.
        double phase = r.tMiddle_ns * 1e-9 * omega + phi0;
        if (std::isfinite(phase))
            phase -= kBuncherTwoPi * std::trunc(phase / kBuncherTwoPi);
        // Truncation keeps the sign: 14 rad loses two turns and shows about 82.1 degrees, -7 rad
        // gains one and shows about -41.1.
        r.phase_deg = phase * kBuncherDegreesPerRadian;
        // TrackIon starts from the time at the block's entrance, not from tMiddle_ns.
        r.after_MeVu = block.TrackIon(ion, r.energy_MeVu, entrance.T[k]);
    }
    return rows;
}

} // namespace zefo
