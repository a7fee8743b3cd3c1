#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/stopping_power.h"

#include "eloss/stopping.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "session/Session.h"
#include "water_layer.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {
Compound water() { return test::WaterLayer(); }

// The library value of one element for each model, MeV/(mg/cm2).
double libraryValue(int model, int Zp, double Mp, int Zt, double Mt, double E, int gas)
{
    switch (model) {
    case 0:
        return HubertStopping(Zp, Mp, Zt, Mt, E, gas);
    case 1:
        return ZieglerStopping(Zp, E, Zt, gas) * 0.6022 / Mt + NuclearStopping(Zp, Mp, Zt, Mt, E);
    default:
        return dedx(Zp, Zt, Mp, Mt, nullptr, 0.0, 1.0, E, gas, model == 2 ? 1 : 0);
    }
}
} // namespace

TEST(StoppingPowerInCompound, NoEnergyGivesZeroForEveryModel)
{
    ScopedSession state;
    const Celement ion(6, 6, 6, 0);
    const Compound carbon(LayerDefaults{}, 6, 100.0, 1);
    for (int model = -1; model <= 3; ++model)
        for (double E : {0.0, -1.0, 1e-60}) {
            EXPECT_EQ(StoppingPowerInCompound(ion, carbon, E, model), 0.0) << model << " " << E;
        }
}

TEST(StoppingPowerInCompound, ModelSelection)
{
    ScopedSession state;
    const Celement ion(18, 22, 18, 0);
    const Compound aluminium(LayerDefaults{}, 13, 100.0, 1);
    state.state().options.option.Mechanism_EnergyLoss = 2;
    const double model2 = StoppingPowerInCompound(ion, aluminium, 50.0, 2);
    EXPECT_GT(model2, 0.0);
    EXPECT_EQ(StoppingPowerInCompound(ion, aluminium, 50.0, -1), model2);
    state.state().options.option.Mechanism_EnergyLoss = 0;
    EXPECT_EQ(StoppingPowerInCompound(ion, aluminium, 50.0, -1), StoppingPowerInCompound(ion, aluminium, 50.0, 0));
    // The plot-only parts (4 electronic, 5 nuclear) and unknown models give nothing here.
    for (int model : {4, 5, 6, -2})
        EXPECT_EQ(StoppingPowerInCompound(ion, aluminium, 50.0, model), 0.0) << model;
}

TEST(StoppingPowerInCompound, OneElementGivesTheLibraryValue)
{
    ScopedSession state;
    const Celement ion(26, 30, 26, 0);
    const Compound carbon(LayerDefaults{}, 6, 100.0, 1);
    const double Mp = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double Mt = carbon.GetElementValue(0);
    for (int model = 0; model <= 3; ++model)
        for (double E : {0.5, 5.0, 20.0, 300.0}) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", " << E << " MeV/u");
            EXPECT_DOUBLE_EQ(StoppingPowerInCompound(ion, carbon, E, model), libraryValue(model, 26, Mp, 6, Mt, E, 0));
        }
    EXPECT_DOUBLE_EQ(ZieglerTotalStoppingInCompound(ion, 5.0, carbon),
                     ZieglerStoppingInCompound(ion, 5.0, carbon) + NuclearStoppingInCompound(ion, 5.0, carbon));
    EXPECT_DOUBLE_EQ(NuclearStoppingInCompound(ion, 5.0, carbon), NuclearStoppingForElement(ion, 6, Mt, 5.0));
}

TEST(StoppingPowerInCompound, IngredientsAddWithTheirMassFractions)
{
    ScopedSession state;
    const Celement proton(1, 0, 1, 0);
    const Compound h2o = water();
    const double Mp = proton.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    for (int model = 0; model <= 3; ++model) {
        double sum = 0.0;
        for (int i = 0; i < 2; ++i)
            sum += h2o.GetElementWeight(i) *
                   libraryValue(model, 1, Mp, h2o.GetElementZ(i), h2o.GetElementValue(i), 100.0, 0);
        EXPECT_NEAR(StoppingPowerInCompound(proton, h2o, 100.0, model), sum, 1e-12 * sum) << model;
    }
    // Bragg additivity reproduces liquid water (NIST PSTAR, I = 75 eV): 7.289 MeV cm2/g at 100 MeV; 2 %.
    EXPECT_NEAR(StoppingPowerInCompound(proton, h2o, 100.0 / 1.00728, 2) * 1000.0, 7.289, 0.02 * 7.289);
}

TEST(StoppingPowerInCompound, GasLayerPassesTheGasState)
{
    ScopedSession state;
    const Celement ion(10, 10, 10, 0);
    Compound argon(LayerDefaults{}, 18, 1.0, 1);
    argon.SetGas();
    const double Mp = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double Mt = argon.GetElementValue(0);
    // At 5 GeV/u the density effect of a gas differs from that of the condensed element.
    const double E = 5000.0;
    EXPECT_DOUBLE_EQ(StoppingPowerInCompound(ion, argon, E, 2), libraryValue(2, 10, Mp, 18, Mt, E, 1));
    EXPECT_NE(libraryValue(2, 10, Mp, 18, Mt, E, 1), libraryValue(2, 10, Mp, 18, Mt, E, 0));
    EXPECT_DOUBLE_EQ(HubertStoppingInCompound(ion, E, argon), libraryValue(0, 10, Mp, 18, Mt, E, 1));
}

// The stopping of one ion in one layer set up once (the range tables' integration points) gives the call's
// value bit for bit for every model, in a compound and in a gas, with the model given or taken from the
// options, and 0 where the call gives 0.
TEST(StoppingOfIon, GivesStoppingPowerOfIonBitForBit)
{
    ScopedSession state;
    state.state().options.option.Mechanism_EnergyLoss = 1;
    Compound argon(LayerDefaults{}, 18, 1.0, 1);
    argon.SetGas();
    const Compound layers[] = {water(), Compound(LayerDefaults{}, 4, 100.0, 1), argon};
    const int ions[][2] = {{1, 1}, {20, 48}, {92, 238}};
    for (const Compound& layer : layers)
        for (const auto& ion : ions)
            for (int model = -1; model <= 5; ++model) {
                const StoppingOfIon stopping(state.state().options.option, ion[0], ion[1], layer, model);
                for (double E : {0.0, 1e-60, 0.002, 0.7, 3.0, 17.0, 64.0, 450.0, 9000.0}) {
                    SCOPED_TRACE(testing::Message() << "Z " << ion[0] << " in Z " << layer.GetElementZ(0)
                                                    << ", model " << model << ", " << E << " MeV/u");
                    EXPECT_EQ(stopping.At(E),
                              StoppingPowerOfIon(state.state().options.option, ion[0], ion[1], layer, E, model));
                }
            }
}
