#include "reactions/fission/abrasion_fission_regions.h"

#include "base/scoped_count.h"
#include "nucdata/Cproj.h"
#include "nucdata/fission_barriers.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/prefragment/AbraAbla.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/electromagnetic_excitation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {

constexpr double kSmallestFissionCS_mb = 1e-10;
constexpr double kSmallestWidth_MeV = 1.0;
constexpr double kAboveBarrier_MeV = 1.0;
constexpr double kHighestExcitation_MeV = 700.0;
constexpr int kGridIntervals = 32;
// The electromagnetic step: the excitation distribution's starting range and bins, and its upper energy.
constexpr double kElectromagneticLow_MeV = 2.0, kElectromagneticHigh_MeV = 85.0;
constexpr int kElectromagneticBins = 16;

bool showsProgress(const AbrasionFissionRunContext& c) { return c.hasWindow && !c.windowControl.quiet; }

} // namespace

EvaporationSettingsGroup AbrasionFissionEvaporationSettings()
{
    EvaporationSettingsGroup group;
    group.takeAccountUnstable = 0;
    return group;
}

int AbrasionFissionLowestZ(int Z, double coefficient)
{
    return std::max(4, static_cast<int>(Z * coefficient));
}

int AbrasionFissionRegionOf(double E, double boundary1, double boundary2)
{
    if (E < boundary1)
        return 0;
    return E < boundary2 ? 1 : 2;
}

std::array<AbrasionFissionRegionResult, 3> SortIntoAbrasionFissionRegions(
    const std::vector<FissioningPrefragment>& prefragments, double Emin, double Emax, double boundary1,
    double boundary2)
{
    double grid[kGridIntervals + 1];
    for (int k = 0; k <= kGridIntervals; ++k)
        grid[k] = Emin * std::pow(Emax / Emin, static_cast<double>(k) / kGridIntervals);

    std::array<AbrasionFissionRegionResult, 3> regions;
    double sum[3] = {}, sumZ[3] = {}, sumN[3] = {}, sumE[3] = {};
    for (AbrasionFissionRegionResult& r : regions) {
        r.excitation = distribution2(Emin, Emax, kGridIntervals);
        r.excitation.SetGrid(grid);
        r.excitation.Clear();
    }
    const double norm = 1.0 / std::sqrt(2.0 * std::numbers::pi);
    for (const FissioningPrefragment& p : prefragments) {
        const int region = AbrasionFissionRegionOf(p.excitation_MeV, boundary1, boundary2);
        const double s = std::max(kSmallestWidth_MeV, p.width_MeV);
        sum[region] += p.crossSection_mb;
        sumZ[region] += p.Z * p.crossSection_mb;
        sumN[region] += p.N * p.crossSection_mb;
        sumE[region] += p.excitation_MeV * p.crossSection_mb;
        distribution2& d = regions[static_cast<std::size_t>(region)].excitation;
        for (int k = 0; k <= kGridIntervals; ++k) {
            const double u = (grid[k] - p.excitation_MeV) / s;
            d.SetBin(k, d.GetBin(k) + p.crossSection_mb * norm / s * std::exp(-0.5 * u * u));
        }
    }
    for (int i = 0; i < 3; ++i) {
        AbrasionFissionRegionResult& r = regions[static_cast<std::size_t>(i)];
        // The cross-section weighted mean nucleus of the region's prefragments, whatever their sum: a
        // region of less than 1 mb is as real as a larger one, and a smaller divisor than the sum would
        // scale the mean down to a light nucleus that none of them is near (62Mn in a 186W beam). An
        // empty region keeps the placeholder Z = N = 1.
        const double weight = sum[i] > 0.0 ? sum[i] : 1.0;
        const int Z = std::max(1, static_cast<int>(sumZ[i] / weight + 0.5));
        const int N = std::max(1, static_cast<int>(sumN[i] / weight + 0.5));
        // The region's nucleus fissions at the mean excitation of its prefragments (weighted by their fission
        // cross sections), not at the peak of their distribution: on the coarse geometric grid the peak is
        // the grid point nearest the narrowest prefragment's Gaussian, whereas the fragments' evaporation
        // follows the mean excitation of all the fissions of the region; the peak of a wide region (the
        // middle and high ones, 50-150 MeV wide) lies tens of MeV from that mean.
        double energy = 0.0, width = 0.0;
        if (sum[i] > 0.0) {
            energy = std::max(0.0, sumE[i] / sum[i]);
            width = std::max(0.0, r.excitation.Sigma());
        }
        r.entry = AF_FissileNucleus(Z, N, sum[i], energy, width);
    }
    return regions;
}

std::vector<FissioningPrefragment> FissioningPrefragmentsOf(ManagementAbrationAblation& run)
{
    std::vector<FissioningPrefragment> out;
    run.First();
    for (AbraAbla* a = run.cursor; a; a = run.Next()) {
        const double sigma = a->daughterCS[kChannelFission];
        if (sigma > kSmallestFissionCS_mb)
            out.push_back({a->GetZ(), a->GetN(), sigma, a->fissionExcitationMean, a->fissionExcitationSigma});
    }
    return out;
}

std::optional<AbrasionFissionPrefragments> RunAbrasionFissionPrefragments(const AbrasionFissionRunContext& c)
{
    const Cproj* beam = c.reaction.partners.beam;
    if (!beam || !c.reaction.partners.target || !c.options)
        return std::nullopt;
    // The run's own evaporation settings.
    Options options = *c.options;
    ApplyEvaporationSettingsGroup(AbrasionFissionEvaporationSettings(), options.values);
    const Celement projectile(beam->GetZ(), beam->GetN(), beam->GetZ(), 0);
    const double Bf = ReactionFissionBarrier(c.reaction, options, projectile);

    bool* abortFlag = c.hasWindow ? c.windowControl.abortFlag : nullptr;
    if (abortFlag)
        *abortFlag = false;
    EvaporationDriverContext context;
    context.settings = EvaporationRunSettingsFrom(options);
    context.reaction = c.reaction;
    context.reaction.options = &options;
    context.driver = EvaporationDriverSettingsFrom(options);
    context.window = c.window();
    EvaporationRunRequest request;
    request.nucleus = projectile;
    request.mode = 0;
    request.lowestZ = AbrasionFissionLowestZ(projectile.GetZ(), options.option.AbrasionFission_Zb_coef);
    request.initialCS = -1.0;
    ManagementAbrationAblation run(context, request);
    if (abortFlag && *abortFlag)
        return std::nullopt;
    return AbrasionFissionPrefragments{FissioningPrefragmentsOf(run), Bf + kAboveBarrier_MeV};
}

double AbrasionFissionCrossSections(const AbrasionFissionRunContext& c, AF_FissileRegion* region)
{
    if (!region)
        return 0.0;
    const std::optional<AbrasionFissionPrefragments> run = RunAbrasionFissionPrefragments(c);
    if (!run)
        return 0.0;
    const std::array<AbrasionFissionRegionResult, 3> regions = SortIntoAbrasionFissionRegions(
        run->prefragments, run->Emin_MeV, kHighestExcitation_MeV, c.options->option.AbrasionFission_Eboundary1,
        c.options->option.AbrasionFission_Eboundary2);
    for (int i = 0; i < 3; ++i)
        region->SetCalculated(i, regions[static_cast<std::size_t>(i)].entry,
                              &regions[static_cast<std::size_t>(i)].excitation);
    return 1.0;
}

void AF_FissileRegion::Calculate(const AbrasionFissionRunContext& c)
{
    Update(1, c.reaction.partners);
    ClearCalculated();
    const Cproj* beam = c.reaction.partners.beam;
    if (!beam || !c.reaction.partners.target || !c.options)
        return;
    const ScopedCount busy(c.busyCount);
    const bool progress = showsProgress(c);
    if (progress) {
        Hooks().progressStart("Abrasion fission");
        Hooks().progressMessage("1st step: EM fission");
        Hooks().progressSetPercent(30);
    }
    distribution plain(kElectromagneticLow_MeV, kElectromagneticHigh_MeV, kElectromagneticBins);
    FissionProbabilityVsExcitation(nullptr, plain, beam->GetEnergy(), kElectromagneticHigh_MeV, *c.options,
                                   c.reaction);
    distribution2 electromagnetic(plain);
    const double sigma = electromagnetic.GetIntegral();
    // The mean excitation of the fissions, as the Coulomb-fission branch takes it.
    const double E = sigma > 0.0 ? std::max(0.0, electromagnetic.Mean()) : 0.0;
    const double width = electromagnetic.Sigma();
    if (progress)
        Hooks().progressSetPercent(90);
    SetCalculated(kElectromagneticEntry, AF_FissileNucleus(beam->GetZ(), beam->GetN(), sigma, E, width),
                  &electromagnetic);
    if (progress)
        Hooks().progressSetPercent(100);
    AbrasionFissionCrossSections(c, this);
    if (progress)
        Hooks().progressStop();
}

} // namespace zefo
