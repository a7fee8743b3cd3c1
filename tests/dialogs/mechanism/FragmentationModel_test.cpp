// The fragmentation settings' logic: the convolution rule between the velocity and width radios, the cells
// each model enables, the asymmetry range, what Cancel restores, the reaction text and the two-body
// information, and the shown values on fake models and on the program's models for 48Ca -> 42S.
#include "dialogs/mechanism/FragmentationModel.h"

#include "calcium_on_beryllium.h"
#include "dialogs/mechanism/fragment_model_services.h"
#include "fake_fragment_models.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "session/Session.h"

#include "base/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace zefo;
using zefo::test::TextOf;
namespace ids = zefo::fragmentation_ids;

namespace {

bool EnabledIn(const std::vector<ControlState>& states, int id)
{
    const auto it = std::find_if(states.begin(), states.end(), [id](const ControlState& s) { return s.id == id; });
    EXPECT_NE(it, states.end()) << id;
    return it != states.end() && it->enabled;
}

// 48Ca at 140 MeV/u on beryllium, fragment 42S.
struct Reaction : test::CalciumOnBeryllium {
    FragmentationReaction fr{&reaction.beam, &reaction.target, Celement(16, 26, 16, 0), false};
};

} // namespace

TEST(FragmentationModel, ConvolutionIsCommonToVelocityAndWidth)
{
    struct Row {
        const char* what;
        bool velocityChosen;
        int velocity, width;
        const char* message;   // part of it; null: no switch
        int velocityAfter, widthAfter;
    };
    const Row rows[] = {
        {"velocity C with width [1]", true, 3, 0, "[4]-\"Convolution\"", 3, 3},
        {"velocity C with width [3]", true, 3, 2, "[4]-\"Convolution\"", 3, 3},
        {"velocity A with width [4]", true, 1, 3, "[1]-\"Goldhaber\"", 1, 0},
        {"width [4] with velocity A", false, 1, 3, "[C]-\"Convolution\"", 3, 3},
        {"width [2] with velocity C", false, 3, 1, "[E]-\"DJM\"", 5, 1},
        {"both convolution", true, 3, 3, nullptr, 3, 3},
        {"neither", false, 5, 2, nullptr, 5, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ModelSwitch s = ModelConsistency(row.velocityChosen, row.velocity, row.width);
        if (row.message)
            EXPECT_NE(s.message.find(row.message), std::string::npos) << s.message;
        else
            EXPECT_TRUE(s.message.empty()) << s.message;
        EXPECT_EQ(s.velocityMethod, row.velocityAfter);
        EXPECT_EQ(s.widthMethod, row.widthAfter);
    }
}

TEST(FragmentationModel, ModelChoicesEnableTheirCells)
{
    // The two-body model cannot be limited by itself; every other velocity model can.
    for (int m = 0; m < 6; ++m)
        EXPECT_EQ(EnabledIn(VelocityModelControls(m), ids::kVelocityExceed), m != 4) << m;
    EXPECT_TRUE(EnabledIn(VelocityModelControls(1), ids::kBinding));
    EXPECT_TRUE(EnabledIn(VelocityModelControls(1), ids::kShift));
    EXPECT_FALSE(EnabledIn(VelocityModelControls(0), ids::kBinding));
    EXPECT_TRUE(EnabledIn(VelocityModelControls(5), ids::kKMorrHalf));
    // Friedman has no corrections; the convolution brings its own asymmetry.
    EXPECT_FALSE(EnabledIn(WidthModelControls(2), ids::kCorrection0));
    EXPECT_FALSE(EnabledIn(WidthModelControls(2), ids::kCorrection1));
    EXPECT_TRUE(EnabledIn(WidthModelControls(1), ids::kCorrection1));
    EXPECT_FALSE(EnabledIn(WidthModelControls(3), ids::kAsymmetry));
    EXPECT_TRUE(EnabledIn(WidthModelControls(3), ids::kSigmaConv));
}

TEST(FragmentationModel, AsymmetryRange)
{
    const struct {
        double typed, stored;
        bool refused;
    } rows[] = {{150.0, 0.0, true}, {-100.0, -100.0, false}, {100.0, 100.0, false}, {-100.001, 0.0, true},
                {12.5, 12.5, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const AsymmetryCheck c = CheckAsymmetry(row.typed);
        EXPECT_EQ(c.refused, row.refused);
        EXPECT_EQ(c.value, row.stored);
    }
}

// Every one of the twenty settings comes back, the asymmetry to the last bit.
TEST(FragmentationModel, KeptValuesRestoreEverySetting)
{
    Options options;
    options.option.Momentum_Asymmetry = 0.1 + 0.2;   // not a short decimal
    const FragmentationKept kept = FragmentationKept::From(options);
    FragmentationKept changed{2.0, 9.0, 0.3, 1.1, 7.0, 6.0, 4, 0, 0, 0, 0, 0, -33.3, 2, {1, 1}, 70.0, 150.0,
                              60.0, 50.0};
    changed.WriteTo(options);
    ASSERT_EQ(FragmentationKept::From(options), changed) << "WriteTo and From disagree on a field";
    kept.WriteTo(options);
    EXPECT_EQ(FragmentationKept::From(options), kept);
    const double expected = 0.1 + 0.2;
    EXPECT_EQ(std::memcmp(&options.option.Momentum_Asymmetry, &expected, sizeof expected), 0);
}

TEST(FragmentationModel, ReactionText)
{
    Reaction r;
    // The target as the material's display text ("Be" and its thickness).
    const std::string target = r.fr.material->FormulaText(0);
    ASSERT_EQ(target.rfind("Be", 0), 0u);
    EXPECT_EQ(FragmentationReactionText(r.fr), "48Ca(140.0 MeV/u) + " + target + " -> 42S");
    r.fr.fragment = Celement(20, 28, 20, 0);
    r.fr.fragmentIsBeam = true;
    EXPECT_EQ(FragmentationReactionText(r.fr), "48Ca(140.0 MeV/u) + " + target + " -> 48Ca[beam]");
    r.fr.material = nullptr;
    EXPECT_EQ(FragmentationReactionText(r.fr), "48Ca(140.0 MeV/u) + no target -> 48Ca[beam]");
}

TEST(FragmentationModel, TwoBodyInformation)
{
    Reaction r;
    test::FakeFragmentModels models(r.options());
    r.options().option.OpticsBeam_AngleX = 17.453292519943;   // mrad: one degree
    TwoBodyInformation info = TwoBodyInfo(r.fr, r.options(), models);
    EXPECT_FALSE(info.elastic);
    EXPECT_EQ(info.residue.GetZ(), 20 + 4 - 16);
    EXPECT_EQ(info.residue.GetN(), 28 + 5 - 26);
    EXPECT_EQ(info.angleText, "1.0");
    EXPECT_EQ(info.ratioText, "0.950");

    // No residue nucleus: elastic scattering of the projectile on the target nucleus.
    r.fr.fragment = Celement(30, 40, 30, 0);
    models.twoBody = 0.0;
    info = TwoBodyInfo(r.fr, r.options(), models);
    EXPECT_TRUE(info.elastic);
    EXPECT_TRUE(models.lastEjectile.SameNucleus(*r.fr.projectile));
    EXPECT_EQ(models.lastResidue.GetZ(), 4);
    EXPECT_EQ(models.lastResidue.GetN(), 5);
    EXPECT_EQ(info.ratioText, "N/A");
    EXPECT_NEAR(CentreOfMassRatio(r.fr, models), 48.0 / 57.0, 1e-12);
}

TEST(FragmentationModel, ShownValuesFollowTheModelsInForce)
{
    Reaction r;
    test::FakeFragmentModels models(r.options());
    Options& o = r.options();
    o.option.Velocity_Method = 5;
    o.option.Momentum_Method = 1;
    o.option.Velocity_RamiPrefragment = 1;
    o.option.Momentum_sigma_corr[0] = 1;
    o.values.Momentum_SigmaM = 87.0;
    std::vector<ShownText> shown = ModelValues(r.fr, o, models);
    EXPECT_EQ(TextOf(shown, ids::kBorrel), " 0.910");
    EXPECT_EQ(TextOf(shown, ids::kPrefragmentMass), "44.3");
    EXPECT_EQ(TextOf(shown, ids::kRamiExcitation), "22.0");   // of mass 44, truncated
    EXPECT_EQ(TextOf(shown, ids::kMean), "0.9500");
    EXPECT_EQ(TextOf(shown, ids::kWidths[1]), "90.0");
    EXPECT_EQ(TextOf(shown, ids::kChosenWidth), "90.0");
    EXPECT_EQ(TextOf(shown, ids::kCorrectedWidth), "86.0");   // SigmaM with the Coulomb correction
    EXPECT_EQ(TextOf(shown, ids::kWidths[3]), "95.6");   // 110 MeV/c in the laboratory over gamma 1.150
    // The chosen lab width shifts the peak: 90 x gamma / 10000 on top of the mean.
    const double gamma = 1.0 + 140.0 / 931.494;
    EXPECT_EQ(TextOf(shown, ids::kPeak), StringPrintf("%.4f", 0.95 + 90.0 * gamma / 10000.0));

    // Friedman: no corrected reference width; convolution velocity: the convolution's ratios.
    o.option.Momentum_Method = 2;
    o.option.Velocity_Method = 3;
    o.option.Velocity_RamiPrefragment = 0;
    shown = ModelValues(r.fr, o, models);
    EXPECT_EQ(TextOf(shown, ids::kCorrectedWidth), " ");
    EXPECT_EQ(TextOf(shown, ids::kPrefragmentMass), " ");
    EXPECT_EQ(TextOf(shown, ids::kMean), "0.9710");
    EXPECT_EQ(TextOf(shown, ids::kPeak), "0.9810");

    // No target block: blanks, no model asked.
    r.fr.material = nullptr;
    const int calls = models.convolutionCalls;
    shown = ModelValues(r.fr, o, models);
    EXPECT_EQ(TextOf(shown, ids::kMean), " ");
    EXPECT_EQ(models.convolutionCalls, calls);
}

// The program's models for 48Ca -> 42S: every value a number in a physical range.
TEST(FragmentationModel, ProgramModelsGiveSaneValues)
{
    Reaction r;
    Session& s = r.installed.state();
    const auto models = FragmentModelsInForce(s.calculation, s.options, s.nuclear, r.partners);
    s.options.option.Velocity_Method = 1;
    s.options.option.Momentum_Method = 0;
    const std::vector<ShownText> shown = ModelValues(r.fr, s.options, *models);
    for (const int id : {ids::kRami, ids::kMorrissey, ids::kConvolutionPeak, ids::kMean}) {
        const double ratio = std::stod(TextOf(shown, id));
        EXPECT_GT(ratio, 0.85) << id;
        EXPECT_LT(ratio, 1.05) << id;
    }
    const double goldhaber = std::stod(TextOf(shown, ids::kWidths[0]));
    EXPECT_GT(goldhaber, 50.0);   // 90 sqrt(42 x 6 / 47) = 208 MeV/c
    EXPECT_LT(goldhaber, 300.0);
}
