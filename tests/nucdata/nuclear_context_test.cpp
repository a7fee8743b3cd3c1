// The energy-loss, straggling, charge-state and mass functions on contexts they are given: they read no
// installed context, keep their caches in the nuclear data they get, and two such contexts used on two
// threads at once give exactly what each gives alone.
#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/NuclearData.h"
#include "nucdata/TabChargeBase.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/charge_states.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/half_lives.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "nucdata/stopping_power.h"
#include "options/Options.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace zefo;

namespace {

// Options and nuclear data of one calculation, built without installing anything: masses are the mass
// numbers, the models those given.
struct NuclearContext {
    Options options;
    NuclearData nuclear;
    NuclearContext(int energyLossModel, int stragglingModel, int chargeStateModel)
    {
        options.option.Mechanism_EnergyLoss = energyLossModel;
        options.option.Mechanism_EnergyStraggling = stragglingModel;
        options.option.Mechanism_ChargeState = chargeStateModel;
        options.option.energyStragglingSteps = 16;
        nuclear.SetupStage = 2;
        nuclear.massNumberMasses = true;
        nuclear.chargeStateCache = std::make_unique<TabChargeBase>();
    }
};

// No session and no context is installed while it lives: a function that still read one would stop the
// test program instead of reading another test's state.
class NothingInstalled {
public:
    NothingInstalled() : m_previous(InstallSession(nullptr)) {}
    ~NothingInstalled() { InstallSession(m_previous); }
private:
    Session* m_previous;
};

// What a transport step asks of the nuclear layer for one ion in one layer, over a range of energies.
std::vector<double> layerAnswers(NuclearContext& c)
{
    const Celement uranium(92, 146, 92, 0);
    Compound carbon(c.options.layerDefaults, 6, 200.0, 1);   // mg/cm2
    Compound copper(c.options.layerDefaults, 29, 50.0, 1);
    std::vector<double> out;
    for (double E = 50.0; E <= 1000.0; E *= 1.6) {
        for (const Compound* m : {&carbon, &copper}) {
            const double t = m->GetThicknessUnit3();
            out.push_back(EnergyAfterMaterial(c.options, c.nuclear, uranium, E, *m, t));
            out.push_back(RangeInMaterial(c.options, c.nuclear, uranium, E, *m));
            out.push_back(RangeStragglingInMaterial(c.options, c.nuclear, uranium, E, *m));
            out.push_back(EnergyStragglingInMaterial(c.options, c.nuclear, uranium, E, *m, t, -1, -1));
            out.push_back(AngularStragglingInMaterial(c.options, c.nuclear, uranium, E, *m, t, -1));
            out.push_back(StoppingPowerInCompound(c.options, c.nuclear, uranium, *m, E));
            out.push_back(ChargeStateFractions(c.options, c.nuclear, uranium, E, *m, true));
            out.push_back(MomentumFromEnergyPerNucleon(c.options, c.nuclear, uranium, E, 0.0));
        }
    }
    return out;
}

} // namespace

TEST(NuclearContext, ExplicitFormsReadNoInstalledContext)
{
    NuclearContext c(1, 0, 0);
    NothingInstalled none;
    const std::vector<double> answers = layerAnswers(c);
    ASSERT_FALSE(answers.empty());
    for (double v : answers)
        EXPECT_TRUE(std::isfinite(v));
    // The caches and tables are the context's own: its range tables were built, and its fraction table
    // holds the last distribution (uranium: 92 charge states).
    ASSERT_TRUE(c.nuclear.rangeTables);
    double sum = 0.0;
    for (int i = 0; i < 92; ++i)
        sum += c.nuclear.ChargeStateFractionTable[static_cast<std::size_t>(i)];
    EXPECT_NEAR(sum, 1.0, 1e-9);
}

TEST(NuclearContext, TheModelsAreThoseOfTheContextGiven)
{
    NothingInstalled none;
    NuclearContext ziegler(1, 0, 0);
    NuclearContext highEnergy(2, 1, 1);
    // The same question in the two contexts: different models give different answers, each the one its
    // own options choose (a shared or installed option would make them equal).
    const Celement uranium(92, 146, 92, 0);
    Compound carbon(ziegler.options.layerDefaults, 6, 200.0, 1);
    EXPECT_NE(StoppingPowerInCompound(ziegler.options, ziegler.nuclear, uranium, carbon, 300.0),
              StoppingPowerInCompound(highEnergy.options, highEnergy.nuclear, uranium, carbon, 300.0));
    EXPECT_EQ(StoppingPowerInCompound(ziegler.options, ziegler.nuclear, uranium, carbon, 300.0),
              StoppingPowerInCompound(highEnergy.options, highEnergy.nuclear, uranium, carbon, 300.0, 1));
    EXPECT_NE(ChargeStateFractions(ziegler.options, ziegler.nuclear, uranium, 300.0, carbon, true),
              ChargeStateFractions(highEnergy.options, highEnergy.nuclear, uranium, 300.0, carbon, true));
}

TEST(NuclearContext, MassesComeFromTheNuclearDataGiven)
{
    NothingInstalled none;
    NuclearContext numbers(1, 0, 0);
    NuclearContext table(1, 0, 0);
    table.nuclear.massNumberMasses = false;
    CreateMassTables(table.nuclear, table.options.paths);
    table.nuclear.mass->currentTable().SetEntry(56, 26, -60.6, 0.001);
    const Celement iron(26, 30, 0, 0);
    EXPECT_EQ(iron.MassExcess(numbers.nuclear), 0.0);
    EXPECT_NEAR(iron.MassExcess(table.nuclear), -60.6, 1e-5);
    EXPECT_EQ(iron.AtomicMass(numbers.nuclear), 56.0);
    EXPECT_LT(iron.IonMass(table.nuclear, table.options.option, 26), iron.AtomicMass(table.nuclear));
    // A half-life lookup without tables or database answers from the context's (missing) data alone.
    double error = 0.0;
    EXPECT_EQ(HalfLifeOfNucleus(numbers.options, numbers.nuclear, iron, 0, nullptr, error), kMissingValue);
}

TEST(NuclearContext, AMassHolderServesTheNuclearDataItBelongsTo)
{
    NothingInstalled none;
    NuclearContext early(1, 0, 0), ready(1, 0, 0);
    early.nuclear.massNumberMasses = ready.nuclear.massNumberMasses = false;
    early.nuclear.SetupStage = 1;   // before the isotope grids: the mass number stands in
    for (NuclearContext* c : {&early, &ready}) {
        CreateMassTables(c->nuclear, c->options.paths);
        c->nuclear.mass->currentTable().SetEntry(56, 26, -60.6, 0.001);
    }
    const Celement iron(26, 30, 0, 0);
    EXPECT_EQ(iron.MassExcess(early.nuclear), 56.0);
    EXPECT_NEAR(iron.MassExcess(ready.nuclear), -60.6, 1e-5);
    early.nuclear.SetupStage = 2;
    EXPECT_NEAR(iron.MassExcess(early.nuclear), -60.6, 1e-5);
}

TEST(NuclearContext, TwoContextsOnTwoThreadsGiveTheirSerialResults)
{
    NothingInstalled none;
    std::vector<double> serial[2];
    {
        NuclearContext a(1, 0, 0), b(2, 1, 3);
        serial[0] = layerAnswers(a);
        serial[1] = layerAnswers(b);
    }
    // Fresh contexts, so that both threads build their range tables and fill their caches at the same time.
    std::vector<double> parallel[2];
    NuclearContext a(1, 0, 0), b(2, 1, 3);
    std::thread first([&] { parallel[0] = layerAnswers(a); });
    std::thread second([&] { parallel[1] = layerAnswers(b); });
    first.join();
    second.join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(parallel[i].size(), serial[i].size());
        for (std::size_t k = 0; k < serial[i].size(); ++k)
            EXPECT_EQ(parallel[i][k], serial[i][k]) << k;   // exactly: nothing is shared between them
    }
    EXPECT_NE(serial[0], serial[1]);
}
