// The thick-target curves as the one-nucleus command makes them for the separator's 42Si through the
// session: the store the transport reads holds the fragment's curve for the current mechanism, with a
// factor above 1 at the target thickness, and the line's target is as it was.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "options/Options.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/secondary_reactions.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/CalculationState.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(SecondaryReactionTransport, OneNucleusRunFillsTheStoreTheTransportReads)
{
    test::SeparatorFixture line;
    const int Z = test::SeparatorFixture::kFragmentZ, N = test::SeparatorFixture::kFragmentN;
    Compound& target = CurrentBeamLine().TargetBlock()->Material();
    const double thickness = target.GetThicknessUnit3();
    const Compound material(target);
    int listSize = 0;
    ASSERT_GT(SecondaryReactionProduction(nullptr, false, material, kSecondaryOneFragment, &listSize, nullptr,
                                          nullptr),
              0);
    EXPECT_GT(listSize, 1);
    EXPECT_DOUBLE_EQ(target.GetThicknessUnit3(), thickness);

    Base_SR& curves = SecondaryReactionCurves();
    EXPECT_EQ(curves.GetMechanismIndex(), line.state().options.option.Mechanism_Reaction);
    EXPECT_EQ(curves.GetCount(), 1);
    const double factor = curves.FactorAtTargetThickness(Celement(Z, N, Z, 0), true);
    EXPECT_GT(factor, 1.0);
    EXPECT_LT(factor, 2.0);
    EXPECT_EQ(curves.GetCount(), 1);   // the check in force keeps the curve
}
