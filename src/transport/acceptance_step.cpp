// The angular acceptance step of the fragment transport: the cut of each plane's angle distribution at an
// optical block's acceptance, traced back into the contributions of that distribution, and for fragments
// described by the reaction-kinematics matrix the cut of the matrix with the set re-weighted per energy.
#include "numerics/DistributionDebugLog.h"
#include "transport/block_steps.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_walkers.h"
#include "nucdata/distrFour.h"
#include "options/Options.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kSmallestElement = 0.001;
constexpr double kSmallestKinematicsElement = 1e-4;
constexpr double kSmallestEnergyIntegral = 1e-20;
constexpr double kSmallestRatio = 1e-10;
constexpr double kSmallestBefore = 1e-30;
constexpr double kCutMarker = -777.0;
constexpr int kCx = 0, kCa = 1, kCy = 2, kCb = 3;
// The record of a plane's angle distribution statistics.
constexpr int kAngleRecord = 3;

// Every bin of d times p at its x (order 3, negatives 0).
void multiplyBy(distribution& d, distribution& p)
{
    for (int i = 0; i <= d.GetNumberOfBins(); ++i)
        d.ScaleBin(i, std::max(p.ValueAtClamped(d.GetX(i), 3, false, true), 0.0));
    d.ResetStatistics();
}

// The kinematics part of a plane's cut: the matrix cut by the acceptance seen in the initial angle, and
// the set's intensity re-weighted per energy by the change of the matrix's energy spectrum. Returns the
// plane factor to keep (result on entry), or a negative value when the step must return 0. The debugging
// mode of the context writes the matrix's spectra.
double cutKinematics(double result, const distribution& R, distribution* gate0, double e0, int plane,
                     MatrixKinem& m, distrFour& set, BlockStepWorkspace& w, const BlockStepContext& context)
{
    const bool debug = DistributionDebugOn(context.options, context.calculation.numerics);
    distribution& T = w.spare[2];
    T.Assign(R);
    T.ScaleX(-1.0 / e0, true);
    if (!set.IsValid())
        return -1.0;
    m.ApplyToDistribution(2, true, false, true);
    if (!set.IsValid())
        return -1.0;
    distribution* energy = m.GetDistribution();
    distribution* spread = m.EnergySpread();
    if (!energy || !spread)
        return result;
    const double S0 = energy->IntegralSimpson();
    if (S0 < kSmallestEnergyIntegral)
        return -1.0;
    const bool three = gate0 != nullptr;
    distribution& before = w.spare[3];
    distribution& after = w.spare[4];
    distribution& smoothed = w.spare[5];
    const auto foldEnergy = [&](distribution& out) {
        if (!three) {
            distribution* pair[2] = {energy, spread};
            out.FoldPair(pair, 2, false, 1);
            return;
        }
        smoothed.Assign(*energy);
        smoothed.GaussSmooth(0, smoothed.GetNumberOfBins(), 0.5);
        distribution* list[3] = {&smoothed, spread, gate0};
        out.FoldMany(3, list, 2, false, 2, w.folding);
    };
    foldEnergy(before);
    const double k = m.ApplyAngularAcceptance(2, plane, T, true);
    m.ApplyToDistribution(2, false, false, false);
    double ratio = energy->IntegralSimpson() / S0;
    foldEnergy(after);
    set.SetAxis(distrFour::kEnergy, true);
    if (!set.IsValid())
        return -1.0;
    distribution2& I = set.Spectrum(distrFour::kIntensity);
    for (int j = 0; j <= I.GetNumberOfBins(); ++j) {
        const double x = I.GetGridX(j);
        const double b = before.ValueAtClamped(x, 2, false, true);
        I.SetBin(j, b < kSmallestBefore ? 0.0 : I.GetBin(j) * after.ValueAtClamped(x, 2, false, true) / b);
    }
    I.ResetStatistics();
    if (k != 1.0 || ratio >= kSmallestRatio) {
        if (k != 1.0)
            ratio = std::max(ratio, k);
        result = std::min(result, ratio);
    } else {
        result /= 2.0;
    }
    if (!set.IsValid())
        return -1.0;
    if (debug) {
        for (int layer = 0; layer < MatrixKinem::kLayers; ++layer)
            m.WriteSpectrumFile(context.options, context.calculation.numerics, layer, true);
        m.WriteEnergyFile(context.options, context.calculation.numerics);
    }
    return result;
}

} // namespace

double AcceptAngleDistribution(distribution& in, distribution& out, double acc, int shape,
                               distribution* const* C, distribution* const* G, double* e, int plane, bool kin,
                               BLOCK& block, BlockStepContext& context)
{
    BlockStepWorkspace& w = context.work;
    if (!(in.MaxValue() > 0.0))
        return 0.0;
    if (std::fabs(in.Low()) < acc && std::fabs(in.High()) < acc) {
        out.Assign(in);
        return 1.0;
    }
    distribution& A = w.spare[0];
    A.Assign(in);
    A.NormalizeToMax(false);
    if (shape == 1)
        A.MultiplyBySinAngle(false);
    double result = A.FractionBetween(-acc, acc, false, acc >= 3.0 * std::fabs(A.GetStep()));
    distribution& R = w.spare[1];
    R.SetRectangleSmooth(2.0 * acc, 0.0, context.option.edgeEffect != 0);
    if (shape == 1)
        result = std::sqrt(result);
    out.Assign(R);
    multiplyBy(out, in);

    distribution& mirrored = w.gate;
    mirrored.Assign(R);
    mirrored.ScaleX(-1.0, true);
    for (int k = 0; k < 5; ++k) {
        if (!C[k] || std::fabs(e[k]) < kSmallestElement)
            continue;
        distribution& W = w.fold;
        if (G[k] && G[k]->MaxValue() > 0.0) {
            distribution* pair[2] = {G[k], &mirrored};
            W.FoldMany(2, pair, 3, false, 1, w.folding);
            W.ScaleX(-1.0, true);
        } else {
            W.Assign(R);
        }
        W.ScaleX(1.0 / e[k], true);
        W.MakeIncreasing();
        const double lo = std::max(W.Low(), C[k]->Low()), hi = std::min(W.High(), C[k]->High());
        if (hi > lo)
            W.RestrictRange(lo, hi, 3, false);
        multiplyBy(W, *C[k]);
        C[k]->Assign(W);
        if (k == 4)
            e[4] = kCutMarker;
    }

    if (kin && std::fabs(e[0]) > kSmallestKinematicsElement) {
        BLOCK_Cible& target = *block.Line().TargetBlock();
        const double kept = cutKinematics(result, R, G[0], e[0], plane, target.Kinematics(),
                                          target.DistributionSet(0), w, context);
        if (kept < 0.0)
            return 0.0;
        result = kept;
    }
    return result;
}

double TransportAcceptance(BLOCK& block, Ccalc& /*fragment*/, bool kin, BlockStepContext& context)
{
    context.flags.acceptance = false;
    BLOCK_Cible* target = block.Line().TargetBlock();
    if (!target)
        return 0.0;
    distrFour& set = target->DistributionSet(0);
    BlockStepWorkspace& w = context.work;
    BLOCK* previous = PreviousEnabledBlock(&block);
    double product = 1.0;
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Component& record = block.Plane(plane);
        const int cA = plane == 0 ? distrFour::kAngleX : distrFour::kAngleY;
        if (!record.IsAngularAcceptanceUsed()) {
            if (previous)
                record.AngleDistribution()->Assign(*previous->Plane(plane).AngleDistribution());
        } else {
            if (!previous)   // only the target stands before the line's first block
                return 0.0;
            auto* Oprev = static_cast<BLOCK_Optic*>(PreviousOpticBlock(previous));
            if (!set.IsValid())
                return 0.0;
            distribution* contributions[5] = {};
            BLOCK_Cible_Component& own = target->PlaneRecord(plane);
            BLOCK_Cible_Component& other = target->PlaneRecord(1 - plane);
            contributions[0] = own.distributions[BLOCK_Cible_Component::kAngle].get();
            contributions[1] = other.distributions[BLOCK_Cible_Component::kAngle].get();
            contributions[2] = own.distributions[BLOCK_Cible_Component::kPosition].get();
            contributions[3] = other.distributions[BLOCK_Cible_Component::kPosition].get();
            double e[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
            if (Oprev) {
                set.SetAxis(cA, false);
                set.ClearReady();
                set.SyncToAxis();
                w.contribution[4].Assign(set.Spectrum(distrFour::kIntensity));
                contributions[4] = &w.contribution[4];
                const int ia = plane == 0 ? kCa : kCb, ib = plane == 0 ? kCb : kCa;
                const int ix = plane == 0 ? kCx : kCy, iy = plane == 0 ? kCy : kCx;
                const OPTICAL_MATRIX& C = Oprev->CumulativeRotatedBack();
                e[0] = C(ia, ia);
                e[1] = C(ia, ib);
                e[2] = C(ia, ix);
                e[3] = C(ia, iy);
                e[4] = 1.0;
            }
            distribution* gates[5] = {own.distributions[BLOCK_Cible_Component::kGateA].get(),
                                      own.distributions[BLOCK_Cible_Component::kGateAi].get(),
                                      own.distributions[BLOCK_Cible_Component::kGateAX].get(),
                                      own.distributions[BLOCK_Cible_Component::kGateAXi].get(),
                                      own.distributions[BLOCK_Cible_Component::kGateAP].get()};
            const int shape = block.IsOptic() ? static_cast<BLOCK_Optic&>(block).GetAngularAcceptanceShape() : 1;
            const double factor = AcceptAngleDistribution(*previous->Plane(plane).AngleDistribution(),
                                                          *record.AngleDistribution(), record.GetAngularAcceptance(),
                                                          shape, contributions, gates, e, plane, kin, block, context);
            if (!set.IsValid())
                return 0.0;
            record.SetAngularTransmission(factor);
            product *= factor;
            if (factor == 0.0)
                break;
            if (e[4] == kCutMarker) {
                set.SetAxis(cA, true);
                context.flags.acceptance = true;
                distribution2& I = set.Spectrum(distrFour::kIntensity);
                for (int j = 0; j <= I.GetNumberOfBins(); ++j)
                    I.SetBin(j, std::max(w.contribution[4].ValueAtClamped(I.GetGridX(j), 3, false, true), 0.0));
                I.ResetStatistics();
            }
        }
        CharacteristicsRecord& stats = record.Characteristics(kAngleRecord);
        record.AngleDistribution()->HalfMaxBounds(stats.lower, stats.centre, stats.upper, context.option.methods);
        if (!set.IsValid())
            return 0.0;
    }
    if (product < 0.5 && kin) {
        set.ClearReady();
        set.SetAxis(distrFour::kEnergy, false);
        set.SyncToAxis();
    }
    return product;
}

} // namespace zefo
