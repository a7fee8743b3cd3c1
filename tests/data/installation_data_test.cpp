// The installation data files of data/ (made by tools/make_data) read with the program's own readers:
// every line is accepted and the tables hold well-known values of the evaluations they come from.
#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/s_ionization.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/half_lives.h"
#include "nucdata/isotope_database.h"
#include "base/number_text.h"
#include "platform/DBF.h"
#include "platform/user_hooks.h"
#include "options/s_scheme_options.h"
#include "plot/plot_records.h"
#include "plot/two_dimensional.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// Seconds of NUBASE's year (365.2422 d), in which the half-life tables were converted.
constexpr double kNubaseYear_s = 31556926.0;
// AME2020 lists 3558 nuclei, from the neutron to 295Og; the isotope table has one record for each.
constexpr int kAme2020Nuclei = 3558;

std::vector<std::string> dataLines(const char* name)
{
    std::vector<std::string> lines;
    std::ifstream in(test::SourceDataDir() / name);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A shipped table opened for reading only: the tests must not touch the files in the tree.
std::unique_ptr<DBF> openShipped(const char* name)
{
    auto table = std::make_unique<DBF>((test::SourceDataDir() / name).string());
    table->openReadOnly = true;
    EXPECT_EQ(d_open(*table), kDbfOk) << name;
    return table;
}

// Field of the current record without its padding.
std::string field(const DBF& table, int number)
{
    std::string text;
    EXPECT_EQ(d_getfld(table, number, text), kDbfOk);
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

long long key(const DBF& table) { return ParseLeadingLong(field(table, 1).c_str()); }

// Key -> record numbers of a whole table, checking on the way that the keys never fall.
std::multimap<long long, int> keysInOrder(DBF& table)
{
    std::multimap<long long, int> keys;
    long long last = -1;
    for (int record = 1; record <= table.recordCount; ++record) {
        EXPECT_EQ(d_getrec(table, record), kDbfOk);
        const long long k = key(table);
        EXPECT_GE(k, last) << "record " << record;
        last = k;
        keys.emplace(k, record);
    }
    return keys;
}

} // namespace

TEST(IsotopeTable, HasOneRecordPerAme2020NucleusSortedByKey)
{
    auto table = openShipped("zefo2016.dbf");
    ASSERT_TRUE(table->open);
    EXPECT_EQ(table->fieldCount, 22);
    EXPECT_EQ(table->recordCount, kAme2020Nuclei);
    const auto keys = keysInOrder(*table);
    EXPECT_EQ(static_cast<int>(keys.size()), kAme2020Nuclei);
    const std::array<const char*, 22> units = {"ys", "zs", "as", "fs", "ps", "ns", "us", "ms", "sec", "m", "h",
                                               "d", "y", "ky", "My", "Gy", "Ty", "Py", "stable", "unbound",
                                               "unknown", "private"};
    std::map<int, std::vector<int>> neutronsByZ;
    long long last = -1;
    for (const auto& [k, record] : keys) {
        SCOPED_TRACE("key " + std::to_string(k));
        EXPECT_GT(k, last);   // one record per nucleus
        last = k;
        ASSERT_EQ(d_getrec(*table, record), kDbfOk);
        const long long A = ParseLeadingLong(field(*table, 2).c_str());
        const long long Z = ParseLeadingLong(field(*table, 4).c_str());
        EXPECT_EQ(k, Z * 1000 + A - Z);
        EXPECT_NE(std::find(units.begin(), units.end(), field(*table, 14)), units.end());
        neutronsByZ[static_cast<int>(Z)].push_back(static_cast<int>(A - Z));
    }
    // The evaluation covers every element from the neutron to oganesson in unbroken isotope chains.
    EXPECT_EQ(neutronsByZ.size(), 119u);
    for (const auto& [Z, neutrons] : neutronsByZ) {
        SCOPED_TRACE("Z = " + std::to_string(Z));
        EXPECT_EQ(neutrons.back() - neutrons.front() + 1, static_cast<int>(neutrons.size()));
    }
}

TEST(IsotopeTable, HoldsHalfLivesAndAbundancesOfNubase2020)
{
    auto table = openShipped("zefo2016.dbf");
    const auto keys = keysInOrder(*table);
    // Fields 13 to 15: the half-life in its unit and its error, or the natural abundance (%) of a nucleus
    // of the natural mixture. A natural nucleus whose measured half-life the program can tell from stable
    // (below 1e20 s) carries the half-life; one beyond keeps its abundance.
    struct Row { const char* what; int key; const char* value; const char* unit; const char* error; } rows[] = {
        {"14C", 6008, "5.70", "ky", "0.03"},
        {"238U", 92146, "4.463", "Gy", "0.003"},
        {"235U", 92143, "704", "My", "1"},
        {"232Th", 90142, "14.0", "Gy", "0.1"},
        {"40K", 19021, "1.248", "Gy", "0.003"},
        {"87Rb", 37050, "49.7", "Gy", "0.3"},
        {"147Sm", 62085, "106.6", "Gy", "0.5"},
        {"176Lu", 71105, "37.01", "Gy", "0.17"},
        {"187Re", 75112, "41.6", "Gy", "0.02"},
        {"231Pa", 91140, "32.65", "ky", "0.20"},
        {"209Bi, 2e19 y", 83126, "100", "stable", "0"},
        {"128Te, 2e24 y", 52076, "31.74", "stable", "0.08"},
        {"48Ca, 6e19 y", 20028, "0.187", "stable", "0.021"},
        {"12C", 6006, "98.94", "stable", "0.06"},
        {"178Hf", 72106, "27.28", "stable", "0.28"},
        {"132Sn", 50082, "39.7", "sec", "0.8"},
        {"100Sn", 50050, "1.18", "sec", "0.08"},
        {"78Ni", 28050, "122.2", "ms", "5.1"},
        {"5Li, proton unbound", 3002, "370", "ys", "30"},
        {"2H", 1001, "0.0145", "stable", "0.0078"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto found = keys.find(row.key);
        ASSERT_NE(found, keys.end());
        ASSERT_EQ(d_getrec(*table, found->second), kDbfOk);
        EXPECT_EQ(field(*table, 13), row.value);
        EXPECT_EQ(field(*table, 14), row.unit);
        EXPECT_EQ(field(*table, 15), row.error);
    }
}

TEST(IsomerTable, HoldsTheIsomersOf178HfInKeyOrder)
{
    auto table = openShipped("isomer.dbf");
    ASSERT_TRUE(table->open);
    EXPECT_EQ(table->fieldCount, 21);
    const auto keys = keysInOrder(*table);
    // 178Hf: 8- at 1147.416 keV (4.0 s), 16+ at 2446.09 keV (31 y), 14- at 2572.4 keV (68 us); the gamma
    // energy is the excitation energy, the half-life in microseconds.
    struct Row { double energy_keV, halfLife_us; } expected[] = {
        {1147.416, 4.0e6}, {2446.09, 31 * kNubaseYear_s * 1e6}, {2572.4, 68.0}};
    const long long base = 178LL * 1000000 + 72 * 10000;
    auto it = keys.lower_bound(base);
    for (const auto& row : expected) {
        ASSERT_TRUE(it != keys.end() && it->first < base + 10000);
        ASSERT_EQ(d_getrec(*table, it->second), kDbfOk);
        EXPECT_EQ(it->first, base + static_cast<long long>(row.energy_keV));
        EXPECT_DOUBLE_EQ(ParseLeadingDouble(field(*table, 4).c_str()), row.energy_keV);
        EXPECT_DOUBLE_EQ(ParseLeadingDouble(field(*table, 10).c_str()), row.energy_keV);
        EXPECT_NEAR(ParseLeadingDouble(field(*table, 8).c_str()), row.halfLife_us, row.halfLife_us * 1e-5);
        EXPECT_EQ(field(*table, 20), "NUBASE2020");
        ++it;
    }
    EXPECT_TRUE(it == keys.end() || it->first >= base + 10000);   // no fourth state
}

// The start-up's loading of the mass holder and the value tables, on the shipped files: the isotope table
// fills the database table, the shipped AME2016.zmx is the user's table.
struct ShippedMassTables {
    ScopedSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::TempDir work;
    int tablesRead = 0;

    ShippedMassTables()
    {
        Session& g = state.state();
        g.nuclear.SetupStage = 2;
        g.options.paths.workFolder = work.path().string() + "/";
        std::filesystem::create_directories(work / "bin");
        std::filesystem::copy_file(test::SourceDataDir() / "AME2016.zmx", work / "bin" / "AME2016.zmx");
        g.options.paths.massExcessFile = "AME2016.zmx";
        g.options.paths.halfLifeTables = {(test::SourceDataDir() / "beta_halflives.ztime").string(),
                                  (test::SourceDataDir() / "alpha_halflives.ztime").string(),
                                  (test::SourceDataDir() / "branching_ratio.zbase").string()};
        g.nuclear.isotopeTable = openShipped("zefo2016.dbf");
        CreateMassTables(g.nuclear, g.options.paths);
        tablesRead = LoadMassTables(g.nuclear, g.options.paths);
    }
};

TEST(MassTables, StartUpReadsTheShippedTables)
{
    ShippedMassTables s;
    Session& g = s.state.state();
    EXPECT_EQ(s.tablesRead, 3);
    EXPECT_FALSE(g.nuclear.mass->userFileWritten());   // the shipped user table was read, not made anew
    EXPECT_EQ(g.nuclear.mass->databaseTable().count(), kAme2020Nuclei);
    // AME2020 mass excesses (MeV) and errors; the tables keep single precision, hence 1e-5 MeV.
    struct Row { const char* what; int A, Z; double value, error; } rows[] = {
        {"12C", 12, 6, 0.0, 0.0},
        {"208Pb", 208, 82, -21.748519, 0.001148},
        {"132Sn", 132, 50, -76.546554, 0.001976},
        {"100Sn", 100, 50, -57.148146, 0.240010},
        {"78Ni, from systematics", 78, 28, -34.880, 0.400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        double error = 0.0;
        EXPECT_NEAR(g.nuclear.mass->TableMassExcess(row.A, row.Z, error, 1), row.value, 1e-5);
        EXPECT_NEAR(error, row.error, 1e-6);
        EXPECT_EQ(g.nuclear.mass->TableFlag(row.A, row.Z, 1), 1);   // read from the database, not extrapolated
        EXPECT_NEAR(g.nuclear.mass->TableMassExcess(row.A, row.Z, error, 0), row.value, 1e-5);   // in use
    }
    // The user table is AME2016: 208Pb -21.748598(1148) MeV.
    double error = 0.0;
    EXPECT_NEAR(g.nuclear.mass->TableMassExcess(208, 82, error, 2), -21.748598, 1e-5);
    EXPECT_NEAR(error, 0.001148, 1e-6);
}

TEST(MassTables, HalfLifeAndBranchingTablesHoldNubase2020Values)
{
    ShippedMassTables s;
    Session& g = s.state.state();
    // Partial half-lives (s) from NUBASE2020 half-lives and branchings, and the shares of the first mode
    // of two-mode decays.
    struct Row { const char* what; s_me_table* table; int A, Z; double value; } rows[] = {
        {"14C beta, 5.70 ky", g.nuclear.betaHalfLives.get(), 14, 6, 5.70e3 * kNubaseYear_s},
        {"132Sn beta, 39.7 s", g.nuclear.betaHalfLives.get(), 132, 50, 39.7},
        {"238U alpha, 4.463 Gy", g.nuclear.alphaHalfLives.get(), 238, 92, 4.463e9 * kNubaseYear_s},
        {"212Bi alpha, 60.55 m / 35.94 %", g.nuclear.alphaHalfLives.get(), 212, 83, 60.55 * 60 / 0.3594},
        {"40K: electron capture 10.72 % of beta", g.nuclear.branchingRatios.get(), 40, 19, 0.1072},
        {"212Bi: alpha 35.94 %, beta- 64.06 %", g.nuclear.branchingRatios.get(), 212, 83, 0.3594},
        {"11Li: beta- without neutrons 7.7 %", g.nuclear.branchingRatios.get(), 11, 3, 0.077},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        double error = 0.0;
        EXPECT_NEAR(LookupMassTable(*row.table, Celement(row.Z, row.A - row.Z, 0, 0), error), row.value,
                    row.value * 1e-6);
    }
    double error = 0.0;
    EXPECT_EQ(g.nuclear.alphaHalfLives->Lookup(14, 6, error), kMissingValue);   // 14C has no alpha decay
}

TEST(MassTables, TheoryTablesReadWithEveryLine)
{
    ScopedSession state;
    state.state().nuclear.SetupStage = 2;
    // Mass excesses of 208Pb (MeV) of the three models, as RIPL-4 prints them.
    struct Row { const char* file; double lead208; } rows[] = {
        {"FRDM2012.zmx", -20.920}, {"WS4.zmx", -21.268}, {"HFB27.zmx", -21.566}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        s_me_table table(nullptr, 0, false);
        table.ClearFlag();
        ASSERT_TRUE(table.Read((test::SourceDataDir() / row.file).string()));
        const auto lines = dataLines(row.file);
        const auto entries = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return !l.empty() && l[0] != '!';
        });
        EXPECT_EQ(table.count(), entries);   // no line skipped
        double error = 0.0;
        EXPECT_NEAR(table.Lookup(208, 82, error), row.lead208, 1e-5);
        EXPECT_EQ(error, kMissingValue);   // models carry no errors
    }
}

TEST(IonisationTable, ReadsEveryLineOfTheShippedFile)
{
    const s_ionization table((test::SourceDataDir() / "ionization.csv").string());
    EXPECT_EQ(table.status(), 0);
    EXPECT_EQ(table.rejectedLines(), 0);
    EXPECT_EQ(table.storedEntries(), static_cast<int>(dataLines("ionization.csv").size()));
    // Every line carries its own ion's shells: the last one read is the one electron of Ds, an estimate.
    ASSERT_NE(table.LastNote(), nullptr);
    EXPECT_STREQ(table.LastNote(), "1s?");
}

TEST(IonisationTable, EveryIonHasItsGroundShells)
{
    const s_ionization table((test::SourceDataDir() / "ionization.csv").string());
    // Ground configurations of the NIST ASD tables in the program's notation, and the outer shell (the
    // digit after the last ".") that the ion-mass calculator draws.
    struct Row { const char* what; int Z, q; const char* shells; int outer; } rows[] = {
        {"Ar atom: the [Ar] core itself", 18, 0, "[Ne].3s2.3p6", 3},
        {"Ar8+, neon-like", 18, 8, "1s2.2s2.2p6", 2},
        {"Ar17+, hydrogen-like", 18, 17, "1s", 1},
        {"Cu atom", 29, 0, "[Ar].3d10.4s", 4},
        {"Au atom", 79, 0, "[Xe].4f14.5d10.6s", 6},
        {"Hg atom: the [Hg] core itself", 80, 0, "[Xe].4f14.5d10.6s2", 6},
        {"Pb atom", 82, 0, "[Hg].6p2", 6},
        {"U atom", 92, 0, "[Rn].5f3.6d.7s2", 7},
        {"Se5+, copper-like, from its sequence", 34, 5, "[Ar].3d10.4s?", 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(table.GetShellText(row.Z, row.q), row.shells);
        EXPECT_EQ(table.GetOuterShell(row.Z, row.q), row.outer);
    }
    // Every ion of Z = 1..110 has an energy and shells; those of Z = 104..110 are estimates ("?").
    for (int Z = 1; Z <= 110; ++Z) {
        SCOPED_TRACE("Z = " + std::to_string(Z));
        for (int q = 0; q < Z; ++q) {
            const std::string shells = table.GetShellText(Z, q);
            ASSERT_GT(table.GetIonisationEnergy(Z, q), 0.0) << "q = " << q;
            ASSERT_NE(shells, " ") << "q = " << q;
            if (Z >= 104) {
                ASSERT_EQ(shells.back(), '?') << "q = " << q;
            }
        }
    }
    // The bound total of argon's neon-like ion: its ten electrons, 13.823 keV (NIST ASD sums).
    EXPECT_NEAR(table.GetEnergy(18, 8), 13823.15, 0.01);
}

TEST(IonisationTable, HoldsNistValues)
{
    const s_ionization table((test::SourceDataDir() / "ionization.csv").string());
    // Ionisation energies (eV) of the NIST Atomic Spectra Database: energy to remove one electron from
    // charge state q; the tolerance is the last printed digit.
    struct Row { const char* what; int Z, q; double energy_eV, tolerance_eV; } rows[] = {
        {"H atom", 1, 0, 13.598434599702, 1e-12},
        {"He+", 2, 1, 54.4177655282, 1e-10},
        {"C5+, hydrogen-like", 6, 5, 489.99320779, 1e-8},
        {"Fe atom", 26, 0, 7.9024681, 1e-7},
        {"Pb81+, hydrogen-like", 82, 81, 101336.7, 0.1},
        {"U atom", 92, 0, 6.19405, 1e-5},
        {"U91+, hydrogen-like", 92, 91, 131816.2, 0.1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const s_ion_local* entry = table.GetEntry(row.Z, row.q);
        ASSERT_NE(entry, nullptr);
        EXPECT_NEAR(entry->energy, row.energy_eV, row.tolerance_eV);
    }
    // The helium atom binds 24.587389011 + 54.4177655282 eV, its ion only the second.
    EXPECT_NEAR(table.GetEnergy(2, 0), 79.0051545392, 1e-9);
    EXPECT_NEAR(table.GetEnergy(2, 1), 54.4177655282, 1e-10);
}

TEST(IonisationTable, IsCompleteAndRisesWithChargeUpToLawrencium)
{
    const s_ionization table((test::SourceDataDir() / "ionization.csv").string());
    // Each further electron is bound more tightly: a missing, zero or misplaced entry breaks the rise.
    for (int Z = 1; Z <= 103; ++Z) {
        SCOPED_TRACE("Z = " + std::to_string(Z));
        double previous = 0.0;
        for (int q = 0; q < Z; ++q) {
            const double energy = table.GetEntry(Z, q)->energy;
            ASSERT_GT(energy, previous) << "q = " << q;
            previous = energy;
        }
    }
}

TEST(IsomerList, EveryLineNamesANucleusTheParserReads)
{
    const auto lines = dataLines("isomers.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 500u);   // the list holds at most 500 nuclei
    int last = 0;
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        const std::string text = line.substr(0, line.find(','));
        const Celement nucleus(text.c_str());
        EXPECT_EQ(nucleus.Name(), text);                // mass number and symbol read back unchanged
        EXPECT_GT(nucleus.GetCode(), last);             // ordered by Z, then N
        last = nucleus.GetCode();
    }
    const Celement hafnium("178Hf");
    EXPECT_EQ(hafnium.GetCode(), 72 * 1000 + 106);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "178Hf,0,3"), lines.end());
}

// The two status grids, read from a user folder whose "bin" is the data folder, as the start-up reads them.
TEST(StatusGrids, ShippedGridsReadWithKnownDecayClasses)
{
    ScopedSession state;
    test::TempDir user;
    std::filesystem::create_directory_symlink(test::SourceDataDir(), user / "bin");
    state.state().options.paths.userFolder = user.path().string() + "/";
    std::string error;
    ASSERT_EQ(ReadIsotopeTableFile(&error), 1) << error;
    ASSERT_EQ(ReadDiscoveryFile(&error), 1) << error;

    // Decay classes from the NUBASE2020 main decay modes.
    struct Row { const char* nucleus; int status; } rows[] = {
        {"12C", kStatusStable},        {"208Pb", kStatusStable},      {"14C", kStatusBetam},
        {"6He", kStatusBetam},         {"78Ni", kStatusBetam},        {"100Sn", kStatusBetap},
        {"40K", kStatusBetap_Betam},   {"238U", kStatusAlpha},        {"212Po", kStatusAlpha},
        {"252Cf", kStatusSF_Alpha},    {"45Fe", kStatusProton_Betap}, {"8Be", kStatusUnbound},
        {"10Li", kStatusUnbound},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nucleus);
        const Celement nucleus(row.nucleus);
        EXPECT_EQ(IsotopeStatus(nucleus), row.status);
        EXPECT_EQ(DiscoveryStatus(nucleus), 1);
    }
    // Far beyond the drip lines nothing is known.
    EXPECT_EQ(IsotopeStatusAt(50, 150), kStatusDoesntexist);
    EXPECT_EQ(DiscoveryStatusAt(50, 150), 0);
}

// The legends of the maps coloured by the status grid, read as the chart plot reads them: one category per
// status code from 1 on, named by its decay modes short enough to stand whole in the legend, each name once,
// and coloured as the chart of nuclides colours the code, so that a map reads like the chart; every code
// of the shipped grid has one. The facility chart's legend adds the new isotopes (code 19) in a colour of
// their own.
TEST(ChartLegends, NameAndColourEveryCodeOfTheStatusGrid)
{
    const std::vector<color35_class> halfLives = ReadIsolist(test::SourceDataDir() / "decay_mode2017.isolist");
    const std::vector<color35_class> facility = ReadIsolist(test::SourceDataDir() / "rates" / "DURM_decay.isolist");
    ASSERT_EQ(halfLives.size(), 18u);
    ASSERT_EQ(facility.size(), 19u);
    std::set<std::string> names;
    for (std::size_t k = 0; k < halfLives.size(); ++k) {
        const int code = static_cast<int>(k) + 1;
        SCOPED_TRACE(code);
        EXPECT_FALSE(halfLives[k].text.empty());
        EXPECT_LE(halfLives[k].text.size(), 12u);
        EXPECT_TRUE(names.insert(halfLives[k].text).second) << halfLives[k].text;
        EXPECT_EQ(halfLives[k].color, Color::fromColorRef(kDefaultDecayBackgroundColours[k + 1]));
        EXPECT_EQ(facility[k], halfLives[k]);
    }
    const std::pair<int, const char*> known[] = {{kStatusStable, "Stable"}, {kStatusAlpha, "Alpha"},
                                                 {kStatusSF_Alpha, "SF Alpha"}, {kStatusUnknown, "Unknown"}};
    for (const auto& [code, name] : known)
        EXPECT_EQ(halfLives[static_cast<std::size_t>(code - 1)].text, name);
    EXPECT_EQ(facility[18].text, "New isotope");
    for (std::size_t k = 0; k < 18; ++k)
        EXPECT_NE(facility[18].color, facility[k].color) << "code " << k + 1;

    int highest = 0;
    for (const std::string& row : dataLines("table2016.iso"))
        for (const char c : row)
            highest = std::max(highest, c - '0');
    EXPECT_GT(highest, 1);
    EXPECT_LE(highest, static_cast<int>(halfLives.size()));
}

// The program's own lookups on the shipped isotope and isomer tables.
TEST(IsotopeTable, LookupsFindHalfLivesAndIsomers)
{
    ScopedSession state;
    state.state().nuclear.isotopeTable = openShipped("zefo2016.dbf");
    state.state().nuclear.isomerTable = openShipped("isomer.dbf");

    double error = 0.0;
    // NUBASE2020: 14C 5.70(3) ky; 132Sn 39.7(8) s; naturally occurring 238U 4.463(3) Gy; 209Bi (2.01e19 y)
    // lives longer than the program tells from stable.
    EXPECT_NEAR(HalfLifeFromDatabase(Celement("14C"), error, nullptr) / (5.70e3 * kNubaseYear_s), 1.0, 2e-3);
    EXPECT_NEAR(HalfLifeFromDatabase(Celement("132Sn"), error, nullptr), 39.7, 1e-9);
    EXPECT_NEAR(HalfLifeFromDatabase(Celement("238U"), error, nullptr) / (4.463e9 * kNubaseYear_s), 1.0, 2e-3);
    EXPECT_EQ(HalfLifeFromDatabase(Celement("209Bi"), error, nullptr), 1e20);
    // The alpha-decay dialog's "Experimental half-life" cell reads the same: 238U is no longer "stable"
    // (above 9e19 s) there.
    EXPECT_LT(NuclearHalfLifeOrDecay(Celement("238U"), kHalfLifeDatabase, false, error), 9e19);

    EXPECT_TRUE(IsInIsotopeDatabase(Celement("100Sn")));
    EXPECT_FALSE(IsInIsotopeDatabase(Celement(50, 150, 0, 1)));
    EXPECT_EQ(IsomerRecordCount(Celement("178Hf")), 3);
    EXPECT_EQ(IsomerRecordCount(Celement("12C")), 0);
    state.state().nuclear.isomerTable.reset();
    EXPECT_EQ(IsomerRecordCount(Celement("178Hf")), -1);
    EXPECT_EQ(IsomerRecordCount(Celement(1, 600, 0, 1)), -2);
}

// A program run from the build tree writes its user files into its "bin" folder: that folder must be a copy
// of the installation data, never the source tree's data folder itself.
TEST(BuildTree, BinIsACopyOfTheDataNotTheSourceFolder)
{
    const std::filesystem::path bin = ZEFO_BUILD_BIN_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(bin));
    EXPECT_FALSE(std::filesystem::is_symlink(bin));
    EXPECT_FALSE(std::filesystem::equivalent(bin, test::SourceDataDir()));
    EXPECT_EQ(test::ReadFile(bin / "ionization.csv"), test::ReadFile(test::SourceDataDir() / "ionization.csv"));
}
