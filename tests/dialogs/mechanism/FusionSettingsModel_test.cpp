// The fusion settings as the dialog reads them: floors, texts that are not numbers, the forced
// rotating-liquid-drop model and what Cancel restores, the L(Bfis=0) shown, and the heavy-nucleus warning.
#include "dialogs/mechanism/FusionSettingsModel.h"

#include "options/s_option.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(FusionSettingsModel, CellsWithFloorsAndTextsThatAreNoNumbers)
{
    struct Row { const char* text; double floored, plain; };
    const Row rows[] = {
        {"0.005", 0.01, 0.005}, {"abc", 0.01, 0.0}, {"", 0.01, 0.0}, {"2.5", 2.5, 2.5},
        {"0.01", 0.01, 0.01}, {"1.25xyz", 1.25, 1.25}, {"12345678901234567890", 1234567890123456789.0,
                                                         1234567890123456789.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        s_option o;
        FusionSettingsModel model(o, 60, 70);
        model.ReadSettings({row.text, row.text, row.text, row.text, row.text, true, true});
        EXPECT_DOUBLE_EQ(o.Fusion_H_omega, row.floored);
        EXPECT_DOUBLE_EQ(o.Fusion_WS_R0, row.floored);
        EXPECT_DOUBLE_EQ(o.Fusion_WS_a, row.floored);
        EXPECT_DOUBLE_EQ(o.Fusion_WS_V0, row.plain);
        EXPECT_DOUBLE_EQ(o.Fusion_Diffuseness, row.plain);
        EXPECT_EQ(o.Fusion_P_CN, 1);
    }
}

// A Zivev L(Bfis=0) below 1 forces the rotating liquid drop at opening and keeps "Barfit" out of reach;
// Cancel puts back all ten values, the vanishing model included.
TEST(FusionSettingsModel, ZivevWithoutLimitForcesTheLiquidDropUntilCancel)
{
    s_option o;
    o.Fusion_VanishMode = 0;
    o.Fusion_H_omega = 2.0;
    const FusionKeptWords before = KeepFusionWords(o);
    FusionSettingsModel model(o, 0, 73);
    model.Open();
    EXPECT_EQ(o.Fusion_VanishMode, 1);
    EXPECT_FALSE(model.ZivevSelectable());
    EXPECT_EQ(model.LVanishingText(), "73");
    model.ReadSettings({"0.001", "50", "1.3", "0.6", "2", false, true});   // "Barfit" still checked: refused
    EXPECT_EQ(o.Fusion_VanishMode, 1);
    model.SetBarrierShape(false);
    model.SetPotential(false);
    model.SetUseVanishing(false);
    EXPECT_EQ(model.LVanishingText(), "-");
    model.Cancel();
    EXPECT_EQ(KeepFusionWords(o), before);
    EXPECT_EQ(o.Fusion_VanishMode, 0);
}

TEST(FusionSettingsModel, LimitInUseFollowsTheModel)
{
    s_option o;
    FusionSettingsModel model(o, 55, 68);
    model.Open();
    model.ReadSettings({"3", "105", "1.12", "0.75", "1", false, true});
    EXPECT_EQ(o.Fusion_VanishMode, 0);
    EXPECT_EQ(model.LVanishingText(), "55");
    EXPECT_TRUE(model.ZivevSelectable());
    model.ReadSettings({"3", "105", "1.12", "0.75", "1", false, false});
    EXPECT_EQ(o.Fusion_VanishMode, 1);
    EXPECT_EQ(model.LVanishing(), 68);
}

TEST(FusionSettingsModel, HeavyCompoundWarning)
{
    struct Row { int Z, mode; double factor; bool warn; };
    const Row rows[] = {
        {96, 4, 1.0, true},  {96, 0, 1.19, true}, {96, 2, 1.0, true},   {96, 1, 1.2, false},
        {96, 3, 0.5, false}, {95, 4, 0.5, false}, {114, 1, 0.8, true},  {114, 5, 0.8, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Z << " mode " << row.mode << " factor " << row.factor);
        EXPECT_EQ(FusionBarrierWarning(row.Z, row.mode, row.factor), row.warn);
    }
}

// The diffuseness cell at OK: one number from 0 (the sharp cut-off) to 50 hbar; anything else is refused
// with a message that names the field, the accepted range and what the cell holds.
TEST(FusionSettingsModel, DiffusenessCellAtOk)
{
    struct Row { const char* text; bool accepted; double value; };
    const Row rows[] = {{"1.5", true, 1.5}, {"0", true, 0.0}, {" 2 ", true, 2.0}, {"50", true, 50.0},
                        {"", false, 0.0},   {"   ", false, 0.0}, {"50.5", false, 0.0}, {"1.2.3", false, 0.0},
                        {"-1", false, 0.0}, {".", false, 0.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Result<double> d = CheckFusionDiffuseness(row.text);
        ASSERT_EQ(static_cast<bool>(d), row.accepted) << d.error.message;
        if (row.accepted) {
            EXPECT_EQ(*d.value, row.value);
            continue;
        }
        EXPECT_EQ(d.error.message.rfind("Fusion L-diffuseness must be a number from 0 (sharp cut-off) to 50 hbar; ", 0),
                  0u) << d.error.message;
        const bool blank = std::string(row.text).find_first_not_of(' ') == std::string::npos;
        EXPECT_NE(d.error.message.find(blank ? "the cell is empty" : "got \"" + std::string(row.text) + "\""),
                  std::string::npos) << d.error.message;
    }
}
