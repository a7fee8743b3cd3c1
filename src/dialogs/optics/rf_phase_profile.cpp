/*
 * Traces how far an RF kicker block deflects ions as its phase shift runs through a full turn, and
 * formats a one-line summary of the block. Energies and times of flight are settled before the
 * phase loop, from the caller's table for the left curves and from one service call per existing
 * nucleus for the right ones. The loop then only sets the phase on the shared block and asks it
 * for deflections, gathering each plot's range on the way. The slit edges widen those ranges last,
 * once a scope guard has put the phase back.
 */
#include "dialogs/optics/rf_phase_profile.h"

#include "beamline/BLOCK_Kicker.h"
#include "nucdata/Creglage.h"

#include <algorithm>

namespace zefo {

namespace {

// Paired by index with the inputs table in ComputeRfPhaseProfile, so the two orders must change
// together.
constexpr const char* kProfileLeftNames[5] = {"<E>-dE", "<E>", "<E>+dE", "<E> & angle =  1 mrad",
                                              "<E> & angle = -1 mrad"};

bool profileNucleusExists(int status) { return status >= 1 && status != 15; }

// Puts the block's phase shift back however the profile ends.
class PhaseShiftKept {
public:
    // The phase is read here, so the guard has to be built before the first SetPhaseShift.
    explicit PhaseShiftKept(BLOCK_Kicker& block) : m_block(block), m_phase(block.Rf().GetPhaseShift()) {}
    ~PhaseShiftKept() { m_block.Rf().SetPhaseShift(m_phase); }
    PhaseShiftKept(const PhaseShiftKept&) = delete;
    PhaseShiftKept& operator=(const PhaseShiftKept&) = delete;

private:
    BLOCK_Kicker& m_block;
    double m_phase;
};

} // namespace

std::array<RfProfileNucleus, 3> RfProfileNuclei(int Z, int N)
{
    // With N = 0 there is no neutron to take away: (1, 0) gives (2, 2), (1, 0), (1, 1), where N -
    // 1 would have been -1.
    const RfProfileNucleus lighter = N > 0 ? RfProfileNucleus{Z, N - 1} : RfProfileNucleus{Z + 1, N + 2};
    return {lighter, RfProfileNucleus{Z, N}, RfProfileNucleus{Z, N + 1}};
}

RfPhaseProfile ComputeRfPhaseProfile(BLOCK_Kicker& block, const Creglage& fragment, const RfSeparatorTable& t,
                                     const RfProfileServices& services)
{
    RfPhaseProfile p;
    p.phaseShift_deg = block.Rf().GetPhaseShift();
    struct LeftInput {
        double E, T, angle;
    };
    const LeftInput inputs[5] = {{t.E[0], t.T[0], 0.0}, {t.E[1], t.T[1], 0.0}, {t.E[2], t.T[2], 0.0},
                                 {t.E[1], t.T[1], 1.0}, {t.E[1], t.T[1], -1.0}};
    for (std::size_t c = 0; c < p.left.size(); ++c) {
        p.left[c].name = kProfileLeftNames[c];
        p.left[c].present = true;
    }

    // The nuclei of the right plot, each fully stripped, with its energy and time at the block.
    std::array<Creglage, 3> nuclei{fragment, fragment, fragment};
    std::array<RfBeamAtBlock, 3> beams{};
    const auto around = RfProfileNuclei(fragment.GetZ(), fragment.GetN());
    for (std::size_t m = 0; m < 3; ++m) {
        const RfProfileNucleus& n = around[m];
        RfProfileCurve& curve = p.right[m];
        // Without a status service each of the three nuclei counts as present. An absent one keeps
        // its zero positions, and the phase loop skips it so that those zeros do not enter the
        // plot's range.
        curve.present = profileNucleusExists(services.status ? services.status(n.Z, n.N) : 1);
        if (!curve.present)
            continue;
        const Celement bare(n.Z, n.N, n.Z, 0);
        nuclei[m].AssignFullyStripped(bare);
        curve.name = services.name ? services.name(nuclei[m]) : nuclei[m].Name(10);
        // The energy and time do not depend on the phase shift: one line calculation per nucleus.
        beams[m] = services.beamAtBlock ? services.beamAtBlock(nuclei[m]) : RfBeamAtBlock{};
    }

    Creglage ion(fragment);
    {
        // The enclosing braces end the guard's life before the slit is read and the profile
        // returned.
        PhaseShiftKept kept(block);
        for (int i = 0; i < RfPhaseProfile::kPoints; ++i) {
            // Percent over 36 intervals, not 37 points: i = 18 reports 50 and the last point, i =
            // 36, reports 100.
            if (services.progress)
                services.progress(i * 100 / (RfPhaseProfile::kPoints - 1));
            // Deflection is given no phase argument, so the block must hold this point's phase
            // before either inner loop runs.
            block.Rf().SetPhaseShift(RfPhaseProfile::Phase(i));
            const auto I = static_cast<std::size_t>(i);
            for (std::size_t c = 0; c < p.left.size(); ++c) {
                const double x = block.Deflection(ion, inputs[c].E, inputs[c].T, inputs[c].angle);
                p.left[c].position_mm[I] = x;
                p.leftMin = std::min(p.leftMin, x);
                p.leftMax = std::max(p.leftMax, x);
            }
            for (std::size_t m = 0; m < 3; ++m) {
                if (!p.right[m].present)
                    continue;
                const double x = block.Deflection(nuclei[m], beams[m].E, beams[m].tof, 0.0);
                p.right[m].position_mm[I] = x;
                p.rightMin = std::min(p.rightMin, x);
                p.rightMax = std::max(p.rightMax, x);
            }
        }
    }

    const s_slit_one& slit = block.Plane(block.GetDeflectionPlane()).Slit();
    p.slitUsed = slit.IsUsed();
    // Both plots must show the whole slit band: curves from -5 to 8 mm with edges at -10 and 10
    // give a range of -10 to 10. An unused slit leaves the ranges and the default band alone.
    if (p.slitUsed) {
        for (double edge : {slit.GetLeftEdge(), slit.GetRightEdge()}) {
            p.leftMin = std::min(p.leftMin, edge);
            p.leftMax = std::max(p.leftMax, edge);
            p.rightMin = std::min(p.rightMin, edge);
            p.rightMax = std::max(p.rightMax, edge);
        }
        p.slitCentre_mm = slit.Center();
        p.slitHalfWidth_mm = slit.GetHalfWidth();
    }
    return p;
}

} // namespace zefo

#include "base/number_text.h"

namespace zefo {

std::string RfProfileSeparatorLine(BLOCK_Kicker& block)
{
    return StringPrintf("RFseparator: U=%.1fkV  Gap=%.1fmm   RF=%.1fMHz   L,Lb=%.2f,%.2fm", block.GetVoltage(),
                        block.GetGap(), block.Frequency(), block.GetElectrodeLength(), block.GetLengthAfter());
}

} // namespace zefo
