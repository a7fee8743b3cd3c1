// The envelopes the blocks keep of a fragment carried through the separator of the tests while envelopes
// are recorded, and the rule of each triple.
#include "beamline/line_in_force.h"
#include "transport/block_envelope_recording.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Component.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/block_envelope.h"
#include "beamline/block_walkers.h"
#include "numerics/distribution.h"
#include "support/separator_fixture.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

namespace {

using Separator = test::SeparatorFixture;

// 42Si fully stripped, its values 1, carried as the envelope command carries it (no plot, no stop, a trial
// run without reset); envelopes recorded when asked.
void Transport42Si(bool record)
{
    Ccalc f(Separator::kFragmentZ, Separator::kFragmentN);
    f.SizeValueArray();
    f.SetValuesToOne();
    f.SizeChargeStates();
    f.SetAllChargeStates(Separator::kFragmentZ);
    CalculationState& state = CurrentCalculationState();
    state.EnvelopeCalculationFlag = record;
    TransportFragment(f, nullptr, nullptr, 0, 0, 0);
    state.EnvelopeCalculationFlag = false;
}

// The blocks the envelope plot walks: from the block after the stripper to the cup.
std::vector<BLOCK*> Walk(BeamLine& line)
{
    std::vector<BLOCK*> blocks;
    for (BLOCK* b = NextEnabledBlock(line.StripperAsBlock()); b; b = NextEnabledBlock(b)) {
        blocks.push_back(b);
        if (b->IsFaradayCup())
            break;
    }
    return blocks;
}

void ExpectOrdered(const EnvelopeTriple& t)
{
    EXPECT_LT(t.lower, t.mean);
    EXPECT_LT(t.mean, t.upper);
}

} // namespace

// Every block the fragment crosses gets its envelope: what enters a block is what left the one before, the
// wedge slows the fragment, the momentum leaving the first dipole lies around the rigidity it was tuned
// to, and the positions behind the dispersive slits lie within them.
TEST(BlockEnvelopeRecording, ARecordedTransportLeavesEachBlockTheFragmentsEnvelope)
{
    Separator line;
    BeamLine& l = CurrentBeamLine();
    Transport42Si(false);
    for (BLOCK* b : Walk(l))
        EXPECT_EQ(b->Envelope().values, BlockEnvelope{}.values) << b->GetName();   // nothing recorded

    Transport42Si(true);
    const std::vector<BLOCK*> blocks = Walk(l);
    ASSERT_GE(blocks.size(), 8u);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const BLOCK& b = *blocks[k];
        SCOPED_TRACE(b.GetName());
        const BlockEnvelope& e = b.Envelope();
        ExpectOrdered(e[BlockEnvelope::kMomentumOut]);
        ExpectOrdered(e[BlockEnvelope::kEnergyOut]);
        ExpectOrdered(e[BlockEnvelope::kXAfterSlits]);
        ExpectOrdered(e[BlockEnvelope::kAngleXOut]);
        if (k > 0) {
            const BlockEnvelope& before = blocks[k - 1]->Envelope();
            EXPECT_EQ(e[BlockEnvelope::kMomentumIn], before[BlockEnvelope::kMomentumOut]);
            EXPECT_EQ(e[BlockEnvelope::kEnergyIn], before[BlockEnvelope::kEnergyOut]);
            EXPECT_EQ(e[BlockEnvelope::kAngleXIn], before[BlockEnvelope::kAngleXOut]);
            EXPECT_EQ(e[BlockEnvelope::kAngleYIn], before[BlockEnvelope::kAngleYOut]);
        }
    }
    const BlockEnvelope& wedge = line.wedge->Envelope();
    EXPECT_LT(wedge[BlockEnvelope::kEnergyOut].mean, wedge[BlockEnvelope::kEnergyIn].mean - 5.0);   // MeV/u

    // D1 is tuned to 42Si: the mean momentum leaving it within 1 % of p = q e B rho of its rigidity.
    const double reference_MeVc = l.FirstBlockRigidity() * 299.792458 * Separator::kFragmentZ;
    EXPECT_NEAR(line.D1->Envelope()[BlockEnvelope::kMomentumOut].mean, reference_MeVc, 0.01 * reference_MeVc);

    const EnvelopeTriple& cut = line.dispersiveSlits->Envelope()[BlockEnvelope::kXAfterSlits];
    EXPECT_GE(cut.lower, -Separator::kDispersiveSlit_mm - 0.01);   // mm: interpolated between bins
    EXPECT_LE(cut.upper, Separator::kDispersiveSlit_mm + 0.01);

    // The cup at the end has no distributions of its own: it passes on what entered it.
    const BlockEnvelope& cup = line.cup->Envelope();
    EXPECT_EQ(cup[BlockEnvelope::kMomentumOut], cup[BlockEnvelope::kMomentumIn]);
    EXPECT_EQ(cup[BlockEnvelope::kAngleXOut], cup[BlockEnvelope::kAngleXIn]);
}

// A peaked distribution gives its half-maximum points around the mean; the production mechanisms 3 to 6
// give mean -+ sigma; an empty one and a missing previous block give 0.
TEST(BlockEnvelopeRecording, TriplesAreHalfMaximumPointsOrSigmaBounds)
{
    Separator line;
    BLOCK& block = *line.D2;
    distribution& angle = *block.Plane(0).AngleDistribution();
    constexpr double kMean_mrad = 2.0, kSigma_mrad = 5.0;
    angle.SetGauss(-40.0, 40.0, kMean_mrad, kSigma_mrad);
    block.Plane(1).AngleDistribution()->Clear();
    struct Row { int mechanism; double halfWidth_mrad; };
    for (const Row row : {Row{0, 1.1774 * kSigma_mrad}, Row{2, 1.1774 * kSigma_mrad}, Row{3, kSigma_mrad},
                          Row{6, kSigma_mrad}, Row{7, 1.1774 * kSigma_mrad}}) {
        SCOPED_TRACE(row.mechanism);
        RecordBlockEnvelope(block, nullptr, Celement(14, 28, 14, 0), row.mechanism);
        const EnvelopeTriple& x = block.Envelope()[BlockEnvelope::kAngleXOut];
        EXPECT_NEAR(x.mean, kMean_mrad, 0.02);                 // the binning of the default bin count
        EXPECT_NEAR(x.lower, kMean_mrad - row.halfWidth_mrad, 0.05 * kSigma_mrad);
        EXPECT_NEAR(x.upper, kMean_mrad + row.halfWidth_mrad, 0.05 * kSigma_mrad);
        EXPECT_EQ(block.Envelope()[BlockEnvelope::kAngleYOut], EnvelopeTriple{});
        EXPECT_EQ(block.Envelope()[BlockEnvelope::kAngleXIn], EnvelopeTriple{});
        EXPECT_EQ(block.Envelope()[BlockEnvelope::kMomentumIn], EnvelopeTriple{});
    }
}
