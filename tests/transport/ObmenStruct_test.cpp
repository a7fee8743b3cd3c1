// The snapshot a transport hands to a plot window at the watched block.
#include "beamline/line_in_force.h"
#include "transport/ObmenStruct.h"

#include "beamline/BLOCK.h"
#include "beamline/CreateBlock.h"
#include "nucdata/distrFour.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;

// Fills a set with a different straight line per spectrum, offers it to a record bound to one of
// two drift blocks, and compares the record with the set index by index. Calls for the other block
// and for null come first and return 0, so the record is still blank when the matching call
// returns 1.
TEST(ObmenStruct, TakesTheSnapshotOnlyAtTheWatchedBlock)
{
    test::InstalledSession state;
    state.state().options.values.Distribution_NPsimple = 4;
    std::unique_ptr<BLOCK> watched(CreateBlock(blockkind::kDrift, "watched", nullptr));
    std::unique_ptr<BLOCK> other(CreateBlock(blockkind::kDrift, "other", nullptr));
    ASSERT_TRUE(watched && other);

    // The record gets a raw pointer while the unique_ptr keeps ownership; declared later, the
    // record is destroyed before the block.
    ObmenStruct record(watched.get(), 4);
    ASSERT_EQ(record.A->GetNumberOfBins(), 4);
    EXPECT_DOUBLE_EQ(record.A->High(), 1.0);

    // A set on the momentum axis: intensity i + 1, x = 10 i, y = -i, momentum spreads 0.1 i and 0.2 i.
    distrFour set(15, 0);
    for (int i = 0; i <= set.Bins(); ++i) {
        set.Spectrum(distrFour::kIntensity).SetBin(i, i + 1.0);
        set.Spectrum(distrFour::kX).SetBin(i, 10.0 * i);
        set.Spectrum(distrFour::kY).SetBin(i, -1.0 * i);
        set.Spectrum(distrFour::kMomentumDown).SetBin(i, 0.1 * i);
        set.Spectrum(distrFour::kMomentumUp).SetBin(i, 0.2 * i);
    }

    EXPECT_EQ(record.OnBlock(other.get(), set), 0);
    // Bin 2 of the set holds 3.0, so a copy taken for the wrong block would show here.
    EXPECT_DOUBLE_EQ(record.intensity->GetBin(2), 0.0);   // untouched
    EXPECT_EQ(record.OnBlock(nullptr, set), 0);

    EXPECT_EQ(record.OnBlock(watched.get(), set), 1);
    EXPECT_EQ(set.AxisCoordinate(), distrFour::kMomentum);
    // Four bins have five grid points, hence the inclusive bound. At i = 3, A holds 4.0 at 30.0,
    // and B, C and D have grid positions -3.0, 0.3 and 0.6.
    for (int i = 0; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(record.intensity->GetBin(i), i + 1.0);
        EXPECT_DOUBLE_EQ(record.A->GetBin(i), i + 1.0);
        EXPECT_DOUBLE_EQ(record.A->GetGridX(i), 10.0 * i);
        EXPECT_DOUBLE_EQ(record.B->GetGridX(i), -1.0 * i);
        EXPECT_DOUBLE_EQ(record.C->GetGridX(i), 0.1 * i);
        EXPECT_DOUBLE_EQ(record.D->GetGridX(i), 0.2 * i);
    }
}
