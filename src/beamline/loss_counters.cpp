#include "beamline/loss_counters.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/block_records.h"

namespace zefo {

namespace {
constexpr int kFirstStage = 2;
constexpr int kLastStage = LossCounters::kStages - 1;
constexpr double kPercent = 100.0;
} // namespace

void ResetLossCounters(LossCounters& record) { record = LossCounters{}; }

void CountEntered(LossCounters& record)
{
    for (int& passed : record.P)
        ++passed;
}

int CountLoss(LossCounters& record, int stage)
{
    if (record.P[1] <= 0)
        return -2;
    --record.P[1];
    ++record.L[1];
    ++record.L[0];
    if (stage < kFirstStage || stage > kLastStage)
        return -1;
    ++record.L[stage];
    for (int k = stage + 1; k <= kLastStage; ++k)
        --record.P[k];
    return 1;
}

void LossCounters::Arrive()
{
    CountEntered(*this);
    flag = 0;
}

void LossCounters::Lose(int reason) { CountLoss(*this, reason); }

double LossPercent(const LossCounters& record, int stage)
{
    if (stage < 1 || stage > kLastStage)
        return 0.0;
    if (record.L[stage] < 1)
        return kPercent;
    if (record.P[0] <= 0)
        return 0.0;
    if (stage == 1)
        return static_cast<double>(record.P[1]) / record.P[0] * kPercent;
    const int reached = record.P[stage];
    if (reached < 1)
        return kPercent;
    const int passed = reached - record.L[stage];
    return passed > 0 ? static_cast<double>(passed) / reached * kPercent : 0.0;
}

void ResetAllLossCounters(BeamLine& line)
{
    if (BLOCK_Cible* target = line.TargetBlock())
        for (int i = 0; i < 4; ++i)
            ResetLossCounters(target->TargetLossCounters(i));
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        ResetLossCounters(b->GetLossCounters());
}

} // namespace zefo
