// The production mechanism dialog's rules: the radio choice with the abrasion-fission variant, the boxes
// that add mechanisms to the mask, the live cells, the checks at OK and what OK does.
#include "dialogs/mechanism/MechanismChoiceModel.h"

#include "options/Options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zefo;

namespace {

std::uint32_t bits(std::initializer_list<int> mechanisms)
{
    std::uint32_t mask = 0;
    for (const int m : mechanisms)
        mask |= 1u << m;
    return mask;
}

} // namespace

TEST(MechanismChoiceModel, TheAbrasionFissionVariantAtOpening)
{
    struct Row { int reaction, HML, variant, choice; };
    const Row rows[] = {
        {4, 7, 0, 4}, {5, 7, 1, 4}, {6, 1, 2, 4},   // an abrasion-fission Reaction names its variant
        {0, 6, 1, 0}, {0, 4, 2, 0}, {0, 7, 0, 0},   // else the lowest HML bit
        {7, 0, 0, 7}, {8, 0, 0, 8},                 // none: the low one
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Reaction " << row.reaction << ", HML " << row.HML);
        Options o;
        o.option.Mechanism_Reaction = row.reaction;
        o.option.AbrasionFission_HML = row.HML;
        int variant = -1;
        MechanismChoiceModel model(o, variant);
        EXPECT_EQ(variant, row.variant);
        EXPECT_EQ(model.choice(), row.choice);
        EXPECT_EQ(model.reactionAtOpening(), row.reaction);
    }
}

TEST(MechanismChoiceModel, ChoosingAMechanism)
{
    struct Row {
        const char* what;
        int reaction;
        std::uint32_t mask;
        int HML;
        int chosen;
        int reactionAfter;
        std::uint32_t maskAfter;
    };
    const Row rows[] = {
        {"abrasion-fission middle again keeps its variant", 5, bits({5}), 7, 4, 5, bits({4, 5, 6})},
        {"abrasion-fission high, HML low only", 6, bits({6}), 1, 4, 6, bits({4, 6})},
        {"a mechanism not selected is selected alone", 0, bits({0, 1, 7}), 7, 3, 3, bits({3})},
        {"a ticked one keeps the others and the former", 0, bits({0, 1, 7}), 7, 1, 1, bits({0, 1, 7})},
        {"to abrasion-fission with HML 7 adds all variants", 0, bits({0, 4}), 7, 4, 4, bits({0, 4, 5, 6})},
        {"from abrasion-fission to fragmentation, HML 7", 4, bits({0, 4}), 7, 0, 0, bits({0, 4, 5, 6})},
        {"ISOL", 0, bits({0, 1}), 7, 8, 8, bits({8})},
        {"5 and 6 count as the abrasion-fission button", 0, bits({0}), 2, 6, 5, bits({5})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Options o;
        o.option.Mechanism_Reaction = row.reaction;
        o.option.AbrasionFission_HML = row.HML;
        o.MechanismMask = row.mask;
        int variant = 0;
        MechanismChoiceModel model(o, variant);
        model.Choose(row.chosen);
        EXPECT_EQ(o.option.Mechanism_Reaction, row.reactionAfter);
        EXPECT_EQ(o.MechanismMask, row.maskAfter);
        // Cancel: exactly the opening values, whatever was chosen and added.
        model.Restore();
        EXPECT_EQ(o.option.Mechanism_Reaction, row.reaction);
        EXPECT_EQ(o.MechanismMask, row.mask);
    }
}

TEST(MechanismChoiceModel, BoxesEnabledPictureAndSettingsFollowTheChoice)
{
    struct Row {
        int reaction;
        AdditionalBoxes enabled;
        int picture;      // -1 none
        int settingsRow;  // -1 none
    };
    const Row rows[] = {
        {0, {false, true, true, true, true, true}, 0, 0},
        {3, {true, true, true, false, true, true}, 3, 3},
        {5, {true, true, true, true, false, true}, 4, 4},
        {7, {true, true, true, true, true, false}, 5, 7},
        {8, {false, false, false, false, false, false}, -1, -1},   // ISOL: no box, no picture, no settings
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reaction);
        Options o;
        o.option.Mechanism_Reaction = row.reaction;
        int variant = 0;
        MechanismChoiceModel model(o, variant);
        EXPECT_EQ(model.AdditionalEnabled(), row.enabled);
        EXPECT_EQ(model.ShownPicture().value_or(-1), row.picture);
        for (int i = 0; i < kMechanismChoices; ++i)
            EXPECT_EQ(model.SettingsEnabled(i), i == row.settingsRow) << i;
    }
}

TEST(MechanismChoiceModel, TheAbrasionFissionBoxAddsTheVariantsHmlAsksFor)
{
    struct Row { int reaction, HML; bool ticked; std::uint32_t mask; };
    const Row rows[] = {
        {0, 7, true, bits({0, 4, 5, 6})},
        {0, 5, true, bits({0, 4, 6})},
        {0, 0, true, bits({0})},        // HML 0: ticking adds none
        {0, 7, false, bits({0})},
        {4, 7, true, bits({4, 5, 6})},  // current: all three after any box change
        {5, 0, true, bits({5})},        // the current variant stays even when HML leaves it out
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Reaction " << row.reaction << ", HML " << row.HML);
        Options o;
        o.option.Mechanism_Reaction = row.reaction;
        o.option.AbrasionFission_HML = row.HML;
        o.MechanismMask = bits({row.reaction});
        int variant = 0;
        MechanismChoiceModel model(o, variant);
        AdditionalBoxes boxes = model.AdditionalChecked();
        boxes[4] = row.ticked;
        model.ApplyAdditionalReactions(boxes);
        EXPECT_EQ(o.MechanismMask, row.mask);
    }

    // Unticking a mechanism clears its bit; the current one's bit stays whatever its box says.
    Options o;
    o.option.Mechanism_Reaction = 1;
    o.MechanismMask = bits({0, 1, 7});
    int variant = 0;
    MechanismChoiceModel model(o, variant);
    model.ApplyAdditionalReactions({false, false, false, false, false, true});
    EXPECT_EQ(o.MechanismMask, bits({1, 7}));
}

TEST(MechanismChoiceModel, AbrasionFissionSettingsChangeTheRememberedVariant)
{
    Options o;
    o.option.Mechanism_Reaction = 4;
    o.option.AbrasionFission_HML = 7;
    o.MechanismMask = bits({4});
    int variant = 0;
    MechanismChoiceModel model(o, variant);
    model.UpdateAdditionalReactions();
    EXPECT_EQ(o.MechanismMask, bits({4, 5, 6}));
    // The settings dialog made the high variant current and asked for the middle and high ones only.
    o.option.Mechanism_Reaction = 6;
    o.option.AbrasionFission_HML = 6;
    model.AbrasionFissionSettingsClosed(model.AdditionalChecked());
    EXPECT_EQ(variant, 2);
    EXPECT_EQ(o.MechanismMask, bits({5, 6}));
    model.Choose(0);
    model.Choose(4);
    EXPECT_EQ(o.option.Mechanism_Reaction, 6);
}

TEST(MechanismChoiceModel, CellEnableRules)
{
    struct Row { int charge, straggling; bool database; int chargeForEnergy; MechanismCellEnables e; };
    const Row rows[] = {
        {0, 0, true, 2, {false, false, true, true, true}},
        {1, 1, false, 0, {true, false, false, false, false}},
        {3, 2, true, 1, {false, true, false, true, false}},
        {4, 0, false, 2, {true, true, true, false, true}},
        {5, 1, true, 0, {false, false, false, true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.charge);
        EXPECT_EQ(CellEnables(row.charge, row.straggling, row.database, row.chargeForEnergy), row.e);
    }
}

TEST(MechanismChoiceModel, CellChecksAtOk)
{
    struct Row {
        const char* what;
        MechanismCells cells;
        int refusedCell;   // 0: accepted
        const char* text;
    };
    const MechanismCells good{"1", "1", "0.477", "70", "29", "0", true};
    auto with = [&good](auto change) {
        MechanismCells c = good;
        change(c);
        return c;
    };
    const std::vector<Row> rows = {
        {"defaults", good, 0, ""},
        {"dn 0.1 is outside", with([](MechanismCells& c) { c.dn = "0.1"; }), 16778, kLeonRefusal},
        {"dn 10 is inside", with([](MechanismCells& c) { c.dn = "10"; }), 0, ""},
        {"gzt above 10", with([](MechanismCells& c) { c.gzt = "10.5"; }), 16781, kLeonRefusal},
        {"power 0.00001 is outside", with([](MechanismCells& c) { c.power = "0.00001"; }), 19767, kLeonRefusal},
        {"power not a number reads 0", with([](MechanismCells& c) { c.power = "."; }), 19767, kLeonRefusal},
        {"Leon first, then the ranges",
         with([](MechanismCells& c) { c.dn = "0"; c.ub = "30"; }), 16778, kLeonRefusal},
        {"UB 30", with([](MechanismCells& c) { c.ub = "30"; }), 16806, "Value is not in the range 35 to 200."},
        {"UB 200", with([](MechanismCells& c) { c.ub = "200"; }), 0, ""},
        {"UB 30 while the GLOBAL cells are off",
         with([](MechanismCells& c) { c.ub = "30"; c.globalCellsLive = false; }), 0, ""},
        {"Zfrag 1", with([](MechanismCells& c) { c.minZ = "1"; }), 16824, "Value is not in the range 2 to 200."},
        {"Zfrag empty", with([](MechanismCells& c) { c.minZ = ""; }), 16824, "Value is not in the range 2 to 200."},
        {"Z - Q up to Z - 1", with([](MechanismCells& c) { c.zmq = "19"; }), 0, ""},
        {"Z - Q of Z", with([](MechanismCells& c) { c.zmq = "20"; }), 16834, "Value is not in the range 0 to 19."},
        {"Z - Q negative", with([](MechanismCells& c) { c.zmq = "-1"; }), 16834,
         "Value is not in the range 0 to 19."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto refusal = ValidateMechanismCells(row.cells, 20);
        ASSERT_EQ(refusal.has_value(), row.refusedCell != 0);
        if (!refusal)
            continue;
        EXPECT_EQ(refusal->cell, row.refusedCell);
        EXPECT_EQ(refusal->text, row.text);
        EXPECT_EQ(refusal->caption, row.text == std::string(kLeonRefusal) ? kLeonCaption : "Error!");
    }
}

TEST(MechanismChoiceModel, FileNamesKeptRelativeToTheirFolders)
{
    const MechanismFolders folders{"/u/bin", "/p/bin"};
    const struct {
        const char* name;
        const char* folder;
        const char* relative;
    } rows[] = {
        {"user.zmx", "/u/bin", "user.zmx"},
        {"/u/bin/sub/user.zmx", "/u/bin", "sub/user.zmx"},
        {"/U/BIN/user.zmx", "/u/bin", "user.zmx"},             // letter case ignored, as Windows paths
        {"/elsewhere/user.zmx", "/u/bin", "/elsewhere/user.zmx"},   // outside its folder: as given
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RelativeToFolder(row.name, row.folder), row.relative);
    }
    const MechanismFileNames names{"AME2016.zmx", "isomer.dbf", ""};
    const MechanismFileNames full = FullFileNames(names, folders);
    EXPECT_EQ(full, (MechanismFileNames{"/u/bin/AME2016.zmx", "/p/bin/isomer.dbf", ""}));
    EXPECT_EQ(RelativeFileNames(full, folders), names);
}

TEST(MechanismChoiceModel, WhatOkDoes)
{
    const MechanismFolders folders{"/u/bin", "/p/bin"};
    const MechanismFileNames kept{"/u/bin/AME2016.zmx", "/p/bin/isomer.dbf", ""};
    struct Row {
        const char* what;
        MechanismFileNames now;
        int opening, reaction;
        MechanismOkPlan plan;
    };
    const std::vector<Row> rows = {
        {"nothing changed", {"AME2016.zmx", "isomer.dbf", ""}, 0, 0, {}},
        {"mechanism changed", {"AME2016.zmx", "isomer.dbf", ""}, 0, 1,
         {false, false, false, false, false, kCmMechanismSettingsChanged}},
        {"among the abrasion-fission variants", {"AME2016.zmx", "isomer.dbf", ""}, 4, 6, {}},
        {"from abrasion-fission to two-body", {"AME2016.zmx", "isomer.dbf", ""}, 5, 7,
         {false, false, false, false, false, kCmMechanismSettingsChanged}},
        {"ISOL", {"AME2016.zmx", "isomer.dbf", ""}, 8, 8, {false, false, false, false, true, kCmMechanismRefreshBlock}},
        {"a new mass file", {"mine.zmx", "isomer.dbf", ""}, 0, 0,
         {true, false, false, true, false, kCmMechanismRefreshBlock}},
        {"the same mass file written in full", {"/u/bin/AME2016.zmx", "isomer.dbf", ""}, 0, 0, {}},
        {"a new isomer table", {"AME2016.zmx", "other.dbf", ""}, 0, 0,
         {false, true, false, true, false, kCmMechanismRefreshBlock}},
        {"a user database where there was none", {"AME2016.zmx", "isomer.dbf", "user.dbf"}, 0, 0,
         {false, false, true, true, false, kCmMechanismRefreshBlock}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PlanMechanismOk(kept, row.now, folders, row.opening, row.reaction), row.plan);
    }
}
