// The fission TKE scan over the fragment charges of 236U: the neutron numbers of each split, the shared or
// split-dependent total excitation, the ordering of the light and heavy curves, negative values stored as
// 0, the band at the reaction's own products, a stop with ESC and the refusal of a nucleus too light to
// split.
#include "dialogs/montecarlo/fission_tke_scan.h"

#include "nucdata/Celement.h"
#include "nucdata/fission_barriers.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fission/fission_in_force.h"
#include "reactions/fission/scission.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace zefo;

namespace {

// 236U (Z 92, N 144) at rest with excitation E* breaking up into 132Sn + 104Mo (the band's charges 50, 42).
ReactionCinematique uraniumBreakUp(double excitation)
{
    const Celement u236(92, 144, 92, 0), carbon(6, 6, 6, 0), tin(50, 82, 50, 0), molybdenum(42, 62, 42, 0);
    return ReactionCinematique(CurrentNuclearData(), CurrentOptions().option, 0.001, u236, excitation,
                               carbon, 0.0, tin, 0.0, molybdenum, 0.0, true);
}

// Stops after `splits` splits; counts the polls.
ScanHooks stopAfter(int splits, int& polls)
{
    ScanHooks hooks;
    hooks.escapePressed = [&polls, splits] { return ++polls >= splits; };
    return hooks;
}

class FissionTkeScanTest : public ::testing::Test {
protected:
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped{hooks};
    FissionScanContext context{session.options, session.nuclear};

    const FissionSplit& splitOf(const FissionTkeScanResult& r, int Z1)
    {
        return r.splits.at(static_cast<std::size_t>(Z1 - 2));
    }
};

} // namespace

TEST(SplitNeutrons, RoundedWhenThePartnerIsLighterTruncatedOtherwise)
{
    // 236U: N/Z x Z1 = 1.5652 Z1.
    struct Row { int Z1, N1; const char* why; } rows[] = {
        {50, 78, "78.26 rounded: partner 42 is lighter"},
        {40, 62, "62.61 truncated: partner 52 is heavier"},
        {46, 72, "72.0 at the symmetric split, truncated"},
        {60, 94, "93.91 rounded up"},
        {2, 3, "3.13 truncated"},
        {90, 141, "140.87 rounded up"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(SplitNeutrons(92, 144, r.Z1), r.N1);
    }
}

TEST_F(FissionTkeScanTest, NeutronNumbersWilkinsCurveAndCurveSevenOfAFullScan)
{
    session.options.option.Fission_FisTXEmethod = 0;
    const FissionTkeScanResult r = FissionTkeScan(uraniumBreakUp(20.0), context, {});
    ASSERT_FALSE(r.refused);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.title, "TKE and <d_n> of fissioning nucleus: " + Celement(92, 144, -1, 1).Name(10) + "*");
    ASSERT_EQ(r.splits.size(), 89u);   // Z1 = 2 .. 90
    ASSERT_EQ(r.curves.size(), static_cast<std::size_t>(kTkeCurveCount));
    EXPECT_EQ(r.curves[0].GetNumberOfBins(), 88);
    EXPECT_DOUBLE_EQ(r.xMax, 90.0);
    for (const auto& [Z1, N1] : {std::pair{50, 78}, {40, 62}, {46, 72}}) {
        SCOPED_TRACE(Z1);
        const FissionSplit& s = splitOf(r, Z1);
        EXPECT_EQ(s.N1, N1);
        EXPECT_EQ(s.Z2, 92 - Z1);
        EXPECT_EQ(s.N2, 144 - N1);
    }
    for (int i = 0; i <= 88; ++i) {
        SCOPED_TRACE(i);
        const FissionSplit& s = r.splits[static_cast<std::size_t>(i)];
        EXPECT_DOUBLE_EQ(r.curves[0].GetBin(i), WilkinsTKE(Celement(s.Z1, s.N1, s.Z1, 0), Celement(s.Z2, s.N2, s.Z2, 0)));
        EXPECT_NEAR(r.curves[6].GetBin(i), r.curves[4].GetBin(i) + r.curves[5].GetBin(i), 1e-12);
    }
    // Fission of 236U releases about 170 MeV in the fragments' motion near the symmetric split.
    EXPECT_NEAR(r.curves[1].GetBin(46 - 2), 170.0, 30.0);
    // The band covers the reaction's own products, Sn and Mo.
    EXPECT_DOUBLE_EQ(r.bandCentre, 46.0);
    EXPECT_NEAR(r.bandHalfWidth, 4.0, 1e-4);
    EXPECT_GT(r.energyMax, 100.0);
    EXPECT_NE(r.labels[0].find("TXEmethod: 0;"), std::string::npos) << r.labels[0];
    EXPECT_EQ(r.labels[1], "assuming an unchanged charge density to get a fragment neutron number");
    EXPECT_EQ(r.labels[2], "no shells and pairing corrections for TKE(Wilkins)");
}

TEST_F(FissionTkeScanTest, TotalExcitationSharedByMethodZeroSplitDependentByMethodOne)
{
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method);
        session.options.option.Fission_FisTXEmethod = method;
        int polls = 0;
        const FissionTkeScanResult r = FissionTkeScan(uraniumBreakUp(20.0), context, stopAfter(40, polls));
        ASSERT_EQ(r.splits.size(), 40u);
        const double first = r.splits.front().txe, last = r.splits.back().txe;
        EXPECT_GT(first, 0.0);
        if (method == 0) {
            EXPECT_DOUBLE_EQ(first, last);
        } else {
            EXPECT_GT(std::abs(first - last), 0.1);
            EXPECT_NE(r.labels[0].find("TXEmethod: 1 (f=0.0035);"), std::string::npos) << r.labels[0];
        }
    }
}

TEST_F(FissionTkeScanTest, LightAndHeavyCurvesFollowTheNeutronNumber)
{
    session.options.option.Fission_FisTXEmethod = 0;
    const FissionTkeScanResult r = FissionTkeScan(uraniumBreakUp(20.0), context, {});
    const LevelDensitySettings settings = LevelDensitySettingsFrom(session.options.values);
    // Z1 = 30 is the lighter fragment by N, Z1 = 60 the heavier: the curves swap the pair for the latter.
    for (const int Z1 : {30, 60}) {
        SCOPED_TRACE(Z1);
        const FissionSplit& s = splitOf(r, Z1);
        double e1 = 0.0, e2 = 0.0;
        ShareExcitationBetweenFragments(settings, 0, Celement(s.Z1, s.N1, s.Z1, 0), Celement(s.Z2, s.N2, s.Z2, 0),
                                        s.txe, &e1, &e2);
        const bool firstIsLight = s.N1 < s.N2;
        EXPECT_EQ(firstIsLight, Z1 == 30);
        EXPECT_NEAR(r.curves[2].GetBin(Z1 - 2), firstIsLight ? e1 : e2, 1e-9);
        EXPECT_NEAR(r.curves[3].GetBin(Z1 - 2), firstIsLight ? e2 : e1, 1e-9);
    }
}

TEST(FissionTkeCurves, OnePointPerSplitAndNegativeValuesStoredAsZero)
{
    // Three splits, with negative values in several curves (a fragment below its exit threshold, a
    // rounding below zero): the curves keep 0 there and every other value as it is.
    std::vector<FissionSplit> splits(3);
    for (int i = 0; i < 3; ++i) {
        splits[static_cast<std::size_t>(i)].Z1 = 2 + i;
        for (int c = 0; c < kTkeCurveCount; ++c)
            splits[static_cast<std::size_t>(i)].values[c] = 10.0 * c + i + 1.0;
    }
    splits[0].values[1] = -3.5;
    splits[1].values[4] = -1e-12;
    splits[2].values[6] = -0.25;
    const std::vector<distribution> curves = FissionTkeCurves(splits);
    ASSERT_EQ(curves.size(), static_cast<std::size_t>(kTkeCurveCount));
    for (int c = 0; c < kTkeCurveCount; ++c) {
        SCOPED_TRACE(c);
        const distribution& curve = curves[static_cast<std::size_t>(c)];
        ASSERT_EQ(curve.GetNumberOfBins(), 2);
        EXPECT_DOUBLE_EQ(curve.GetX(0), 2.0);
        EXPECT_DOUBLE_EQ(curve.GetX(2), 4.0);
        for (int i = 0; i < 3; ++i) {
            const double raw = splits[static_cast<std::size_t>(i)].values[c];
            EXPECT_DOUBLE_EQ(curve.GetBin(i), raw < 0.0 ? 0.0 : raw) << i;
        }
    }
    // A scan stopped after its first split still draws it, as a step over one charge.
    const std::vector<distribution> one = FissionTkeCurves({splits[1]});
    ASSERT_EQ(one.size(), static_cast<std::size_t>(kTkeCurveCount));
    EXPECT_DOUBLE_EQ(one[0].GetBin(0), splits[1].values[0]);
    EXPECT_DOUBLE_EQ(one[0].GetBin(1), splits[1].values[0]);
    EXPECT_TRUE(FissionTkeCurves({}).empty());
}

TEST_F(FissionTkeScanTest, EscapeKeepsTheSplitsDone)
{
    int polls = 0;
    std::vector<int> percents;
    ScanHooks hooks = stopAfter(10, polls);
    hooks.progress = [&percents](int percent, const std::string&) { percents.push_back(percent); };
    const FissionTkeScanResult r = FissionTkeScan(uraniumBreakUp(20.0), context, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(polls, 10);   // one poll per split: the stop is answered at the split it was asked in
    ASSERT_EQ(r.splits.size(), 10u);
    EXPECT_EQ(r.splits.back().Z1, 11);
    for (const distribution& curve : r.curves) {
        EXPECT_EQ(curve.GetNumberOfBins() + 1, 10);
        EXPECT_DOUBLE_EQ(curve.GetX(0), 2.0);
        EXPECT_DOUBLE_EQ(curve.GetX(9), 11.0);
    }
    // The range of the whole scan stays: the window shows where the scan stopped.
    EXPECT_DOUBLE_EQ(r.xMax, 90.0);
    EXPECT_EQ(percents, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10}));   // (Z1 - 2) x 100 / 89
}

TEST_F(FissionTkeScanTest, TooLightANucleusIsRefused)
{
    struct Row { int Z, N; bool refused; } rows[] = {{4, 5, true}, {2, 2, true}, {5, 6, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Z);
        const Celement parent(row.Z, row.N, row.Z, 0), proton(1, 0, 1, 0);
        const ReactionCinematique decay(CurrentNuclearData(), CurrentOptions().option, 1.0, parent, 10.0,
                                        proton, 0.0, Celement(2, 2, 2, 0), 0.0,
                                        Celement(row.Z - 2, row.N - 2, row.Z - 2, 0), 0.0, true);
        const FissionTkeScanResult r = FissionTkeScan(decay, context, {});
        EXPECT_EQ(r.refused, row.refused);
        if (row.refused) {
            EXPECT_EQ(r.message, "No charge splits for Z = " + std::to_string(row.Z) + ".");
            EXPECT_TRUE(r.curves.empty());
        } else {
            EXPECT_EQ(r.splits.size(), 2u);   // Z1 = 2 and 3
        }
    }
}

namespace {

// The kinetic energy of the fragments of a two-body decay in its rest frame, worked out here: with rest
// energies M (MeV, excitation included), each fragment has E* = (s + M1^2 - M2^2) / (2 sqrt(s)) and
// T* = E* - M; a fragment that then evaporates keeps its velocity, so it carries T* times the share of its
// mass that remains. Masses in u.
double decayTke(double parent_u, double parentExcitation, double m1_u, double e1, double final1_u,
                double m2_u, double e2, double final2_u)
{
    constexpr long double amu = 931.494061L;
    const long double rootS = parent_u * amu + parentExcitation;
    const long double M1 = m1_u * amu + e1, M2 = m2_u * amu + e2;
    const long double s = rootS * rootS;
    const long double T1 = (s + M1 * M1 - M2 * M2) / (2.0L * rootS) - M1;
    const long double T2 = (s + M2 * M2 - M1 * M1) / (2.0L * rootS) - M2;
    return static_cast<double>(T1 * final1_u / m1_u + T2 * final2_u / m2_u);
}

// Ref: Wilkins, Steinberg, Chasman, Phys. Rev. C 14 (1976) 1832: the Coulomb energy of two spheroids of
// deformation 0.625 at scission, tips 2 fm apart, r0 = 1.16 fm.
double wilkinsTke(int Z1, int A1, int Z2, int A2)
{
    const double r1 = 1.16 * std::cbrt(A1) * (1.0 + 2.0 * 0.625 / 3.0);
    const double r2 = 1.16 * std::cbrt(A2) * (1.0 + 2.0 * 0.625 / 3.0);
    return 1.44 * Z1 * Z2 / (r1 + r2 + 2.0);
}

} // namespace

// Each split's curves against the two-body decay of 236U worked out on its own: the Wilkins TKE; cold
// fragments (no total excitation) carry the whole Q value of their split; hot ones carry what their
// excitation leaves of it, each scaled by the mass its final nucleus keeps; the two excitations add up to
// the split's total (with the dissipated-energy method, plus the fragments' deformation energies).
TEST_F(FissionTkeScanTest, CurvesOfEachSplitAreItsTwoBodyDecay)
{
    const int splitCharges[] = {30, 38, 46, 50, 56};
    const Celement u236(92, 144, 92, 0);
    const auto mass = [&](const Celement& n) {
        return n.GetBareIonMass(session.nuclear, session.options.option);
    };

    struct Case { const char* what; int method; double f, excitation; } cases[] = {
        {"cold: Q-value method with f = 0 and no excitation of 236U", 1, 0.0, 0.0},
        {"hot: dissipated energy over the barrier, 236U at 20 MeV", 0, 0.0035, 20.0},
        {"hot: Q-value method, f = 0.0035, 236U at 10 MeV", 1, 0.0035, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.options.option.Fission_FisTXEmethod = c.method;
        session.options.option.Fission_Fis_f = c.f;
        const FissionTkeScanResult r = FissionTkeScan(uraniumBreakUp(c.excitation), context, {});
        ASSERT_EQ(r.splits.size(), 89u);
        for (const int Z1 : splitCharges) {
            SCOPED_TRACE(Z1);
            const FissionSplit& s = splitOf(r, Z1);
            const Celement c1(s.Z1, s.N1, s.Z1, 0), c2(s.Z2, s.N2, s.Z2, 0);
            EXPECT_NEAR(r.curves[0].GetBin(Z1 - 2), wilkinsTke(s.Z1, s.Z1 + s.N1, s.Z2, s.Z2 + s.N2), 1e-9);

            // The split's total excitation: for the Q-value method E*(236U) + (a1 + a2) (f Q)^2.
            const double q = (mass(u236) - mass(c1) - mass(c2)) * 931.494061;
            const bool firstIsLight = s.N1 < s.N2;   // the light curves hold the fragment of smaller N
            const double e1 = firstIsLight ? r.curves[2].GetBin(Z1 - 2) : r.curves[3].GetBin(Z1 - 2);
            const double e2 = firstIsLight ? r.curves[3].GetBin(Z1 - 2) : r.curves[2].GetBin(Z1 - 2);
            if (c.method == 0) {
                // The dissipated-energy method also gives each fragment its deformation energy at scission.
                const double deformation = DeformationEnergy(s.Z1, s.N1, ScissionDeformation(s.Z1)) +
                                           DeformationEnergy(s.Z2, s.N2, ScissionDeformation(s.Z2));
                EXPECT_GT(deformation, 0.0);
                EXPECT_NEAR(e1 + e2, s.txe + deformation, 1e-6);
            } else {
                EXPECT_NEAR(e1 + e2, s.txe, 1e-6);
                const LevelDensitySettings settings = LevelDensitySettingsFrom(session.options.values);
                const double a = LevelDensityParameter(settings, c1, 0.0, false, false) +
                                 LevelDensityParameter(settings, c2, 0.0, false, false);
                EXPECT_NEAR(s.txe, c.excitation + a * (c.f * q) * (c.f * q), 1e-6);
            }

            // The final nuclei are the evaporation model's; the kinematics are worked out here.
            ReactionCinematique decay(CurrentNuclearData(), CurrentOptions().option, 0.001, u236,
                                      c.excitation, Celement(6, 6, 6, 0), 0.0, c1, e1, c2, e2, true);
            const Celement final1 = *decay.EvaporateProduct(session.options, session.nuclear, nullptr, 0);
            const Celement final2 = *decay.EvaporateProduct(session.options, session.nuclear, nullptr, 1);
            const double tke = decayTke(mass(u236), c.excitation, mass(c1), e1, mass(final1), mass(c2), e2,
                                        mass(final2));
            EXPECT_NEAR(r.curves[1].GetBin(Z1 - 2), tke, 1e-6);
            if (s.txe == 0.0) {
                EXPECT_NEAR(r.curves[1].GetBin(Z1 - 2), q, 1e-6);
                EXPECT_EQ(r.curves[6].GetBin(Z1 - 2), 0.0);
            } else {
                // Energy is conserved: what the excitations take is missing from the motion.
                EXPECT_LT(r.curves[1].GetBin(Z1 - 2), q + c.excitation - (e1 + e2) + 1e-6);
            }
        }
    }
    // Near the symmetric split the Wilkins form agrees with the Viola systematics of the mean TKE,
    // 0.1189 Z^2 / A^(1/3) + 7.3 MeV (Phys. Rev. C 31 (1985) 1550): 170.15 MeV for 236U.
    const double viola = 0.1189 * 92 * 92 / std::cbrt(236.0) + 7.3;
    EXPECT_NEAR(viola, 170.15, 0.01);
    EXPECT_NEAR(wilkinsTke(46, 118, 46, 118), viola, 0.02 * viola);
}

// The dissipated-energy method takes the fission barrier with the settings of the options it is handed,
// not those of the session in force.
TEST_F(FissionTkeScanTest, BarrierFollowsTheOptionsHandedIn)
{
    test::OwnSession own;
    Session& other = own.state();
    other.options.option.Fission_FisTXEmethod = 0;
    other.options.option.FissionBarrier_Factor = 0.5;
    const FissionScanContext otherContext{other.options, other.nuclear};
    const ReactionCinematique k = uraniumBreakUp(20.0);
    const Celement tin(50, 78, 50, 0), molybdenum(42, 66, 42, 0);
    const double halved = FissionBarrier(other.options, other.nuclear, 236, 92, 0, -1.0, -1, false);
    const double inForce = FissionBarrier(session.options, session.nuclear, 236, 92, 0, -1.0, -1, false);
    ASSERT_GT(inForce - halved, 1.0);
    const double dissipated = 3.53 * (92.0 * 92.0 / 236.0 - 34.25);
    EXPECT_NEAR(FissionTotalExcitation(otherContext, k, tin, molybdenum), 20.0 - halved + dissipated, 1e-9);
}
