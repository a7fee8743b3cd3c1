// The evaporation of the primary fission fragments after scission.
#include "options/option_calls.h"
#include "reactions/fission/FissionCS.h"

#include "base/missing_value.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reactions/prefragment/AbraAbla.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

namespace zefo {

namespace {

// The evaporation settings of the fragments' runs: the coarse grid and the n, p, alpha and fission channels.
EvaporationSettingsGroup postScissionSettings(bool fineGrid)
{
    EvaporationSettingsGroup group;
    group.NPevaporation = fineGrid ? 16 : 8;
    group.stateDensityMode = 2;
    group.modeManual = 0;
    group.tunnelling = 1;
    group.evaporationVelocity = 0;
    group.takeAccountUnstable = 1;
    const short channels[kDecayChannelCount] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0};
    std::copy(std::begin(channels), std::end(channels), group.channelSwitches);
    return group;
}

const char* mechanismName(int mechanism)
{
    switch (mechanism) {
    case 2: return "Fusion -> Fission";
    case 3: return "Coulomb fission";
    case 4: return "Abrasion-Fission (Low Ex)";
    case 5: return "Abrasion-Fission (Mid Ex)";
    case 6: return "Abrasion-Fission (High Ex)";
    default: return "";
    }
}

// Narrowest half-width of a fragment's excitation window: one 0.1 MeV step widened by 1.18.
constexpr double kWindowHalfWidth_MeV = 0.118;
// Half the full width at half maximum of a Gaussian per standard deviation, sqrt(2 ln 2): the run's window
// shape 0 is a Gaussian whose full width at half maximum is the window.
constexpr double kHalfWidthPerSigma = 1.1774100225154747;

// The excitation window of a fragment whose mean excitation is e1 (MeV): a Gaussian of standard deviation
// sigma around e1, narrowed where it would reach below 0 so that its centre stays at e1. The fragments of one
// mass split do not share one excitation energy: the scission configuration, the deformation of each
// fragment and the energy sharing fluctuate from event to event, so that the prompt neutrons of one fragment
// vary by about one neutron, a width of 5-6 MeV of its excitation (Terrell, Phys. Rev. 108 (1957) 783;
// Nifenecker et al., Proc. Symp. Physics and Chemistry of Fission, IAEA Vienna 1973, vol. 2, p. 117). A
// single value instead makes every fragment (Z, N) end in the same few residues: neutron numbers its
// evaporation steps over get nothing (a hard edge of zeros), and one neutron beyond a closed shell, where the
// separation energy falls, is missed by orders of magnitude.
std::pair<double, double> fragmentExcitationWindow(double e1, double sigma)
{
    const double wanted = sigma > 0.0 ? kHalfWidthPerSigma * sigma : kWindowHalfWidth_MeV;
    const double half = std::max(kWindowHalfWidth_MeV, std::min(wanted, e1));
    return {std::max(0.0, e1 - half), e1 + half};
}
// The main window's commands after a run: menu texts and the set-up panel follow the new results, then the
// chart of the current fragment.
constexpr int kRefreshMenuTexts = 26203;
constexpr int kRefreshChart = 26204;
// Above this lower limit a fragment's run takes half the grid points.
constexpr double kCoarseAbove_MeV = 400.0;

} // namespace

double FissionCS::PostScissionEvaporation(int zFirst, int zLast)
{
    if (!(GetCrossSection() > 0.0))
        return 0.0;
    const double limit = threshold();
    const Options& opts = options();
    bool localAbort = false;
    bool& aborted = abortFlag                                      ? *abortFlag
                    : progressParent && progressParent->abortFlag ? *progressParent->abortFlag
                                                                  : localAbort;
    aborted = false;

    const int Zp = GetZ(), Np = GetN();
    const int z0 = std::min(std::max(zFirst, 2), Zp - 2);
    const int z1 = std::max(z0, std::min(zLast, Zp - 2));
    const bool window = progressParent != nullptr;
    const bool gauge = window && !progressParent->quiet;
    {
        // The runs' own evaporation settings.
        Options run = opts;
        ApplyEvaporationSettingsGroup(postScissionSettings(fineEvaporationGrid), run.values);
        EvaporationDriverContext context;
        context.settings = EvaporationRunSettingsFrom(run);
        context.driver = EvaporationDriverSettingsFrom(run);
        context.reaction.options = &run;
        context.reaction.nuclear = &nuclear();
        context.window = nullptr;
        EvaporationDriverContext coarse = context;
        coarse.settings.decay.NP = std::max(1, context.settings.decay.NP / 2);

        if (gauge) {
            Hooks().progressStart("Post-scission evaporation");
            Hooks().progressMessage(mechanismName(mechanism));
        }
        const int rows = z1 - z0 + 1;
        int previousCount = 0;
        double previousKilled = 0.0;
        char status[96];
        for (int Z = z0; Z <= z1 && !aborted; ++Z) {
            if (window) {
                if (gauge)
                    Hooks().progressSetPercent(std::min(100, 90 * Z / rows));
                std::snprintf(status, sizeof status, "Calculating  Z=%d    NumN=%d     Killed=%.1f%%", Z,
                              previousCount, previousKilled);
                Hooks().statusText(status);
            }
            if (CheckEscapeBreak(opts)) {
                aborted = true;
                break;
            }
            int count = 0;
            double killedZ = 0.0, initialZ = 0.0;
            for (int N = 2; N <= Np - 2; ++N) {
                const double y = primaryMatrix->Get(Z, N, true);
                if (!(y >= limit) || y <= 0.0)
                    continue;
                const Celement fragment(Z, N, Z, 0);
                double e1 = 0.0, sigma = 0.0;   // MeV
                fragmentExcitationOverSpread(fragment, &e1, &sigma);
                if (aborted)
                    break;
                ++count;
                EvaporationRunRequest request;
                request.nucleus = fragment;
                request.mode = 1;
                request.deleteAfterOutput = false;
                request.lowestZ = std::max(2, Z - 10);
                std::tie(request.excitationLow, request.excitationHigh) = fragmentExcitationWindow(e1, sigma);
                request.initialCS = y;
                request.defaultShape = 0;
                ManagementAbrationAblation run(request.excitationLow > kCoarseAbove_MeV ? coarse : context, request);
                const double killed = run.sumKilledCS, initial = run.sumInitialCS;
                killedZ += killed;
                initialZ += initial;
                run.MeanLosses();
                evaporatedMassMatrix->Add(Z, N, static_cast<float>(run.meanEvaporatedNucleons));
                evaporatedNeutronMatrix->Add(Z, N, static_cast<float>(run.meanEvaporatedNeutrons));
                double scale = 1.0;
                if (0.9 * initial > killed && initial > 0.0)
                    scale = initial / (initial - killed);
                run.First();
                for (AbraAbla* r = run.cursor; r; r = run.Next()) {
                    const double q = scale * r->residualCS;
                    if (!(q >= limit))
                        continue;
                    const int Zr = r->GetZ(), Nr = r->GetN();
                    finalMatrix->Add(Zr, Nr, static_cast<float>(q));
                    meanMassLossMatrix->Add(Zr, Nr, static_cast<float>(q * (fragment.GetA() - r->GetA())));
                    meanNeutronLossMatrix->Add(Zr, Nr, static_cast<float>(q * (N - Nr)));
                }
            }
            previousCount = count;
            previousKilled = initialZ > 1e-50 ? 100.0 * killedZ / initialZ : 0.0;
        }
        if (!aborted) {
            // Residues reach down to Z - 10 of their fragment, below the first row evaporated.
            for (int Z = std::max(2, z0 - 10); Z <= z1; ++Z) {
                if (gauge)
                    Hooks().progressSetPercent(std::min(100, 90 + 10 * Z / rows));
                for (int N = 2; N <= Np - 2; ++N) {
                    const double B = finalMatrix->Get(Z, N, true);
                    if (!(B > 1e-50))
                        continue;
                    const double mass = meanMassLossMatrix->Get(Z, N, true);
                    const double neutrons = meanNeutronLossMatrix->Get(Z, N, true);
                    if (mass > 0.0)
                        meanMassLossMatrix->Set(Z, N, static_cast<float>(mass / B), true);
                    if (neutrons > 0.0)
                        meanNeutronLossMatrix->Set(Z, N, static_cast<float>(neutrons / B), true);
                }
            }
        }
    }   // the user's evaporation settings are back from here on
    if (gauge) {
        Hooks().progressMessage("");
        Hooks().progressStop();
    }
    if (window)
        Hooks().statusText("");
    if (aborted)
        return kMissingValue;
    Hooks().notifyMainWindow(kRefreshMenuTexts);
    Hooks().notifyMainWindow(kRefreshChart);
    return GetCrossSection();
}

} // namespace zefo
