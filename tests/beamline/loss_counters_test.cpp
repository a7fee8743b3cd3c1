// The Monte Carlo loss counters of a block.
#include "beamline/line_in_force.h"
#include "beamline/loss_counters.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/block_records.h"
#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(LossCounters, EntriesAndLossesByStage)
{
    LossCounters record;
    EXPECT_EQ(CountLoss(record, 3), -2);   // nothing alive: nothing changes
    EXPECT_EQ(record, LossCounters{});

    for (int i = 0; i < 4; ++i)
        CountEntered(record);
    EXPECT_EQ(record.P[0], 4);
    EXPECT_EQ(record.P[9], 4);

    EXPECT_EQ(CountLoss(record, 3), 1);
    EXPECT_EQ(record.P[1], 3);
    EXPECT_EQ(record.L[0], 1);
    EXPECT_EQ(record.L[1], 1);
    EXPECT_EQ(record.L[3], 1);
    EXPECT_EQ(record.P[3], 4);   // it reached stage 3
    EXPECT_EQ(record.P[4], 3);   // and none after
    EXPECT_EQ(record.P[9], 3);

    EXPECT_EQ(CountLoss(record, 1), -1);    // counted as lost, at no stage
    EXPECT_EQ(CountLoss(record, 10), -1);
    EXPECT_EQ(record.P[1], 1);
    EXPECT_EQ(record.L[0], 3);
    EXPECT_EQ(record.P[4], 3);

    EXPECT_DOUBLE_EQ(LossPercent(record, 1), 25.0);          // one of four still alive
    EXPECT_NEAR(LossPercent(record, 3), 75.0, 1e-12);        // three of four passed stage 3
    EXPECT_EQ(LossPercent(record, 5), 100.0);                // nothing lost there
    EXPECT_EQ(LossPercent(record, 0), 0.0);
    EXPECT_EQ(LossPercent(record, 10), 0.0);

    ResetLossCounters(record);
    EXPECT_EQ(record, LossCounters{});
}

TEST(LossCounters, PercentGuards)
{
    LossCounters record;
    record.L[1] = 1;
    EXPECT_EQ(LossPercent(record, 1), 0.0);   // nothing entered
    record.P[0] = 2;
    record.L[4] = 2;
    EXPECT_EQ(LossPercent(record, 4), 100.0);  // the stage was never reached
    record.P[4] = 2;
    EXPECT_EQ(LossPercent(record, 4), 0.0);    // all lost there
}

TEST(LossCounters, ResetAllReachesEveryBlockAndTheTargetRecords)
{
    ScopedSession state;
    BLOCK* drift = test::Append(blockkind::kDrift);
    drift->SetEnabled(false);
    BeamLine& line = CurrentBeamLine();
    CountEntered(drift->GetLossCounters());
    CountEntered(line.head()->GetLossCounters());
    for (int i = 0; i < 4; ++i)
        CountEntered(line.TargetBlock()->TargetLossCounters(i));
    drift->GetLossCounters().flag = 1;

    ResetAllLossCounters();
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        EXPECT_EQ(b->GetLossCounters(), LossCounters{}) << b->GetName();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(line.TargetBlock()->TargetLossCounters(i), LossCounters{});
}
