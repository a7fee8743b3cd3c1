// The radiation-residue calculation on small made-up charts, checked against the Bateman solutions of a
// parent -> daughter -> stable chain and of 18F -> 18O, and through its failures, breaks and settings.
#include "radioactivity/radiation_run.h"

#include "decay_chain_fixture.h"
#include "nucdata/Radiation.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/integration_state.h"
#include "options/s_option.h"
#include "platform/user_hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zefo;
using zefo::test::DecayChart;
using zefo::test::TempFolder;

namespace {

constexpr double kLn2 = 0.693147180559945;

// 24Ne (10 s) -> 24Na (100 s, made up) -> 24Mg, the chain of the analytic checks.
DecayChart batemanChart()
{
    DecayChart chart;
    chart.add(10, 14, kStatusBetam, 10.0).add(11, 13, kStatusBetam, 100.0).add(12, 12, kStatusStable);
    return chart;
}

// Atoms of parent, daughter and stable end of a two-step chain fed at rate R for IT, then left for tau
// (H. Bateman, Proc. Cambridge Phil. Soc. 15 (1910) 423, with a constant source).
struct Atoms {
    double parent, daughter, stable;
};
Atoms bateman(double R, double l1, double l2, double IT, double tau)
{
    const double n1 = R / l1 * (1.0 - std::exp(-l1 * IT));
    const double n2 = R / l2 * (1.0 - (l2 * std::exp(-l1 * IT) - l1 * std::exp(-l2 * IT)) / (l2 - l1));
    const double p = n1 * std::exp(-l1 * tau);
    const double d = n2 * std::exp(-l2 * tau) + n1 * l1 / (l2 - l1) * (std::exp(-l1 * tau) - std::exp(-l2 * tau));
    return {p, d, R * IT - p - d};
}

struct RunFixture {
    explicit RunFixture(const DecayChart& c) : chart(c), sources(chart.sources()) {}
    RadiationResult run(const RadiationRequest& request)
    {
        RadiationContexts contexts{settings, integration, chains, sources};
        return RadiationRun(request, contexts, hooks);
    }
    // The curve of a residue.
    const distribution2* curve(const RadiationResult& r, int Z, int N) const
    {
        for (std::size_t k = 0; k < r.residueCodes.size(); ++k)
            if (r.residueCodes[k] == NuclideCode(Z, N))
                return &r.residueCurves[k];
        return nullptr;
    }
    DecayChart chart;
    DecayChainSources sources;
    s_option settings;
    IntegrationState integration;
    RadiationChains chains;
    ScriptedUserHooks hooks;
};

RadiationRequest oneNucleus(int Z, int N, double rate, double IT, double DT)
{
    RadiationRequest r;
    r.mode = kImplantOneNucleus;
    r.Z = Z;
    r.N = N;
    r.IrrRate = rate;
    r.IrrTime = IT;
    r.DecayTime = DT;
    return r;
}

} // namespace

TEST(RadiationRun, BatemanChainWithEachIntegrator)
{
    struct Row {
        int model;
        double tolerance;   // relative, against the analytic solution
    };
    const Row rows[] = {{0, 1e-3}, {1, 1e-3}, {2, 1e-2}};
    const double l1 = kLn2 / 10.0, l2 = kLn2 / 100.0;
    const Atoms atIT = bateman(1e6, l1, l2, 50.0, 0.0);
    const Atoms atFT = bateman(1e6, l1, l2, 50.0, 200.0);
    // The published-style figures the analytic forms give.
    EXPECT_NEAR(atIT.parent, 1.39761e7, 1e2);
    EXPECT_NEAR(atIT.daughter, 3.14216e7, 1e2);
    EXPECT_NEAR(atIT.stable, 4.60228e6, 1e1);
    EXPECT_NEAR(atFT.parent, 13.33, 0.01);
    EXPECT_NEAR(atFT.daughter, 1.17376e7, 1e2);
    EXPECT_NEAR(atFT.stable, 3.82623e7, 1e2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        RunFixture f(batemanChart());
        f.settings.RadiationRes_model = row.model;
        f.settings.RadiationRes_RelErr = 1e-6;
        const RadiationResult r = f.run(oneNucleus(10, 14, 1e6, 50.0, 200.0));
        ASSERT_EQ(r.code, 1);
        EXPECT_TRUE(r.ready);
        ASSERT_EQ(r.residueCodes.size(), 3u);
        const distribution2* parent = f.curve(r, 10, 14);
        const distribution2* daughter = f.curve(r, 11, 13);
        const distribution2* stable = f.curve(r, 12, 12);
        ASSERT_TRUE(parent && daughter && stable);
        EXPECT_STREQ(parent->GetName(), "2014");
        const int nI = r.irradiationPoints, last = nI + r.decayPoints;
        EXPECT_DOUBLE_EQ(parent->GetGridX(nI), 50.0);
        EXPECT_DOUBLE_EQ(parent->GetGridX(last), 250.0);
        EXPECT_NEAR(parent->GetBin(nI), atIT.parent, row.tolerance * atIT.parent);
        EXPECT_NEAR(daughter->GetBin(nI), atIT.daughter, row.tolerance * atIT.daughter);
        EXPECT_NEAR(stable->GetBin(nI), atIT.stable, row.tolerance * atIT.stable);
        EXPECT_NEAR(r.yieldAtIT, atIT.parent, row.tolerance * atIT.parent);
        // The parent is almost gone at FT: compare it with the absolute scale of the chain.
        EXPECT_NEAR(parent->GetBin(last), atFT.parent, row.tolerance * 1e4);
        EXPECT_NEAR(daughter->GetBin(last), atFT.daughter, row.tolerance * atFT.daughter);
        EXPECT_NEAR(stable->GetBin(last), atFT.stable, row.tolerance * atFT.stable);
        // Nothing is lost: the atoms add up to rate x IT.
        const double sum = parent->GetBin(last) + daughter->GetBin(last) + stable->GetBin(last);
        EXPECT_NEAR(sum, 5e7, row.tolerance * 5e7);
        EXPECT_NEAR(r.activity->GetBin(last), 8.1360e4, row.tolerance * 8.136e4);
        EXPECT_STREQ(r.activity->GetName(), "Activity");
        EXPECT_EQ(f.integration.workLimit, 50000);
    }
}

TEST(RadiationRun, Fluorine18IrradiatedAndLeftForOneHalfLife)
{
    DecayChart chart;
    chart.add(9, 9, kStatusBetap, 109.734 * 60.0).add(8, 10, kStatusStable);
    RunFixture f(chart);
    f.settings.RadiationRes_RelErr = 1e-6;
    const RadiationResult r = f.run(oneNucleus(9, 9, 1e10, 6584.04, 6584.04));
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(r.residueCodes.size(), 2u);
    EXPECT_EQ(f.chains.residue->count, 2);
    const distribution2* f18 = f.curve(r, 9, 9);
    ASSERT_NE(f18, nullptr);
    const int nI = r.irradiationPoints, last = nI + r.decayPoints;
    EXPECT_NEAR(f18->GetBin(nI), 4.74938e13, 4.74938e13 * 1e-3);
    EXPECT_NEAR(r.activity->GetBin(nI), 5.0000e9, 5e9 * 1e-3);
    EXPECT_NEAR(f18->GetBin(last), 2.37469e13, 2.37469e13 * 1e-3);
    EXPECT_NEAR(r.activity->GetBin(last), 2.5000e9, 2.5e9 * 1e-3);
    // The progress window was shown for the discovery and the main phases, and closed after each.
    EXPECT_EQ(f.hooks.progressCaptions, (std::vector<std::string>{"Radioactive decay", "Radioactive decay"}));
    EXPECT_EQ(f.hooks.progressStops, 2);
    EXPECT_EQ(f.hooks.progressMessages.back().rfind("Decay : ", 0), 0u);
}

TEST(RadiationRun, TimesAndDiscoveryPoints)
{
    struct Row {
        const char* what;
        double IT;
        int Nimplant;
        int discoveryPoints;
        double discoveryEnd, irradiationEnd;
    };
    const Row rows[] = {
        {"IT 0 runs as 1e-7 s", 0.0, 100, 25, 1e-7, 1e-7},
        {"IT 1 s: discovery to 1e-5 s", 1.0, 100, 25, 1e-5, 1.0},
        {"IT 1e-6 s", 1e-6, 100, 25, 1e-6, 1e-6},
        {"Nimplant 3", 1.0, 3, 5, 1e-5, 1.0},
        {"Nimplant 10", 1.0, 10, 10, 1e-5, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunFixture f(batemanChart());
        f.settings.RadiationRes_Nimplant = row.Nimplant;
        const RadiationResult r = f.run(oneNucleus(10, 14, 1e6, row.IT, 10.0));
        ASSERT_EQ(r.code, 1);
        EXPECT_EQ(r.discoveryPoints, row.discoveryPoints);
        EXPECT_DOUBLE_EQ(r.discoveryEnd, row.discoveryEnd);
        EXPECT_DOUBLE_EQ(f.chains.residue->irradiationEnd, row.irradiationEnd);
        EXPECT_DOUBLE_EQ(r.activity->GetGridX(r.irradiationPoints), row.irradiationEnd);
        int discoveryLines = 0;
        for (const std::string& line : f.hooks.progressMessages)
            discoveryLines += line.rfind("Init-Implantation: ", 0) == 0;
        EXPECT_EQ(discoveryLines, row.discoveryPoints);
    }
}

TEST(RadiationRun, FailuresAndTheirMessages)
{
    struct Row {
        const char* what;
        int model;
        int Z, N;
        int code;
        const char* caption;
        const char* text;
    };
    const Row rows[] = {
        {"stiff integrator not offered", 3, 10, 14, -21, "Integrator Error!", "Return Flag is 1"},
        {"second stiff integrator", 4, 10, 14, -21, "Integrator Error!", "Return Flag is 1"},
        {"Z 0", 0, 0, 14, -2, "Error!", "Wrong implanted isotope\n 0 < Z <= 100 !"},
        {"Z 101", 0, 101, 14, -2, "Error!", "Wrong implanted isotope\n 0 < Z <= 100 !"},
        {"N 200", 0, 10, 200, -2, "Error!", "Wrong implanted isotope\n 0 <= N < 200 !"},
        {"no slot", 0, 10, 30, -1, "Error!", "MODE=1 => \nImplanted isotope is unbound!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunFixture f(batemanChart());
        f.settings.RadiationRes_model = row.model;
        const RadiationResult r = f.run(oneNucleus(row.Z, row.N, 1e6, 1.0, 1.0));
        EXPECT_EQ(r.code, row.code);
        EXPECT_FALSE(r.ready);
        ASSERT_EQ(f.hooks.messages.size(), 1u);
        EXPECT_EQ(f.hooks.messages[0].caption, row.caption);
        EXPECT_EQ(f.hooks.messages[0].text, row.text);
        EXPECT_EQ(f.hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_EQ(f.integration.workLimit, 50000);
        EXPECT_EQ(f.chains.residue, nullptr);
    }
}

TEST(RadiationRun, EscapeEndsTheRunInThePhaseItCameIn)
{
    struct Row {
        const char* what;
        int poll;
        int code;
    };
    // Nimplant 5: the discovery polls 5 times, the irradiation 5 times, then the decay.
    const Row rows[] = {{"discovery", 2, -500}, {"irradiation", 7, -501}, {"decay", 12, -502}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunFixture f(batemanChart());
        f.settings.RadiationRes_Nimplant = 5;
        f.settings.RadiationRes_Nfinal = 5;
        f.integration.workLimit = 1234;
        f.hooks.escapeAtPoll = row.poll;
        const RadiationResult r = f.run(oneNucleus(10, 14, 1e6, 5.0, 5.0));
        EXPECT_EQ(r.code, row.code);
        EXPECT_FALSE(r.ready);
        EXPECT_EQ(f.integration.workLimit, 1234);
        EXPECT_TRUE(f.hooks.messages.empty());
        EXPECT_EQ(f.hooks.progressStops, static_cast<int>(f.hooks.progressCaptions.size()));
        bool decayShown = false;
        for (const std::string& line : f.hooks.progressMessages)
            decayShown = decayShown || line.rfind("Decay", 0) == 0;
        EXPECT_EQ(decayShown, row.code == -502);
    }
}

// The implanted nucleus decays faster than the discovery's limit: it is kept as a residue, its rate
// passes to its daughter, and the daughter holds every implanted atom.
TEST(RadiationRun, AnImplantEliminatedInTheDiscoveryStillFeedsItsDaughter)
{
    DecayChart chart;
    chart.add(10, 14, kStatusBetam, 1e-11).add(11, 13, kStatusStable);
    RunFixture f(chart);
    const RadiationResult r = f.run(oneNucleus(10, 14, 1e6, 2.0, 1.0));
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(r.residueCodes, (std::vector<std::int16_t>{NuclideCode(10, 14), NuclideCode(11, 13)}));
    const distribution2* daughter = f.curve(r, 11, 13);
    ASSERT_NE(daughter, nullptr);
    EXPECT_NEAR(daughter->GetBin(r.irradiationPoints + r.decayPoints), 2e6, 2e6 * 1e-3);
    EXPECT_EQ(r.yieldAtIT, 0.0);
}

TEST(RadiationRun, ListFileAndDetectorSourcesGiveTheSameChain)
{
    const TempFolder temp;
    const std::filesystem::path& folder = temp.path;
    {
        std::ofstream out(folder / "beam.radlist");
        out << "; Z N Rate\n! a comment\n10 14 1e6 ; the parent\n50 70 0\n0 14 5\n101 150 7e3\n";
    }
    const double l1 = kLn2 / 10.0, l2 = kLn2 / 100.0;
    const Atoms expected = bateman(1e6, l1, l2, 50.0, 200.0);

    RunFixture f(batemanChart());
    f.settings.RadiationRes_RelErr = 1e-6;
    RadiationRequest list = oneNucleus(0, 0, 0.0, 50.0, 200.0);
    list.mode = kImplantListFile;
    list.listFile = "beam.radlist";
    list.filesFolder = folder.string();
    const RadiationResult fromList = f.run(list);
    ASSERT_EQ(fromList.code, 1);
    // The discovery raises the rate to 1e15 pps; the main run takes it as written.
    EXPECT_DOUBLE_EQ(fromList.listTotalRate, 1e15);
    const distribution2* stable = f.curve(fromList, 12, 12);
    ASSERT_NE(stable, nullptr);
    EXPECT_NEAR(stable->GetBin(fromList.irradiationPoints + fromList.decayPoints), expected.stable,
                1e-3 * expected.stable);

    RadiationRequest detector = list;
    detector.mode = kImplantDetector;
    detector.detectorRates.assign(static_cast<std::size_t>(f.chains.chart->count), 0.0);
    detector.detectorRates[static_cast<std::size_t>(f.chains.chart->SlotOf(10, 14))] = 1e6;
    const RadiationResult fromDetector = f.run(detector);
    ASSERT_EQ(fromDetector.code, 1);
    stable = f.curve(fromDetector, 12, 12);
    ASSERT_NE(stable, nullptr);
    EXPECT_NEAR(stable->GetBin(fromDetector.irradiationPoints + fromDetector.decayPoints), expected.stable,
                1e-3 * expected.stable);

    // Without sources, or with a list that cannot be read.
    struct Row {
        const char* what;
        int mode;
        const char* file;
        int code;
        const char* caption;
        const char* text;
    };
    const Row rows[] = {
        {"no list", kImplantListFile, "", -3, "Error!", "No implanted isotopes\n in this mode!"},
        {"missing list", kImplantListFile, "gone.radlist", -4, "File open error!", "gone.radlist"},
        {"no detector rates", kImplantDetector, "", -3, "Error!", "No implanted isotopes\n in this mode!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        f.hooks.messages.clear();
        RadiationRequest request = list;
        request.mode = row.mode;
        request.listFile = row.file;
        const RadiationResult r = f.run(request);
        EXPECT_EQ(r.code, row.code);
        ASSERT_EQ(f.hooks.messages.size(), 1u);
        EXPECT_EQ(f.hooks.messages[0].caption, row.caption);
        EXPECT_EQ(f.hooks.messages[0].text, row.text);
    }
}

// With a step limit far too low for the tolerance, each output time stops where the limit was reached:
// the point is stored at that time (not at the output time it aimed for), the run goes on from there, and
// the stiffness line says where the phase stopped.
TEST(RadiationRun, AStepLimitStopKeepsTheTimeReached)
{
    RunFixture f(batemanChart());
    f.settings.RadiationRes_RelErr = 1e-10;
    f.settings.RadiationRes_AbsErr = 1e-20;
    f.settings.RadiationRes_Nimplant = 5;
    f.settings.RadiationRes_Nfinal = 5;
    f.integration.workLimit = 5;
    const RadiationResult r = f.run(oneNucleus(10, 14, 1e6, 50.0, 200.0));
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(r.stiffnessIrradiation, 0);
    EXPECT_EQ(r.stiffnessDecay, 1);
    EXPECT_EQ(r.stiffnessLineIrradiation.rfind("Stiffness starts @ 0 step, stopped at t = ", 0), 0u)
        << r.stiffnessLineIrradiation;
    EXPECT_EQ(r.stiffnessLineDecay.rfind("Stiffness starts @ 1 step", 0), 0u) << r.stiffnessLineDecay;
    const double reached = r.activity->GetGridX(r.irradiationPoints);
    EXPECT_GT(reached, 0.0);
    EXPECT_LT(reached, 50.0);
    // The grid still rises: every stop lies after the one before.
    for (int i = 1; i <= r.irradiationPoints + r.decayPoints; ++i)
        EXPECT_GE(r.activity->GetGridX(i), r.activity->GetGridX(i - 1)) << i;
    EXPECT_EQ(f.integration.workLimit, 5);
}

namespace {

// Atoms of a linear chain 1 -> 2 -> ... -> stable fed at rate R into member 1 for IT, then left for tau:
// the Bateman solution with a constant source (H. Bateman, Proc. Cambridge Phil. Soc. 15 (1910) 423). Two
// equal decay constants take the confluent form N2 = (R / l)(1 - e^-lt (1 + lt)) and, in the decay,
// N2(tau) = (N2 + N1 l tau) e^-l tau. The stable end holds what is left of R IT.
std::vector<double> chainAtoms(double R, const std::vector<double>& l, double IT, double tau)
{
    const std::size_t n = l.size();
    std::vector<double> atIT(n), out(n + 1);
    const bool confluent = n == 2 && l[0] == l[1];
    if (confluent) {
        const double x = l[0] * IT, e = std::exp(-x);
        atIT = {R / l[0] * (1.0 - e), R / l[0] * (1.0 - e * (1.0 + x))};
        const double d = std::exp(-l[0] * tau);
        out = {atIT[0] * d, (atIT[1] + atIT[0] * l[0] * tau) * d, 0.0};
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            double product = R, sum = 0.0;
            for (std::size_t i = 0; i < k; ++i)
                product *= l[i];
            for (std::size_t j = 0; j <= k; ++j) {
                double denominator = l[j];
                for (std::size_t i = 0; i <= k; ++i)
                    if (i != j)
                        denominator *= l[i] - l[j];
                sum += -std::expm1(-l[j] * IT) / denominator;
            }
            atIT[k] = product * sum;
        }
        for (std::size_t k = 0; k < n; ++k) {
            double value = 0.0;
            for (std::size_t m = 0; m <= k; ++m) {
                double product = atIT[m], sum = 0.0;
                for (std::size_t i = m; i < k; ++i)
                    product *= l[i];
                for (std::size_t j = m; j <= k; ++j) {
                    double denominator = 1.0;
                    for (std::size_t i = m; i <= k; ++i)
                        if (i != j)
                            denominator *= l[i] - l[j];
                    sum += std::exp(-l[j] * tau) / denominator;
                }
                value += product * sum;
            }
            out[k] = value;
        }
    }
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        total += out[k];
    out[n] = R * IT - total;
    return out;
}

} // namespace

// Each integrator at the default tolerances against the Bateman solution: the yields and the activity at
// the end of the irradiation and of the decay, for a three-step chain and for two-step chains whose
// half-lives are equal or nearly equal (where the closed forms need care and an integrator is most easily
// led astray). The end of the implantation must not leak into the last irradiation step.
TEST(RadiationRun, IntegratorsMeetTheirToleranceOnBatemanChains)
{
    struct Row {
        const char* what;
        std::vector<double> halfLives;   // s, along the chain from (50, 80)
        double IT, DT;
    };
    const Row rows[] = {
        {"10 s -> 30 s -> 20 s -> stable", {10.0, 30.0, 20.0}, 60.0, 40.0},
        {"equal half-lives 10 s -> 10 s", {10.0, 10.0}, 60.0, 40.0},
        {"nearly equal 10 s -> 10.01 s", {10.0, 10.01}, 60.0, 40.0},
        {"long irradiation 10 s -> 30 s -> 20 s", {10.0, 30.0, 20.0}, 600.0, 30.0},
    };
    const double R = 1e6;
    const double tolerance = s_option{}.RadiationRes_RelErr;
    ASSERT_DOUBLE_EQ(tolerance, 1e-3);
    ASSERT_EQ(s_option{}.RadiationRes_model, 0);
    for (const int model : {0, 1, 2})
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            SCOPED_TRACE(model);
            DecayChart chart;
            const std::size_t n = row.halfLives.size();
            std::vector<double> lambda;
            for (std::size_t k = 0; k < n; ++k) {
                chart.add(50 + static_cast<int>(k), 80 - static_cast<int>(k), kStatusBetam, row.halfLives[k]);
                lambda.push_back(kLn2 / row.halfLives[k]);
            }
            chart.add(50 + static_cast<int>(n), 80 - static_cast<int>(n), kStatusStable);
            RunFixture f(chart);
            f.settings.RadiationRes_model = model;
            const RadiationResult r = f.run(oneNucleus(50, 80, R, row.IT, row.DT));
            ASSERT_EQ(r.code, 1);
            const std::vector<double> atIT = chainAtoms(R, lambda, row.IT, 0.0);
            const std::vector<double> atEnd = chainAtoms(R, lambda, row.IT, row.DT);
            const int nI = r.irradiationPoints, last = nI + r.decayPoints;
            EXPECT_NEAR(r.yieldAtIT, atIT[0], tolerance * atIT[0]);
            double activityAtIT = 0.0, activityAtEnd = 0.0;
            for (std::size_t k = 0; k <= n; ++k) {
                SCOPED_TRACE(k);
                const distribution2* curve = f.curve(r, 50 + static_cast<int>(k), 80 - static_cast<int>(k));
                ASSERT_NE(curve, nullptr);
                EXPECT_NEAR(curve->GetBin(nI), atIT[k], tolerance * atIT[k]);
                EXPECT_NEAR(curve->GetBin(last), atEnd[k], tolerance * atEnd[k]);
                if (k < n) {
                    activityAtIT += lambda[k] * atIT[k];
                    activityAtEnd += lambda[k] * atEnd[k];
                }
            }
            EXPECT_NEAR(r.activity->GetBin(nI), activityAtIT, tolerance * activityAtIT);
            EXPECT_NEAR(r.activity->GetBin(last), activityAtEnd, tolerance * activityAtEnd);
        }
}
