#include "views/batch_rates.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "transport/Ccalc.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <cmath>

namespace zefo {

BatchBox BatchBoxOf(const s_batch_options& batch)
{
    return {std::min(batch.Z1, batch.Z2), std::max(batch.Z1, batch.Z2), std::min(batch.N1, batch.N2),
            std::max(batch.N1, batch.N2)};
}

void FillDefaultBatchBox(s_batch_options& batch, int projectileZ, int projectileN, bool fragmentationSelected)
{
    if (batch.Z1 != 0)
        return;
    const int beyond = fragmentationSelected ? 2 : 0;   // fragments a little beyond the projectile
    batch.Z1 = 1;
    batch.N1 = 0;
    batch.Z2 = projectileZ + beyond;
    batch.N2 = projectileN + beyond;
}

BLOCK* LastBatchBlock(BeamLine& line, std::vector<BLOCK_Optic*>& saved)
{
    BLOCK* last = line.StripperBlock();
    for (BLOCK* b = NextRigidityBlock(line.StripperBlock(), false); b && !IsAfterFaradayCup(b);
         b = NextRigidityBlock(NextEnabledBlock(b), false)) {
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(b)) {
            optic->HoldSetting();
            saved.push_back(optic);
        }
        last = b;
    }
    return last;
}

BatchFigures BatchFiguresOf(const Ccalc& r, const BeamLine& line, const BLOCK* last)
{
    const auto factor = [&r](const BLOCK* b, int offset) {
        if (!b || b->GetFirstColumn() < 0 || offset >= b->GetColumnCount())
            return 1.0;
        const int i = b->GetFirstColumn() + offset;
        return i < r.GetValueCount() ? r.GetValue(i) : 1.0;
    };
    BatchFigures f;
    f.rateOne = r.GetValue(Ccalc::kProductionRate);
    f.reactionsSum = r.GetValue(Ccalc::kRateAllReactions);
    f.chargeStatesSum = r.GetValue(Ccalc::kRateThisReaction);
    f.crossSection_mb = r.GetValue(Ccalc::kCrossSectionTarget);
    f.totalTransmission = r.GetValue(Ccalc::kTotalTransmission);
    const BLOCK* target = line.TargetBlock();
    const BLOCK* stripper = line.StripperBlock();
    bool afterStripper = false;
    for (const BLOCK* b = target; b; b = NextEnabledBlock(b)) {
        if (b->IsMatter()) {
            f.charge *= factor(b, 6);
            f.unreacted *= factor(b, 5);
        }
        f.xSpace *= factor(b, 1);
        f.ySpace *= factor(b, 2);
        if (afterStripper) {
            f.xAngular *= factor(b, 3);
            f.yAngular *= factor(b, 4);
        }
        afterStripper = afterStripper || b == stripper;
        if (b == last)
            break;
    }
    f.unstopped = factor(target, 7) * factor(stripper, 7) * 100.0;
    f.secondaryReactions = factor(target, 8);
    f.energyAfterStripper_MeVu = r.GetValue(Ccalc::kEnergyAfterTarget);
    f.dEnergy_MeVu = r.GetValue(Ccalc::kEnergyDeviation);
    return f;
}

void WriteBatchHeader(std::FILE* file, const std::string& projectileLabel, const std::string& targetFormula)
{
    std::fprintf(file, "%s + %s\n", projectileLabel.c_str(), targetFormula.c_str());
    std::fputs("Target,A,Z,AZQ,Rate(one),ReactionsSum,ChargeStates Sum,Cross section,Total trans.,Q(charge),"
               "X-Angular,Y-Angular,X-space,Y-space,UnReacted,Unstopped('Dead'),SecondaryReactions,"
               "Energy after stripper,dEnergy\n",
               file);
    std::fputs("mg/cm2,,,,pps,pps,pps,mb,%,%,%,%,%,%,%,%,coef,MeV/u,MeV/u\n", file);
}

void WriteBatchLine(std::FILE* file, double thickness_mgcm2, int A, int Z, const std::string& name,
                    const std::optional<BatchFigures>& figures)
{
    std::fprintf(file, "%.3e,%d,%d,%s,", thickness_mgcm2, A, Z, name.c_str());
    if (!figures) {
        std::fputs("kv=-1\n", file);
        return;
    }
    const BatchFigures& f = *figures;
    std::fprintf(file, "%.3e, %.3e, %.3e, %.3e, %.3f, ", f.rateOne, f.reactionsSum, f.chargeStatesSum,
                 f.crossSection_mb, 100.0 * f.totalTransmission);
    std::fprintf(file, "%.2f, %.2f,  %.2f,  %.2f,  %.2f,  %.2f,", f.charge, f.xAngular, f.yAngular, f.xSpace,
                 f.ySpace, f.unreacted);
    std::fprintf(file, "  %.1f,  %.3f, %.2f, %.2f\n", f.unstopped, f.secondaryReactions,
                 f.energyAfterStripper_MeVu, f.dEnergy_MeVu);
}

int BatchSecondaryMode(bool secondaryReactionsOn, int reaction, bool optimizeTarget)
{
    const bool applies = reaction == 0 || (reaction >= 3 && reaction <= 6);
    if (!secondaryReactionsOn || !applies)
        return 0;
    return optimizeTarget ? 2 : 1;
}

BatchRunResult RunBatchRates(const BatchRunSettings& settings, BatchRateSteps& steps, std::FILE* file)
{
    const BatchBox& box = settings.box;
    const s_batch_options& sw = settings.switches;
    BatchRunResult result;
    for (int Z = box.Zhigh; Z >= box.Zlow; --Z)
        for (int N = box.Nhigh; N >= box.Nlow; --N)
            if (steps.StatusAt(Z, N) > 0)
                ++result.total;

    const double start = steps.ClockSeconds();
    int counted = 0;
    for (int Z = box.Zhigh; Z >= box.Zlow && !result.stopped; --Z) {
        for (int N = box.Nhigh; N >= box.Nlow; --N) {
            if (steps.StatusAt(Z, N) <= 0)
                continue;
            ++counted;
            if (counted > 1 && result.total > 0) {
                const double elapsed = std::fabs(steps.ClockSeconds() - start);
                steps.Progress(counted * 100 / result.total, RemainingTimeText(result.total, counted, elapsed));
            }
            const std::string name = steps.SetNucleus(Z, N);
            if (steps.EscapePressed()) {
                result.stopped = true;
                break;
            }
            if (sw.optimizeTarget) {
                steps.OptimizeTarget(sw.optimizeChargeStates > 0);
                if (steps.EscapePressed()) {
                    result.stopped = true;
                    break;
                }
            } else if (sw.optimizeChargeStates) {
                steps.OptimizeChargeStates();
            }
            const bool tuned = sw.tune ? steps.Tune() : true;
            std::optional<BatchFigures> figures;
            if (tuned && sw.calculate) {
                figures = steps.Calculate(settings.secondaryMode == 2);
                if (steps.EscapePressed()) {
                    result.stopped = true;
                    break;
                }
            }
            if (steps.EscapePressed()) {
                result.stopped = true;
                break;
            }
            WriteBatchLine(file, steps.TargetThickness_mgcm2(), Z + N, Z, name, figures);
            ++result.nuclei;
        }
    }
    return result;
}

} // namespace zefo
