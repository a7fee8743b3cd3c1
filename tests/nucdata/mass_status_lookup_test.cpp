#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zefo;

TEST(CreateMassTables, AFormulaChoiceFillsTheNucleiOfTheStatusGrid)
{
    ScopedSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::TempDir dir;
    Session& g = state.state();
    g.options.paths.workFolder = dir.path().string() + "/";
    std::filesystem::create_directories(dir / "bin");
    g.nuclear.SetupStage = 2;
    SetIsotopeStatus(Celement(50, 70, 0, 0), kStatusStable);
    SetIsotopeStatus(Celement(50, 90, 0, 0), kStatusBetam);
    CreateMassTables(g.nuclear, g.options.paths);
    ASSERT_TRUE(g.nuclear.mass->SetParts(1, 0, 0));   // liquid-drop formula 0
    s_me_table& inUse = g.nuclear.mass->currentTable();
    EXPECT_TRUE(inUse.IsKnown(120, 50));
    EXPECT_TRUE(inUse.IsKnown(140, 50));
    EXPECT_FALSE(inUse.IsKnown(130, 50));   // status 0: not a nucleus of the chart
}
