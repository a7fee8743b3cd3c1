/*
 * Computes fusion cross-section curves over a grid of one chosen energy variable and turns the
 * residue curve into file text. FusionExcitationFunctions converts each grid value to
 * centre-of-mass energy, asks the models for the cross sections there and starts the residue run
 * from the values they return. CmEnergyFromX and XFromCmEnergy are inverses, so a change to one
 * needs the matching change in the other. ExcitationFileText must get the request its curves were
 * made from, because the header limits come from the request and the rows from the curves.
 */
#include "resultplots/fusion_excitation.h"

#include "numerics/growing_step_grid.h"
#include "platform/AtomicFile.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <cstdio>

namespace zefo {

namespace {

// A residue that falls this far below its maximum is not followed to higher energies.
constexpr double kResidueFadeOut = 1e5;
constexpr double kOneBarn_mb = 1000.0;
// Model values at or below this do not lower yMin, so a vanishing cross section cannot stretch the
// plot's range.
constexpr double kSmallestShown_mb = 1e-20;

std::string formatted(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

// Non-relativistic two-body kinematics: E_cm = E_lab m_T / (m_P + m_T), with m_P + m_T taken as the
// compound's mass; the compound recoils with E_lab m_P / m_C = E_cm (m_C - m_T) / m_T.
double CmEnergyFromX(int X, double x, const FusionKinematics& k)
{
    switch (X) {
    case kExcitationXBeamPerNucleon:
        // With masses 40 + 160 = 200 u and x = 5 MeV/u, E_lab is 200 MeV and E_cm is 200 * 160 /
        // 200 = 160 MeV.
        return k.projectile_u * x * k.target_u / k.compound_u;
    case kExcitationXBeam:
        // The total energy is first divided by the current beam's mass; the fusion projectile,
        // which may have another mass, then takes the same energy per nucleon.
        return k.projectile_u * (x / k.beamProjectile_u) * k.target_u / k.compound_u;
    case kExcitationXExcitation:
        return x - k.Q_MeV;
    case kExcitationXCompoundRecoil:
        // The bracket is the projectile's share of the compound mass, so it must not be zero. With
        // 40 + 160 = 200 u a recoil of 40 MeV gives 40 / 0.2 * 0.8 = 160 MeV.
        return x / (1.0 - k.target_u / k.compound_u) * k.target_u / k.compound_u;
    default:
        return x;
    }
}

double XFromCmEnergy(int X, double Ecm_MeV, const FusionKinematics& k)
{
    switch (X) {
    case kExcitationXBeamPerNucleon:
        return Ecm_MeV * k.compound_u / (k.projectile_u * k.target_u);
    case kExcitationXBeam:
        return Ecm_MeV * k.compound_u / (k.projectile_u * k.target_u) * k.beamProjectile_u;
    case kExcitationXExcitation:
        return Ecm_MeV + k.Q_MeV;
    case kExcitationXCompoundRecoil:
        return Ecm_MeV * (1.0 - k.target_u / k.compound_u) * k.compound_u / k.target_u;
    default:
        return Ecm_MeV;
    }
}

std::string ExcitationAxisTitle(int X)
{
    static constexpr const char* kTitles[] = {"Beam energy, MeV/u", "Beam energy, MeV", "Center of mass energy",
                                              "Excitation energy", "Compound recoil energy"};
    // An X outside the table falls back to the centre-of-mass title, in step with the default
    // branches of the two conversions.
    const int i = X >= 0 && X <= 4 ? X : kExcitationXCentreOfMass;
    std::string title = kTitles[i];
    // The two beam titles already contain their unit.
    if (i > kExcitationXBeam)
        title += " (MeV)";
    return title;
}

std::array<std::string, kExcitationCurves> ExcitationCurveNames(bool capture, bool oneBarn,
                                                                const std::string& residueName)
{
    std::array<std::string, kExcitationCurves> names;
    if (capture)
        names = {"Capture - Fus.Bass(classic)", "Capture - Fus.QuantMechan", "Compound formation", "Total - Kox",
                 "", "Comp.-Fission ", "Comp.-Breakup "};
    else
        names = {"Fusion - Bass(classic)", "Fusion - QuantMechan", "Total - Bass", "Total - Kox", "",
                 "Fusion-Fission ", "Fusion-Breakup "};
    // Both tables leave this slot empty for the residue's name.
    names[kExcitationResidueCurve] = residueName;
    if (oneBarn) {
        // This suffix brings its own leading space; the names at 5 and 6 already end in one.
        names[kExcitationResidueCurve] += " -> norm";
        names[5] += "-> norm";
        names[6] += "-> norm";
    }
    return names;
}

std::string ExcitationTitle(bool residue, int mechanism, bool capture)
{
    std::string title = "Cross sections (Fusion)";
    if (residue)
        title = std::string("Cross sections (Fusion-") + (mechanism == 1 ? "Residual" : "Fission") + ")";
    if (capture)
        title += " $[with P_{CN}]$";
    return title;
}

FusionExcitationCurves FusionExcitationFunctions(const FusionExcitationRequest& request,
                                                 FusionExcitationModels& models,
                                                 const std::function<bool(int i, int n)>& point)
{
    FusionExcitationCurves out;
    // At least one interval keeps two grid points and a non-zero n for the callback.
    const int n = std::max(1, request.intervals);
    const bool residue = request.residueSwitch == 1;
    out.names = ExcitationCurveNames(request.capture, request.oneBarn, request.residueName);
    out.title = ExcitationTitle(residue, request.mechanism, request.capture);
    out.xTitle = ExcitationAxisTitle(request.X);
    out.x.assign(static_cast<std::size_t>(n + 1), 0.0);
    SolveGrowingStepGrid(out.x.data(), n + 1, request.xHigh, request.xLow, false);
    for (auto& curve : out.y)
        curve.assign(static_cast<std::size_t>(n + 1), 0.0);
    out.rowEnergy_MeVu.reserve(static_cast<std::size_t>(n + 1));
    out.rowResidue_mb.reserve(static_cast<std::size_t>(n + 1));

    // One residue run yields all three channels, so showing fission and break-up needs it even
    // when the residue itself was not requested.
    bool residueOn = residue || request.showFissionBreakup;
    double residueMax = 0.0;
    for (int i = 0; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The callback stands before residueOn so that it is still called at every point after the
        // residue has ended. Its answer then no longer matters, and the loop goes on to complete
        // the model curves.
        if (point && point(i, n) && residueOn) {
            residueOn = false;
            out.escaped = true;
            out.residueStoppedAt = i;
        }
        const FusionPointValues v = models.AtCmEnergy(CmEnergyFromX(request.X, out.x[at], request.kinematics));
        const double model[4] = {v.bassClassic_mb, v.quantum_mb, v.total_mb, v.kox_mb};
        for (int c = 0; c < 4; ++c) {
            out.y[static_cast<std::size_t>(c)][at] = model[c];
            out.yMax = std::max(out.yMax, model[c]);
            if (model[c] > kSmallestShown_mb)
                out.yMin = std::min(out.yMin, model[c]);
        }
        // With the one-barn switch the residue runs from 1000 mb at every point, even where
        // compound formation is zero.
        const double sigmaFus = request.oneBarn ? kOneBarn_mb : v.compoundFormation_mb;
        // Starts at zero for each point, so a skipped run still writes zeros and the curves and
        // rows keep n + 1 entries.
        ResidueValues r;
        if (residueOn && sigmaFus > 0.0) {
            r = models.Residue(v.excitation_MeV, sigmaFus);
            r.fission_mb = std::min(sigmaFus, r.fission_mb);
            r.breakup_mb = std::min(sigmaFus, r.breakup_mb);
            residueMax = std::max(residueMax, r.residue_mb);
            // With a maximum of 50 mb the residue ends once it falls below 5e-4 mb. Zeros before
            // the first positive value do not end it, since 0 < 0 is false. This point's value is
            // still stored, hence i + 1 below, while a user's stop records i itself.
            if (!request.showFissionBreakup && r.residue_mb < residueMax / kResidueFadeOut) {
                residueOn = false;
                out.residueStoppedAt = i + 1;
            }
        }
        const double channels[3] = {r.residue_mb, r.fission_mb, r.breakup_mb};
        for (int c = 0; c < 3; ++c) {
            // Negative channel values are stored as zero. Positive ones may lower yMin, but the
            // channels never raise yMax, which follows the four model curves.
            const double value = std::max(0.0, channels[c]);
            out.y[static_cast<std::size_t>(kExcitationResidueCurve + c)][at] = value;
            if (value > 0.0)
                out.yMin = std::min(out.yMin, value);
        }
        out.rowEnergy_MeVu.push_back(v.beamEnergy_MeVu);
        out.rowResidue_mb.push_back(std::max(0.0, r.residue_mb));
    }
    out.yMax *= 1.01;
    for (int c = 0; c < 4; ++c)
        out.weights[static_cast<std::size_t>(c)] = 1.0;
    // A residue computed only for the sake of fission and break-up stays hidden, though its values
    // are still in the rows.
    out.weights[kExcitationResidueCurve] = residue ? 1.0 : 0.0;
    out.weights[5] = out.weights[6] = request.showFissionBreakup ? 1.0 : 0.0;
    return out;
}

std::string ExcitationFileText(const ExcitationFileHeader& header, const FusionExcitationRequest& request,
                               const FusionExcitationCurves& curves)
{
    const FusionKinematics& k = request.kinematics;
    // Goes through centre-of-mass energy, so the header limits are in MeV/u whichever variable the
    // grid used.
    const auto perNucleon = [&](double x) {
        return XFromCmEnergy(kExcitationXBeamPerNucleon, CmEnergyFromX(request.X, x, k), k);
    };
    std::string text = "! beam: " + header.beam + "\n";
    text += "! target: " + std::to_string(header.targetA) + header.targetText + "\n";
    text += "! reaction: FusionResidual\n";
    text += "! fragment: " + header.fragment + "\n";
    // Counts points, not intervals: the default 32 intervals give N=33.
    text += "! N=" + std::to_string(curves.rowEnergy_MeVu.size()) + "\n";
    text += formatted("! Low=%.3f\n", perNucleon(request.xLow));
    text += formatted("! High=%.3f\n", perNucleon(request.xHigh));
    char row[96];
    for (std::size_t i = 0; i < curves.rowEnergy_MeVu.size(); ++i) {
        std::snprintf(row, sizeof row, "%.3f %.3g\n", curves.rowEnergy_MeVu[i], curves.rowResidue_mb[i]);
        text += row;
    }
    return text;
}

bool WriteExcitationFile(const std::filesystem::path& file, const std::string& text, std::string* error)
{
    return WriteFileAtomically(file, text, error);
}

// Halfway, at i = 16 of n = 32, f is 2, so 60 s elapsed enter the estimate as 120 s. With n not
// positive the elapsed time is used unchanged.
std::string ExcitationRemainingTime(int i, int n, double elapsed_s)
{
    // The first points are the cheapest: the plain estimate is raised, by 3 at the start down to 1 at the end.
    const double f = n > 0 ? 3.0 - 2.0 * i / n : 1.0;
    return RemainingTimeText(n + 1, i, elapsed_s * f);
}

} // namespace zefo
