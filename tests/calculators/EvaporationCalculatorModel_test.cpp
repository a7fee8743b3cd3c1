// The evaporation calculator's model on the real engine: where it starts, how it names its tables, what a
// calculation shows in the result cells, and which input changes drop the results.
#include "calculators/EvaporationCalculatorModel.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "session/Session.h"
#include "evaporation_calculator_line.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zefo;
namespace cell = evapcell;

namespace {

// Message boxes are recorded and answered OK.
struct RecordingHooks : UserHooks {
    int messageBox(const std::string& caption, const std::string& text, unsigned style) override
    {
        boxes.push_back(caption + " | " + text);
        return UserHooks::messageBox(caption, text, style);
    }
    std::vector<std::string> boxes;
};

// A beam on a one-element target of the installed session, the tables going to a fresh folder, and the
// calculator's model on it with a fixed clock (7 March, 09:05).
class EvaporationModelTest : public ::testing::Test {
protected:
    EvaporationModelTest() : hooks_in_force(hooks)
    {
        test::SetEvaporationLine(state(), folder.path(), 20, 28, 140.0, "9Be", 100.0, 20, 26);
    }
    Session& state() { return session.state(); }
    void onlyChannels(std::initializer_list<int> channels)
    {
        for (short& sw : state().options.values.EvaporationChannelSwitches)
            sw = 0;
        for (int k : channels)
            state().options.values.EvaporationChannelSwitches[k] = 1;
    }
    EvaporationCalculatorModel::Services services()
    {
        EvaporationCalculatorModel::Services s;
        s.clock = [] {
            std::tm t{};
            t.tm_mon = 2;
            t.tm_mday = 7;
            t.tm_hour = 9;
            t.tm_min = 5;
            return t;
        };
        s.epaxCrossSection = [](const Celement&) { return 12.5; };
        s.chooseInputList = [this](s_pickup_statistics& statistics) {
            ++listDialogs;
            statistics.count = 1;
            return listAnswer;
        };
        return s;
    }
    std::unique_ptr<EvaporationCalculatorModel> model()
    {
        auto m = std::make_unique<EvaporationCalculatorModel>(CalculationContextOf(state()), services());
        m->Setup();
        return m;
    }
    static std::string text(const EvaporationControls& c, int id)
    {
        const auto it = c.texts.find(id);
        return it == c.texts.end() ? "<none>" : it->second;
    }

    test::InstalledSession session;
    test::TempDir folder;
    RecordingHooks hooks;
    ScopedUserHooks hooks_in_force;
    int listDialogs = 0;
    bool listAnswer = true;
};

} // namespace

// The window is the compound's excitation at entrance and exit, at least 0.2 MeV wide and never below 0;
// the cross section weighs the middle twice and is at least 1e-12 mb; last Z stays below the lighter of
// fragment and initial nucleus.
TEST(EvaporationStartOf, WindowCrossSectionAndLastZFromTheDepthRecords)
{
    struct Row {
        const char* what;
        int mechanism;
        double entrance, exit, cs[3];
        int fragmentZ;
        int mode;
        double lower, upper, initialCS;
        int lastZ;
    } rows[] = {
        {"thick target, fusion", 1, 50.0, 40.0, {10, 20, 30}, 110, 0, 40.0, 50.0, 20.0, 101},
        {"thin target, centred 0.2 MeV", 2, 30.05, 30.0, {4, 4, 4}, 100, 0, 29.925, 30.125, 4.0, 99},
        {"thin target at 0 keeps lower at 0", 1, 0.02, -1.0, {0, 0, 0}, 100, 0, 0.0, 0.11, 1e-12, 99},
        {"fragmentation, fragment lighter", 0, 50.0, 40.0, {1, 1, 1}, 50, 1, 40.0, 50.0, 1.0, 49},
        {"fragment Z 1: last Z 0", 3, 50.0, 40.0, {1, 1, 1}, 1, 1, 40.0, 50.0, 1.0, 0},
    };
    const Celement compound(102, 154, 102, 0), projectile(92, 146, 92, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FusionDepthTable depths;
        depths.records[0][kDepthEstar] = r.entrance;
        depths.records[2][kDepthEstar] = r.exit;
        for (int i = 0; i < 3; ++i)
            depths.records[i][kDepthCompound] = r.cs[i];
        const Celement fragment(r.fragmentZ, r.fragmentZ + 2, r.fragmentZ, 0);
        const EvaporationStart s = EvaporationStartOf(r.mechanism, compound, projectile, fragment, depths);
        EXPECT_EQ(s.mode, r.mode);
        EXPECT_EQ(s.initial.GetZ(), r.mode == 0 ? 102 : 92);
        EXPECT_NEAR(s.lower, r.lower, 1e-12);
        EXPECT_NEAR(s.upper, r.upper, 1e-12);
        EXPECT_NEAR(s.upper - s.lower, r.upper - r.lower, 1e-12);
        EXPECT_DOUBLE_EQ(s.initialCS, r.initialCS);
        EXPECT_EQ(s.lastZ, r.lastZ);
    }
}

TEST(EvaporationDefaultNames, EachModesNameAndTheListForm)
{
    const Celement ca48(20, 28, 20, 0), be9(4, 5, 4, 0);
    std::tm morning{};
    morning.tm_mon = 2;
    morning.tm_mday = 7;
    morning.tm_hour = 9;
    morning.tm_min = 5;
    std::tm evening = morning;
    evening.tm_mon = 11;
    evening.tm_mday = 24;
    evening.tm_hour = 21;
    const std::filesystem::path folder = "/data/CrossSections";
    const auto name = [&](const std::string& file) { return (folder / file).string(); };

    auto names = EvaporationDefaultNames(1, ca48, be9, folder.string(), morning);
    EXPECT_EQ(names[0], name("04820_00904.zcs"));
    EXPECT_EQ(names[1], name("04820_00904.zpd"));
    EXPECT_EQ(names[2], name("04820_00904.zfcs"));
    EXPECT_EQ(EvaporationDefaultNames(0, ca48, be9, folder.string(), morning)[0], name("f" + ca48.Name() + ".zcs"));
    // The hour takes a blank before 10 o'clock; month and day no leading zeros.
    EXPECT_EQ(EvaporationDefaultNames(2, ca48, be9, folder.string(), morning)[0], name("file_3_7_-_ 9_05.zcs"));
    EXPECT_EQ(EvaporationDefaultNames(2, ca48, be9, folder.string(), evening)[1], name("file_12_24_-_21_05.zpd"));

    names = EvaporationListNames(folder.string(), "lists/pickup_48Ca.csev");
    EXPECT_EQ(names[0], name("pickup_48Ca.cs"));
    EXPECT_EQ(names[1], name("pickup_48Ca.pd"));
    EXPECT_EQ(names[2], name("pickup_48Ca.fcs"));
}

// 208Pb at 5.0-5.2 MeV with only the 1n channel: the window lies below S_n (7367.87 keV in AME2020), so
// the whole 100 mb stays in 208Pb, and the lowest separation energy is S_n.
TEST_F(EvaporationModelTest, ExcitedNucleusBelowItsOnlyThresholdKeepsItsCrossSection)
{
    onlyChannels({kChannel1n});
    auto m = model();
    m->SetMode(0);
    const Celement pb208(82, 126, 82, 0);
    m->SetInitialNucleus(pb208);
    m->SetFinalNucleus(pb208);
    m->SetWindow(5.0, 5.2, 100.0);
    m->SetLastZ(82);
    ASSERT_EQ(m->CmCalculate(nullptr), EvaporationCalculatorModel::Outcome::kCalculated);
    const EvaporationControls c = m->RefreshResults();
    EXPECT_EQ(text(c, cell::kFinalCS), "1e+2");
    EXPECT_EQ(text(c, cell::kMinimumSeparation), "7.37");
    EXPECT_EQ(text(c, cell::kInitialTotal), "1e+2");
    EXPECT_EQ(text(c, cell::kChannelSumFirst + kChannel2n), " ");   // switched off: left blank
    EXPECT_EQ(text(c, cell::kParentFirst + kChannel1n), " ");           // nothing fed it
    EXPECT_FALSE(c.visible.at(cell::kNegativeWarning));
    // Mode 0 calculated: CALCULATE waits for a change; the plots are on, the fission ones off.
    EXPECT_FALSE(c.enabled.at(cell::kCalculate));
    EXPECT_TRUE(c.enabled.at(cell::kPlotResidues));
    EXPECT_FALSE(c.enabled.at(cell::kPlotFissionCS));
    EXPECT_FALSE(c.enabled.at(cell::kOutputBox[kOutputFission]));
    EXPECT_FALSE(c.visible.at(cell::kFissionExcitation));
}

// Down to Z 1, everything born in the initial nucleus ends as a residue, in fission or in break-up.
TEST_F(EvaporationModelTest, RunDownToZ1KeepsTheFluxBalance)
{
    auto m = model();
    m->SetMode(0);
    const Celement ca40(20, 20, 20, 0);
    m->SetInitialNucleus(ca40);
    m->SetFinalNucleus(Celement(18, 18, 18, 0));
    m->SetWindow(40.0, 60.0, 10.0);
    m->SetLastZ(1);
    ASSERT_EQ(m->CmCalculate(nullptr), EvaporationCalculatorModel::Outcome::kCalculated);
    const ManagementAbrationAblation& run = *m->engine();
    double residues = 0.0;
    for (const AbraAbla* a = run.head(); a; a = a->next)
        residues += a->residualCS;
    const double total = residues + run.channelDaughterSums[kChannelFission] + run.channelDaughterSums[kChannelBreakup];
    EXPECT_NEAR(run.sumInitialCS, 10.0, 1e-9);
    EXPECT_NEAR(total / run.sumInitialCS, 1.0, 1e-4);
}

// Fragmentation of 48Ca on 9Be writes its cross-section table under the beam-and-target name; the
// fragment's cells, the EPAX cell and the totals are filled.
TEST_F(EvaporationModelTest, FragmentationWritesTheNamedTableAndShowsTheFragment)
{
    auto m = model();
    ASSERT_EQ(m->mode(), 1);   // fragmentation mechanism
    EXPECT_EQ(m->initial().GetZ(), 20);
    EXPECT_EQ(m->initial().GetN(), 28);
    m->SetOutputOn(kOutputCrossSections, true);
    m->SetDefaultNames();
    m->SetFinalNucleus(Celement(19, 28, 19, 0));
    m->SetLastZ(18);
    ASSERT_EQ(m->CmCalculate(nullptr), EvaporationCalculatorModel::Outcome::kCalculated);
    EXPECT_TRUE(std::filesystem::exists(folder / "04820_00904.zcs"));
    EXPECT_FALSE(std::filesystem::exists(folder / "04820_00904.zpd"));
    const EvaporationControls c = m->RefreshResults();
    EXPECT_EQ(text(c, cell::kEpaxRow[0]), "1.25e+1");
    EXPECT_NE(text(c, cell::kFinalCS), " ");
    EXPECT_NE(text(c, cell::kFinalInitialCS), " ");
    EXPECT_NE(text(c, cell::kResidueTotal), " ");
    EXPECT_EQ(text(c, cell::kOutputName[0]), "04820_00904.zcs");
    EXPECT_TRUE(c.enabled.at(cell::kOutputShow[0]));
    EXPECT_FALSE(c.enabled.at(cell::kOutputShow[1]));
    EXPECT_FALSE(c.enabled.at(cell::kCalculate));

    // A nucleus the run did not reach shows only the totals.
    m->SetFinalNucleus(Celement(10, 10, 10, 0));
    const EvaporationControls other = m->RefreshResults();
    EXPECT_EQ(text(other, cell::kFinalCS), " ");
    EXPECT_EQ(text(other, cell::kResidueTotal), text(c, cell::kResidueTotal));

    // Any input change drops the results and the engine.
    m->SetShape(1);
    const EvaporationControls dropped = m->RefreshResults();
    EXPECT_EQ(m->engine(), nullptr);
    EXPECT_EQ(text(dropped, cell::kResidueTotal), " ");
    EXPECT_TRUE(dropped.enabled.at(cell::kCalculate));
    EXPECT_FALSE(dropped.enabled.at(cell::kPlotResidues));
}

// A last Z outside 1..Z of the initial nucleus says so and runs nothing; in mode 2 the list dialog decides.
TEST_F(EvaporationModelTest, OutOfRangeLastZAndCancelledListLeaveNoCalculation)
{
    auto m = model();
    m->SetOutputOn(kOutputCrossSections, true);
    for (double lastZ : {0.0, 21.0}) {
        m->SetLastZ(lastZ);
        EXPECT_EQ(m->CmCalculate(nullptr), EvaporationCalculatorModel::Outcome::kLastZRefused);
        EXPECT_EQ(m->engine(), nullptr);
        EXPECT_FALSE(m->computed());
    }
    ASSERT_EQ(hooks.boxes.size(), 2u);
    EXPECT_EQ(hooks.boxes[0], std::string(kAttentionCaption) + " | Last Z must be >= 1 and  =< 20 !");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    m->SetMode(2);
    listAnswer = false;
    m->SetLastZ(0);   // not checked in mode 2
    EXPECT_EQ(m->CmCalculate(nullptr), EvaporationCalculatorModel::Outcome::kListCancelled);
    EXPECT_EQ(listDialogs, 1);
    EXPECT_EQ(m->engine(), nullptr);
    EXPECT_EQ(m->outputName(0), (folder / "file_3_7_-_ 9_05.zcs").string());
}

// A list run with the rename box on names its tables after the list; the initial nucleus is the projectile
// again afterwards and CALCULATE stays enabled.
TEST_F(EvaporationModelTest, ListRunTakesTheListsNameAndKeepsCalculateEnabled)
{
    test::WriteFile(folder / "pickup.csev", "! Z\tN\tCS\tdCS\tShape\tExLow\tExHigh\n"
                                            "19\t28\t30\t0\tR0\t10.000\t20.000\n");
    state().options.paths.evaporationInputFile = "pickup.csev";
    state().options.calculators.EvaporationAutoRename = 1;
    auto m = model();
    m->SetMode(2);
    m->SetOutputOn(kOutputCrossSections, true);
    m->SetFinalNucleus(Celement(18, 28, 18, 0));
    m->SetLastZ(17);
    ASSERT_EQ(m->CmCalculate(nullptr), EvaporationCalculatorModel::Outcome::kCalculated);
    EXPECT_EQ(m->outputName(0), (folder / "pickup.cs").string());
    EXPECT_TRUE(std::filesystem::exists(folder / "pickup.cs"));
    EXPECT_EQ(m->initial().GetZ(), 20);
    EXPECT_EQ(m->initial().GetN(), 28);
    const EvaporationControls c = m->RefreshResults();
    EXPECT_TRUE(c.enabled.at(cell::kCalculate));
    EXPECT_EQ(text(c, cell::kInitialTotal), "3e+1");
}

// A table that cannot be written says so with its path; the calculation keeps its results and what stood
// at the table's place is left as it was.
TEST_F(EvaporationModelTest, UnwritableTablesAreReportedAndLeaveTheOldOnes)
{
    auto m = model();
    m->SetOutputOn(kOutputCrossSections, true);
    m->SetOutputOn(kOutputReferences, true);
    const std::filesystem::path missing = folder / "no such folder" / "t.zcs";
    const std::filesystem::path occupied = folder / "old.zpd";
    std::filesystem::create_directory(occupied);
    test::WriteFile(occupied / "kept.txt", "old");
    m->SetOutputName(kOutputCrossSections, missing.string());
    m->SetOutputName(kOutputReferences, occupied.string());
    m->SetLastZ(19);
    ASSERT_EQ(m->CmCalculate(nullptr), EvaporationCalculatorModel::Outcome::kCalculated);
    ASSERT_EQ(hooks.boxes.size(), 2u);
    EXPECT_NE(hooks.boxes[0].find(missing.string()), std::string::npos) << hooks.boxes[0];
    EXPECT_NE(hooks.boxes[1].find(occupied.string()), std::string::npos) << hooks.boxes[1];
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(test::ReadFile(occupied / "kept.txt"), "old");
    EXPECT_NE(text(m->RefreshResults(), cell::kResidueTotal), " ");
}
