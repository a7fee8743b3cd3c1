/*
 * Checks fusion excitation functions from the energy conversions through the curves to the
 * exported text. The curve tests pass a request and a fake set of models to
 * FusionExcitationFunctions; the fake returns simple multiples of the energy and logs each residue
 * run, so a test sees both what was plotted and which runs were made. Conversions, names and the
 * remaining time are compared with hand-worked values. The last test uses the session's real
 * models instead, which needs an installed session filled with the sample state first, and
 * confirms that a run gives the evaporation settings back.
 */
#include "beamline/line_in_force.h"
#include "resultplots/fusion_excitation.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/EvaporationSettingsGuard.h"
#include "resultplots/cross_section_models.h"
#include "session/Session.h"
#include "settings/sample_documents.h"
#include "support/installed_session.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zefo {
namespace {

// 48Ca + 208Pb -> 256No: fully stripped masses (u) and the Q value of compound formation (MeV).
FusionKinematics caOnPb()
{
    FusionKinematics k;
    k.projectile_u = 47.94163;
    k.target_u = 207.93221;
    k.compound_u = 255.92547;
    k.beamProjectile_u = 47.94163;
    k.Q_MeV = -153.8;
    return k;
}

// Models that answer from the energy alone and record what the residue runs were asked.
class FakeModels : public FusionExcitationModels {
public:
    std::vector<double> residues;   // the residue of run i (0 past the end)
    std::vector<double> fusionAsked;
    double formation_mb = 100.0;
    FusionKinematics k = caOnPb();

    FusionPointValues AtCmEnergy(double Ecm) override
    {
        // The factors 1 to 4 give each model curve its own value, so a swapped curve shows: at Ecm
        // = 200 MeV they are 200, 400, 600 and 800 mb, with an excitation energy of 200 - 153.8 =
        // 46.2 MeV.
        FusionPointValues v;
        v.bassClassic_mb = Ecm;
        v.quantum_mb = 2.0 * Ecm;
        v.total_mb = 3.0 * Ecm;
        v.kox_mb = 4.0 * Ecm;
        v.compoundFormation_mb = formation_mb;
        v.excitation_MeV = Ecm + k.Q_MeV;
        v.beamEnergy_MeVu = XFromCmEnergy(kExcitationXBeamPerNucleon, Ecm, k);
        return v;
    }
    ResidueValues Residue(double, double sigmaFus) override
    {
        // The size before the push is the index of this run, so residues are handed out in call
        // order, whatever the energy. The 5000 mb of fission lies above one barn, which lets a
        // test see the cap at work.
        const std::size_t i = fusionAsked.size();
        fusionAsked.push_back(sigmaFus);
        return {i < residues.size() ? residues[i] : 0.0, 5000.0, 0.5};
    }
};

FusionExcitationRequest request(int R, bool showFissionBreakup, int n = 6)
{
    FusionExcitationRequest r;
    r.residueSwitch = R;
    // The limits are in the unit of X, here MeV in the centre of mass, so the resulting x values
    // can be compared with Ecm directly. n intervals give n + 1 points, 7 by default.
    r.xLow = 180.0;
    r.xHigh = 260.0;
    r.X = kExcitationXCentreOfMass;
    r.intervals = n;
    r.showFissionBreakup = showFissionBreakup;
    r.residueName = "254No";
    r.kinematics = caOnPb();
    return r;
}

TEST(FusionExcitationConversions, RoundTripEveryXVariable)
{
    const FusionKinematics k = caOnPb();
    for (int X = 0; X <= 4; ++X) {
        // 150 MeV lies below -Q, so the excitation energy is -3.8 MeV there; the conversions must
        // carry a negative value through without clamping it.
        for (double Ecm : {150.0, 180.0, 231.7, 400.0}) {
            const double x = XFromCmEnergy(X, Ecm, k);
            EXPECT_NEAR(CmEnergyFromX(X, x, k), Ecm, 1e-12 * Ecm) << "X = " << X;
        }
    }
}

TEST(FusionExcitationConversions, MatchTwoBodyKinematics)
{
    const FusionKinematics k = caOnPb();
    // 5 MeV/u 48Ca: E_lab = 239.7 MeV, E_cm = E_lab mT / mC = 194.8 MeV.
    const double Ecm = CmEnergyFromX(kExcitationXBeamPerNucleon, 5.0, k);
    // The energy per nucleon is multiplied by the mass in u, not by the mass number: 48 in place
    // of 47.94163 would raise Ecm by about 0.24 MeV, far outside the tolerance.
    EXPECT_NEAR(Ecm, 5.0 * 47.94163 * 207.93221 / 255.92547, 1e-9);
    EXPECT_NEAR(CmEnergyFromX(kExcitationXBeam, 5.0 * 47.94163, k), Ecm, 1e-9);
    EXPECT_NEAR(XFromCmEnergy(kExcitationXExcitation, Ecm, k), Ecm - 153.8, 1e-9);
    // The compound moves with the centre of mass: E_rec = E_lab mP / mC.
    EXPECT_NEAR(XFromCmEnergy(kExcitationXCompoundRecoil, Ecm, k), 5.0 * 47.94163 * 47.94163 / 255.92547, 0.1);
    EXPECT_EQ(ExcitationAxisTitle(0), "Beam energy, MeV/u");
    EXPECT_EQ(ExcitationAxisTitle(3), "Excitation energy (MeV)");
}

TEST(FusionExcitationCurves, NamesAndTitlesFollowCaptureAndOneBarn)
{
    // Names are compared exactly, including the blank at the end of "Fusion-Fission ", so trimming
    // them would fail here.
    const auto fusion = ExcitationCurveNames(false, false, "254No");
    EXPECT_EQ(fusion[0], "Fusion - Bass(classic)");
    EXPECT_EQ(fusion[4], "254No");
    EXPECT_EQ(fusion[5], "Fusion-Fission ");
    const auto capture = ExcitationCurveNames(true, true, "254No");
    EXPECT_EQ(capture[2], "Compound formation");
    EXPECT_EQ(capture[4], "254No -> norm");
    EXPECT_EQ(capture[6], "Comp.-Breakup -> norm");
    EXPECT_EQ(ExcitationTitle(false, 1, false), "Cross sections (Fusion)");
    EXPECT_EQ(ExcitationTitle(true, 1, false), "Cross sections (Fusion-Residual)");
    EXPECT_EQ(ExcitationTitle(true, 2, true), "Cross sections (Fusion-Fission) $[with P_{CN}]$");
}

TEST(FusionExcitationCurves, WithoutResidueOrFissionDisplayNoRunIsMadeAndCurvesHide)
{
    FakeModels models;
    const FusionExcitationCurves c = FusionExcitationFunctions(request(0, false), models);
    EXPECT_TRUE(models.fusionAsked.empty());
    ASSERT_EQ(c.x.size(), 7u);
    EXPECT_NEAR(c.x.front(), 180.0, 1e-6);
    EXPECT_NEAR(c.x.back(), 260.0, 1e-3);
    // A weight of 0 hides a curve. The four model curves stay visible, while the channels that
    // depend on a residue run are hidden and hold zeros.
    for (int curve = 0; curve < kExcitationCurves; ++curve)
        EXPECT_EQ(c.weights[static_cast<std::size_t>(curve)], curve < 4 ? 1.0 : 0.0) << curve;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        EXPECT_DOUBLE_EQ(c.y[1][i], 2.0 * c.x[i]);
        EXPECT_EQ(c.y[4][i], 0.0);
    }
    // The top comes from the highest curve, 4 x 260 x 1.01 = 1050.4. The bottom is the smallest
    // model value, 180, so the zeros of the hidden curves must not pull it down.
    EXPECT_NEAR(c.yMax, 4.0 * c.x.back() * 1.01, 1e-9);
    EXPECT_DOUBLE_EQ(c.yMin, c.x.front());
}

TEST(FusionExcitationCurves, OneBarnSwitchStartsEveryRunFromOneBarnAndCapsTheChannels)
{
    FakeModels models;
    models.residues.assign(10, 1.0);
    // A formation cross section far from 1000 mb shows that the runs really start from one barn
    // and not from the model's value.
    models.formation_mb = 3.0;
    FusionExcitationRequest r = request(1, true);
    r.oneBarn = true;
    const FusionExcitationCurves c = FusionExcitationFunctions(r, models);
    ASSERT_EQ(models.fusionAsked.size(), 7u);
    for (double sigma : models.fusionAsked)
        EXPECT_EQ(sigma, 1000.0);
    // The fission channel (5000 mb from the run) is capped at the fusion cross section.
    for (double f : c.y[5])
        EXPECT_EQ(f, 1000.0);
    EXPECT_EQ(c.weights[4], 1.0);
    EXPECT_EQ(c.weights[5], 1.0);
}

TEST(FusionExcitationCurves, ResidueFadingFiveOrdersEndsItsComputation)
{
    struct Case {
        bool showFissionBreakup;
        std::size_t runs;
        int stoppedAt;
    };
    // The largest residue so far is 1e4 mb, so five orders below it is 0.1 mb; run 3 returns 0.05
    // and the residue ends at point 4. The value that triggered the end is kept. When fission and
    // breakup are displayed they still need the runs, so all 7 are made and nothing stops.
    for (const Case& t : {Case{false, 4, 4}, Case{true, 7, -1}}) {
        FakeModels models;
        models.residues = {1.0, 100.0, 1e4, 0.05, 1e4, 1e4, 1e4};
        const FusionExcitationCurves c = FusionExcitationFunctions(request(1, t.showFissionBreakup), models);
        EXPECT_EQ(models.fusionAsked.size(), t.runs);
        EXPECT_EQ(c.residueStoppedAt, t.stoppedAt);
        EXPECT_EQ(c.y[4][3], 0.05);
        EXPECT_EQ(c.y[4][4], t.showFissionBreakup ? 1e4 : 0.0);
        EXPECT_EQ(c.rowResidue_mb.size(), 7u);
    }
}

TEST(FusionExcitationCurves, EscapeEndsOnlyTheResidue)
{
    FakeModels models;
    models.residues.assign(10, 7.0);
    // The callback is asked before the run of point i, so a stop at i = 2 leaves runs 0 and 1 done
    // and the residue at zero from point 2 on.
    const FusionExcitationCurves c =
        FusionExcitationFunctions(request(1, false), models, [](int i, int) { return i == 2; });
    EXPECT_TRUE(c.escaped);
    EXPECT_EQ(models.fusionAsked.size(), 2u);
    EXPECT_EQ(c.y[4][1], 7.0);
    EXPECT_EQ(c.y[4][2], 0.0);
    EXPECT_GT(c.y[3][6], 0.0);   // the model curves are completed
}

TEST(FusionExcitationFile, SevenCommentLinesAndOneRowPerPoint)
{
    FakeModels models;
    models.residues.assign(10, 0.0123);
    // Four intervals give five points, which is the N the header must report and the number of
    // data rows.
    FusionExcitationRequest r = request(1, false, 4);
    const FusionExcitationCurves c = FusionExcitationFunctions(r, models);
    const std::string text = ExcitationFileText({"48Ca", 208, "Pb", "254No"}, r, c);
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> comments, rows;
    while (std::getline(in, line))
        (line.rfind("!", 0) == 0 ? comments : rows).push_back(line);
    ASSERT_EQ(comments.size(), 7u);
    EXPECT_EQ(comments[0], "! beam: 48Ca");
    EXPECT_EQ(comments[1], "! target: 208Pb");
    EXPECT_EQ(comments[2], "! reaction: FusionResidual");
    EXPECT_EQ(comments[4], "! N=5");
    // The request is in centre-of-mass energy, yet the file is written in beam energy per nucleon
    // (X = 0): 180 MeV becomes 180 x 255.92547 / 207.93221 / 47.94163 = 4.621 MeV/u, in the header
    // and in the first column.
    const double low = XFromCmEnergy(0, 180.0, caOnPb());
    char expected[32];
    std::snprintf(expected, sizeof expected, "! Low=%.3f", low);
    EXPECT_EQ(comments[5], expected);
    ASSERT_EQ(rows.size(), 5u);
    std::snprintf(expected, sizeof expected, "%.3f 0.0123", low);
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(text.back(), '\n');

    const test::TempDir dir;
    const auto folder = dir.path();
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(WriteExcitationFile(folder / "exf.txt", text, &error)) << error;
    std::ifstream back(folder / "exf.txt");
    std::stringstream read;
    read << back.rdbuf();
    EXPECT_EQ(read.str(), text);
    // The writer does not create a missing parent folder; it returns false and names the file in
    // the error text.
    EXPECT_FALSE(WriteExcitationFile(folder / "missing" / "exf.txt", text, &error));
    EXPECT_NE(error.find("exf.txt"), std::string::npos);
}

// Both cases fit (n + 2 - i) points times the mean time per point, t / i, times a factor 3 - 2i/n
// that shrinks as the scan advances. Hours are not wrapped at 24.
TEST(FusionExcitationProgress, RemainingTimeFallsFromThreeTimesTheLinearEstimate)
{
    // i = 5 of n = 10 after 50 s: (11 - 5 + 1) x 50 / 5 x 2 = 140 s.
    EXPECT_EQ(ExcitationRemainingTime(5, 10, 50.0), "it remains 00:02:20");
    // i = 1 of n = 100 after 2000 s: 101 x 2000 x 2.98 = 601960 s = 167 h 12 min 40 s.
    EXPECT_EQ(ExcitationRemainingTime(1, 100, 2000.0), "it remains 167:12:40");
}

} // namespace
} // namespace zefo

namespace zefo {
namespace {

// The program's models for 48Ca on the beryllium target of the sample: the fusion curves follow the
// reaction's fields and one evaporation run of 57Cr feeds the residue.
TEST(FusionExcitationModelsInForce, CurvesComeFromTheReactionAndTheEvaporationRun)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    MakeSampleState(s);
    Compound& target = CurrentBeamLine(s.lineSetup).TargetBlock()->Material();
    const Celement residue(24, 30, 24, 0);   // 54Cr: three neutrons from 57Cr
    FusionExcitationModelsInForce models(s.options, s.nuclear, *s.lineSetup.projectile, target, residue, 1,
                                         24);
    const FusionPointValues v = models.AtCmEnergy(30.0);
    // The reaction is read after AtCmEnergy, which has set it to the requested energy; the
    // returned values must be the fields it now holds.
    const ReactionNew& r = models.reaction();
    EXPECT_NEAR(r.Ecm, 30.0, 1e-9);
    EXPECT_EQ(v.bassClassic_mb, r.sigmaBass[1]);
    EXPECT_EQ(v.kox_mb, r.sigmaKox);
    EXPECT_GT(v.compoundFormation_mb, 0.0);
    EXPECT_NEAR(v.excitation_MeV, 30.0 + r.Q, 1e-9);
    // 30 MeV in the centre of mass of 48Ca + 9Be: E_lab = 30 (48 + 9) / 9 MeV = 3.96 MeV/u.
    EXPECT_NEAR(v.beamEnergy_MeVu, 30.0 * (48.0 + 9.0) / 9.0 / 48.0, 0.01);

    // The copy has to be taken before Residue, because the run changes evaporation switches in the
    // same options that the session shares with other calculations.
    const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(s.options.values);
    const ResidueValues out = models.Residue(30.0, 100.0);
    // The residue is only a part of the 100 mb of fusion handed in, hence the strict bounds;
    // fission may at most use up all of it.
    EXPECT_GT(out.residue_mb, 0.0);
    EXPECT_LT(out.residue_mb, 100.0);
    EXPECT_LE(out.fission_mb, 100.0);
    EXPECT_TRUE(EvaporationSettingsGroupOf(s.options.values) == before);   // the run's switches are given back
}

} // namespace
} // namespace zefo
