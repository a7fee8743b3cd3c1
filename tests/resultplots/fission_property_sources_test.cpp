#include "resultplots/fission_property_sources.h"

#include "nucdata/Celement.h"
#include "reactions/fission/FissionCS.h"
#include "session/Session.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

// The source's tables are read cell by cell: dA_in/dN_in from the losses per final fragment, dA_out/dN_out
// from what the excited fragment evaporates; a stopped fill (-777) and a cell outside the tables read 0.
TEST(FissionCSPropertySource, ReadsTheTablesOfTheFilledSource)
{
    ScopedSession state;
    FissionCS cs(state.state().options, state.state().nuclear, Celement(92, 146, 92, 0), 3);
    cs.SetCrossSection(150.0, false);
    cs.SetExcitationEnergy(14.0, false);
    ASSERT_TRUE(cs.finalMatrix && cs.primaryMatrix && cs.meanMassLossMatrix && cs.evaporatedNeutronMatrix);
    cs.matricesDone = true;
    cs.finalMatrix->Set(50, 82, 12.0f, true);
    cs.primaryMatrix->Set(50, 84, 10.0f, true);
    cs.meanMassLossMatrix->Set(50, 82, 2.5f, true);
    cs.meanNeutronLossMatrix->Set(50, 82, 2.25f, true);
    cs.evaporatedMassMatrix->Set(50, 84, 1.5f, true);
    cs.evaporatedNeutronMatrix->Set(50, 84, 1.25f, true);
    FissionCSPropertySource s(cs);
    EXPECT_DOUBLE_EQ(s.FinalCS(50, 82), 12.0);
    EXPECT_DOUBLE_EQ(s.ExcitedCS(50, 84), 10.0);
    EXPECT_DOUBLE_EQ(s.MassLossIn(50, 82), 2.5);
    EXPECT_DOUBLE_EQ(s.NeutronLossIn(50, 82), 2.25);
    EXPECT_DOUBLE_EQ(s.MassLossOut(50, 84), 1.5);
    EXPECT_DOUBLE_EQ(s.NeutronLossOut(50, 84), 1.25);
    EXPECT_EQ(s.MassLossOut(50, 82), 0.0);
    EXPECT_EQ(s.FinalCS(120, 82), 0.0);
    EXPECT_DOUBLE_EQ(s.FissionCrossSection(), 150.0);
    EXPECT_DOUBLE_EQ(s.ExcitationEnergy(), 14.0);
    EXPECT_FALSE(s.PairKinematics(50, 82).valid);   // no kinematics given

    // The mean dA_in of the fragment through the chain code: (12 mb x 2.5) / 12 mb.
    FissionPropertySource* sources[] = {&s};
    FissionPropertyRequest r;
    r.property = 2;
    r.bothFragments = false;
    const FissionPropertySums sums = FissionPropertyAt(sources, r, 50, 82);
    EXPECT_DOUBLE_EQ(sums.PS / sums.S, 2.5);
}

} // namespace
} // namespace zefo
