#include "beamline/line_in_force.h"
#include "dialogs/beamline/block_options.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(BlockOptions, WhatTheGeneralSettingsMayEditByKindAndMode)
{
    ScopedSession state;
    struct Row {
        const char* what;
        int kind;
        bool element;
        int driftMode;
        BlockOptionFlags expected;   // begin, end, ratio shown, ratio editable, element mode
    };
    const Row rows[] = {
        {"dipole", blockkind::kDipole, false, 0, {true, true, false, false, false}},
        {"dipole in element mode", blockkind::kDipole, true, 0, {false, false, false, false, true}},
        {"Wien filter", blockkind::kWien, false, 0, {true, true, true, true, false}},
        {"Wien filter in element mode", blockkind::kWien, true, 0, {false, false, false, false, true}},
        {"electrostatic dipole", blockkind::kElecDip, false, 0, {true, true, false, false, false}},
        {"gas-filled separator", blockkind::kGasFS, false, 0, {true, true, false, false, false}},
        {"compensating dipole: always in element mode", blockkind::kCompDip, false, 0,
         {false, false, false, false, true}},
        {"RF separator: end only, ratio read-only", blockkind::kRFsepar, false, 0, {false, true, true, false, false}},
        {"drift in beam-line mode", blockkind::kDrift, false, BLOCK_Drift::kBeamLine, {false, true, false, false, false}},
        {"plain drift (element mode)", blockkind::kDrift, false, BLOCK_Drift::kPlainDrift,
         {false, false, false, false, true}},
        {"solenoid", blockkind::kSolenoid, false, 0, {false, false, false, false, true}},
        {"rotation", blockkind::kRotate, false, 0, {false, false, false, false, true}},
        {"material", blockkind::kMaterial, false, 0, {false, false, false, false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BLOCK* block = CreateBlock(row.kind, nullptr, nullptr);
        ASSERT_NE(block, nullptr);
        if (auto* drift = dynamic_cast<BLOCK_Drift*>(block))
            drift->SetKind(row.driftMode);
        if (row.element)
            AsOptic(block)->SetMatrixMode(1);
        const BlockOptionFlags f = BlockOptionFlagsOf(*block);
        EXPECT_EQ(f.beginCounts, row.expected.beginCounts);
        EXPECT_EQ(f.endCounts, row.expected.endCounts);
        EXPECT_EQ(f.ratioShown, row.expected.ratioShown);
        EXPECT_EQ(f.ratioEditable, row.expected.ratioEditable);
        EXPECT_EQ(f.elementMode, row.expected.elementMode);
    }
}

TEST(BlockOptions, RatioAndNameLimits)
{
    struct Row { double typed, stored; };
    for (const Row& row : {Row{1.5, 1.0}, Row{0.05, 0.1}, Row{0.6, 0.6}, Row{0.1, 0.1}, Row{-3.0, 0.1}}) {
        SCOPED_TRACE(row.typed);
        EXPECT_DOUBLE_EQ(ClampedDeviceRatio(row.typed), row.stored);
    }
    EXPECT_EQ(UserBlockName(std::string(60, 'n')), std::string(49, 'n'));
    EXPECT_EQ(UserBlockName("D1 entrance"), "D1 entrance");
}
