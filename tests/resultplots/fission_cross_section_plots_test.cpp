// The Coulomb-fission plots on fake models: the beam-energy plot, the fragment cross sections (summary and
// partial) with their weights and ranges, the excitation functions with their switch sequence, the
// isotope search on a status grid, and the potential at the barrier with the "2005" shells.
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "resultplots/fission_cross_section_plots.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "reactions/fission/s_fission_shell.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr double kBarrier = 5.0;

// Fragments Z 40 - E/10 .. 50 + E/10 (E the excitation, MeV) of value 1 + E with post-scission evaporation
// and 100 / E without; yields proportional to E.
struct FakeSource : FissionFragmentSource {
    struct Fill { double E; int zFirst, zLast; bool oddEven, evaporation, fine; };
    double E = 0.0;
    bool oddEven = true, evaporation = true, fine = false;
    bool falling = false;   // every fragment falls as 100 / E
    std::vector<Fill> fills;
    int projections = 0;

    void SetExcitationEnergy(double e) override { E = e; }
    void MassYields() override {}
    bool FillMatrices(int a, int b) override
    {
        fills.push_back({E, a, b, oddEven, evaporation, fine});
        return true;
    }
    bool NeutronProjection() override { return ++projections, true; }
    double FragmentCS(int Z, int N) override
    {
        if (N < 2 || Z < 40.0 - E / 10.0 || Z > 50.0 + E / 10.0)
            return 0.0;
        return falling || !evaporation ? 100.0 / E : 1.0 + E;
    }
    double PrimaryNeutronYield(int N) const override { return E * N; }
    double NeutronYield(int N) const override { return projections > 0 ? 2.0 * E * N : 0.0; }
    double ProtonYield(int Z) const override { return 3.0 * E * Z; }
    double MassYield(int A) const override { return 4.0 * E * A; }
    void SetPropertySwitch(bool on) override { oddEven = on; }
    void SetPostScissionEvaporation(bool on) override { evaporation = on; }
    void SetFineEvaporationGrid(bool on) override { fine = on; }
};

// Hands the builder the fake source that the test keeps.
struct SourceHandle : FissionFragmentSource {
    explicit SourceHandle(FakeSource& s) : source(s) {}
    FakeSource& source;
    void SetExcitationEnergy(double e) override { source.SetExcitationEnergy(e); }
    void MassYields() override { source.MassYields(); }
    bool FillMatrices(int a, int b) override { return source.FillMatrices(a, b); }
    bool NeutronProjection() override { return source.NeutronProjection(); }
    double FragmentCS(int Z, int N) override { return source.FragmentCS(Z, N); }
    double PrimaryNeutronYield(int N) const override { return source.PrimaryNeutronYield(N); }
    double NeutronYield(int N) const override { return source.NeutronYield(N); }
    double ProtonYield(int Z) const override { return source.ProtonYield(Z); }
    double MassYield(int A) const override { return source.MassYield(A); }
    void SetPropertySwitch(bool on) override { source.SetPropertySwitch(on); }
    void SetPostScissionEvaporation(bool on) override { source.SetPostScissionEvaporation(on); }
    void SetFineEvaporationGrid(bool on) override { source.SetFineEvaporationGrid(on); }
};

// An electromagnetic-fission spectrum of 2 mb/MeV over [Bf, Bf + 20] only, a flat excitation spectrum of
// 1 mb/MeV, and the source kept for inspection.
struct FakeModels : FissionPlotModels {
    std::unique_ptr<FakeSource> source;
    bool falling = false;
    int stopAtSpectrum = -1;   // the spectrum call that reports a stop
    int spectra = 0;
    std::vector<bool> progressShown;
    const NuclearData* grid = nullptr;

    double FissionBarrier(int, int) override { return kBarrier; }
    bool EMFissionSpectrum(distribution& d, double e, double, bool showProgress) override
    {
        progressShown.push_back(showProgress);
        if (spectra++ == stopAtSpectrum)
            return false;
        d.SetRange(kBarrier, kBarrier + 20.0);
        for (int i = 0; i <= d.GetNumberOfBins(); ++i)
            d.SetBin(i, 2.0 * e / 100.0);
        return true;
    }
    void EMExcitationSpectrum(distribution& d, double, double upper) override
    {
        d.SetRange(2.0, upper);
        for (int i = 0; i <= d.GetNumberOfBins(); ++i)
            d.SetBin(i, 1.0);
    }
    int IsotopeStatus(int Z, int N) override { return grid ? IsotopeStatusAt(*grid, Z, N) : 0; }
    std::unique_ptr<FissionFragmentSource> Source() override
    {
        source = std::make_unique<FakeSource>();
        source->falling = falling;
        return std::make_unique<SourceHandle>(*source);
    }
};

FissionPlotRequest uraniumRequest(int normalization)
{
    FissionPlotRequest r;
    r.Zp = 92;
    r.Np = 146;
    r.energy_MeVu = 100.0;
    r.Zf = 50;
    r.Nf = 82;
    r.projectileWithEnergy = "238U (100 MeV/u)";
    r.projectileName = "238U";
    r.fragmentName = "132Sn";
    r.target = "Pb";
    r.normalization = normalization;
    return r;
}

} // namespace

TEST(EMCrossSectionsVsEnergy, SevenBeamEnergiesAndTheirExtremes)
{
    FakeModels models;
    const CurveWindow w = BuildEMCrossSectionsVsEnergy(uraniumRequest(1), models, {});
    EXPECT_EQ(w.title, "Electromagnetic & EM Fission cross sections");
    EXPECT_EQ(w.sizeFlag, 1);
    EXPECT_EQ(w.displayMode, 0);
    EXPECT_FALSE(w.maximised);
    ASSERT_EQ(w.panels.size(), 2u);
    const CurvePanel &cs = w.panels[0], &ex = w.panels[1];
    EXPECT_EQ(cs.names, (std::vector<std::string>{"total EM", "EM Fission"}));
    EXPECT_EQ(ex.names, (std::vector<std::string>{"<Ex> fission", "sigma (d_Ex)"}));
    const double energies[] = {20, 50, 100, 300, 700, 1500, 3000};
    const auto& fission = static_cast<const distribution2&>(*cs.curves[1]);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fission.GetGridX(i), energies[i]);
        EXPECT_NEAR(cs.curves[0]->GetBin(i), 58.0, 1e-9);                        // 1 mb/MeV over 2..60
        EXPECT_NEAR(fission.GetBin(i), 20.0 * 2.0 * energies[i] / 100.0, 1e-9);    // over Bf..Bf + 20
        EXPECT_NEAR(ex.curves[0]->GetBin(i), kBarrier + 10.0, 1e-6);              // flat: the middle
    }
    EXPECT_NEAR(cs.yMin, 8.0, 1e-9);   // the smallest fission cross section, at 20 MeV/u
    EXPECT_NEAR(cs.yMax, 1.1 * 58.0, 1e-9);
    EXPECT_NEAR(ex.yMax, kBarrier + 10.0 + 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(cs.xMax, 3100.0);
    EXPECT_EQ(cs.xMarker, kBarrier);
    EXPECT_EQ(ex.yTitle, "Average fission deexcitation energy (MeV)");
    EXPECT_EQ(w.labels[1], "238U + Pb");
    EXPECT_FALSE(w.labels[0]);
    EXPECT_EQ(models.progressShown, std::vector<bool>(7, false));

    FakeModels stopping;
    stopping.stopAtSpectrum = 3;
    EXPECT_TRUE(BuildEMCrossSectionsVsEnergy(uraniumRequest(1), stopping, {}).stopped);
    int polls = 0;
    CurvePlotControl escape;
    escape.stopRequested = [&] { return ++polls == 2; };
    FakeModels escaped;
    EXPECT_TRUE(BuildEMCrossSectionsVsEnergy(uraniumRequest(1), escaped, escape).stopped);
    EXPECT_EQ(escaped.spectra, 1);
}

// Normalisation 1: offsets whose excitation lies outside the spectrum (30 and 70 MeV above the barrier) get
// weight 0, and the model is not run for them.
TEST(FissionFragmentCrossSections, SummaryWeightsAndRanges)
{
    FakeModels models;
    const CurveWindow w = BuildFissionFragmentCrossSections(uraniumRequest(1), 0, models, {});
    EXPECT_EQ(w.title, "Fission fragment cross sections");
    EXPECT_TRUE(w.maximised);
    ASSERT_EQ(w.panels.size(), 4u);
    EXPECT_EQ(models.progressShown, std::vector<bool>{true});
    const std::vector<double> weights{2.0, 2.0, 2.0, 2.0, 0.0, 0.0};
    const char* xTitles[] = {"Neutrons (Initial)", "Neutrons", "Protons", "Mass number"};
    const int lo[] = {2, 2, 2, 4}, hi[] = {144, 144, 91, 235};
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        const CurvePanel& p = w.panels[j];
        ASSERT_EQ(p.curves.size(), 6u);
        EXPECT_EQ(p.names[0], "dEx=1   ");
        EXPECT_EQ(p.names[5], "dEx=70  ");
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(p.weights[k], weights[k], 1e-9);
        EXPECT_DOUBLE_EQ(p.xMin, lo[j] - 0.5);
        EXPECT_DOUBLE_EQ(p.xMax, hi[j] + 0.5);
        EXPECT_EQ(p.curves[0]->GetNumberOfBins(), hi[j] - lo[j]);
        EXPECT_EQ(p.xTitle, xTitles[j]);
        EXPECT_EQ(p.title, std::string("CS versus ") + xTitles[j]);
        EXPECT_EQ(p.yTitle, "d(CS)/d(Ex) [mb/MeV]");
        EXPECT_DOUBLE_EQ(p.curves[5]->GetBin(10), 0.0);   // weight 0: all zero
        EXPECT_TRUE(p.yLog);
    }
    // Values unscaled; the top is the largest weighted value (the 15 MeV offset at the last abscissa).
    EXPECT_DOUBLE_EQ(w.panels[0].curves[1]->GetBin(10), (kBarrier + 3.0) * 12);
    EXPECT_DOUBLE_EQ(w.panels[3].yMax, 2.0 * 4.0 * (kBarrier + 15.0) * 235);
    EXPECT_DOUBLE_EQ(w.panels[3].yMin, 1e-13 * w.panels[3].yMax);
    EXPECT_EQ(w.panels[0].xMarker, 82.0);
    EXPECT_EQ(w.panels[3].xMarker, 132.0);
    ASSERT_EQ(models.source->fills.size(), 4u);
    EXPECT_EQ(models.source->projections, 4);
    EXPECT_EQ(w.labels[0], "238U (100 MeV/u) + Pb");
    EXPECT_EQ(w.labels[1], "Fissile nucleus:  238U       Setting fragment:  132Sn");
    EXPECT_EQ(w.labels[2], "Normalized to fission deexcitation channel of EM excitation");

    // Normalisation 0: every weight 1, no label 0, the bottom a hundredth of the 1 MeV curve's middle.
    FakeModels flat;
    const CurveWindow w0 = BuildFissionFragmentCrossSections(uraniumRequest(0), 0, flat, {});
    EXPECT_FALSE(w0.labels[0]);
    EXPECT_EQ(w0.panels[1].weights, std::vector<double>(6, 1.0));
    EXPECT_EQ(w0.panels[1].yTitle, "Cross section (mb)");
    EXPECT_DOUBLE_EQ(w0.panels[0].yMin, 0.01 * (kBarrier + 1.0) * (2 + 142 / 2));
    EXPECT_TRUE(flat.progressShown.empty());
}

// The cuts at the setting fragment 132Sn: the x range follows the 70 MeV curve; the initial fragments are
// taken without odd-even corrections and evaporation, which are on again afterwards.
TEST(FissionFragmentCrossSections, PartialCutsAtTheSettingFragment)
{
    FakeModels models;
    const CurveWindow w = BuildFissionFragmentCrossSections(uraniumRequest(0), 1, models, {});
    const CurvePanel& isotone = w.panels[1];
    // 70 MeV above a 5 MeV barrier: Z 33..57 are made.
    EXPECT_DOUBLE_EQ(isotone.xMin, 33 - 0.5);
    EXPECT_DOUBLE_EQ(isotone.xMax, 57 + 2.5);
    EXPECT_EQ(isotone.title, "N = 82");
    EXPECT_EQ(w.panels[0].title, "Ninit = 82");
    EXPECT_EQ(w.panels[2].title, "Z = 50");
    EXPECT_EQ(w.panels[3].title, "A = 132");
    EXPECT_EQ(w.panels[2].xTitle, "Neutrons");
    EXPECT_EQ(w.panels[3].xMarker, 50.0);
    EXPECT_EQ(isotone.display, (CurveDisplay{1, true, 0, false}));
    const double E = kBarrier + 15.0;
    EXPECT_DOUBLE_EQ(isotone.curves[3]->GetBin(45 - 2), 1.0 + E);        // evaporation on
    EXPECT_DOUBLE_EQ(w.panels[0].curves[3]->GetBin(45 - 2), 100.0 / E);  // initial: off
    EXPECT_DOUBLE_EQ(isotone.curves[0]->GetBin(30 - 2), 0.0);            // outside the 1 MeV band
    EXPECT_TRUE(models.source->oddEven);
    EXPECT_TRUE(models.source->evaporation);
    for (const auto& fill : models.source->fills) {
        EXPECT_EQ(fill.zFirst, 2);
        EXPECT_EQ(fill.zLast, 200);
    }
}

// Four model variants of 132Sn, with the switches set before each curve; with normalisation 1 the
// excitations outside the spectrum give 0 and are not computed.
TEST(FissionFragmentExcitationFunctions, FourSwitchSetsOfTheSettingFragment)
{
    FakeModels models;
    const CurveWindow w = BuildFissionFragmentExcitationFunctions(uraniumRequest(1), 1, 0, models, {});
    EXPECT_EQ(w.title, "Fission fragment excitation functions");
    ASSERT_EQ(w.panels.size(), 1u);
    const CurvePanel& p = w.panels[0];
    EXPECT_EQ(p.names, (std::vector<std::string>{"132Sn - final (corrections+evaporation)", "132Sn - initial",
                                                 "132Sn - initial + odd-even corrections",
                                                 "132Sn - initial + evaporation"}));
    EXPECT_EQ(p.weights, std::vector<double>(4, 1.0));
    const double offsets[] = {1, 3, 6, 9, 11, 15, 23, 30, 40, 60, 80, 110};
    const auto& final = static_cast<const distribution2&>(*p.curves[0]);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const double E = kBarrier + offsets[k];
        EXPECT_DOUBLE_EQ(final.GetGridX(k), E);
        EXPECT_NEAR(final.GetBin(k), offsets[k] <= 20.0 ? 2.0 * (1.0 + E) : 0.0, 1e-9);
        // Without evaporation the fragment falls below its first value: cut to 0 after the first point.
        EXPECT_EQ(p.curves[1]->GetBin(k) > 0.0, k == 0);
    }
    // Per computed excitation: all on with the fine grid, then off/off, on/off, off/on, over Z 50..54.
    const auto& fills = models.source->fills;
    ASSERT_EQ(fills.size(), 6u * 4u);
    const bool expected[4][2] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (std::size_t i = 0; i < fills.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fills[i].oddEven, expected[i % 4][0]);
        EXPECT_EQ(fills[i].evaporation, expected[i % 4][1]);
        EXPECT_TRUE(fills[i].fine);
        EXPECT_EQ(fills[i].zFirst, 50);
        EXPECT_EQ(fills[i].zLast, 54);
        EXPECT_LE(fills[i].E, kBarrier + 20.0);
    }
    EXPECT_TRUE(models.source->oddEven && models.source->evaporation);
    EXPECT_DOUBLE_EQ(p.xMin, kBarrier - 1.0);
    EXPECT_DOUBLE_EQ(p.xMax, kBarrier + 111.0);
    EXPECT_TRUE(p.yLog);
    EXPECT_EQ(p.display, (CurveDisplay{1, true, 2, true}));
    EXPECT_EQ(p.xMarker, kBarrier);
    EXPECT_EQ(w.labels[2], "Normalized to fission deexcitation channel of EM excitation");
}

TEST(FissionFragmentExcitationFunctions, IsotopeSearchOnAStatusGrid)
{
    ScopedSession session;
    struct Row { const char* what; std::vector<int> grid; int requested; std::vector<int> expected; };
    const Row rows[] = {
        {"no known neighbour", {82}, 5, {82}},
        {"count 1", {80, 81, 82, 83, 84}, 1, {82}},
        {"count 2 adds both sides", {80, 81, 82, 83, 84}, 2, {81, 82, 83}},
        {"count 0 asks for all", {78, 79, 80, 81, 82, 83, 84, 85}, 0, {78, 79, 80, 81, 82, 83, 84, 85}},
        {"up ends, down goes on", {79, 80, 81, 82, 83}, 4, {80, 81, 82, 83}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NuclearData grid;
        for (int N : row.grid)
            SetIsotopeStatus(grid, Celement(50, N, 50, 0), 1);
        EXPECT_EQ(FragmentIsotopeSearch(50, 82, row.requested,
                                        [&](int Z, int N) { return IsotopeStatusAt(grid, Z, N); }),
                  row.expected);
    }

    // The plot of the isotopes: one curve each, the first never cut.
    NuclearData grid;
    for (int N : {80, 81, 82, 83, 84})
        SetIsotopeStatus(grid, Celement(50, N, 50, 0), 1);
    FakeModels models;
    models.grid = &grid;
    models.falling = true;
    const CurveWindow w = BuildFissionFragmentExcitationFunctions(uraniumRequest(0), 0, 2, models, {});
    const CurvePanel& p = w.panels[0];
    ASSERT_EQ(p.curves.size(), 3u);
    EXPECT_EQ(p.names[0], Celement(50, 81, 50, 0).Name(10));
    EXPECT_EQ(p.names[2], Celement(50, 83, 50, 0).Name(10));
    for (int k = 0; k < 12; ++k) {
        EXPECT_GT(p.curves[0]->GetBin(k), 0.0) << k;
        EXPECT_EQ(p.curves[2]->GetBin(k) > 0.0, k == 0) << k;
    }
    EXPECT_FALSE(p.yLog);
    EXPECT_EQ(p.display, (CurveDisplay{0, true, 2, false}));
    EXPECT_FALSE(w.labels[0]);
    EXPECT_DOUBLE_EQ(p.yMax, 100.0 / (kBarrier + 1.0));
    EXPECT_DOUBLE_EQ(p.yMin, 100.0 / (kBarrier + 110.0));
}

// 238U with the "2005" shells (83, -2.65, 0.7) and (90, -3.8, 0.15): the shells deepen the valley by
// 2.300 MeV at n = 82 and 2.775 MeV at n = 63 (both shells' complements), never raise it; for 237U the two
// points beside N/2 = 72.5 have the same liquid-drop value.
TEST(FissionBarrierPotential, LiquidDropAndShells)
{
    const std::array<s_fission_shell, 2> shells{s_fission_shell{83, -2.65, 0.7, 0.65, 0.63},
                                                s_fission_shell{90, -3.8, 0.15, 0.55, 0.97}};
    const double k = 0.0123;
    const CurveWindow w = BuildFissionBarrierPotential("238U", 146, k, shells);
    EXPECT_EQ(w.title, "Potential energy at fission barrier for 238U");
    const CurvePanel& p = w.panels[0];
    ASSERT_EQ(p.names, (std::vector<std::string>{"V(LD)", "V(LD+shells)"}));
    const distribution &ld = *p.curves[0], &withShells = *p.curves[1];
    ASSERT_EQ(ld.GetNumberOfBins(), 142);
    struct Row { int n; double shell; };
    for (const Row& row : {Row{82, -2.300}, Row{63, -2.775}}) {
        SCOPED_TRACE(row.n);
        EXPECT_NEAR(withShells.GetBin(row.n - 2) - ld.GetBin(row.n - 2), row.shell, 1e-9);
    }
    double lowest = 1e50;
    for (int n = 2; n <= 144; ++n) {
        EXPECT_LE(withShells.GetBin(n - 2), ld.GetBin(n - 2)) << n;
        lowest = std::min(lowest, withShells.GetBin(n - 2));
    }
    EXPECT_DOUBLE_EQ(ld.GetBin(2 - 2), k * 71 * 71);
    EXPECT_DOUBLE_EQ(p.yMin, lowest - 1.0);
    EXPECT_DOUBLE_EQ(p.yMax, k * 71 * 71);
    EXPECT_DOUBLE_EQ(p.xMin, 1.5);
    EXPECT_DOUBLE_EQ(p.xMax, 144.5);
    EXPECT_EQ(p.xMarker, 73.0);
    EXPECT_EQ(p.yMarker, 0.0);
    EXPECT_EQ(w.labels[1], "shell ~1:    N = 83;      dU = -2.65 MeV;       2C = 0.70 MeV");
    EXPECT_EQ(w.labels[2], "shell ~2:    N = 90;      dU = -3.80 MeV;       2C = 0.15 MeV");

    const CurveWindow odd = BuildFissionBarrierPotential("237U", 145, k, shells);
    const distribution& oddLd = *odd.panels[0].curves[0];
    EXPECT_EQ(oddLd.GetBin(72 - 2), oddLd.GetBin(73 - 2));
    EXPECT_EQ(oddLd.GetBin(72 - 2), 0.0);
    EXPECT_DOUBLE_EQ(oddLd.GetBin(71 - 2), k);
    EXPECT_EQ(odd.panels[0].xMarker, 72.5);
}

// With the fission model: its stiffness makes the valley, rising on both sides of N/2.
TEST(FissionBarrierPotential, StiffnessOfTheFissionModel)
{
    ScopedSession session;
    Options& options = session.state().options;
    const Celement uranium(92, 146, 92, 0);
    const CurveWindow w = BuildFissionBarrierPotential(uranium, options, session.state().nuclear);
    EXPECT_EQ(w.title, "Potential energy at fission barrier for " + uranium.Name(10));
    const distribution& ld = *w.panels[0].curves[0];
    EXPECT_EQ(ld.GetBin(73 - 2), 0.0);
    EXPECT_GT(ld.GetBin(60 - 2), 0.0);
    EXPECT_DOUBLE_EQ(ld.GetBin(60 - 2), ld.GetBin(86 - 2));
    EXPECT_GT(ld.GetBin(40 - 2), ld.GetBin(60 - 2));
}
