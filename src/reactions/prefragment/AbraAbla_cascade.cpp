// The de-excitation cascade of one nucleus of an evaporation run.
#include "reactions/prefragment/AbraAbla.h"

#include "numerics/distribution_bin_scaling.h"
#include "numerics/growing_step_grid.h"
#include "numerics/interpolation.h"
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/evaporation/level_density.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// The range that marks an emptied channel population, MeV: a daughter takes no feed whose upper end is not
// positive.
constexpr double kEmptiedLow = -10.0;
constexpr double kEmptiedHigh = -5.0;
// Below the point where a channel opens, and above the residue threshold, points are laid this close, MeV,
// with values falling by kTailFall over the whole tail: the distributions stay valid for the change of
// variable and the integrals while holding almost nothing there.
constexpr double kTailStep_MeV = 1e-5;
constexpr double kTailFall = 0.8;
// The point below the opening point sits this far above the threshold (0 when the opening point is
// closer), MeV.
constexpr double kOpeningStep_MeV = 0.001;
// Growing-step grids end this far below the highest populated excitation.
constexpr double kGridTop = 0.9999;
// Below this, what does not break up counts as nothing, mb.
constexpr double kAllBrokenUp_mb = 1e-22;
// Relative cuts of runs with bounded cuts: a channel below 1/8 of the bound level or 1/25 of the nucleus's
// total, a residue below 1e-5 of the bound level.
constexpr double kChannelBoundFactor = 8.0;
constexpr double kChannelTotalFactor = 25.0;
constexpr double kResidueBoundFactor = 100000.0;

std::unique_ptr<distribution2> copyOf(const distribution2* d)
{
    return d ? std::make_unique<distribution2>(*d) : nullptr;
}

} // namespace

void AbraAbla::Cascade()
{
    EvaporationRun& run = *manager;
    const DecayWidthSettings& decay = run.settings.decay;
    const int NP = run.settings.NP();
    const double fineThreshold = run.fineThreshold();
    const bool gammaOn = decay.switchOn(kChannelGamma);
    done = true;
    const double Tres = residueThreshold();

    distribution2& S = totalWithBreakup ? *totalWithBreakup : *totalDistribution;
    collectPopulation(S, Tres);
    if (totalCS <= run.absoluteThreshold())
        return;   // nothing to emit; residualCS stays 0

    m_ownedOutputs[kChannelBreakup].reset();
    outputs[kChannelBreakup] = nullptr;
    daughterCS[kChannelBreakup] = 0.0;
    const bool allBreakup = totalWithBreakup && breakUp(S);

    if (NP > 8) {
        meanExcitation = totalDistribution->Mean();
        sigmaExcitation = totalDistribution->Sigma();
        temperature = NuclearTemperature(decay.levelDensity, *this, meanExcitation, false);
    }
    residueDistribution = std::make_unique<distribution2>(*totalDistribution);

    // The channel populations start as copies of the total; particle channels hand theirs to the daughter
    // as its feed, when the run has or admits it.
    CascadeWorkspace& work = run.workspace();
    for (int k = 0; k < kDecayChannelCount; ++k) {
        if (k == kChannelBreakup)
            continue;
        outputs[k] = nullptr;
        m_ownedOutputs[k].reset();
        if (!decay.switchOn(k) || !isOpen(k) || allBreakup)
            continue;
        const int Zd = GetZ() - kChannelDeltaZ[k], Nd = GetN() - kChannelDeltaN[k];
        if (Zd < 0 || Nd < 0 || (Zd == 0 && Nd == 0))
            continue;
        auto output = std::make_unique<distribution2>(*totalDistribution);
        output->SetUnit(kChannelNames[k]);
        outputs[k] = output.get();
        channelExcitation[k] = work.excitation[k].data();
        channelAvailable[k] = work.available[k].data();
        ++daughterCount;
        AbraAbla* daughter = k < kParticleChannelCount ? run.FindOrAdd(Zd, Nd, true) : nullptr;
        if (daughter)
            daughter->feeds[k] = std::move(output);
        else
            m_ownedOutputs[k] = std::move(output);   // fission, photons, or a daughter the run refused
    }

    // Split every point among the channels (break-up is done).
    const double residueAtThreshold = residueDistribution->InterpolateAt(Tres, 3, false, false);
    const DecayWidthSettings& split = run.decayWithoutBreakup();
    for (int i = NP; i >= 0; --i) {
        const long double w = DecayStep(split, totalDistribution->GetGridX(i), 2);
        if ((w != 0.0L && !gammaOn) || Tres <= 0.0)
            residueDistribution->SetBin(i, 0.0);
        for (int k = 0; k < kDecayChannelCount; ++k) {
            if (!outputs[k] || k == kChannelBreakup)
                continue;
            channelExcitation[k][i] = daughterExcitation(k);
            channelAvailable[k][i] = available(k);
            ScaleDistributionBin(*outputs[k], i, branching(k));
        }
    }
    if (gammaOn && outputs[kChannelGamma])
        residueDistribution->Assign(*outputs[kChannelGamma]);

    // Channel cross sections.
    double sumDaughter = 0.0;
    for (int k = 0; k <= kChannelBreakup; ++k) {
        if (k == kChannelBreakup) {
            sumDaughter += daughterCS[k];
            run.channelDaughterSums[k] += daughterCS[k];
            continue;
        }
        daughterCS[k] = 0.0;
        if (!outputs[k])
            continue;
        if (repairThreshold(k)) {
            double cs = outputs[k]->GetIntegral();
            if (cs < fineThreshold) {
                killedCS += cs;
                cs = 0.0;
            } else if (run.boundedCuts) {
                bool drop = false;
                if (kChannelBoundFactor * cs < run.boundedCutLevel) {
                    ++run.cutCounters[0];
                    drop = true;
                }
                if (kChannelTotalFactor * cs < totalCS) {
                    ++run.cutCounters[1];
                    drop = true;
                }
                if (drop) {
                    killedCS += cs;
                    cs = 0.0;
                    ++run.cutCounters[2];
                }
            }
            daughterCS[k] = cs;
            sumDaughter += cs;
            run.channelDaughterSums[k] += cs;
        }
        if (k != kChannelFission && daughterCS[k] < fineThreshold)
            emptyOutput(k);
    }

    // What stays.
    distribution2& residue = *residueDistribution;
    if (residue.High() <= Tres) {
        residualCS = totalCS;
    } else if (residue.Low() >= Tres) {
        residualCS = 0.0;
    } else {
        if (!gammaOn)
            cutResidue(Tres, residueAtThreshold);
        residualCS = residue.GetIntegral();
    }

    // What left: the particle and fission channels share all that neither stays, is cut nor breaks up.
    const double breakup = daughterCS[kChannelBreakup];
    const double particleSum = sumDaughter - breakup;
    evaporatedCS = totalCS - residualCS - breakup - killedCS;
    if (evaporatedCS < 0.0) {
        // The residue's integral overshoots: the channels are trusted.
        if (particleSum > 0.0) {
            evaporatedCS = particleSum;
            residualCS = totalCS - breakup - particleSum - killedCS;
            if (residualCS < 0.0) {
                residualCS = 0.0;
                evaporatedCS = std::max(totalCS - breakup - killedCS, 0.0);
            }
        } else {
            evaporatedCS = 0.0;
            residualCS = totalCS - breakup - killedCS;
        }
    }
    if (run.boundedCuts && residualCS > 0.0 && kResidueBoundFactor * residualCS < run.boundedCutLevel) {
        killedCS += residualCS;
        residualCS = 0.0;
        ++run.cutCounters[3];
    }

    if (outputs[kChannelFission]) {
        fissionExcitationMean = std::max(outputs[kChannelFission]->Mean(), 0.0);
        fissionExcitationSigma = std::max(outputs[kChannelFission]->Sigma(), 0.0);
    } else {
        fissionExcitationMean = fissionExcitationSigma = 0.0;
    }

    const bool watched = run.isWatched(*this);
    if (watched) {
        for (int k = 0; k <= kChannelBreakup; ++k) {
            run.watched.channelDistributions[k].reset();
            run.watched.particleSpectra[k].reset();
        }
        if (outputs[kChannelBreakup]) {
            run.watched.channelDistributions[kChannelBreakup] = std::move(m_ownedOutputs[kChannelBreakup]);
            outputs[kChannelBreakup] = nullptr;
        }
    }

    // The daughters' populations, scaled so that the channels carry exactly what evaporated.
    const double f = particleSum > 0.0 ? evaporatedCS / particleSum : 1.0;
    m_mainDaughterChannel = -1;
    m_largestDaughterCS = 0.0;
    for (int k = 0; k <= kChannelBreakup; ++k)
        if (channelExcitation[k])
            ShapeDaughterPopulation(k, f);
    if (m_mainDaughterChannel >= 0) {
        const int k = m_mainDaughterChannel;
        mainDaughter = Celement(GetZ() - kChannelDeltaZ[k], GetN() - kChannelDeltaN[k], 0, 0).Name();
    }
    for (int k = 0; k < kDecayChannelCount; ++k)
        freeChannelArrays(k);

    if (watched)
        keepWatchedCopies(Tres);
    ReleaseDistributions();
}

void AbraAbla::collectPopulation(distribution2& S, double Tres)
{
    const DecayWidthSettings& decay = manager->settings.decay;
    distribution2* sources[kDecayChannelCount + 1];
    double weights[kDecayChannelCount + 1];
    int count = 0;
    if (initialDistribution) {
        sources[count] = initialDistribution.get();
        weights[count++] = initialCS;
        initialToResidue = initialDistribution->IntegralBetween(0.0, Tres);
    }
    int mainChannel = -1;
    double largest = 0.0;
    for (int k = 0; k <= kChannelBreakup; ++k) {
        parentCS[k] = 0.0;
        distribution2* feed = feeds[k].get();
        if (!feed || !decay.switchOn(k) || !(feed->High() > 0.0))
            continue;   // none, switched off, or emptied by the parent
        parentCS[k] = feed->GetIntegral();
        ++parentCount;
        fedCS += parentCS[k];
        parentToResidue[k] = feed->IntegralBetween(0.0, Tres);
        if (parentCS[k] > largest) {
            largest = parentCS[k];
            mainChannel = k;
        }
        if (parentCS[k] > 0.0) {   // a source of weight 0 would be brought to the default integral
            sources[count] = feed;
            weights[count++] = parentCS[k];
        }
    }
    totalCS = 0.0;
    if (count == 0)
        return;
    // Growing steps: fine at low excitation, where the widths change fastest.
    S.SumOf(count, sources, 3, false, true, weights);
    totalCS = S.GetIntegral();
    if (mainChannel >= 0)
        mainParent = Celement(GetZ() + kChannelDeltaZ[mainChannel], GetN() + kChannelDeltaN[mainChannel], 0, 0)
                         .Name();
}

bool AbraAbla::breakUp(distribution2& S)
{
    EvaporationRun& run = *manager;
    CascadeWorkspace& work = run.workspace();
    const int NP = run.settings.NP();
    distribution2& R = work.remaining;
    distribution2& B = work.brokenUp;
    R.Assign(S);
    B.Assign(S);
    const double floor = totalCS * run.fineThreshold();
    for (int i = S.GetNumberOfBins(); i >= 0; --i) {
        const double s = S.GetBin(i);
        if (s == 0.0)
            continue;   // nothing to split (both parts stay 0)
        DecayStep(run.settings.decay, S.GetGridX(i), 2);
        const double P = branching(kChannelBreakup);
        const double r = s * (1.0 - P), b = s * P;
        R.SetBin(i, r < floor ? 0.0 : r);
        B.SetBin(i, b < floor ? 0.0 : b);
    }
    const double low = R.LowestNonZeroX(nullptr), high = R.HighestNonZeroX(nullptr);
    if (high > low && R.MaxValue() > 0.0) {
        SolveGrowingStepGrid(work.grid.data(), NP + 1, kGridTop * high, low, false);
        totalDistribution->SetGrid(work.grid.data());
        for (int i = 0; i <= NP; ++i)
            totalDistribution->SetBinNonNegative(i, R.InterpolateAt(work.grid[i], 3, false, true));
    } else {
        totalDistribution->Clear();
    }
    const double b = B.GetIntegral(), r = R.GetIntegral();
    double t = b + r;
    if (!(t > 0.0))
        t = 1.0;
    daughterCS[kChannelBreakup] = b * totalCS / t;
    bool everything = false;
    if (r * totalCS / t < kAllBrokenUp_mb) {
        everything = true;
        daughterCS[kChannelBreakup] = totalCS;
    }
    if (run.isWatched(*this) && daughterCS[kChannelBreakup] > 0.0) {
        auto kept = std::make_unique<distribution2>(B.LowestNonZeroX(nullptr), B.HighestNonZeroX(nullptr), NP,
                                                    "Breakup", "Breakup");
        for (int i = 0; i <= NP; ++i)
            kept->SetBinNonNegative(i, B.InterpolateAt(kept->GetGridX(i), 3, false, true));
        outputs[kChannelBreakup] = kept.get();
        m_ownedOutputs[kChannelBreakup] = std::move(kept);
    }
    return everything;
}

bool AbraAbla::repairThreshold(int k)
{
    const int NP = manager->settings.NP();
    double* U = channelExcitation[k];
    double* E = channelAvailable[k];
    int closedAt = -1;
    for (int i = 0; i <= NP && closedAt < 0; ++i)
        if (E[i] <= 0.0)
            closedAt = i;
    if (closedAt < 0)
        return true;   // open at every point
    int i0 = -1;
    for (int i = closedAt + 1; i <= NP && i0 < 0; ++i)
        if (E[i] > 0.0)
            i0 = i;
    if (i0 < 0)
        return false;   // never opens

    // The point below the opening point moves just above the threshold d = S_k + V_k.
    distribution2& out = *outputs[k];
    const double d = out.GetGridX(i0) - E[i0];
    E[i0 - 1] = E[i0] > kOpeningStep_MeV ? kOpeningStep_MeV : 0.0;
    U[i0 - 1] = U[i0] > kOpeningStep_MeV ? kOpeningStep_MeV : 0.0;
    const double x = E[i0 - 1] + d;
    const double atOpening = out.GetBin(i0);
    const double v = kOpeningStep_MeV * atOpening;
    double value = v;
    if (i0 < NP && atOpening > 0.0 && out.GetBin(i0 + 1) > 0.0) {
        // The exponential through the opening point and the next, capped by the total population there.
        const double s = totalDistribution->InterpolateAt(x, 3, false, false);
        const double e = std::exp(LinearInterpolate2(out.GetGridX(i0), std::log(atOpening), out.GetGridX(i0 + 1),
                                                     std::log(out.GetBin(i0 + 1)), x));
        value = std::min({std::max(v, e), 1e6 * v, s});
    }
    out.SetPoint(i0 - 1, x, value);
    // The points further down follow on a short tail.
    const double q = std::pow(kTailFall, 1.0 / std::max(i0 - 1, 1));
    for (int j = i0 - 2; j >= 0; --j) {
        out.SetPoint(j, out.GetGridX(j + 1) - kTailStep_MeV, out.GetBin(j + 1) * q);
        E[j] = E[j + 1] - kTailStep_MeV;
        U[j] = U[j + 1] - kTailStep_MeV;
    }
    out.SyncRange();
    return true;
}

void AbraAbla::cutResidue(double Tres, double residueAtThreshold)
{
    const int NP = manager->settings.NP();
    distribution2& residue = *residueDistribution;
    int j = NP;
    for (int i = 1; i <= NP - 1; ++i)
        if (residue.GetGridX(i) > Tres) {
            j = i;
            break;
        }
    residue.SetPoint(j, Tres, residueAtThreshold);
    const double q = std::pow(kTailFall, 1.0 / (NP - j + 1));
    for (int m = j + 1; m <= NP; ++m)
        residue.SetPoint(m, Tres + (m - j) * kTailStep_MeV, residue.GetBin(m - 1) * q);
    residue.SyncRange();
}

void AbraAbla::keepWatchedCopies(double Tres)
{
    WatchedNucleusRecord& record = manager->watched;
    record.threshold = Tres;
    record.lowestSeparation = lowestSeparation() + 0.0001;
    record.fissionBarrier = fissionBarrier();
    record.initial = copyOf(initialDistribution.get());
    record.total = copyOf(totalDistribution.get());
    record.totalWithBreakup = copyOf(totalWithBreakup.get());
    record.residue = copyOf(residueDistribution.get());
    for (int k = 0; k <= kChannelBreakup; ++k) {
        record.parentDistributions[k] = copyOf(feeds[k].get());
        record.daughterDistributions[k] = copyOf(outputs[k]);
    }
}

void AbraAbla::freeChannelArrays(int k) { channelExcitation[k] = channelAvailable[k] = nullptr; }

void AbraAbla::emptyOutput(int k)
{
    outputs[k]->SetRange(kEmptiedLow, kEmptiedHigh);
    freeChannelArrays(k);
    --daughterCount;
}

} // namespace zefo
