// The energy-loss and range utilities' model on a short line: target and stripper of negligible thickness
// (so the unreacted 12C beam leaves them at its own 100 MeV/u), a first detector foil, 10 m of drift, a
// second foil and a Faraday cup; then a silicon layer behind the cup that no list may reach. The start energy
// of a reaction product is taken on the shipped sample document.
#include "beamline/line_in_force.h"
#include "calculators/GoodiesModel.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/s_physline_request.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "options/mechanism_mask.h"
#include "options/s_plot_detectors.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "transport/physline_calculation.h"
#include "transport/reference_momenta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zefo;
namespace gc = zefo::goodiescell;

namespace {

constexpr double kThin_mgcm2 = 1e-7;

struct GoodiesLine {
    test::InstalledSession session;
    Session& g = session.state();
    BLOCK_Compound* first;
    BLOCK_Compound* second;
    Creglage carbon {g.options.option, 6, 6, 6};

    GoodiesLine()
    {
        g.lineSetup.projectile->SetZNQ(6, 6, 6);
        g.lineSetup.projectile->SetEnergy(100.0);
        // The unreacted beam: it leaves the target at the beam's energy.
        carbon.SetBeamFlag(true);
        *g.lineSetup.settingFragment = carbon;
        BeamLine& line = *g.lineSetup.line;
        line.TargetBlock()->Material().SetThickness(kThin_mgcm2, 1);
        static_cast<BLOCK_Compound*>(line.StripperAsBlock())->Material().SetThickness(kThin_mgcm2, 1);
        first = material("Start foil", kThin_mgcm2);
        auto* drift = CreateBlock(blockkind::kDrift, nullptr, nullptr);
        drift->SetLength(10.0, false);
        second = material("Stop foil", kThin_mgcm2);
        CreateBlock(blockkind::kFaradayCup, "Cup", nullptr);
        material("Behind the cup", 100.0);
    }
    static BLOCK_Compound* material(const char* name, double t_mgcm2)
    {
        auto* block = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, name, nullptr));
        block->Material().SetThickness(t_mgcm2, 1);
        return block;
    }
    Compound silicon(double t_mgcm2) const { return Compound(g.options.layerDefaults, 14, t_mgcm2, 1); }
};

s_plot_detectors tofLabels(const char* start, const char* stop)
{
    s_plot_detectors plots;
    plots.tofStart = start;
    plots.tofStop = stop;
    return plots;
}

} // namespace

TEST(GoodiesModel, ListsStopAtTheFirstCupAndPreselectFromThePlotLabels)
{
    GoodiesLine l;
    GoodiesModel model(CalculationContextOf(l.g), l.silicon(10.0), l.silicon(0.0));
    model.Setup(tofLabels("M2", "Q9"));
    const std::vector<std::string>& after = model.AfterEntries();
    ASSERT_EQ(after.size(), 6u); // target, stripper, two foils, drift, cup
    EXPECT_EQ(after.front(), "after Target");
    EXPECT_EQ(after.back(), "after Cup");
    // The matter blocks other than the target, up to the cup (the stripper and the cup are matter).
    const std::vector<std::string> tof = model.TofEntries();
    ASSERT_EQ(tof.size(), 4u);
    EXPECT_EQ(tof[1], "Start foil");
    EXPECT_EQ(tof[3], "Cup");
    EXPECT_EQ(model.TofStartIndex(), 2);
    EXPECT_EQ(model.TofStopIndex(), 0); // a label naming no block: entry 0

    // The start-up after index 2 is the start foil: a matter block, so "into" it.
    EXPECT_EQ(model.AfterIndex(), kGoodiesStartAfterIndex);
    EXPECT_EQ(model.Text(gc::kInto), "into Start foil");
    // An index past the list is held at its last entry.
    model.SelectAfter(40);
    EXPECT_EQ(model.AfterIndex(), 5);
    model.SelectAfter(0);
    EXPECT_EQ(model.Text(gc::kInto), " ");
    EXPECT_EQ(model.Text(gc::kRangeMaterial), l.silicon(0.0).FormulaText(0));
    EXPECT_EQ(model.Text(gc::kLossMaterial), l.silicon(10.0).FormulaText(1));
}

TEST(GoodiesModel, TimeOfFlightOfCarbonOverTenMetres)
{
    GoodiesLine l;
    GoodiesModel model(CalculationContextOf(l.g), l.silicon(10.0), l.silicon(0.0));
    model.Setup(tofLabels("M1", "M2"));
    model.SelectAfter(3); // after the drift
    model.Recalculate(l.carbon, 1);
    // L / (beta c) with beta = 0.429529 at 100 MeV/u.
    EXPECT_EQ(model.Text(gc::kTof), "77.658");
    EXPECT_EQ(model.Text(gc::kFlightLength), "10");
    EXPECT_EQ(model.Text(gc::kEnergy), "100");
    EXPECT_EQ(model.Text(gc::kBeta), "0.4295");
    EXPECT_EQ(model.Text(gc::kVelocity), "12.8769");
    EXPECT_EQ(model.Text(gc::kRestAfterReactions), "100");

    // The stop chosen before the start: the same values as the swapped choice.
    const std::string tof = model.Text(gc::kTof), length = model.Text(gc::kFlightLength);
    model.SelectTofStart(2);
    model.SelectTofStop(1);
    model.Recalculate(l.carbon, 1);
    EXPECT_EQ(model.Text(gc::kTof), tof);
    EXPECT_EQ(model.Text(gc::kFlightLength), length);
}

TEST(GoodiesModel, RangeAndEnergyLossRows)
{
    GoodiesLine l;
    GoodiesModel model(CalculationContextOf(l.g), l.silicon(100.0), l.silicon(0.0));
    model.Setup(s_plot_detectors {});
    model.SelectAfter(3);
    model.Recalculate(l.carbon, 1);
    const double E = 100.0;
    const double R = RangeInMaterial(l.g.options, l.g.nuclear, l.carbon, E, l.silicon(0.0));
    // The foils before the drift take a few 1e-7 mg/cm2: the same range to 1e-6.
    EXPECT_NEAR(std::atof(model.Text(gc::kRangeAreal).c_str()), R, 1e-6 * R);
    // The range material keeps the last range as its thickness (Quit hands it back to the session).
    EXPECT_NEAR(model.RangeMaterial().ThicknessInUnit(3), R, 1e-6 * R);
    EXPECT_NEAR(std::atof(model.Text(gc::kRangeMicron).c_str()), model.RangeMaterial().ThicknessInUnit(2),
                1e-3);
    const double behind = EnergyAfterMaterial(l.g.options, l.g.nuclear, l.carbon, E, l.silicon(100.0), 100.0);
    const double loss = l.carbon.GetBareIonMass(l.g.nuclear, l.g.options.option) * (E - behind);
    EXPECT_NEAR(std::atof(model.Text(gc::kLoss).c_str()), loss, 1e-5 * loss);
    // Not after a matter block: the five "into" cells are blank.
    for (int id : {gc::kIntoLoss, gc::kIntoLossSigma, gc::kIntoEnergyStraggling, gc::kIntoAngularStraggling,
                   gc::kIntoReactionLoss})
        EXPECT_EQ(model.Text(id), " ") << id;
    // After the start foil: they are written.
    model.SelectAfter(2);
    model.Recalculate(l.carbon, 1);
    EXPECT_NE(model.Text(gc::kIntoLoss), " ");
    EXPECT_NE(model.Text(gc::kIntoReactionLoss), " ");
}

TEST(GoodiesModel, BadNucleusClearsTheResults)
{
    GoodiesLine l;
    GoodiesModel model(CalculationContextOf(l.g), l.silicon(10.0), l.silicon(0.0));
    model.Setup(s_plot_detectors {});
    model.Recalculate(l.carbon, 1);
    ASSERT_NE(model.Text(gc::kEnergy), kGoodiesBlank);
    for (int state : {0, -1}) {
        SCOPED_TRACE(state);
        model.Recalculate(l.carbon, state);
        for (int id : {gc::kEnergy, gc::kBrho, gc::kTof, gc::kRangeAreal, gc::kLoss, gc::kIntoLoss,
                       gc::kEnergySigma, gc::kTofSigma, gc::kIntoLossSigma})
            EXPECT_EQ(model.Text(id), kGoodiesBlank) << id;
        // The material and "into" texts stay.
        EXPECT_EQ(model.Text(gc::kInto), "into Start foil");
        EXPECT_FALSE(model.Text(gc::kRangeMaterial).empty());
    }
}

TEST(GoodiesModel, RangeShownWithoutTrailingZeros)
{
    GoodiesLine l;
    GoodiesModel model(CalculationContextOf(l.g), l.silicon(10.0), l.silicon(0.0));
    model.Setup(s_plot_detectors {});
    // The energy whose range in silicon is 12.5 mg/cm2.
    const double E = EnergyFromRange(l.g.options, l.g.nuclear, l.carbon, 12.5, l.silicon(0.0));
    l.g.lineSetup.projectile->SetEnergy(E);
    model.SelectAfter(3);
    model.Recalculate(l.carbon, 1);
    EXPECT_EQ(model.Text(gc::kRangeAreal), "12.5");
}

// The ion starts behind the stripper at the energy the line calculates for it with the production mechanism
// in force: on the sample (42S), Two Body chosen after the document was opened, as a context made now.
TEST(GoodiesModel, StartsFromTheEnergyOfTheMechanismInForce)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    ASSERT_TRUE(test::ReadSampleDocument(s));
    ASSERT_GT(UpdateReferenceMomenta(CalculationContextOf(s)), 0);
    s.options.option.Mechanism_Reaction = kMechanismTwoBody;
    EnsureCurrentMechanismSelected(s.options);

    const CalculationContext now = CalculationContextOf(s);
    const Compound silicon(s.options.layerDefaults, 14, 10.0, 1);
    GoodiesModel model(now, silicon, silicon);
    model.Setup(s.options.plotDetectors);
    Creglage shown(*s.lineSetup.settingFragment);
    model.Recalculate(shown, 1);

    Creglage ion(*s.lineSetup.settingFragment);
    const EnergyBehindStripper start = SettingFragmentEnergyBehindStripper(now, ion);
    const EnergyBehindStripper fragmentation =
        SettingFragmentEnergyBehindStripper(now.WithMechanism(kMechanismFragmentation), ion);
    ASSERT_GT(std::abs(start.mean_MeVu - fragmentation.mean_MeVu), 1.0) << "the choice changes nothing";
    s_physline_request request;
    request.fragment = &ion;
    request.E = start.mean_MeVu;
    request.dE = start.sigma_MeVu;
    request.energyBlock = model.AfterBlock();
    CalculatePhysLineForFragment(now, request);
    ASSERT_GT(request.energy, 0.0);
    EXPECT_EQ(model.Text(gc::kEnergy), FormatNumber("%.3f", request.energy));
    EXPECT_EQ(model.Text(gc::kEnergySigma), FormatNumber("%.3f", request.energySpread));
}
