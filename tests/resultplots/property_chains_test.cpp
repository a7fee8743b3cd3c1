// Properties of nuclei along chains on the installed tables: values checked against the mass evaluation,
// data sets, differences, extrapolation, and the texts each plot carries.
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/property_chains.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/s_mass.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace zefo;

namespace {

// Requests a single chain, Z = 82, with positions running over N. The argument picks the data set:
// 0 is the database, 2 a liquid-drop formula and 5 all methods together.
ChainMapRequest Lead(int first = 0)
{
    ChainMapRequest r;
    r.chainKind = kChainZ;
    r.positionKind = kChainN;
    r.range = {82, 82, 0};
    r.first = first;
    return r;
}

// Reads a curve at a nucleon number, taking bins as one nucleon apart: with the axis starting at
// 90, position 126 is bin 36. A position off the axis gives kMissingValue instead of reading out
// of range. The last valid index equals the number of bins, so a curve holds one point more than
// that.
double At(const distribution& curve, int position)
{
    const int j = static_cast<int>(std::lround(position - curve.GetXMin()));
    return j >= 0 && j <= curve.GetNumberOfBins() ? curve.GetBin(j) : kMissingValue;
}

} // namespace

TEST(PropertyChains, LeadChainFromTheDatabaseMatchesTheMassEvaluation)
{
    test::InstalledSession installed;
    struct Row {
        int kind;
        // The tolerance must cover the rounding of the value as well: 7367.87 keV is written as
        // 7.3679 MeV, 0.00003 off.
        double value, tolerance;   // MeV
        const char* yTitle;
    };
    // AME2020 (Chin. Phys. C 45 (2021) 030003): 208Pb S(n) = 7367.87(5) keV,
    // mass excess -21748.5(12) keV, Q(alpha) = 516.9 keV.
    const Row rows[] = {
        {kPropertySn, 7.3679, 1e-4, "S~1n~, MeV"},
        {kPropertyMassExcess, -21.7485, 1e-4, "Mass Excess, MeV"},
        {kPropertyQAlpha, 0.517, 2e-3, "Q~alpha~, MeV"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const ChainMapPlot plot = PropertyChains(row.kind, Lead(), {});
        ASSERT_EQ(plot.curves.size(), 1u);   // one chain value, one curve
        EXPECT_NEAR(At(plot.curves[0], 126), row.value, row.tolerance);
        EXPECT_EQ(plot.legends[0], "Z=82");
        EXPECT_EQ(plot.labels[1], "Z=82");
        EXPECT_EQ(plot.labels[0], "<Database: AME2020 (database)>");
        EXPECT_EQ(plot.yTitle, row.yTitle);
        EXPECT_EQ(plot.xTitle, "N");
        EXPECT_EQ(plot.graphKind, 1);
        // A table source carries its uncertainties.
        ASSERT_EQ(plot.errorOf, std::vector<int>{0});
        // The assertion before it ends the test unless there is exactly one error curve, so index
        // 0 exists here.
        EXPECT_GE(At(plot.errorCurves[0], 126), 0.0);
        // The frame: 5 MeV beyond the values.
        EXPECT_LE(plot.yMin + 5.0, At(plot.curves[0], 126));
        EXPECT_GE(plot.yMax - 5.0, At(plot.curves[0], 126));
    }
}

// Recomputes both terms for each nucleus of the chain, so the plotted difference, the count and
// the spread are checked independently of the plotting code.
TEST(PropertyChains, FormulaMinusTableGivesTheSpreadOfTheFormula)
{
    test::InstalledSession installed;
    ChainMapRequest r = Lead(2);   // the liquid-drop formula ...
    r.difference = true;
    r.second = 0;                  // ... minus the database
    const ChainMapPlot plot = PropertyChains(kPropertyMassExcess, r, {});
    EXPECT_EQ(plot.title, "Mass Excess  (difference between models)");
    EXPECT_EQ(plot.labels[0], "<Calculation: 0 - Liquid Drop Model (regular)>  and  <Database: AME2020 (database)>");
    // Recomputed nucleus by nucleus over the chain's points.
    double sum = 0.0;
    int n = 0;
    const distribution& curve = plot.curves[0];
    for (int j = 0; j <= curve.GetNumberOfBins(); ++j) {
        const Celement lead(82, static_cast<int>(std::lround(curve.GetX(j))), 0, 0);
        double e;
        // The last two arguments choose the source: this call gives the formula value, the next
        // one the table value for the same nucleus.
        const double formula = NuclearProperty(lead, kPropertyMassExcess, e, 100000, false);
        const double table = NuclearProperty(lead, kPropertyMassExcess, e, 100, true);
        // A difference needs both terms. Where either is missing the curve must hold the missing
        // marker, and the point stays out of the sum and the count.
        if (formula == kMissingValue || table == kMissingValue) {
            EXPECT_EQ(curve.GetBin(j), kMissingValue);
            continue;
        }
        EXPECT_NEAR(curve.GetBin(j), formula - table, 1e-9);
        sum += (formula - table) * (formula - table);
        ++n;
    }
    // Stops before the division by n - 1 and keeps a nearly empty comparison from passing.
    ASSERT_GT(n, 20);
    EXPECT_EQ(plot.compared, n);
    // The squared differences are summed without subtracting their mean, so a constant offset of
    // the formula counts as spread. Differences of 1, -1 and 2 MeV would give sqrt(6 / 2) = 1.73.
    EXPECT_NEAR(plot.sigma, std::sqrt(sum / (n - 1)), 1e-9);
    char expected[64];
    std::snprintf(expected, sizeof expected, "sigma=%.3f     Npoints=%d", plot.sigma, n);
    EXPECT_EQ(plot.labels[2], expected);
    EXPECT_TRUE(plot.errorCurves.empty());   // no uncertainties of a difference
}

TEST(PropertyChains, ExtrapolationFillsTheTableGapsWithTheFormula)
{
    test::InstalledSession installed;
    // Taken from the session, so the expected values and the label follow whichever formula is
    // configured.
    const int formula = installed.state().nuclear.mass->GetFormulaIndex();
    const PropertyDataSources sources{"", formula, {}};
    ChainMapRequest r = Lead(0);
    r.option = true;
    const ChainMapPlot plot = PropertyChains(kPropertySn, r, sources);
    // The same request with only the option switched off gives the reference, where the gaps must
    // remain missing.
    r.option = false;
    const ChainMapPlot tableOnly = PropertyChains(kPropertySn, r, sources);
    // The chain runs one past the heaviest known lead isotope, whose mass no table holds.
    const distribution& curve = plot.curves[0];
    int filledGaps = 0;
    for (int j = 0; j <= curve.GetNumberOfBins(); ++j) {
        const Celement lead(82, static_cast<int>(std::lround(curve.GetX(j))), 0, 0);
        double e;
        // Only nuclei without a table value are of interest here; the others are passed over.
        if (NuclearProperty(lead, kPropertySn, e, 100, true) != kMissingValue)
            continue;
        SCOPED_TRACE(lead.GetN());
        EXPECT_EQ(tableOnly.curves[0].GetBin(j), kMissingValue);
        // The formula is selected by adding its index to 100, so index 1 asks for 101.
        EXPECT_DOUBLE_EQ(curve.GetBin(j), NuclearProperty(lead, kPropertySn, e, 100 + formula, false));
        EXPECT_NE(curve.GetBin(j), kMissingValue);
        ++filledGaps;
    }
    // Without at least one gap the checks inside the loop would never have run.
    EXPECT_GE(filledGaps, 1);
    char label[64];
    std::snprintf(label, sizeof label, "<Database: AME2020 (database) + LDM%d>", formula);
    EXPECT_EQ(plot.labels[0], label);
    EXPECT_EQ(tableOnly.labels[0], "<Database: AME2020 (database)>");
}

TEST(PropertyChains, AllMethodsDrawsFiveDataSetsWithTheTablesUncertainties)
{
    test::InstalledSession installed;
    // The legend shows the user file by its bare name, so the directory and the extension have to
    // be dropped from this path.
    const ChainMapPlot plot = PropertyChains(kPropertyS2n, Lead(5), {"/home/u/bin/FRDM2012.zmx", 0, {}});
    ASSERT_EQ(plot.curves.size(), 5u);
    EXPECT_EQ(plot.legends, (std::vector<std::string>{
                                "Database: AME2020 (database)", "Database: User's ME file (FRDM2012)",
                                "Calculation: 0 - Liquid Drop Model (regular)",
                                "Calculation: 1 - W.D.Zevoz & W.J.Didaridod, Nucl.Phys. 81(1966)1",
                                "Calculation: 2 - LDM#1 + shell corrections (K.V.)"}));
    // Curves 0 and 1 come from tables and carry uncertainties; the three formula curves have none.
    EXPECT_EQ(plot.errorOf, (std::vector<int>{0, 1}));
    EXPECT_EQ(plot.labels[0], "<All methods>");
    EXPECT_EQ(plot.title, "S~2n~");
}

TEST(PropertyChains, FootnotesAndMapsOfTheStabilityIndicators)
{
    test::InstalledSession installed;
    // Kind 30 has no menu item but plots like the others; its label 2 is the formula it shows.
    ChainMapRequest r = Lead(0);
    // The third number restricts the chains to even Z, as the label and the loop over x confirm.
    // That leaves (82 - 50) / 2 + 1 = 17 chains.
    r.range = {50, 82, 2};
    r.twoDimensional = true;
    r.chainKind = kChainZ;
    const ChainMapPlot four = PropertyChains(kPropertyFourPoint, r, {});
    EXPECT_EQ(four.title, "P~ n (4)~");
    // Over 17 chains this asks for more than 17 nuclei per chain on average.
    EXPECT_GT(four.values.size(), 300u);
    EXPECT_EQ(four.graphKind, 25);
    EXPECT_EQ(four.labels[1], "Z=50-82 even");
    // Compares the beginning of the formula text only.
    EXPECT_EQ(four.labels[2].rfind("P~ n (4)~ (Z,N)  = 0.25* (-1)$N+1$", 0), 0u);
    EXPECT_EQ(four.xTitle, "Protons (Z)");
    EXPECT_EQ(four.yTitle, "Neutrons (N)");
    EXPECT_EQ(four.units, "MeV");
    for (std::size_t i = 0; i < four.x.size(); ++i)
        ASSERT_EQ(static_cast<int>(four.x[i]) % 2, 0);
    // Kinds without a footnote keep the colour-board text of a map coloured by the files.
    r.externalBoard = true;
    // The label quotes both files without their directories, while isolistFile must keep the full
    // path of the second one.
    PropertyDataSources sources;
    sources.files = {"/u/bin/table2016.iso", "/u/bin/decay_mode2017.isolist"};
    const ChainMapPlot board = PropertyChains(kPropertyS2n, r, sources);
    EXPECT_EQ(board.graphKind, 35);
    EXPECT_EQ(board.labels[2],
              "The color scale board is based on \"table2016.iso\" & \"decay_mode2017.isolist\" files");
    EXPECT_EQ(board.isolistFile, "/u/bin/decay_mode2017.isolist");
    // An empty footnote marks a kind without one, which leaves label 2 free for the colour-board
    // text.
    EXPECT_EQ(PropertyFootnote(18), "");
    EXPECT_EQ(PropertyMapTitle(25), std::string("D~ pb~ "));
}
