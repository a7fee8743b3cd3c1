// The identification plots run the fast line calculation per fragment and per point: its walk over the
// blocks must not reach the heap. Counting global allocation functions (own executable, so that they
// replace nothing in the other tests, support/counting_allocator), a call on a long line allocates no more
// than one on a short line.
#include "beamline/line_in_force.h"
#include "transport/physline_calculation.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "nucdata/Creglage.h"
#include "support/counting_allocator.h"
#include "support/installed_session.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// Allocations of one call with every detector at the last block, after a first call has filled the caches.
long allocationsPerCall(int stages)
{
    test::InstalledSession state;
    for (int i = 0; i < stages; ++i) {
        CreateBlock(blockkind::kDrift, nullptr, nullptr);
        CreateBlock(blockkind::kDipole, nullptr, nullptr);
        auto* layer = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, nullptr, nullptr));
        layer->Material().SetThickness(100.0, 0);
    }
    BLOCK* last = CreateBlock(blockkind::kMaterial, nullptr, nullptr);
    Creglage fragment(state.state().options.option, 16, 20, 16);
    s_physline_request r;
    ClearPhysLineRequest(r);
    r.fragment = &fragment;
    r.E = 150.0;
    r.dE = 1.0;
    r.rfPeriods = 1;
    r.dEDetector = r.dE2Detector = r.tkeDetector = r.xDetector = r.x2Detector = r.yDetector = last;
    r.tofStart = CurrentBeamLine().head();
    r.tofStop = r.energyBlock = last;
    CalculatePhysLineForFragment(r);
    EXPECT_GT(r.energy, 0.0);
    const long before = test::AllocationCount();
    CalculatePhysLineForFragment(r);
    return test::AllocationCount() - before;
}

} // namespace

TEST(PhysLineAllocation, TheWalkOverTheBlocksStaysOffTheHeap)
{
    const long one = allocationsPerCall(1);
    const long ten = allocationsPerCall(10);
    EXPECT_EQ(ten, one);
    EXPECT_LE(one, 4);   // the envelope's own copy of the ion
}
