/*
 * Checks the model behind a dialog that attaches a differential cross-section file to a two-body
 * reaction, without opening a window. Each test builds a DifCSState, which supplies the installed
 * data, a temporary folder and line counters, and constructs a model on a reaction. Where a test
 * loads a file, Setup runs first; Load then reads the text into the entry, and the cell texts,
 * button states and counters are compared. The counters live outside the model and are changed by
 * it, so they must outlive it. The last test follows the entry out to a caller through Ok and
 * checks that Cancel leaves the caller alone.
 */
#include "dialogs/fission/DifCSFileModel.h"

#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace zefo;

namespace {

// Takes the neutron number, not the mass number: 197Au is Nucleus(79, 118).
Celement Nucleus(int Z, int N) { return Celement(Z, N, Z, 1); }

// 12C on 197Au at 50 MeV/u into 12C* + 197Au*, tables of 180 bins.
ReactionCinematiqueDistribution CarbonOnGold(double ejectileExcitation = 0.0, double residueExcitation = 0.0)
{
    // The arguments go by position: beam, target, ejectile, residue, then two excitations of the
    // entrance channel (zero here), then the two of the products. Swapping the pairs would still
    // compile.
    ReactionCinematiqueDistribution k(CurrentNuclearData(), CurrentOptions().option, 50.0, Nucleus(6, 6),
                                      Nucleus(79, 118), Nucleus(6, 6), Nucleus(79, 118),
        0.0, 0.0, ejectileExcitation, residueExcitation, false, 180);
    k.QValue();
    return k;
}

// The installed data with a user folder whose "CrossSections" holds the test's files.
struct DifCSState {
    test::InstalledSession session;
    test::TempDir user;
    // Models change these counters in place, so a test reads them here after Setup, Load or Clear.
    // The state is declared before the models in each test and is therefore destroyed after them.
    DifCSLineCounts counts;
    std::string folder;
    DifCSState()
    {
        s_paths& paths = session.state().options.paths;
        folder = (user / "CrossSections").string();
        // The session's path and the folder handed to the model have to name the same directory,
        // which must exist before write() puts a file there.
        paths.folderCrossSections = folder;
        std::filesystem::create_directories(folder);
    }
    // Returns the full path, ready for Load; the file name cell later shows only the name part.
    std::string write(const char* name, std::string_view text) const
    {
        const std::filesystem::path path = user / "CrossSections" / name;
        test::WriteFile(path, text);
        return path.string();
    }
};

std::string rows(double from, double to, double step, double value)
{
    std::string text;
    // The small margin keeps the last row when repeated adding overshoots the end slightly. From 0
    // to 180 in steps of 10 this gives 19 rows, both ends included.
    for (double a = from; a <= to + 1e-9; a += step)
        text += std::to_string(a) + " " + std::to_string(value) + "\n";
    return text;
}

}   // namespace

// Set-up: the reaction text, the product rows, blank counters and the buttons of a dialog without data.
TEST(DifCSFileModel, SetupShowsTheReactionAndNoData)
{
    DifCSState s;
    // Values that are neither -1 nor 0, so the check after Setup proves that the counters were
    // really rewritten.
    s.counts = {3, 4, 5};
    DifCSFileModel model(nullptr, CarbonOnGold(4.4, 0.5), 1, s.counts, s.folder);
    model.Setup();
    EXPECT_EQ(s.counts, (DifCSLineCounts{-1, -1, -1}));
    EXPECT_EQ(model.Text(difcell::kReaction), "12C (50.0 MeV/u) + 197Au --> 12C  ( +197Au)");
    EXPECT_EQ(model.Text(difcell::kEjectileLabel), "E* of  12C =");
    EXPECT_EQ(model.Text(difcell::kResidueLabel), "E* of  197Au =");
    EXPECT_EQ(model.Text(difcell::kEjectileExcitation), "4.4");
    EXPECT_EQ(model.Text(difcell::kResidueExcitation), "0.5");
    EXPECT_EQ(model.Text(difcell::kFileName), kDifCSAbsent);
    // A cell without a value holds one space, not an empty string.
    for (int id : {difcell::kRows, difcell::kComments, difcell::kLines, difcell::kTotal})
        EXPECT_EQ(model.Text(id), " ") << id;
    // These four need a loaded curve. The kinematics plots depend on the reaction alone, so they
    // stay available.
    for (int id : {difcell::kView, difcell::kClear, difcell::kCrossSectionPlots, difcell::kTwoDimensional})
        EXPECT_FALSE(model.Enabled(id)) << id;
    EXPECT_TRUE(model.Enabled(difcell::kKinematicsPlots));
    EXPECT_TRUE(model.Enabled(difcell::kLoad));
    const FileDialogData request = model.LoadRequest();
    EXPECT_EQ(request.filter, kDifCSFilter);
    EXPECT_EQ(request.defaultExt, "txt");
}

// Construction clears the entrance channel's excitations but keeps a photon's energy, which is what the
// kinematics store as its "excitation".
TEST(DifCSFileModel, ConstructionClearsEntranceExcitationsButNotAPhotonsEnergy)
{
    DifCSState s;
    // The 2.0 and 3.0 sit in the entrance channel's places, and the model must bring both to zero.
    ReactionCinematiqueDistribution ions(CurrentNuclearData(), CurrentOptions().option, 50.0, Nucleus(6, 6),
                                         Nucleus(79, 118), Nucleus(6, 6),
        Nucleus(79, 118), 2.0, 3.0, 0.0, 0.0, false, 180);
    DifCSFileModel model(nullptr, ions, 1, s.counts, s.folder);
    EXPECT_EQ(model.Kinematics().Projectile().GetKineticEnergy(), 0.0);
    EXPECT_EQ(model.Kinematics().Target().GetKineticEnergy(), 0.0);

    // A default Celement stands for the photon here, and its 20 MeV is passed twice: as the beam
    // energy and in the projectile's excitation place. The products are a neutron and 11C.
    ReactionCinematiqueDistribution gamma(CurrentNuclearData(), CurrentOptions().option, 20.0, Celement(),
                                          Nucleus(6, 6), Nucleus(0, 1), Nucleus(6,
                                                  5), 20.0, 0.0, 0.0, 0.0, false, 180);
    // Read before the model is built, so the comparison rests only on the model leaving the value
    // alone.
    const double photon = gamma.Projectile().GetKineticEnergy();
    DifCSFileModel photonModel(nullptr, gamma, 1, s.counts, s.folder);
    EXPECT_EQ(photonModel.Kinematics().Projectile().GetKineticEnergy(), photon);
}

// Files through Load, one table: what each gives to the entry and the cells.
TEST(DifCSFileModel, LoadReadsTheFileIntoTheEntryAndCells)
{
    DifCSState s;
    // A flat 10 mb/sr over the whole sphere integrates to 4 pi x 10 = 125.66 mb, hence the total
    // "125.7" in the first case.
    const std::string isotropic = rows(0.0, 180.0, 10.0, 10.0);
    struct Case {
        const char* name;
        std::string text;
        int result;
        std::vector<std::pair<double, double>> points;   // expected, in order (empty: not checked)
        const char* total;
    };
    // The small cases fix the reader's tolerance. A comma separates like a space and trailing
    // words are ignored. A lone angle at the end of the file counts as a row with value 0, but "45
    // " followed by a line break is dropped. A "!" after a leading space does not start a comment:
    // the line becomes a row at angle 0 with value 4. One single point is extended flat to 0 and
    // 180.
    const Case cases[] = {
        {"constant.txt", "! constant 10 mb/sr\n" + isotropic, 19, {}, "125.7"},
        {"remark.txt", "30, 12.5 remark\n", 1, {{0.0, 12.5}, {30.0, 12.5}, {180.0, 12.5}}, nullptr},
        {"end.txt", "45", 1, {{0.0, 0.0}, {45.0, 0.0}, {180.0, 0.0}}, nullptr},
        {"blank.txt", "45 \n60 2\n", 1, {{0.0, 2.0}, {60.0, 2.0}, {180.0, 2.0}}, nullptr},
        {"bang.txt", " ! 4\n;comment\n90 5\n", 2, {{0.0, 4.0}, {90.0, 5.0}, {180.0, 5.0}}, nullptr},
    };
    // A new model per file, but the same counters, so after the loop they describe only the last
    // file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DifCSFileModel model(nullptr, CarbonOnGold(), 1, s.counts, s.folder);
        model.Setup();
        EXPECT_EQ(model.Load(s.write(c.name, c.text)), c.result);
        EXPECT_TRUE(model.HasData());
        EXPECT_EQ(model.Text(difcell::kFileName), c.name);
        EXPECT_EQ(model.Text(difcell::kRows), std::to_string(c.result));
        if (c.total) {
            EXPECT_EQ(model.Text(difcell::kTotal), c.total);
        }
        for (int id :
            {difcell::kView, difcell::kClear, difcell::kCrossSectionPlots, difcell::kTwoDimensional})
            EXPECT_TRUE(model.Enabled(id)) << id;
        const distribution2* curve = model.Entry().GetOmegaDistribution();
        ASSERT_NE(curve, nullptr);
        if (c.points.empty())
            continue;
        // A curve of n bins has n + 1 grid points, so three expected points mean two bins. The
        // check stops the test before the loop could index past the grid.
        ASSERT_EQ(curve->GetNumberOfBins() + 1, static_cast<int>(c.points.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(curve->GetGridX(static_cast<int>(i)), c.points[i].first) << i;
            EXPECT_DOUBLE_EQ(curve->GetBin(static_cast<int>(i)), c.points[i].second) << i;
        }
    }
    // The comment ("! 4" read as data above) and line counters of the last file.
    EXPECT_EQ(s.counts, (DifCSLineCounts{1, 2, 3}));
}

// Angles 10..170 gain a first row at 0 and a last at 180 in View data; decreasing rows give the same curve.
TEST(DifCSFileModel, ViewDataListsTheAddedEndPoints)
{
    DifCSState s;
    std::string up, down;
    // Nine rows; the integer division gives the values 1, 3, 5 up to 17.
    for (int a = 10; a <= 170; a += 20)
        up += std::to_string(a) + " " + std::to_string(a / 10) + "\n";
    for (int a = 170; a >= 10; a -= 20)
        down += std::to_string(a) + " " + std::to_string(a / 10) + "\n";
    DifCSFileModel model(nullptr, CarbonOnGold(), 1, s.counts, s.folder);
    model.Setup();
    // The result counts the rows of the file only: neither the comment line nor the two end points
    // added later.
    ASSERT_EQ(model.Load(s.write("up.txt", "!rising angles\n" + up)), 9);
    const std::vector<std::string> lines = model.ViewDataLines();
    // Guards the fixed indices below, the highest of which is 17.
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "d Sigma / d Omega [mb/sr] in Center-Of-Mass");
    EXPECT_EQ(lines[2], "File: " + (std::filesystem::path(s.folder) / "up.txt").string());
    EXPECT_EQ(lines[4], "Comment:");
    EXPECT_EQ(lines[5], "rising angles");
    // Row numbers start at 1 and their lines at index 7, so row n is line n + 6. The eleven rows
    // are the nine read and the two ends, which repeat their neighbours' values 1 and 17.
    EXPECT_EQ(lines[7], "#01\t   0.00 \t 1");
    EXPECT_EQ(lines[8], "#02\t  10.00 \t 1");
    EXPECT_EQ(lines[16], "#10\t 170.00 \t 17");
    EXPECT_EQ(lines[17], "#11\t 180.00 \t 17");
    EXPECT_EQ(lines.back(), "Integrated Cross Section: " + model.Text(difcell::kTotal) + " mb");

    DifCSFileModel reversed(nullptr, CarbonOnGold(), 1, s.counts, s.folder);
    reversed.Setup();
    // The same points from 170 down to 10. The comparisons below are exact, so the order of the
    // rows may not even change the rounding.
    ASSERT_EQ(reversed.Load(s.write("down.txt", down)), 9);
    const distribution2& a = *model.Entry().GetOmegaDistribution();
    const distribution2& b = *reversed.Entry().GetOmegaDistribution();
    ASSERT_EQ(a.GetNumberOfBins(), b.GetNumberOfBins());
    for (int i = 0; i <= a.GetNumberOfBins(); ++i) {
        EXPECT_EQ(a.GetGridX(i), b.GetGridX(i));
        EXPECT_EQ(a.GetBin(i), b.GetBin(i));
    }
    EXPECT_EQ(model.Entry().GetTotal(), reversed.Entry().GetTotal());
}

// A refused file (too many rows, a missing file) is reported and keeps the entry, counters and flag.
TEST(DifCSFileModel, RefusedFileKeepsTheLoadedEntry)
{
    DifCSState s;
    // Collects the messages that would otherwise go to the user. It is declared before the object
    // that installs it, so it is still alive when that one is destroyed.
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    DifCSFileModel model(nullptr, CarbonOnGold(), 1, s.counts, s.folder);
    model.Setup();
    ASSERT_EQ(model.Load(s.write("good.txt", rows(0.0, 180.0, 10.0, 3.0))), 19);
    // A copy, because the model writes into s.counts itself.
    const DifCSLineCounts kept = s.counts;
    std::string tooMany;
    // The "<=" writes kMaxPoints + 1 rows, one more than allowed.
    for (int i = 0; i <= DifCcross::kMaxPoints; ++i)
        tooMany += "90 1\n";
    const struct {
        std::string path;
        int result;
    } refused[] = {
        {s.write("many.txt", tooMany), DifCcross::kMalformed},
        {(s.user / "CrossSections" / "missing.txt").string(), -2},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.path);
        // Taken for each file, so that exactly one message per refusal is required.
        const std::size_t before = hooks.messages.size();
        EXPECT_EQ(model.Load(r.path), r.result);
        ASSERT_EQ(hooks.messages.size(), before + 1);
        EXPECT_NE(hooks.messages.back().text.find(r.path), std::string::npos) << hooks.messages.back().text;
        EXPECT_TRUE(model.HasData());
        EXPECT_EQ(model.Text(difcell::kFileName), "good.txt");
        EXPECT_EQ(s.counts, kept);
        ASSERT_NE(model.Entry().GetOmegaDistribution(), nullptr);
        // The 19 rows of good.txt already reach 0 and 180, so no end point was added and 18 bins
        // remain.
        EXPECT_EQ(model.Entry().GetOmegaDistribution()->GetNumberOfBins(), 18);
    }
}

// Clear: no file, counters 0, data buttons off, the kinematics plots still on.
TEST(DifCSFileModel, ClearEmptiesTheEntry)
{
    DifCSState s;
    DifCSFileModel model(nullptr, CarbonOnGold(), 1, s.counts, s.folder);
    model.Setup();
    ASSERT_GT(model.Load(s.write("c.txt", rows(0.0, 180.0, 30.0, 1.0))), 0);
    model.Clear();
    EXPECT_FALSE(model.HasData());
    EXPECT_EQ(model.Text(difcell::kFileName), kDifCSAbsent);
    // Cleared counters are 0, unlike the -1 that Setup writes.
    EXPECT_EQ(s.counts, (DifCSLineCounts{0, 0, 0}));
    EXPECT_EQ(model.Entry().GetOmegaDistribution(), nullptr);
    for (int id : {difcell::kView, difcell::kClear, difcell::kCrossSectionPlots, difcell::kTwoDimensional})
        EXPECT_FALSE(model.Enabled(id)) << id;
    EXPECT_TRUE(model.Enabled(difcell::kKinematicsPlots));
    // Clear forgets the data but not the path of the file last loaded.
    EXPECT_EQ(model.CurrentPath(), (s.user / "CrossSections" / "c.txt").string());
}

// Typed excitation energies move the Q value and the tables; the same values change nothing.
TEST(DifCSFileModel, ExcitationEnergiesFollowIntoTheReaction)
{
    DifCSState s;
    DifCSFileModel model(nullptr, CarbonOnGold(), 1, s.counts, s.folder);
    model.Setup();
    const double q0 = model.Kinematics().GetQReaction();
    const double energy0 = model.Kinematics().EnergyAtCmAngle(30.0, 0);
    // An empty text reads as 0, which equals the starting value, so nothing counts as changed.
    EXPECT_FALSE(model.ApplyExcitationEnergies("0", ""));
    EXPECT_TRUE(model.ApplyExcitationEnergies("4.44", "1.5"));
    // Energy put into the products is taken from the reaction: 4.44 + 1.5 = 5.94 MeV less.
    EXPECT_NEAR(model.Kinematics().GetQReaction(), q0 - 5.94, 1e-6);
    EXPECT_LT(model.Kinematics().EnergyAtCmAngle(30.0, 0), energy0);
    EXPECT_EQ(model.Entry().GetExcitation1(), 4.44);
    EXPECT_EQ(model.Entry().GetExcitation2(), 1.5);
    EXPECT_FALSE(model.ApplyExcitationEnergies("4.44", "1.5"));
    const ReactionKinematicsArgs args = model.KinematicsPlotArgs();
    EXPECT_EQ(args.exC, 4.44);
    EXPECT_EQ(args.exD, 1.5);
    EXPECT_DOUBLE_EQ(args.Q, model.Kinematics().GetQReaction());
    EXPECT_EQ(args.E, 50.0);
    EXPECT_EQ(args.cmHalfWidth + args.labHalfWidth + args.energyHalfWidth, 0.0);
}

// Mode 0: OK hands the entry with the typed excitations to the caller; Cancel leaves the caller's entry
// and puts the products' excitations back.
TEST(DifCSFileModel, OkCopiesToTheCallerAndCancelRestores)
{
    DifCSState s;
    const std::string file = s.write("ok.txt", rows(0.0, 180.0, 45.0, 2.0));
    DifCcross caller;
    {
        // The inner scope destroys this model before the caller's entry is checked, so the entry
        // must remain usable without it.
        DifCSFileModel model(&caller, CarbonOnGold(1.0, 0.0), 0, s.counts, s.folder);
        model.Setup();
        ASSERT_EQ(model.Load(file), 5);
        // Ok takes the typed energies itself; ApplyExcitationEnergies is not called first.
        model.Ok("2.5", "0.75");
    }
    EXPECT_EQ(caller.GetFileName(), "ok.txt");
    EXPECT_EQ(caller.GetExcitation1(), 2.5);
    EXPECT_EQ(caller.GetExcitation2(), 0.75);
    ASSERT_NE(caller.GetOmegaDistribution(), nullptr);

    DifCcross untouched(caller);
    // Opened on an entry that already has data, the model shows it without a Load.
    DifCSFileModel model(&untouched, CarbonOnGold(2.5, 0.75), 0, s.counts, s.folder);
    model.Setup();
    EXPECT_TRUE(model.HasData());
    EXPECT_EQ(model.Text(difcell::kFileName), "ok.txt");
    // Clear and the new energies give Cancel something to undo on both sides, the entry and the
    // reaction.
    model.Clear();
    model.ApplyExcitationEnergies("7", "8");
    model.Cancel();
    EXPECT_EQ(untouched.GetFileName(), "ok.txt");
    EXPECT_EQ(untouched.GetExcitation1(), 2.5);
    EXPECT_EQ(model.Kinematics().Ejectile().GetKineticEnergy(), 2.5);
    EXPECT_EQ(model.Kinematics().Residue().GetKineticEnergy(), 0.75);
}
