// A Wien filter with both fields off exerts no force: the fragments drift through it. Behind the focal
// slits of the separator, a 4 m filter with its fields off must pass what a 4 m drift with the same
// slits passes, plane by plane (the beam diverges behind the focus, so the slits measure the length).
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "beamline/s_slit_one.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

using Separator = test::SeparatorFixture;

constexpr double kLength_m = 4.0;
constexpr double kSlit_mm = 3.0;

struct Passed {
    double total = 0.0;
    double xSpace = 0.0;
    double ySpace = 0.0;
};

// 42Si carried through the separator with the block behind the focal slits: the total transmission and
// the block's space transmissions in X and Y.
Passed carry(Separator& line, BLOCK& block)
{
    line.Relayout();
    Ccalc f(Separator::kFragmentZ, Separator::kFragmentN);
    f.SizeValueArray();
    f.SetValuesToOne();
    f.SizeChargeStates();
    f.SetAllChargeStates(Separator::kFragmentZ);
    TransportFragment(f, nullptr, nullptr, 0, 1, 0);
    const int c = block.GetFirstColumn();
    return {f.GetValue(Ccalc::kTotalTransmission), f.GetValue(c + 1), f.GetValue(c + 2)};
}

void narrowSlits(BLOCK& block)
{
    for (int plane = 0; plane < 2; ++plane) {
        s_slit_one& slit = block.Plane(plane).Slit();
        slit.SetApertureHalfWidth(1000.0, 0);
        slit.SetSymmetricWidth(kSlit_mm, 0);
        slit.SetUsed(true);
    }
}

} // namespace

TEST(WienFilterTransport, WithItsFieldsOffItPassesWhatADriftOfItsLengthPasses)
{
    Passed drift;
    {
        Separator line;
        auto* d = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, "Drift", line.focalSlits));
        d->SetLength(kLength_m, false);
        narrowSlits(*d);
        line.TuneTo(Separator::kFragmentZ, Separator::kFragmentN);
        drift = carry(line, *d);
    }
    ASSERT_GT(drift.total, 0.0);
    ASSERT_LT(drift.xSpace * drift.ySpace, 0.95) << "the slits must cut for the length to show";

    Separator line;
    auto* wien = static_cast<BLOCK_Wien*>(CreateBlock(blockkind::kWien, "Wien", line.focalSlits));
    wien->SetLength(kLength_m, false);
    wien->SetMatrixMode(1);   // the whole block length is the filter
    narrowSlits(*wien);
    line.TuneTo(Separator::kFragmentZ, Separator::kFragmentN);
    // The tune gave the filter its fields; the user switches them off and rebuilds its matrix.
    wien->SetElectricField(0.0);
    wien->SetMagneticField(0.0);
    ASSERT_TRUE(wien->FieldsOff());
    ASSERT_TRUE(wien->RecalculateMatrix(true));
    RecalculateBeamLine(CurrentBeamLine());
    const Passed filter = carry(line, *wien);

    EXPECT_NEAR(filter.total, drift.total, 1e-6 * drift.total);
    EXPECT_NEAR(filter.xSpace, drift.xSpace, 1e-6);
    EXPECT_NEAR(filter.ySpace, drift.ySpace, 1e-6);
}
