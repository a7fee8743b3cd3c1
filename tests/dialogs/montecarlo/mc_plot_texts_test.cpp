// What a Monte Carlo window says and draws besides its events, on the fragment separator: title, axis
// titles, label lines, the Range band, the legend of the deposition view and the envelope markers.
#include "beamline/line_in_force.h"
#include "dialogs/montecarlo/mc_plot_texts.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/s_slit_one.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "plot/ClassLegendMode29.h"
#include "support/separator_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using namespace zefo::mckind;

namespace {

struct Texts {
    test::SeparatorFixture line;
    Session& session = line.state();
    s_option& option = session.options.option;
    std::array<o_gate, 4> gates{};

    TransPlot_component at(int kind, BLOCK* block) { return TransPlot_component(kind, ref(block), ref(block), ref(block)); }
    BlockRef ref(BLOCK* block) { return BlockRef(session.lineSetup, block); }
    BeamLine& beamLine() { return *session.lineSetup.line; }
    McTextInput input(int mode, int plotKind)
    {
        McTextInput in;
        in.sourceMode = mode;
        in.plotKind = plotKind;
        in.fragment = session.lineSetup.settingFragment.get();
        in.x = at(kX, line.focalSlits);
        in.y = at(kY, line.focalSlits);
        in.gates = &gates;
        return in;
    }
    void setGate(int k, int kind, int mode)
    {
        o_gate& g = gates[static_cast<std::size_t>(k)];
        g.Component() = at(kind, line.focalSlits);
        g.SetShown(true);
        g.SetMode(mode);
    }
};

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(McPlotTexts, QuantityTableRowsFitTheirUse)
{
    const auto& table = McQuantityTable();
    for (int kind = 0; kind < kCount; ++kind) {
        SCOPED_TRACE(kind);
        const McQuantity& q = table[static_cast<std::size_t>(kind)];
        EXPECT_LT(q.clipMin, q.clipMax);
        // Ion parameters have no unit: one blank, as the legend prints it.
        if (kind >= kMass) {
            EXPECT_STREQ(q.unit, " ");
        }
    }
    EXPECT_STREQ(McQuantityOf(kRange).title, "Range [mm]");
    EXPECT_STREQ(McQuantityOf(kAoverQ).shortName, "A/q");
    EXPECT_EQ(McQuantityOf(kAoverQ).clipMin, 0.1);
    EXPECT_STREQ(McMechanismShortName(9), "SecTarg1");
    EXPECT_STREQ(McMechanismShortName(12), "");
    EXPECT_STREQ(McSourceModeName(3), "Ions rays after target");
}

TEST(McPlotTexts, WindowTitles)
{
    Texts t;
    const std::string name = t.session.lineSetup.settingFragment->Name(10);
    struct Row {
        const char* what;
        int mode, plotKind, csUse, envelopeShow;
        bool gate;
        std::string title;
    };
    const Row rows[] = {
        {"one fragment, transmission", 0, 28, 1, 0, false, name + " : Monte Carlo Transmission Plot"},
        {"isotope group yield with deposition", 1, 29, 1, 0, false,
         "Isotope Group : MC  Yield  Plot - Energy Deposition"},
        {"list without cross sections", 2, 28, 0, 0, false, "List of isotopes : Monte Carlo Transmission Plot"},
        {"envelope, all with a gate", 3, 30, 1, 1, true,
         "Ions rays after target : MC  Yield  Plot - Envelope (all + gates for passed)"},
        {"envelope, all", 0, 30, 1, 1, false, name + " : MC Transmission Plot - Envelope (all)"},
        {"envelope, only passed", 0, 30, 1, 0, true, name + " : MC Transmission Plot - Envelope (only passed)"},
        {"envelope, other show value", 0, 30, 1, 2, false, name + " : MC Transmission Plot - Envelope "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        t.gates = {};
        if (row.gate)
            t.setGate(1, kEnergy, 1);
        t.option.MC_options_CS_use = row.csUse;
        t.option.MC_options_Envelope_show = row.envelopeShow;
        EXPECT_EQ(McWindowTitle(t.input(row.mode, row.plotKind), t.option), row.title);
    }
}

TEST(McPlotTexts, AxisTitles)
{
    Texts t;
    BLOCK* D1 = t.line.D1;
    BLOCK* wedge = t.line.wedge;
    TransPlot_component tofRf(kTimeOfFlight, t.ref(D1), t.ref(D1), t.ref(t.line.D2));
    tofRf.rfFlag = 1;
    TransPlot_component tof = tofRf;
    tof.rfFlag = 0;
    const TransPlot_component length(kLength, t.ref(D1), t.ref(D1), t.ref(t.line.focalSlits));
    struct Row {
        const char* what;
        TransPlot_component x, y;
        bool envelope;
        const char* xTitle;
        const char* yTitle;
    };
    const Row rows[] = {
        {"positions after a block", t.at(kX, D1), t.at(kY, D1), false, "after \"D1\": X [mm]", "after \"D1\": Y [mm]"},
        {"time of flight to the RF", tofRf, t.at(kX, D1), false, "\"D1\" vs \"RF-signal\": Time of flight [ns]",
         "after \"D1\": X [mm]"},
        {"time of flight between blocks", tof, length, false, "\"D1\" vs \"D2\": Time of flight [ns]",
         "\"D1\" vs \"Focal slits\": Length [m]"},
        {"range and loss are measured into", t.at(kRange, wedge), t.at(kEnergyLoss, wedge), false,
         "into \"Wedge\": Range [mm]", "into \"Wedge\": Energy Loss [MeV]"},
        {"a deposition partner makes both into", t.at(kDeposition, wedge), t.at(kX, wedge), false,
         "into \"Wedge\": Z [mm]", "into \"Wedge\": X [mm]"},
        {"envelope: long titles only", t.at(kEnvelope, D1), t.at(kX, D1), true, "Length [m]", "X [mm]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto [x, y] = McAxisTitles(row.x, row.y, row.envelope);
        EXPECT_EQ(x, row.xTitle);
        EXPECT_EQ(y, row.yTitle);
    }
}

TEST(McPlotTexts, LabelLines)
{
    Texts t;
    t.option.MC_options_HighOrder = 3;
    t.option.MC_options_ang_acceptance = 1;
    t.option.MC_options_Use_bore = 0;
    McTextInput in = t.input(0, 28);
    const Cproj& beam = *t.session.lineSetup.projectile;
    const std::string line0 = McLabelLine0(in, beam, t.beamLine(), t.option);
    EXPECT_EQ(line0.rfind(beam.LabelWithEnergy(0) + " + ", 0), 0u) << line0;
    EXPECT_NE(line0.find(";  Transmitted Fragment " + in.fragment->Name(10) + " (ProjFrag);  Optics Order: 3"),
              std::string::npos)
        << line0;
    in.fragmentIsBeam = true;
    EXPECT_TRUE(endsWith(McLabelLine0(in, beam, t.beamLine(), t.option), " (beam);  Optics Order: 3"));
    EXPECT_EQ(McLabelLine0InputRays("/data/rays/run7.inrays", 25, t.option),
              "Input rays file: \"run7\";   Number of rays: 25;  Optics Order: 3");

    // Gates 2 and 4 set: only gate 2 is named. The line's blocks after the stripper up to the cup.
    t.setGate(1, kEnergy, 1);
    t.setGate(3, kX, 2);
    const std::string line2 = McLabelLine2(in, t.beamLine(), t.option, "Focal slits", 0);
    EXPECT_EQ(line2, "AngAccept: ON;   Bounds: Off;   \"Focal slits\" - last block for MC calc;  "
                     "Gate 2: \"Energy [MeV/u]\" (AND);  Config: SDSWSDSA");
    t.gates = {};
    t.setGate(2, kY, 2);
    EXPECT_NE(McLabelLine2(in, t.beamLine(), t.option, "", 0).find("Gate 3: \"Y [mm]\" (NOT)"), std::string::npos);
    t.gates = {};
    const std::string leftOut = McLabelLine2(in, t.beamLine(), t.option, "", 2);
    EXPECT_NE(leftOut.find("no gates;  Config: "), std::string::npos);
    EXPECT_TRUE(endsWith(leftOut, ";  Left out: 2 isotope(s) without rays")) << leftOut;

    // 40 blocks behind the stripper: 26 letters, then "...".
    for (int i = 0; i < 30; ++i)
        CreateBlock(blockkind::kDrift, "extra", t.beamLine().StripperAsBlock());
    EXPECT_TRUE(endsWith(McLabelLine2(in, t.beamLine(), t.option, "", 0), "Config: " + std::string(26, 'S') + "..."));
}

TEST(McPlotTexts, RangeBandAndDepositionLegend)
{
    Texts t;
    // 500 mg/cm2 of aluminium (2.70 g/cm3) is 1.85 mm thick.
    EXPECT_NEAR(McRangeBand(t.at(kRange, t.line.wedge)), 1.852, 0.01);
    EXPECT_EQ(McRangeBand(t.at(kEnergy, t.line.wedge)), 1e-10);
    EXPECT_EQ(McRangeBand(t.at(kRange, t.line.D1)), 1e-10);   // no layer in a dipole

    const auto legend = McDepositionLegend(kDeposition, kX);
    EXPECT_EQ(*legend, ClassLegendMode29("Edeposition", "MeV/particle", "Z", "mm", "X", "mm"));
    EXPECT_EQ(McEnvelopeBins(3), 3333);
    EXPECT_EQ(McEnvelopeBins(1), 10000);
}

TEST(McPlotTexts, EnvelopeMarkers)
{
    Texts t;
    BLOCK_Drift& slits = *t.line.dispersiveSlits;
    // The markers show the blocks' apertures: 20 mm in x, 5 mm in y.
    slits.Plane(0).Slit().SetApertureHalfWidth(20.0, 0);
    slits.Plane(1).Slit().SetApertureHalfWidth(5.0, 0);
    slits.SetFrameRotation(90.0);
    const auto find = [](const std::vector<BlockPlotPosition>& markers, const char* label) {
        for (const auto& m : markers)
            if (m.label == label)
                return m;
        ADD_FAILURE() << "no marker " << label;
        return BlockPlotPosition{};
    };
    // Partner X, edges as the block holds them: the dispersive slits' x aperture; the line ends at the
    // envelope block.
    const auto asHeld = McEnvelopeMarkers(t.beamLine(), t.line.focalSlits, kX, 1);
    ASSERT_FALSE(asHeld.empty());
    EXPECT_EQ(asHeld.back().label, "Focal slits");
    const BlockPlotPosition s = find(asHeld, "Dispersive slits");
    EXPECT_EQ(s.yLow, -20.0);
    EXPECT_EQ(s.yHigh, 20.0);
    EXPECT_EQ(s.kind, blockkind::kDrift);
    const double start = s.xLow - 0.01;   // where the slit drift begins along the line
    EXPECT_NEAR(s.xHigh - s.xLow, slits.GetLength(false) - 0.02, 1e-9);
    // A matter block has no length: its two ends come reversed and are put in order; no slit edges.
    const BlockPlotPosition w = find(asHeld, "Wedge");
    EXPECT_NEAR(w.xLow, start + slits.GetLength(false) - 0.01, 1e-9);
    EXPECT_NEAR(w.xHigh, start + slits.GetLength(false) + 0.01, 1e-9);
    EXPECT_EQ(w.yLow, -100000.0);
    EXPECT_EQ(w.yHigh, 100000.0);
    // Turned by the block's frame rotation, the x edges are the y plane's; a partner without edges spans all.
    EXPECT_NEAR(find(McEnvelopeMarkers(t.beamLine(), t.line.focalSlits, kX, 0), "Dispersive slits").yHigh, 5.0,
                1e-9);
    EXPECT_EQ(find(McEnvelopeMarkers(t.beamLine(), t.line.focalSlits, kEnergy, 1), "Dispersive slits").yLow,
              -100000.0);
    // Up to the cup when the envelope block lies behind it.
    EXPECT_EQ(McEnvelopeMarkers(t.beamLine(), nullptr, kY, 1).back().label, "Cup");
}
