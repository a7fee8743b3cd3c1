#include "views/setup_panel_lines.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(SetupPanelLines, TheBeamThenEveryBlockWithItsNameAndMaterial)
{
    ScopedSession state;   // 48Ca at 140 MeV/u, 1 pnA; a line of the target and the stripper
    LineSetup& setup = state.state().lineSetup;
    BLOCK* dipole = CreateBlock(blockkind::kDipole, "D1", setup.line->tail());
    dipole->SetEnabled(false);

    const std::vector<SetupPanelLine> lines = SetupPanelLines(setup);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (SetupPanelLine{"Beam", "48Ca (140 MeV/u)  1 pnA", true}));
    const BLOCK* target = setup.line->TargetBlock();
    EXPECT_EQ(lines[1].kind, target->GetTypeName());
    // The target's name, then its material with the thickness.
    EXPECT_EQ(lines[1].text.rfind(std::string(target->GetName()) + "  ", 0), 0u) << lines[1].text;
    EXPECT_NE(lines[1].text.find("mg/cm2"), std::string::npos) << lines[1].text;
    EXPECT_EQ(lines[2].kind, target->GetNext()->GetTypeName());
    EXPECT_EQ(lines[3], (SetupPanelLine{dipole->GetTypeName(), "D1", false}));

    // Without a beam and a line there is nothing to list.
    LineSetup empty;
    EXPECT_TRUE(SetupPanelLines(empty).empty());
}
