// The data sets of a fragment list: how the fragments are grouped into isotopes, what a group of several
// charge states sums to, the value at a block appended to each label, the reaction named in it, the
// reference isotope and the y range raised for a sum.
#include "plot/TMyPlot.h"

#include "beamline/CalcBlock.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution2.h"
#include "session/Session.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr int kTransmissionColumn = 6;        // a percent column of the global ones
constexpr int kEnergyColumn = 7;              // MeV/u, not a percent

Ccalc Fragment(int Z, int N, int q, int mechanism = 0)
{
    Ccalc f(Z, N);
    f.SetMechanism(mechanism);
    f.SetChargeState(0, q);
    return f;
}

// A peak over 0..10 (11 points) of height `height` at x = centre.
distribution Peak(double centre, double height)
{
    distribution d(0.0, 10.0, 10, "mm", nullptr);
    for (int i = 0; i <= 10; ++i)
        d.SetBin(i, std::max(0.0, height * (1.0 - std::abs(d.GetX(i) - centre) / 3.0)));
    return d;
}

struct FragmentSetsTest : ::testing::Test {
    ScopedSession session;
    CalcBlock columns;                         // the nine global columns
    FragmentSetContext context;
    TMyPlot plot{session.state().options};

    FragmentSetsTest()
    {
        context.columns = &columns;
        context.chargeStatesMode = 2;
        context.reactionMode = 2;
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    }

    void attach(const std::vector<const Ccalc*>& fragments, const std::vector<const distribution*>& sets,
                const std::vector<double>& weights, int block)
    {
        plot.AttachFragmentDistributions(static_cast<int>(fragments.size()), sets.data(), fragments.data(), block,
                                         weights.data(), 1, true, 1, false, context);
    }
};

} // namespace

TEST_F(FragmentSetsTest, ChargeStatesOfOneIsotopeAreSummedIntoOneSetOfWeightOne)
{
    const Ccalc tin50 = Fragment(50, 82, 50), tin49 = Fragment(50, 82, 49), indium = Fragment(49, 82, 49);
    const distribution a = Peak(4, 2.0), b = Peak(6, 1.0), c = Peak(5, 3.0);
    attach({&tin50, &indium, &tin49}, {&a, &c, &b}, {2.0, 0.5, 3.0}, -1);

    EXPECT_EQ(plot.kind, kPlotFragments);
    EXPECT_EQ(plot.valueBlock, -1);
    ASSERT_EQ(plot.count(), 2);
    const PlotDataSet& sum = plot.dataSets[0];
    EXPECT_DOUBLE_EQ(sum.weight, 1.0);
    // Each member times its weight: 2 x a + 3 x b, at the two peaks and between them.
    ASSERT_EQ(sum.data->GetNumberOfBins(), 10);
    for (const int i : {4, 5, 6}) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(sum.data->GetGridX(i), i);
        EXPECT_NEAR(sum.data->GetBin(i), 2.0 * a.GetBin(i) + 3.0 * b.GetBin(i), 1e-9);
    }
    const PlotDataSet& single = plot.dataSets[1];
    EXPECT_DOUBLE_EQ(single.weight, 0.5);
    EXPECT_DOUBLE_EQ(single.data->GetBin(5), 3.0);
    EXPECT_STREQ(sum.data->GetName(), "00 plot0");
    EXPECT_STREQ(single.data->GetName(), "01 plot0");
    // Labels are the isotopes' names, without a value when no block is given.
    EXPECT_EQ(single.name, indium.Name(10, 0, -2));
    EXPECT_EQ(sum.name.find(':'), std::string::npos);
}

TEST_F(FragmentSetsTest, GroupsFollowTheChargeStateAndReactionModes)
{
    const Ccalc a = Fragment(50, 82, 50, 0), chargeState = Fragment(50, 82, 49, 0),
                reaction = Fragment(50, 82, 50, 4), other = Fragment(49, 82, 49, 0);
    const std::vector<const Ccalc*> list = {&a, &chargeState, &reaction, &other};
    struct Row { int chargeStates, reactions; std::vector<std::vector<int>> groups; };
    const Row rows[] = {
        {2, 2, {{0, 1, 2}, {3}}},              // summed: one set per isotope
        {0, 0, {{0, 1, 2}, {3}}},              // only the listed ones: still one per isotope
        {1, 2, {{0, 2}, {1}, {3}}},            // charge states apart
        {2, 1, {{0, 1}, {2}, {3}}},            // reactions apart
        {1, 1, {{0}, {1}, {2}, {3}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.chargeStates) + " " + std::to_string(row.reactions));
        EXPECT_EQ(GroupFragmentsForPlot(static_cast<int>(list.size()), list.data(), row.chargeStates, row.reactions),
                  row.groups);
    }
    // The unreacted beam (the session's 48Ca) is never summed with the same isotope made in a reaction.
    const Ccalc product = Fragment(20, 28, 20, 0);
    Ccalc beam = Fragment(20, 28, 20, 0);
    beam.SetBeamFlag(true);
    ASSERT_TRUE(beam.IsBeam());
    const Ccalc* withBeam[] = {&product, &beam};
    EXPECT_EQ(GroupFragmentsForPlot(2, withBeam, 2, 2).size(), 2u);
}

TEST_F(FragmentSetsTest, LabelsCarryTheValueAtTheBlock)
{
    Ccalc tin50 = Fragment(50, 82, 50), tin49 = Fragment(50, 82, 49), indium = Fragment(49, 82, 49);
    ASSERT_GT(tin50.GetValueCount(), kEnergyColumn);
    tin50.SetValue(kTransmissionColumn, 0.5);
    tin49.SetValue(kTransmissionColumn, 0.2);
    indium.SetValue(kTransmissionColumn, 0.125);
    tin50.SetValue(kEnergyColumn, 100.0);
    tin49.SetValue(kEnergyColumn, 40.0);
    indium.SetValue(kEnergyColumn, 87.25);
    // Equal shapes: the sum's value is the mean weighted by weight x integral, here by the weights 1 and 3.
    const distribution a = Peak(5, 1.0), b = Peak(5, 1.0), c = Peak(5, 1.0);
    const std::vector<const Ccalc*> fragments = {&tin50, &tin49, &indium};
    const std::vector<const distribution*> sets = {&a, &b, &c};
    const std::vector<double> weights = {1.0, 3.0, 1.0};

    struct Row { int block; const char* sum; const char* single; };
    const Row rows[] = {
        {kTransmissionColumn, ":27.5%", ":12.5%"},   // (0.5 + 3 x 0.2) / 4, in percent
        {kEnergyColumn, ":55.0", ":87.2"},           // (100 + 3 x 40) / 4
        {-1, nullptr, nullptr},
        {CalcBlock::kGlobalColumns, nullptr, nullptr},   // beyond the result columns
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block);
        attach(fragments, sets, weights, row.block);
        EXPECT_EQ(plot.valueBlock, row.block);
        ASSERT_EQ(plot.count(), 2);
        const std::string& sum = plot.dataSets[0].name;
        const std::string& single = plot.dataSets[1].name;
        if (!row.sum) {
            EXPECT_EQ(sum.find(':'), std::string::npos) << sum;
            EXPECT_EQ(single.find(':'), std::string::npos) << single;
            continue;
        }
        EXPECT_TRUE(sum.ends_with(row.sum)) << sum;
        EXPECT_TRUE(single.ends_with(row.single)) << single;
    }
    // A group without a positive value gets no value.
    indium.SetValue(kEnergyColumn, 0.0);
    attach(fragments, sets, weights, kEnergyColumn);
    EXPECT_EQ(plot.dataSets[1].name.find(':'), std::string::npos);
}

TEST_F(FragmentSetsTest, TheReactionIsNamedOnlyWhenReactionsAreShownApart)
{
    const Ccalc fragmentation = Fragment(50, 82, 50, 0), secondary = Fragment(49, 82, 49, 10);
    const distribution a = Peak(5, 1.0), b = Peak(5, 1.0);
    struct Row { int reactionMode; int selected; bool abrasionFission; int tag0, tag1; };
    const Row rows[] = {
        {2, 3, false, -2, -2},     // summed reactions: none named
        {0, 3, false, -2, -2},
        {1, 1, false, -1, 110},    // one mechanism: only a secondary target is named, in markup
        {1, 1, true, 0, 110},      // abrasion-fission counts as more than one
        {1, 3, false, 0, 110},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reactionMode * 100 + row.selected);
        context.reactionMode = row.reactionMode;
        context.selectedMechanisms = row.selected;
        context.abrasionFissionSelected = row.abrasionFission;
        attach({&fragmentation, &secondary}, {&a, &b}, {1.0, 1.0}, -1);
        ASSERT_EQ(plot.count(), 2);
        EXPECT_EQ(plot.dataSets[0].name, fragmentation.Name(10, 0, row.tag0));
        EXPECT_EQ(plot.dataSets[1].name, secondary.Name(10, 0, row.tag1));
    }
    // The unreacted beam is named as such whatever the modes.
    Ccalc beam = Fragment(20, 28, 20, 0);
    beam.SetBeamFlag(true);
    attach({&beam}, {&a}, {1.0}, -1);
    EXPECT_NE(plot.dataSets[0].name.find("[beam]"), std::string::npos) << plot.dataSets[0].name;
    // The names differ by the tag, so the table above tells them apart.
    EXPECT_NE(fragmentation.Name(10, 0, 0), fragmentation.Name(10, 0, -1));
    EXPECT_NE(secondary.Name(10, 0, 110), secondary.Name(10, 0, 10));
}

TEST_F(FragmentSetsTest, TheCurrentIsotopeIsTheReferenceAndASumRaisesTheYRange)
{
    const Ccalc tin50 = Fragment(50, 82, 50), tin49 = Fragment(50, 82, 49), indium = Fragment(49, 82, 49);
    const Celement current(49, 82, 49, 1);
    context.currentFragment = &current;
    const distribution a = Peak(5, 8.0), b = Peak(5, 7.0), c = Peak(5, 2.0);
    attach({&tin50, &tin49, &indium}, {&a, &b, &c}, {1.0, 1.0, 1.0}, -1);
    ASSERT_EQ(plot.count(), 2);
    EXPECT_FALSE(plot.dataSets[0].reference);
    EXPECT_TRUE(plot.dataSets[1].reference);
    // The sum peaks at 15 above the y range of 10: the range now reaches 1.1 x 15.
    EXPECT_NEAR(plot.yMax, 16.5, 1e-9);
    EXPECT_NEAR(plot.scale.y1, 16.5, 1e-9);

    // Without a sum the range stays.
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    attach({&tin50, &indium}, {&a, &c}, {1.0, 1.0}, -1);
    EXPECT_DOUBLE_EQ(plot.yMax, 10.0);
}

// The short form reads the records of the plot's window: a plot made with a session that is not in force
// groups and marks its sets by that session's options and selected fragment, never by those in force; a
// plot made without them (its window works on no line) keeps its sets apart and marks none.
TEST(FragmentSetsOfAWindow, APlotReadsTheRecordsOfItsWindowNotThoseInForce)
{
    ScopedSession windowSession;   // made first, so no longer in force once the next one is installed
    ScopedSession inForce;
    ASSERT_EQ(&Global(), &inForce.state());
    Session& window = windowSession.state();
    window.options.option.Plots_ChargeStates = 2;   // charge states summed
    window.lineSetup.secondFragment = std::make_unique<Creglage>(window.options.option, 49, 82, 49);
    inForce.state().options.option.Plots_ChargeStates = 1;   // charge states apart
    inForce.state().lineSetup.secondFragment = std::make_unique<Creglage>(inForce.state().options.option, 50, 82, 50);

    const Ccalc tin50 = Fragment(50, 82, 50), tin49 = Fragment(50, 82, 49), indium = Fragment(49, 82, 49);
    const distribution a = Peak(4, 2.0), b = Peak(6, 1.0), c = Peak(5, 3.0);
    const Ccalc* fragments[] = {&tin50, &tin49, &indium};
    const distribution* sets[] = {&a, &b, &c};
    const double weights[] = {1.0, 1.0, 1.0};
    struct Row { const char* made; bool withWindowRecords; int sets; std::vector<bool> reference; };
    const Row rows[] = {
        {"with the window's records", true, 2, {false, true}},          // tin summed, indium selected
        {"without them", false, 3, {false, false, false}},             // apart, nothing selected
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.made);
        TMyPlot plot = row.withWindowRecords ? TMyPlot(window.options, window.lineSetup) : TMyPlot(window.options);
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
        plot.AttachFragmentDistributions(3, sets, fragments, -1, weights, 1, true, 1, false);
        ASSERT_EQ(plot.count(), row.sets);
        for (int i = 0; i < row.sets; ++i)
            EXPECT_EQ(plot.dataSets[static_cast<std::size_t>(i)].reference, row.reference[static_cast<std::size_t>(i)])
                << i;
    }
}
