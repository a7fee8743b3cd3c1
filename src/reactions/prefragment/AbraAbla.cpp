#include "reactions/prefragment/AbraAbla.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/half_lives.h"
#include "nucdata/range_energy.h"
#include "options/Options.h"
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/evaporation/abrasion_removal.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/excitation_models.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// Half-width factor of a Gaussian's full width at half maximum: FWHM / 2 = 1.1775 sigma.
constexpr double kHalfFwhmPerSigma = 1.1775;
// sigma of a Gaussian whose full width at half maximum spans the window: 1 / 2.355.
constexpr double kSigmaPerWindow = 0.42462845010615713;
// A window without width is made this wide, MeV.
constexpr double kMinimumWindow_MeV = 0.1;
// The low side of a Gaussian window ends this far above 0, MeV.
constexpr double kGaussFloor_MeV = 1e-7;
// The fusion population's target thickness is at least this, mg/cm2.
constexpr double kMinimumFusionThickness = 1e-5;
// A nucleus that lives shorter than this, s, and is particle-unbound keeps no residue.
constexpr double kUnboundLifetime_s = 1e-9;

} // namespace

AbraAbla::AbraAbla(EvaporationRun* run, int Z, int N, int angularMomentum, AbraAbla* previous,
                   double excitationLowGiven, double excitationHighGiven, double initialGiven, int shapeCode)
    : SCelement(*run->reaction.options, *run->reaction.nuclear, run->settings.decay, Z, N, angularMomentum),
      initialCS(initialGiven), prev(previous),
      manager(run), excitationHigh(excitationHighGiven), excitationLow(excitationLowGiven),
      shape(shapeCode >= 0 && shapeCode <= 3 ? shapeCode : run->defaultShape)
{
    const int mode = run->mode;
    if (mode == 0 || (mode == 1 && initialGiven == kAbrasionPrefragmentCS))
        setAbrasionPopulation();
    else if (mode == 1 && initialGiven == kFusionCompoundCS)
        setFusionPopulation();
    else
        setWindowPopulation();

    if (initialDistribution) {
        if (initialCS > 0.0)
            initialDistribution->ScaleToIntegral(initialCS, true, false);
        else
            initialDistribution.reset();
    }
    const int NP = run->settings.NP();
    totalDistribution = std::make_unique<distribution2>(0.0, 1.0, NP, "sum", "MeV");
    if (run->settings.decay.switchOn(kChannelBreakup))
        totalWithBreakup = std::make_unique<distribution2>(0.0, 1.0, 2 * NP, "sum_init", "MeV");
}

AbraAbla::~AbraAbla() { ReleaseDistributions(); }

void AbraAbla::ReleaseDistributions()
{
    for (int k = 0; k < kDecayChannelCount; ++k) {
        feeds[k].reset();
        m_ownedOutputs[k].reset();
        outputs[k] = nullptr;
        channelExcitation[k] = channelAvailable[k] = nullptr;
    }
    initialDistribution.reset();
    totalDistribution.reset();
    totalWithBreakup.reset();
    residueDistribution.reset();
}

void AbraAbla::setAbrasionPopulation()
{
    const EvaporationRunSettings& settings = manager->settings;
    const EvaporationReaction& reaction = manager->reaction;
    Fireball* fireball = reaction.prefragments;
    const Cproj* projectile = reaction.partners.beam;
    const Compound* target = reaction.partners.target;
    initialCS = geometricCS = removalFactor = 0.0;
    excitationLow = excitationHigh = 0.0;
    if (!fireball || !projectile || !target || !fireball->ensureCurrent(reaction.partners))
        return;

    // The ring of impact parameters that leads to this mass, with the mean excitations of the masses A + 1
    // (the lower edge) and A.
    geometricCS = fireball->AbrasionCrossSection(GetA(), excitationLow, excitationHigh);
    removalFactor = static_cast<double>(AbrasionRemovalProbability(GetA(), GetZ(), projectile->GetA(),
                                                                   projectile->GetZ(), target->GetElementValue(0),
                                                                   target->GetElementZ(0)));
    initialCS = geometricCS * removalFactor;
    if (!(initialCS > 0.0))
        excitationLow = excitationHigh = 0.0;

    PrefragmentExcitationSettings excitation;
    excitation.method = settings.excitationMethod;
    excitation.holeDepth_MeV = settings.holeDepth_MeV;
    excitation.coefficients = &settings.excitationCoefficients;
    excitation.meanTemperature_MeV = settings.meanTemperature_MeV;
    excitation.thermalize = settings.thermalization != 0;
    const PrefragmentExcitationInUse used =
        AbrasionPrefragmentExcitation(*projectile, *fireball, *this, excitation);
    const ExcitationMoments& moments = used.moments;
    double width = -1.0;   // the geometric model keeps the window of the abrasion rings
    if (used.holeModel) {
        width = moments.sigma;
        if (!(moments.mean > 0.0))
            initialCS = 0.0;
    }
    if (!(initialCS > 0.0))
        return;
    if (width >= 0.0) {
        excitationLow = std::max(moments.mean - kHalfFwhmPerSigma * width, 0.0);
        excitationHigh = moments.mean + kHalfFwhmPerSigma * width;
    }
    distribution& model = fireball->ExcitationDistribution();
    const int NP = settings.NP();
    initialDistribution = std::make_unique<distribution2>(model.GetXMin(), model.GetXMax(), NP, "init", "MeV");
    for (int i = 0; i <= NP; ++i)
        initialDistribution->SetBinNonNegative(i, model.Interpolate(initialDistribution->GetGridX(i), 4, false));
}

void AbraAbla::setFusionPopulation()
{
    const EvaporationReaction& reaction = manager->reaction;
    const int NP = manager->settings.NP();
    geometricCS = removalFactor = 0.0;
    const Cproj* beam = reaction.partners.beam;
    Compound* target = reaction.partners.target;
    initialCS = 0.0;
    if (beam && target) {
        // The compound nucleus formed at each depth of the target, from the exit (point 0) to the entrance
        // (point NP), at the excitation the beam has there.
        // The partners weigh with the run's own tables.
        FusionSettings settings = manager->settings.fusion;
        settings.nuclear = reaction.nuclear;
        settings.masses = &reaction.options->option;
        ReactionNew fusion(settings, reaction.partners, target->MainIngredient());
        const double t = std::max(reaction.targetThickness_mgcm2, kMinimumFusionThickness);
        initialDistribution = std::make_unique<distribution2>(0.0, 1.0, NP, "init", "MeV");
        for (int i = 0; i <= NP; ++i) {
            const double depth = (1.0 - static_cast<double>(i) / NP) * t;
            fusion.SetEnergy(EnergyAfterMaterialOf(reaction, *beam, beam->GetEnergy(), *target, depth));
            const double value = fusion.sigmaBass[0] * fusion.Pcn;
            initialDistribution->SetPointNonNegative(i, fusion.Estar, value);
            initialCS += value;
        }
        initialCS /= NP + 1;
        initialDistribution->SyncRange();
        excitationHigh = initialDistribution->GetGridX(NP);
        excitationLow = initialDistribution->GetGridX(0);
        if (const FusionDepthTable* depths = reaction.fusionDepths) {
            excitationHigh = depths->records[0][kDepthEstar];
            excitationLow = depths->records[2][kDepthEstar];
        }
        excitationHigh = std::max(excitationHigh, 0.0);
        excitationLow = std::max(excitationLow, 0.0);
    } else {
        excitationHigh = excitationLow = 0.0;
        initialDistribution = std::make_unique<distribution2>(0.0, 0.001, NP, "init", "MeV");
    }
    if (std::abs(excitationHigh - excitationLow) < 0.001)
        excitationHigh = excitationLow + 0.001;
    if (!(initialCS > 0.0)) {
        // No fusion at this energy: 1 mb, so that the run still shows where the compound would decay.
        for (int i = 0; i <= NP; ++i)
            initialDistribution->SetBin(i, 1.0);
        initialCS = 1.0;
    }
}

void AbraAbla::setWindowPopulation()
{
    geometricCS = removalFactor = 0.0;
    double high = std::max(std::max(excitationHigh, excitationLow), 0.0);
    const double low = std::max(std::min(excitationHigh, excitationLow), 0.0);
    if (high == low)
        high = low + kMinimumWindow_MeV;
    const double sigma = (high - low) * kSigmaPerWindow;
    excitationHigh = high;
    excitationLow = low;
    if (!(sigma > 0.0) || !(initialCS > 0.0))
        return;
    distribution shaped(0.0, 1.0, manager->settings.NP());
    const double centre = (high + low) / 2.0;
    switch (shape) {
    case 0: {
        // Cut on the low side short of 0.
        const double half = std::min(10.0 * sigma, centre - kGaussFloor_MeV);
        shaped.SetGauss(-half, 4.0 * sigma, centre, sigma);
        break;
    }
    case 1: shaped.SetRectangleSmooth(high - low, centre, true); break;
    case 2: shaped.SetLinearRamp(low, 1.0, high, 0.0); break;
    default: shaped.SetLinearRamp(low, 0.0, high, 1.0); break;
    }
    initialDistribution = std::make_unique<distribution2>(shaped);
    initialDistribution->SetUnit("init");
    initialDistribution->SetDimension("MeV");
}

double AbraAbla::residueThreshold() const
{
    if (manager->settings.avoidUnboundCS != 0 && lowestSeparation() < 0.0) {
        double error = 0.0;
        const double halfLife_s = HalfLifeOf(manager->reaction, *this, error);
        // An unknown half-life (-777) counts as short.
        if (halfLife_s < kUnboundLifetime_s)
            return -1.0;
    }
    return LowestThreshold(*this, manager->settings.decay.switchOn(kChannelFission));
}

} // namespace zefo
