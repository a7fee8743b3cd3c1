// The electromagnetic-excitation plot: the evaporation grid by the distance above the barrier, the
// settings forced for the runs and put back (also after ESC), the probabilities, missing residues, the
// window's curves, ranges and labels on fake models, and 238U on lead with the program's models.
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/em_excitation_plot.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "reactions/evaporation/decay_widths.h"
#include "resultplots/fission_plot_models.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/CalculationContext.h"
#include "transport/evaporation_reaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr double kStep = 1.125;   // MeV between points
double pointEnergy(int i) { return 2.0 + kStep * i; }

// Resonances that grow with E (mb/MeV), photon numbers falling with E, and runs that report what they were
// run with. Residue "3n" is never reached; the sum is 0 at zeroSumPoint.
struct FakeEMModels : EMExcitationModels {
    explicit FakeEMModels(ProgramOptionValues& v) : values(v) {}
    ProgramOptionValues& values;
    double barrier = 3.5;
    int zeroSumPoint = -1;
    bool nothingPositive = false;
    struct Run { double low, high, sigma; int points; std::array<int, kDecayChannelCount> switches; };
    std::vector<Run> runs;

    double FissionBarrier() override { return barrier; }
    double Adiabaticity(double E) override { return 0.01 * E; }
    double ExcitationCrossSection(double E, int mode) override
    {
        if (nothingPositive || (zeroSumPoint >= 0 && std::abs(E - pointEnergy(zeroSumPoint)) < 1e-9))
            return 0.0;
        return mode < 3 ? (mode + 1) * E : 6.0 * E;
    }
    double PhotonNumber(double E, int k) override { return nothingPositive ? 0.0 : (k + 1) / E; }
    EMDeexcitation Deexcite(double low, double high, double sigma) override
    {
        Run run{low, high, sigma, values.Evaporation_NPevaporation, {}};
        for (int k = 0; k < kDecayChannelCount; ++k)
            run.switches[k] = values.EvaporationChannelSwitches[k];
        runs.push_back(run);
        EMDeexcitation d;
        d.fission = 0.25 * sigma + 1.0;   // something even without excitation
        d.neutrons = {0.5 * sigma, 0.125 * sigma, 0.0, 0.0625 * sigma};
        return d;
    }
};

// Settings unlike the plot's and unlike the defaults.
void userSettings(ProgramOptionValues& values)
{
    values.Evaporation_NPevaporation = 7;
    for (int k = 0; k < kDecayChannelCount; ++k)
        values.EvaporationChannelSwitches[k] = static_cast<short>(k % 3 == 0 ? 0 : 1);
}

EMExcitationRequest fakeRequest()
{
    return {"238U (500 MeV/u)", "238U", std::string("Pb")};
}

std::vector<std::string> namesOf(const CurvePanel& p) { return p.names; }

} // namespace

TEST(EMExcitationPlot, EvaporationPointsByStrictDistanceAboveTheBarrier)
{
    struct Row { double above; int points; };
    const Row rows[] = {{-5.0, 32}, {3.0, 32}, {3.01, 16}, {20.0, 16}, {20.01, 8}, {50.0, 8}, {50.01, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.above);
        EXPECT_EQ(EMEvaporationPoints(10.0 + row.above, 10.0), row.points);
    }
}

// With B_f = 3.5 MeV point 4 lies exactly 3 MeV above it. The runs see the forced channels and the user's
// settings come back after the command and after a stop.
TEST(EMExcitationPlot, RunsWithForcedSettingsThatArePutBack)
{
    Options options;
    ProgramOptionValues& values = options.values;
    userSettings(values);
    const ProgramOptionValues before = values;
    FakeEMModels models(values);
    const CurveWindow window = BuildEMExcitationPlot(fakeRequest(), models, values, {});
    ASSERT_FALSE(window.stopped);
    ASSERT_EQ(models.runs.size(), 33u);
    EXPECT_EQ(models.runs[4].points, 32);
    EXPECT_EQ(models.runs[5].points, 16);
    EXPECT_EQ(models.runs[0].points, 32);
    EXPECT_EQ(models.runs[32].points, 8);   // 38 - 3.5 = 34.5 MeV above
    const std::array<int, kDecayChannelCount> forced{1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1};
    for (const auto& run : models.runs)
        EXPECT_EQ(run.switches, forced);
    EXPECT_NEAR(models.runs[10].low, pointEnergy(10) - 0.28125, 1e-12);
    EXPECT_NEAR(models.runs[10].high, pointEnergy(10) + 0.28125, 1e-12);
    EXPECT_NEAR(models.runs[10].sigma, 6.0 * pointEnergy(10), 1e-12);
    EXPECT_EQ(values.Evaporation_NPevaporation, before.Evaporation_NPevaporation);
    EXPECT_TRUE(std::equal(std::begin(values.EvaporationChannelSwitches), std::end(values.EvaporationChannelSwitches),
                           std::begin(before.EvaporationChannelSwitches)));

    // ESC seen at the tenth poll: ten points were run, nothing is shown, the settings are back.
    FakeEMModels stopped(values);
    int polls = 0;
    int lastPercent = -1;
    CurvePlotControl control;
    control.stopRequested = [&] { return ++polls == 11; };
    control.progress = [&](int percent) { lastPercent = percent; };
    const CurveWindow none = BuildEMExcitationPlot(fakeRequest(), stopped, values, control);
    EXPECT_TRUE(none.stopped);
    EXPECT_EQ(stopped.runs.size(), 10u);
    EXPECT_EQ(lastPercent, 100 * 9 / 32);
    EXPECT_EQ(values.Evaporation_NPevaporation, 7);
    EXPECT_TRUE(std::equal(std::begin(values.EvaporationChannelSwitches), std::end(values.EvaporationChannelSwitches),
                           std::begin(before.EvaporationChannelSwitches)));
}

TEST(EMExcitationPlot, CurvesProbabilitiesAndMissingResidues)
{
    Options options;
    FakeEMModels models(options.values);
    models.zeroSumPoint = 6;
    const CurveWindow w = BuildEMExcitationPlot(fakeRequest(), models, options.values, {});
    EXPECT_EQ(w.title, "Electromagnetic excitation");
    EXPECT_TRUE(w.maximised);
    ASSERT_EQ(w.panels.size(), 4u);
    const CurvePanel &A = w.panels[0], &B = w.panels[1], &C = w.panels[2], &D = w.panels[3];
    EXPECT_EQ(namesOf(A), (std::vector<std::string>{"GDR", "GQR-IS", "GQR-IV", "Sum"}));
    EXPECT_EQ(namesOf(B), (std::vector<std::string>{"E1   ", "M1   ", "E2   "}));
    EXPECT_EQ(namesOf(C), (std::vector<std::string>{"fission  ", "1n", "2n", "3n", "4n", "dSigma/dE"}));
    EXPECT_EQ(namesOf(D), (std::vector<std::string>{"fission  ", "1n", "2n", "3n", "4n"}));
    for (const CurvePanel* p : {&A, &B, &C, &D})
        for (const auto& c : p->curves)
            ASSERT_EQ(c->GetNumberOfBins(), 32);

    // The photon numbers lie at the adiabaticity of each energy.
    EXPECT_DOUBLE_EQ(B.xMin, 0.02);
    EXPECT_DOUBLE_EQ(B.xMax, 0.38);
    EXPECT_NEAR(B.curves[1]->GetBin(8), 2.0 / pointEnergy(8), 1e-12);
    for (int i = 0; i <= 32; ++i) {
        SCOPED_TRACE(i);
        const double S = i == 6 ? 0.0 : 6.0 * pointEnergy(i);
        EXPECT_DOUBLE_EQ(C.curves[5]->GetBin(i), S);
        EXPECT_DOUBLE_EQ(C.curves[3]->GetBin(i), 0.0);   // 3n never reached
        EXPECT_DOUBLE_EQ(D.curves[3]->GetBin(i), 0.0);
        EXPECT_DOUBLE_EQ(C.curves[0]->GetBin(i), 0.25 * S + 1.0);
        if (i == 6) {
            for (int b = 0; b < 5; ++b)
                EXPECT_EQ(D.curves[b]->GetBin(i), 0.0) << b;
        } else {
            EXPECT_NEAR(D.curves[0]->GetBin(i), 0.25 + 1.0 / S, 1e-12);
            EXPECT_NEAR(D.curves[1]->GetBin(i), 0.5, 1e-12);
            EXPECT_NEAR(D.curves[4]->GetBin(i), 0.0625, 1e-12);
        }
    }
    // minA: the smallest positive resonance value (GDR at 2 MeV) ignores the zero point; maxA the sum at 38.
    const double minA = 0.9 * 2.0, maxA = 1.1 * 6.0 * 38.0;
    EXPECT_DOUBLE_EQ(A.yMin, minA);
    EXPECT_DOUBLE_EQ(A.yMax, maxA);
    EXPECT_DOUBLE_EQ(C.yMin, minA);
    EXPECT_DOUBLE_EQ(D.yMin, minA / maxA);
    EXPECT_DOUBLE_EQ(D.yMax, 1.0);
    EXPECT_DOUBLE_EQ(B.yMin, 1.0 / 38.0);
    EXPECT_DOUBLE_EQ(B.yMax, 3.0 / 2.0);
    EXPECT_TRUE(A.yLog && B.yLog && C.yLog && !D.yLog);

    // The barrier line on the energy plots, the probability 1 line on the last.
    for (const CurvePanel* p : {&A, &C, &D})
        EXPECT_EQ(p->xMarker, 3.5);
    EXPECT_FALSE(B.xMarker);
    EXPECT_EQ(D.yMarker, 1.0);
    EXPECT_EQ(A.display, (CurveDisplay{1, true, 1, false}));
    EXPECT_EQ(C.display, (CurveDisplay{0, true, 1, false}));
    EXPECT_EQ((std::array<double, 4>{500, 500, 1000, 0}), D.frame);

    EXPECT_EQ(w.labels[0], "238U (500 MeV/u) + Pb");
    char expected[200];
    std::snprintf(expected, sizeof expected, "Total EM excitation cross section: %.3f barn",
                  0.001 * C.curves[5]->IntegralSimpson());
    EXPECT_EQ(w.labels[1], expected);
    EXPECT_EQ(w.labels[2]->rfind("Fission ==>  CS: ", 0), 0u);
    EXPECT_NE(w.labels[2]->find("Barrier(238U): 3.5 MeV"), std::string::npos);
}

// No positive value at all (a beam at rest, no target): the axes get 1e-3 .. 1 instead of an inverted range,
// the photon numbers lie over the energy axis, and label 0 says that there is no target.
TEST(EMExcitationPlot, NothingPositiveAndNoTarget)
{
    Options options;
    struct NoField : FakeEMModels {
        using FakeEMModels::FakeEMModels;
        double Adiabaticity(double) override { return 0.0; }
    } noField(options.values);
    noField.nothingPositive = true;
    EMExcitationRequest request = fakeRequest();
    request.target.reset();
    const CurveWindow w = BuildEMExcitationPlot(request, noField, options.values, {});
    for (const CurvePanel& p : w.panels) {
        EXPECT_DOUBLE_EQ(p.yMin, 1e-3);
        EXPECT_DOUBLE_EQ(p.yMax, 1.0);
    }
    EXPECT_DOUBLE_EQ(w.panels[1].xMin, 2.0);
    EXPECT_DOUBLE_EQ(w.panels[1].xMax, 38.0);
    EXPECT_EQ(w.labels[0], "238U (500 MeV/u) + no target");
}

// 238U on lead at 500 MeV/u with the program's models.
TEST(EMExcitationPlot, UraniumOnLeadWithTheProgramsModels)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    Cproj uranium(92, 146, 92, 500.0, 1.0, Cproj::kPnA);
    Compound lead(LayerDefaults{}, 82, 1000.0, 0);
    lead.SetIngredientName(0, "208Pb", true);
    EvaporationReaction reaction;
    reaction.partners.beam = &uranium;
    reaction.partners.target = &lead;
    reaction.options = &s.options;
    reaction.nuclear = &s.nuclear;
    EMExcitationModelsInForce models(FissionPlotContext{s.options, s.nuclear, uranium, &lead, reaction});
    userSettings(s.options.values);
    const CurveWindow w = BuildEMExcitationPlot({uranium.LabelWithEnergy(0), uranium.Name(10), lead.FormulaText(0)},
                                                models, s.options.values, {});
    EXPECT_EQ(s.options.values.Evaporation_NPevaporation, 7);
    const CurvePanel &A = w.panels[0], &C = w.panels[2], &D = w.panels[3];
    double fission = 0.0;
    for (int i = 0; i <= 32; ++i) {
        SCOPED_TRACE(i);
        const double sum = A.curves[0]->GetBin(i) + A.curves[1]->GetBin(i) + A.curves[2]->GetBin(i);
        EXPECT_NEAR(A.curves[3]->GetBin(i), sum, 1e-9 * std::max(1.0, sum));
        for (int b = 0; b < 5; ++b) {
            EXPECT_GE(D.curves[b]->GetBin(i), 0.0);
            EXPECT_LE(D.curves[b]->GetBin(i), 1.0 + 1e-12);
        }
        fission += C.curves[0]->GetBin(i);
    }
    EXPECT_GT(fission, 0.0);   // 238U fissions above its barrier
    char expected[200];
    std::snprintf(expected, sizeof expected, "Total EM excitation cross section: %.3f barn",
                  0.001 * C.curves[5]->IntegralSimpson());
    EXPECT_EQ(w.labels[1], expected);
    EXPECT_GT(0.001 * C.curves[5]->IntegralSimpson(), 0.5);   // barns: the GDR of 238U on lead is strong
}
