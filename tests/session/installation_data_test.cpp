#include "nucdata/nuclear_data_in_force.h"
#include "session/installation_data.h"

#include "nucdata/Celement.h"
#include "nucdata/mass_lookup.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "platform/DBF.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

using namespace zefo;

namespace {

// Every file of a folder with its bytes, to show that loading wrote nothing.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = test::ReadFile(entry.path());
    return files;
}

} // namespace

// A headless session without tables must not compute with invented masses: the lookup is an error that
// names the remedy, and masses computed from it are not numbers. Mass-number masses are a choice.
TEST(MassLookup, WithoutATableIsAnErrorUnlessMassNumbersAreChosen)
{
    ScopedSession state;
    const Result<double> missing = LookUpMassExcess(state.state().nuclear, 208, 82);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error.message.find("No mass table is loaded"), std::string::npos);
    EXPECT_NE(missing.error.message.find("A = 208, Z = 82"), std::string::npos);
    EXPECT_TRUE(std::isnan(Celement(82, 126, 82, 1).GetBareIonMass()));

    state.state().nuclear.massNumberMasses = true;
    EXPECT_EQ(*LookUpMassExcess(state.state().nuclear, 208, 82).value, 0.0);
    EXPECT_DOUBLE_EQ(Celement(82, 126, 82, 1).AtomicMass(), 208.0);
}

// The build tree's bin holds the installation data: loading it gives the AME2020 masses, the status grids,
// the value tables and the ionisation energies, and leaves the folder as it was.
TEST(LoadInstallationData, GivesPhysicalMassesAndWritesNothing)
{
    const std::filesystem::path program = ZEFO_BUILD_DIR;
    const auto before = snapshot(program / "bin");
    ScopedSession state;
    const auto loaded = LoadInstallationData(state.state(), program);
    ASSERT_TRUE(loaded) << loaded.error.message;
    EXPECT_GT(loaded.value->isotopeRecords, 3000);
    EXPECT_EQ(loaded.value->valueTables, 3);
    EXPECT_GT(loaded.value->isomers, 0);

    // AME2020: 208Pb -21.748519 MeV (the tables keep single precision).
    const Result<double> lead = LookUpMassExcess(state.state().nuclear, 208, 82);
    ASSERT_TRUE(lead);
    EXPECT_NEAR(*lead.value, -21.748519, 1e-5);
    EXPECT_NEAR(Celement(82, 126, 0, 1).AtomicMass(), 207.9766525, 1e-6);   // AME2020, u
    EXPECT_EQ(IsotopeStatusAt(82, 126), kStatusStable);
    EXPECT_GT(state.state().nuclear.alphaHalfLives->count(), 0);
    EXPECT_EQ(snapshot(program / "bin"), before);
}

TEST(LoadInstallationData, NamesTheFolderOrFileThatIsMissing)
{
    test::TempDir dir;
    ScopedSession state;
    auto loaded = LoadInstallationData(state.state(), dir.path());
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error.message.find((dir / "bin").string()), std::string::npos);

    std::filesystem::create_directories(dir / "bin");
    loaded = LoadInstallationData(state.state(), dir.path());
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error.message.find("zefo2016.dbf"), std::string::npos);
}
