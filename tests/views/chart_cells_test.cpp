#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/global_state.h"
#include "transport/transport_in_force.h"
#include "views/chart_cells.h"

#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_charge_states.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclide_status_grids.h"
#include "reactions/epax/EPAX.h"
#include "support/installed_session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zefo {
namespace {

TEST(ChartGeometryTest, CellSizeAndTheNucleusUnderAPoint)
{
    const ChartGeometry g = ChartGeometry::FromFont(12, 16);
    EXPECT_EQ(g.cellWidth, 125);
    EXPECT_EQ(g.cellHeight, 63);
    EXPECT_EQ(g.CellOrigin(82, 126).x, 126 * 125);
    EXPECT_EQ(g.CellOrigin(82, 126).y, 48 * 63);
    // Scrolled to column 120, row 45: a point in the second column of the fourth row.
    const ChartGeometry::Nucleus n = g.NucleusAt(130, 3 * 63 + 5, 120, 45);
    EXPECT_EQ(n.Z, 130 - 45 - 3);
    EXPECT_EQ(n.N, 121);
    EXPECT_EQ(g.VisibleColumns(1000), 9);
    EXPECT_EQ(g.VisibleRows(600), 10);
}

TEST(ChartGeometryTest, PagingMovesByAViewAndMakesTheMiddleNucleusCurrent)
{
    struct Case {
        int command;
        ChartScroll from;
        ChartScroll to;
        int middleZ, middleN;
    };
    // A view of 9 columns by 10 rows.
    const Case cases[] = {
        {214, {50, 0}, {50, 0}, 125, 54},        // at the top: stays, the middle nucleus becomes current
        {215, {50, 0}, {50, 10}, 115, 54},
        {213, {50, 20}, {59, 20}, 105, 63},
        {216, {5, 5}, {0, 0}, 125, 4},            // clamped at the corner
        {219, {195, 125}, {200, 124}, 1, 204},    // a middle Z below 1 becomes 1, the view centred on it
        {215, {40, 125}, {40, 124}, 1, 44},       // a middle Z below 1 becomes 1 and is centred
        {211, {0, 0}, {78, 43}, 82, 82},          // from the current fragment (82, 82)
    };
    for (const Case& c : cases) {
        const ChartPage page = PageChart(c.command, c.from, 82, 82, 9, 10);
        EXPECT_EQ(page.scroll.column, c.to.column) << c.command;
        EXPECT_EQ(page.scroll.row, c.to.row) << c.command;
        EXPECT_EQ(page.middle.Z, c.middleZ) << c.command;
        EXPECT_EQ(page.middle.N, c.middleN) << c.command;
    }
}

// The installation's data with a line of one dipole and a store the tests fill.
struct CellFixture {
    test::InstalledSession state;

    CellFixture()
    {
        CreateBlock(blockkind::kDipole, "D1", line().tail());
        state.state().lineSetup.calcBlock->Recount(line());
        ResizeChargeStateArrays();
        CalculatedFragments().fragments.clear();
    }
    BeamLine& line() { return *state.state().lineSetup.line; }
    s_option& option() { return state.state().options.option; }
    Ccalc& add(int Z, int N, int q, int mechanism, double transmission)
    {
        auto entry = std::make_unique<Ccalc>(Z, N);
        entry->SizeValueArray();
        entry->SizeChargeStates();
        entry->SetAllChargeStates(q);
        entry->SetMechanism(mechanism);
        entry->SetValue(Ccalc::kProductionRate, 1234.0);
        entry->SetValue(Ccalc::kTotalTransmission, transmission);
        Ccalc& stored = *entry;
        CalculatedFragments().fragments.push_back(std::move(entry));
        return stored;
    }
    std::string toolTip(int Z, int N)
    {
        const ChartStoreIndex index(CalculatedFragments());
        Session& s = state.state();
        return ChartCellToolTip(Z, N, {s.options, s.nuclear, s.lineSetup, CalculatedFragments(), index});
    }
    ChartCell cell(int Z, int N)
    {
        const ChartStoreIndex index(CalculatedFragments());
        Session& s = state.state();
        return ChartCellOf(Z, N, 125, 63, {s.options, s.nuclear, s.lineSetup, CalculatedFragments(), index});
    }
};

bool hasMarker(const ChartCell& cell, Color color)
{
    return std::any_of(cell.markers.begin(), cell.markers.end(), [&](const ChartMarker& m) { return m.color == color; });
}

TEST(ChartCellTest, StatusHighlightAndHiddenNuclei)
{
    CellFixture f;
    const ChartCell lead = f.cell(82, 126);
    EXPECT_TRUE(lead.shown);
    EXPECT_EQ(lead.status, 1);
    EXPECT_EQ(lead.name, "208Pb");
    EXPECT_EQ(lead.background, Color::fromColorRef(f.state.state().options.scheme.decayBackground[1]));
    EXPECT_EQ(lead.highlight, 0);
    EXPECT_EQ(f.cell(20, 28).highlight, 1);                    // the projectile, 48Ca
    EXPECT_EQ(f.cell(20, 28).highlightColor, (Color{255, 255, 0}));

    // An unbound nucleus with ShowUnbound off: nothing but the grey discovery marker.
    const Celement lithium(3, 7, 3, 0);
    SetIsotopeStatus(lithium, 15);
    SetDiscoveryStatus(lithium, 2);
    f.option().Display_ShowUnbound = 0;
    f.option().Display_DiscoveryHistory = 1;
    const ChartCell hidden = f.cell(3, 7);
    EXPECT_FALSE(hidden.shown);
    ASSERT_EQ(hidden.markers.size(), 1u);
    EXPECT_EQ(hidden.markers[0].color, (Color{150, 150, 150}));
    EXPECT_EQ(hidden.markers[0].rect, (Rect{3, 3, 8, 8}));
    f.option().Display_ShowUnbound = 1;
    EXPECT_TRUE(f.cell(3, 7).shown);
    EXPECT_TRUE(hasMarker(f.cell(3, 7), Color{180, 0, 180}));
}

TEST(ChartCellTest, StoredSettingsGiveCountVariantsAndValues)
{
    CellFixture f;
    f.option().Display_display1 = Ccalc::kTotalTransmission;   // a percent column
    f.option().Display_display2 = Ccalc::kProductionRate;
    f.option().Display_ChargeState = 1;
    f.option().Mechanism_Reaction = 0;

    // Stored with other charge states only: the yellow marker, values from the variant in (128, 128, 255).
    f.add(50, 82, 45, 0, 0.25);
    const ChartCell variant = f.cell(50, 82);
    EXPECT_TRUE(hasMarker(variant, Color{255, 255, 0}));
    EXPECT_FALSE(hasMarker(variant, Color{255, 255, 255}));
    EXPECT_TRUE(variant.values);
    EXPECT_TRUE(variant.variant);
    EXPECT_EQ(variant.valueColor, (Color{128, 128, 255}));
    EXPECT_EQ(variant.valueTexts[0], "25%");
    EXPECT_EQ(variant.valueTexts[1], "1.23e+3");
    EXPECT_EQ(variant.count, 1);

    // With the setting of the options' charge states and the current mechanism: its own values; three
    // entries in all, one of another mechanism.
    f.add(50, 82, 50, 0, 1.5);
    f.add(50, 82, 50, 3, 0.5);
    const ChartCell own = f.cell(50, 82);
    EXPECT_EQ(own.count, 3);
    EXPECT_FALSE(own.variant);
    EXPECT_EQ(own.valueColor, own.label);
    EXPECT_EQ(own.valueTexts[0], "1.5e+2%");
    EXPECT_TRUE(hasMarker(own, Color{255, 255, 255}));   // another mechanism is stored

    // Charge states switched off: no charge-state marker; a column beyond the row shows nothing.
    f.option().Display_ChargeState = 0;
    f.option().Display_display2 = 10000;
    const ChartCell off = f.cell(50, 82);
    EXPECT_FALSE(hasMarker(off, Color{255, 255, 0}));
    EXPECT_EQ(off.valueTexts[1], "");
}

// A cell's two numbers are named with their units where the cell has no room for them: the tooltip
// names each value's result column (a block's column with its block) and says when the values are a
// variant's.
TEST(ChartCellTest, TheToolTipNamesBothValuesWithTheirUnits)
{
    CellFixture f;
    f.option().Display_ChargeState = 1;
    f.option().Mechanism_Reaction = 0;
    f.option().Display_display1 = Ccalc::kProductionRate;
    f.option().Display_display2 = Ccalc::kTotalTransmission;
    EXPECT_EQ(f.toolTip(50, 82), "");   // nothing calculated: no values, no tooltip

    f.add(50, 82, 50, 0, 0.25);
    EXPECT_EQ(f.toolTip(50, 82), "132Sn\nupper: Ion Production Rate (pps) = 1.23e+3\n"
                                 "lower: Total ion transmission (%) = 25%");
    f.add(50, 82, 50, 3, 0.5);
    const CalcBlock& columns = *f.state.state().lineSetup.calcBlock;
    for (int c = 0; c < columns.GetCount(); ++c)   // the dipole's own transmission
        if (columns.GetColumn(c).block && std::string(columns.GetColumn(c).BlockName()) == "D1" &&
            columns.GetState(c) == CalcBlock::kBlockTotal)
            f.option().Display_display2 = c;
    const std::string tip = f.toolTip(50, 82);
    EXPECT_NE(tip.find("(2 calculated settings)"), std::string::npos) << tip;
    EXPECT_NE(tip.find("lower: D1: Block transmission (%) = "), std::string::npos) << tip;

    f.option().Display_ChargeState = 1;
    CalculatedFragments().fragments.clear();
    f.add(50, 82, 45, 0, 0.25);   // another charge state only
    EXPECT_NE(f.toolTip(50, 82).find("another charge state or reaction"), std::string::npos);
}

// A rate from a cross-section model asked outside its domain says so where it is read: a fission product of a
// 238U beam under EPAX 3.1a; a heavy residue of the same beam, or the formula on a lead beam, says nothing.
TEST(ChartCellTest, TheToolTipSaysWhenTheModelIsOutsideItsDomain)
{
    CellFixture f;
    f.option().Display_ChargeState = 1;
    f.option().Mechanism_Reaction = 0;
    f.option().Mechanism_CrossSection = EPAX::kEpax31a;
    f.option().Display_display1 = Ccalc::kProductionRate;
    Cproj& beam = *f.state.state().lineSetup.projectile;
    ASSERT_TRUE(beam.SetZNQ(92, 146, 92));
    f.add(50, 82, 50, 0, 0.25);
    f.add(82, 126, 82, 0, 0.25);
    const std::string fission = f.toolTip(50, 82);
    EXPECT_EQ(fission.rfind("132Sn\nupper: ", 0), 0u) << fission;
    EXPECT_NE(fission.find("\nEPAX 3.1a has no fission: 132Sn from 238U is mostly a fission product"),
              std::string::npos)
        << fission;
    EXPECT_EQ(f.toolTip(82, 126).find("fission"), std::string::npos) << f.toolTip(82, 126);

    ASSERT_TRUE(beam.SetZNQ(82, 126, 82));
    EXPECT_EQ(f.toolTip(50, 82).find("fission"), std::string::npos) << f.toolTip(50, 82);
}

// A nucleus an area calculated without an entry says why in its cell's tooltip until the store is cleared;
// once it has an entry, its values are what the tooltip shows.
TEST(ChartCellTest, TheToolTipOfACalculatedNucleusWithoutValuesSaysWhy)
{
    CellFixture f;
    f.option().Display_display1 = Ccalc::kProductionRate;
    const std::string lost = "No 130Te passes the line: it is lost at block \"D1\"";
    CalculatedFragments().nothingPassed[{52, 78}] = lost;
    EXPECT_EQ(f.toolTip(52, 78), lost);
    EXPECT_EQ(f.toolTip(52, 79), "");   // not calculated

    f.add(52, 78, 52, 0, 0.25);
    EXPECT_EQ(f.toolTip(52, 78).rfind("130Te\nupper: ", 0), 0u) << f.toolTip(52, 78);

    ClearCalculatedFragments();
    EXPECT_TRUE(CalculatedFragments().nothingPassed.empty());
}

} // namespace
} // namespace zefo
