// The evaporation driver as its callers meet it: the list it seeds and calculates, its result tables, the
// input list of prefragments, the progress, status text and ESC it reports through the user hooks.
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include "evaporation_run_double.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/user_hooks.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// A beam on a one-element target with the first prefragment model, and a run context for it whose tables
// go to a fresh folder.
struct Fixture {
    Fixture(int Zp, int Np, double energy_MeVu, const char* target, int NP = 8)
        : beam(Zp, Np, Zp, energy_MeVu, 1.0, Cproj::kPnA), material(LayerDefaults{}, 4, 1000.0, 0),
          fireball(FireballParameters{})
    {
        material.SetIngredientName(0, target, true);
        context.reaction.partners.beam = &beam;
        context.reaction.partners.target = &material;
        context.reaction.prefragments = &fireball;
        context.reaction.targetThickness_mgcm2 = 1000.0;
        context.reaction.options = &state.state().options;
        context.reaction.nuclear = &state.state().nuclear;
        context.settings = test::RunSettingsOf(state.state().options, NP);
        context.driver = EvaporationDriverSettingsFrom(state.state().options);
        context.driver.crossSectionsFolder = folder.path();
    }
    EvaporationRunRequest request(int mode, int lowestZ) const
    {
        EvaporationRunRequest r;
        r.nucleus = Celement(beam.GetZ(), beam.GetN(), beam.GetZ(), 0);
        r.mode = mode;
        r.lowestZ = lowestZ;
        return r;
    }
    std::vector<std::string> lines(const std::string& name) const
    {
        std::istringstream in(test::ReadFile(folder / name));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

    test::InstalledSession state;
    test::TempDir folder;
    Cproj beam;
    Compound material;
    Fireball fireball;
    EvaporationDriverContext context;
};

std::vector<int> keysOf(const ManagementAbrationAblation& run)
{
    std::vector<int> keys;
    for (const AbraAbla* a = run.head(); a; a = a->next)
        keys.push_back(a->GetZ() * 1000 + a->GetN());
    return keys;
}

} // namespace

// Abrasion-ablation of 48Ca on 9Be: the list starts with (Z, N - 1) and (Z - 1, N), the sweep puts the
// projectile's own cell in and it is the first nucleus calculated; every nucleus is calculated after its
// parents, in order of decreasing key, and the residue table shows them in that order.
TEST(ManagementAbrationAblation, AbrasionRunSeedsThePrefragmentsAndCalculatesFromTheProjectileDown)
{
    Fixture f(20, 28, 140.0, "9Be");
    EvaporationRunRequest request = f.request(0, 19);
    request.writeResidueTable = true;
    ManagementAbrationAblation run(f.context, request);

    const std::vector<int> keys = keysOf(run);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], 20027);
    EXPECT_EQ(keys[1], 19028);
    EXPECT_EQ(keys[2], 20028);   // the sweep starts at the projectile itself
    // Everything down to the lowest Z is calculated; the daughters the cascade added below it wait.
    int calculated = 0;
    for (const AbraAbla* a = run.head(); a; a = a->next) {
        EXPECT_EQ(a->done, a->GetZ() >= 19) << a->GetZ() << " " << a->GetN();
        calculated += a->done;
    }
    EXPECT_EQ(run.GetCount(), calculated + 1);
    EXPECT_EQ(run.lowestZ, 19);
    EXPECT_GT(run.CrossSection(47, 20), 1.0);   // one-neutron removal: tens of mb
    EXPECT_EQ(run.CrossSection(48, 20), 0.0);   // the projectile has no abrasion population
    EXPECT_EQ(run.CrossSection(60, 20), 0.0);   // not in the run

    const std::vector<std::string> table = f.lines("04820_00904.zcs");
    ASSERT_GE(table.size(), 5u);
    EXPECT_EQ(table[0], "Version 10.1.71:     " + (f.folder / "04820_00904.zcs").string());
    EXPECT_EQ(table[1], std::string(37, '-'));
    EXPECT_EQ(table[2], " Z | N | CS rest | CS sum  | CS init ");
    EXPECT_EQ(table[3].substr(0, 8), " 20| 28|");
    int previous = 1000000;
    for (std::size_t i = 3; i + 1 < table.size(); ++i) {
        const int key = std::stoi(table[i].substr(0, 3)) * 1000 + std::stoi(table[i].substr(4, 3));
        EXPECT_LT(key, previous) << table[i];
        previous = key;
    }
    char sum[80];
    std::snprintf(sum, sizeof sum, "  sum  |%8.3e|         |%8.3e", run.sumResidueCS, run.sumInitialCS);
    EXPECT_EQ(table.back(), sum);
    // Nothing is lost: what was born in the prefragments ends as residues, in fission or break-up, was cut
    // away, or went to daughters the run did not calculate (below the lowest Z, or refused).
    double fission = 0.0, breakup = 0.0, escaped = 0.0;
    for (const AbraAbla* a = run.head(); a; a = a->next) {
        if (!a->done)
            continue;
        fission += a->daughterCS[kChannelFission];
        breakup += a->daughterCS[kChannelBreakup];
        for (int k = 0; k < kParticleChannelCount; ++k) {
            const AbraAbla* d = run.FindOrAdd(a->GetZ() - kChannelDeltaZ[k], a->GetN() - kChannelDeltaN[k], false);
            if (!d || !d->done)
                escaped += a->daughterCS[k];
        }
    }
    EXPECT_GT(escaped, 0.0);
    EXPECT_NEAR(run.sumResidueCS + fission + breakup + run.sumKilledCS + escaped, run.sumInitialCS,
                1e-9 * run.sumInitialCS);
}

// The fast mode stops after 101 nuclei in a row without residue, even with nuclei left. With every
// uranium isotope marked known, the whole row is in the run, and its long neutron-poor tail has nothing:
// the row below is never reached.
TEST(ManagementAbrationAblation, FastModeStopsAfter101NucleiWithoutResidue)
{
    Fixture f(92, 146, 1000.0, "9Be");
    for (int n = 1; n <= 146; ++n)
        SetIsotopeStatus(Celement(92, n, 92, 0), 1);
    struct Row { int fast; bool reachesZ91; } rows[] = {{0, true}, {1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fast);
        f.context.driver.fastSwitch = r.fast;
        ManagementAbrationAblation run(f.context, f.request(0, 91));
        int doneZ91 = 0, zeroStreak = 0, longestStreak = 0;
        for (const AbraAbla* a = run.head(); a; a = a->next)
            doneZ91 += a->done && a->GetZ() == 91;
        for (int n = 146; n >= 1; --n) {
            const AbraAbla* a = run.FindOrAdd(92, n, false);
            if (!a || !a->done)
                break;
            zeroStreak = a->residualCS > 0.0 ? 0 : zeroStreak + 1;
            longestStreak = std::max(longestStreak, zeroStreak);
        }
        EXPECT_EQ(doneZ91 > 0, r.reachesZ91);
        if (r.fast == 1) {
            EXPECT_EQ(longestStreak, 101);
            EXPECT_NE(run.NextToCalculate(), nullptr);   // nuclei were left waiting
        }
    }
}

// The parent/daughter table has a column per switched-on channel; with none on only its fixed parts.
TEST(ManagementAbrationAblation, ParentDaughterTableColumnsFollowTheChannelSwitches)
{
    Fixture f(20, 28, 140.0, "9Be");
    struct Row {
        const char* what;
        short switches[kDecayChannelCount];
        const char* parents;   // the third line
        const char* names;     // the fifth
    } rows[] = {
        {"no channel", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Parents         |   Daughters |    Parent to RESIDUE ",
         " Z | N |   Init |   Init"},
        {"1n and Gamma", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "Parents                  |   Daughters     |    Parent to RESIDUE ",
         " Z | N |   Init |   1n   |   1n   |   Gamma|   1n   |   Init"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::copy(std::begin(r.switches), std::end(r.switches), f.context.settings.decay.channelSwitches);
        EvaporationRunRequest request = f.request(2, 20);
        request.writeParentTable = true;
        request.parentTableName = (f.folder / "pd.zpd").string();
        ManagementAbrationAblation run(f.context, request);
        const std::vector<std::string> table = f.lines("pd.zpd");
        ASSERT_GE(table.size(), 8u);
        EXPECT_EQ(table[2], r.parents);
        EXPECT_EQ(table[4], r.names);
        EXPECT_EQ(table[3], table[5]);
        EXPECT_EQ(table[1].size() + 9, table[3].size());   // the rule under the title has one more column
        EXPECT_EQ(table[6].substr(0, 7), " 20| 28");
        EXPECT_EQ(table[table.size() - 1].substr(0, 7), "   |sum");
    }
}

// Default table names per mode, and a table that cannot be written: reported, and the results stay.
TEST(ManagementAbrationAblation, TableNamesAndUnwritableTables)
{
    Fixture f(20, 28, 140.0, "9Be");
    f.context.settings.decay.channelSwitches[kChannelFission] = 0;
    struct Row { int mode; const char* residue; const char* parent; const char* fission; } rows[] = {
        {0, "04820_00904.zcs", "04820_00904.zpd", "04820_00904.zfcs"},
        {1, "f48Ca.zcr", "f48Ca.zpd", "f48Ca.zfcs"},
        {2, "s_04820_00904.zcs", "s_04820_00904.zpd", "s_04820_00904.zfcs"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        EvaporationRunRequest request = f.request(r.mode, 20);
        request.writeResidueTable = request.writeParentTable = request.writeFissionTable = true;
        request.initialCS = 10.0;
        request.excitationLow = 20.0;
        request.excitationHigh = 30.0;
        ManagementAbrationAblation run(f.context, request);
        for (const char* name : {r.residue, r.parent, r.fission})
            EXPECT_TRUE(std::filesystem::exists(f.folder / name)) << name;
        const std::vector<std::string> fission = f.lines(r.fission);
        ASSERT_EQ(fission.size(), 4u);   // no nucleus fissions: header and a sum of 0
        EXPECT_EQ(fission[2], " A | Z | N |  CS fis  | <Excit> | d_Excit ");
        EXPECT_EQ(fission[3], "  sum  |0.000e+00");
    }

    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    f.context.driver.crossSectionsFolder = f.folder / "missing" / "folder";
    EvaporationRunRequest request = f.request(1, 18);
    request.writeResidueTable = true;
    request.initialCS = 10.0;
    request.excitationLow = 20.0;
    request.excitationHigh = 30.0;
    ManagementAbrationAblation run(f.context, request);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Error");
    EXPECT_NE(hooks.messages[0].text.find("f48Ca.zcr"), std::string::npos);
    EXPECT_GT(run.sumResidueCS, 9.0);    // the calculation went on
    EXPECT_GT(run.MeanLosses(), 0.5);

    // A table that opens but cannot take the place of its target (a folder of that name) is reported at
    // the end, and the results stay as well.
    std::filesystem::create_directories(f.folder / "taken.zcr");
    request.residueTableName = (f.folder / "taken.zcr").string();
    ManagementAbrationAblation replaced(f.context, request);
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[1].caption, "Error");
    EXPECT_NE(hooks.messages[1].text.find("taken.zcr could not be written"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(f.folder / "taken.zcr"));
    EXPECT_EQ(replaced.sumResidueCS, run.sumResidueCS);
}

// The input list of prefragments in the format the pick-up dialog writes; bad lines are skipped and
// reported with their line numbers.
TEST(ManagementAbrationAblation, InputListOfPrefragments)
{
    Fixture f(20, 28, 140.0, "9Be");
    test::WriteFile(f.folder / "list.txt",
                    "! prefragments of 48Ca\n"
                    "! Z\tN\tCS\tdCS\tShape\tExLow\tExHigh\n"
                    "20\t27\t55.2\t0\tR0\t10.000\t30.000\n"
                    "19\t27\t12.5\t0\tR1\t5.000\t25.000\r\n"
                    "19\t26\t3\t0\tR0\t5.000\n"
                    "0\t4\t3\t0\tR0\t5.000\t7.000\n"
                    "garbage\n"
                    "18\t26\t1.5\t0\tr0\t5.000\t8.000\n"
                        + std::string("17\t25\t2\t0\tR0\t5.000\t9.000") + std::string(1000, ' ') + "x\n");
    f.context.driver.inputFileName = "list.txt";
    EvaporationRunRequest request = f.request(3, 1);
    request.writeResidueTable = true;
    EvaporationRunControl window;
    f.context.window = &window;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    ManagementAbrationAblation run(f.context, request);

    ASSERT_EQ(run.inputListProblems.size(), 4u);
    EXPECT_EQ(run.inputListProblems[0].rfind("line 5: ", 0), 0u) << run.inputListProblems[0];
    EXPECT_EQ(run.inputListProblems[1].rfind("line 6: ", 0), 0u) << run.inputListProblems[1];
    EXPECT_EQ(run.inputListProblems[2].rfind("line 7: ", 0), 0u) << run.inputListProblems[2];
    // A line beyond 1000 characters is read up to there.
    EXPECT_EQ(run.inputListProblems[3].rfind("line 9: ", 0), 0u) << run.inputListProblems[3];
    EXPECT_NE(run.FindOrAdd(17, 25, false), nullptr);
    ASSERT_EQ(hooks.messages.size(), 1u);   // the user of the window learns it before the run
    EXPECT_EQ(hooks.messages[0].caption, "ZEFO++ attention");
    EXPECT_NE(hooks.messages[0].text.find("line 6: "), std::string::npos);
    EXPECT_EQ(hooks.progressCaptions, (std::vector<std::string>{"File with initial settings"}));
    EXPECT_NEAR(run.sumInitialCS, 55.2 + 12.5 + 1.5 + 2.0, 1e-9);
    const AbraAbla* listed = run.FindOrAdd(19, 27, false);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->shape, 1);
    EXPECT_EQ(listed->excitationLow, 5.0);
    EXPECT_EQ(listed->excitationHigh, 25.0);
    // The tables are named after the highest Z and N of the list: (20, 27) -> A 47.
    EXPECT_TRUE(std::filesystem::exists(f.folder / "s_04720_file.zcs"));

    // A missing list gives an empty run with empty tables (named after no nucleus); the reason is kept.
    f.context.driver.inputFileName = "nothing.txt";
    ManagementAbrationAblation empty(f.context, request);
    EXPECT_EQ(empty.head(), nullptr);
    ASSERT_EQ(empty.inputListProblems.size(), 1u);
    EXPECT_NE(empty.inputListProblems[0].find("nothing.txt"), std::string::npos);
    const std::vector<std::string> table = f.lines("s_00000_file.zcs");
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table.back(), "  sum  |0.000e+00|         |0.000e+00");
}

// A run with a window: its caption, the "Initialization" line, the status text and ESC, through the hooks.
TEST(ManagementAbrationAblation, ProgressStatusAndEscapeGoThroughTheHooks)
{
    Fixture f(20, 28, 140.0, "9Be");
    bool aborted = false;
    EvaporationRunControl window;
    window.abortFlag = &aborted;
    f.context.window = &window;

    ScriptedUserHooks hooks;
    hooks.escapeAtPoll = 30;
    ScopedUserHooks installed(hooks);
    ManagementAbrationAblation run(f.context, f.request(0, 10));
    EXPECT_TRUE(aborted);
    EXPECT_EQ(hooks.escapePolls, 30);
    EXPECT_EQ(run.GetCount(), 30);                    // 29 nuclei calculated
    EXPECT_EQ(run.current, run.NextToCalculate());    // the stop came before the 30th
    EXPECT_EQ(run.lowestZ, run.current->GetZ() + 1);
    EXPECT_EQ(hooks.progressCaptions, (std::vector<std::string>{"Abrasion-Ablation"}));
    EXPECT_EQ(hooks.progressMessages, (std::vector<std::string>{"Initialization", ""}));
    EXPECT_EQ(hooks.progressStops, 1);
    ASSERT_GE(hooks.statusTexts.size(), 2u);
    EXPECT_EQ(hooks.statusTexts.front().rfind("Calculating ", 0), 0u);
    EXPECT_NE(hooks.statusTexts.front().find(" .....  ESC - abort"), std::string::npos);
    EXPECT_EQ(hooks.statusTexts.back(), "");          // the default text again
    // Two climbs from 0, the initial sweep and the calculation, each in steps of more than 7 %.
    const std::vector<int>& percents = hooks.progressPercents;
    int restarts = 0;
    for (std::size_t i = 1; i < percents.size(); ++i) {
        if (percents[i] == 0)
            ++restarts;
        else
            EXPECT_GT(percents[i], percents[i - 1] + 7);
    }
    EXPECT_EQ(restarts, 1);

    // The program's quiet flag: no progress window, the status text all the same.
    ScriptedUserHooks quietHooks;
    ScopedUserHooks quietInstalled(quietHooks);
    window.quiet = true;
    aborted = false;
    ManagementAbrationAblation quiet(f.context, f.request(0, 19));
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(quietHooks.progressCaptions.empty());
    EXPECT_TRUE(quietHooks.progressMessages.empty());
    EXPECT_FALSE(quietHooks.statusTexts.empty());
    EXPECT_GT(quietHooks.escapePolls, 0);
}

// A fusion compound whose calculated cross section is 0 takes 1 mb, and a window says so.
TEST(ManagementAbrationAblation, ZeroFusionCrossSectionIsReplacedAndReported)
{
    Fixture f(20, 20, 0.5, "40Ca");   // far below the barrier
    EvaporationRunControl window;
    f.context.window = &window;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    EvaporationRunRequest request = f.request(1, 1);
    request.nucleus = Celement(40, 40, 40, 0);
    request.initialCS = AbraAbla::kFusionCompoundCS;
    ManagementAbrationAblation run(f.context, request);
    EXPECT_EQ(run.FirstInitialCS(), 1.0);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Attention!");
    EXPECT_EQ(hooks.messages[0].text,
              "Initial Fusion CS is equal to 0.\nThe code is using CS = 1 mb.\nCheck the primary beam energy!");
    EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_EQ(hooks.progressCaptions, (std::vector<std::string>{"Fusion->Residual"}));
}

// Lookups after the run, the mean losses of a one-nucleus run, deletion after output and the lowest key.
TEST(ManagementAbrationAblation, LookupsMeanLossesAndLimits)
{
    Fixture f(20, 28, 140.0, "9Be", 16);
    EvaporationRunRequest request = f.request(1, 1);
    request.initialCS = 1.0;
    request.excitationLow = 40.0;
    request.excitationHigh = 50.0;
    ManagementAbrationAblation run(f.context, request);
    const double largest = run.MeanLosses();
    ASSERT_NE(run.cursor, nullptr);
    EXPECT_EQ(run.cursor->residualCS, largest);
    double sum = 0.0, nucleons = 0.0;
    for (run.First(); run.cursor; run.Next()) {
        EXPECT_LE(run.cursor->residualCS, largest);
        sum += run.cursor->residualCS;
        nucleons += run.cursor->residualCS * (48 - run.cursor->GetA());
    }
    // 40-50 MeV in 48Ca: a few nucleons go (about 8 MeV each plus their kinetic energy).
    EXPECT_NEAR(run.meanEvaporatedNucleons, nucleons / sum, 1e-12);
    EXPECT_GT(run.meanEvaporatedNucleons, 2.0);
    EXPECT_LT(run.meanEvaporatedNucleons, 6.0);
    EXPECT_LE(run.meanEvaporatedNeutrons, run.meanEvaporatedNucleons);

    request.deleteAfterOutput = true;
    ManagementAbrationAblation deleted(f.context, request);
    EXPECT_EQ(deleted.head(), nullptr);
    EXPECT_EQ(deleted.CrossSection(44, 20), 0.0);
    EXPECT_NEAR(deleted.sumResidueCS, run.sumResidueCS, 1e-12);

    // Nuclei below the lowest key's N are dropped, the run ends at the first key below it.
    request.deleteAfterOutput = false;
    request.lowestKey = 19025;
    ManagementAbrationAblation limited(f.context, request);
    for (const AbraAbla* a = limited.head(); a; a = a->next) {
        if (a->done) {
            EXPECT_GE(a->GetZ() * 1000 + a->GetN(), 19025);
            EXPECT_GE(a->GetN(), 25);
        }
    }

    // Admission: with unknown nuclei refused, an unknown cell is not added and the cursor is left null.
    f.context.driver.takeAccountUnstable = 0;
    f.context.driver.modeManual = 1;
    ManagementAbrationAblation strict(f.context, request);
    EXPECT_EQ(strict.FindOrAdd(20, 60, true), nullptr);
    EXPECT_EQ(strict.cursor, nullptr);
    EXPECT_NE(strict.FindOrAdd(20, 26, true), nullptr);   // 46Ca is known
}
