// The rays generator as the user meets it on the fragment separator: bad counts keep it open with their
// range box, the unit renames the spatial fields in every box, an input-rays layout greys the layout, Quit
// leaves the program's settings, and Run stores the copy.
#include "dialogs/montecarlo/ui/TCN_MC_file_Dlg.h"

#include "mc_dialog_driving.h"
#include "montecarlo/ray_file_fields.h"
#include "options/Options.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/separator_fixture.h"

#include <QAbstractButton>
#include <QtTest/QTest>

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace zefo;
using namespace zefo::test;

namespace {

struct RaysGeneratorTest : ::testing::Test {
    SeparatorFixture separator;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    Session& session = separator.state();
    s_RayFileData& settings = session.options.rayFile;
    int place = 2;
    TCN_MC_file_Dlg::Inputs inputs()
    {
        return {session.lineSetup, session.calculation.ReactionChoice, session.monteCarloGates};
    }
};

} // namespace

// A count is read as typed, exponent and all: "2e6" is two million rays, refused, never 26 that would pass.
// The refusal names the cell, the text and the range.
TEST_F(RaysGeneratorTest, RaysOutsideTheRangeAreRefused)
{
    for (const char* rays : {"0", "-5", "2000000", "2e6", "1e400", "1.5e3x"}) {
        SCOPED_TRACE(rays);
        hooks.messages.clear();
        const s_RayFileData before = settings;
        TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
        dialog.show();
        typeInto(dialog, TCN_MC_file_Dlg::kRays, rays);
        EXPECT_EQ(CellText(&dialog, TCN_MC_file_Dlg::kRays), rays) << "every typed character is kept";
        dialog.accept();
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text,
                  "Number of Rays \"" + std::string(rays) + "\" is not accepted: type a whole number from 1 to 1e6.");
        EXPECT_EQ(hooks.messages[0].caption, "Error!");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(settings, before);
        dialog.reject();
    }
}

// "1e5" is a hundred thousand rays, as a physicist writes it.
TEST_F(RaysGeneratorTest, RaysWrittenWithAnExponentRunThatMany)
{
    for (const auto& [typed, rays] : {std::pair{"1e5", 100000}, std::pair{"1E6", 1000000}, std::pair{"+25", 25}}) {
        SCOPED_TRACE(typed);
        hooks.messages.clear();
        TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
        dialog.show();
        typeInto(dialog, TCN_MC_file_Dlg::kRays, typed);
        dialog.accept();
        EXPECT_TRUE(hooks.messages.empty());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settings.Nrays, rays);
    }
}

TEST_F(RaysGeneratorTest, TwelveLocationsAreKeptButRefusedAtRun)
{
    settings.Nlocations = 3;
    TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
    dialog.show();
    typeInto(dialog, TCN_MC_file_Dlg::kLocationCount, "5");
    EXPECT_TRUE(shownId(dialog, TCN_MC_file_Dlg::kFirstLocation + 4));
    typeInto(dialog, TCN_MC_file_Dlg::kLocationCount, "12");
    EXPECT_EQ(CellText(&dialog, TCN_MC_file_Dlg::kLocationCount), "12");
    // The count and layout of the last valid text stay: "1", typed on the way to "12".
    EXPECT_EQ(dialog.Copy().Nlocations, 1);
    EXPECT_TRUE(shownId(dialog, TCN_MC_file_Dlg::kFirstLocation));
    EXPECT_FALSE(shownId(dialog, TCN_MC_file_Dlg::kFirstLocation + 1));
    EXPECT_FALSE(shownId(dialog, TCN_MC_file_Dlg::kFirstLocation + 9));
    dialog.accept();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text,
              "Number of locations \"12\" is not accepted: type a whole number from 1 to 10 (digits only).");
    EXPECT_EQ(hooks.messages[0].caption, "Error!");
    EXPECT_EQ(settings.Nlocations, 3);
    dialog.reject();
}

// A negative or empty count is no count: the copy keeps the one before, and Run refuses the text with the
// cell and the range.
TEST_F(RaysGeneratorTest, CountsOutsideTheirRangeAreRefusedWithTheirText)
{
    struct Row { int cell; const char* typed; const char* refusal; } rows[] = {
        {TCN_MC_file_Dlg::kFieldCount, "-5",
         "Number of fields \"-5\" is not accepted: type a whole number from 1 to 15 (digits only)."},
        {TCN_MC_file_Dlg::kLocationCount, "", "Number of locations is empty: type a whole number from 1 to 10 "
                                               "(digits only)."},
    };
    settings.Nfields = 4;
    settings.Nlocations = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        hooks.messages.clear();
        const s_RayFileData before = settings;
        TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
        dialog.show();
        typeInto(dialog, row.cell, row.typed);
        EXPECT_EQ(dialog.Copy().Nfields, 4);
        EXPECT_EQ(dialog.Copy().Nlocations, 3);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, row.refusal);
        EXPECT_EQ(settings, before);
        dialog.reject();
    }
}

TEST_F(RaysGeneratorTest, UnitRenamesTheSpatialFieldsInEveryBoxAndKeepsTheChoices)
{
    settings.Unit = 0;
    settings.Nfields = 4;
    settings.order = {0, 2, 5, 15, 7, 1, 3, 4, 6, 8, 9, 10, 11, 12, 13};
    TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
    dialog.show();
    choose(dialog, TCN_MC_file_Dlg::kFirstField + 1, 9);   // the user's own choice, not yet stored
    clickId(dialog, TCN_MC_file_Dlg::kCm);
    for (int box = 0; box < 15; ++box) {
        SCOPED_TRACE(box);
        const auto names = entries(dialog, TCN_MC_file_Dlg::kFirstField + box);
        ASSERT_EQ(names.size(), 33u);
        for (const int i : {0, 2, 5, 15})
            EXPECT_EQ(names[static_cast<std::size_t>(i)], RayFileFieldName(i, 1));
        EXPECT_NE(names[0], RayFileFieldName(0, 0));
    }
    EXPECT_EQ(selected(dialog, TCN_MC_file_Dlg::kFirstField), 0);
    EXPECT_EQ(selected(dialog, TCN_MC_file_Dlg::kFirstField + 1), 9);
    EXPECT_EQ(selected(dialog, TCN_MC_file_Dlg::kFirstField + 3), 15);
    // Quit: the program's settings, and the names every other user reads, stay as they were.
    const s_RayFileData before = settings;
    dialog.reject();
    EXPECT_EQ(settings, before);
    EXPECT_EQ(settings.Unit, 0);
    EXPECT_NE(RayFileFieldName(0, settings.Unit).find("mm"), std::string::npos);
}

TEST_F(RaysGeneratorTest, InputRaysLayoutGreysTheLayout)
{
    TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
    dialog.show();
    EXPECT_TRUE(enabledId(dialog, TCN_MC_file_Dlg::kFirstField));
    clickId(dialog, TCN_MC_file_Dlg::kFirstMode + 2);
    for (const int id : {TCN_MC_file_Dlg::kFirstField, TCN_MC_file_Dlg::kFirstField + 14,
                         TCN_MC_file_Dlg::kFieldCount, TCN_MC_file_Dlg::kLocationCount, TCN_MC_file_Dlg::kMm,
                         TCN_MC_file_Dlg::kCm, TCN_MC_file_Dlg::kEventColumn, TCN_MC_file_Dlg::kPassedOnly,
                         TCN_MC_file_Dlg::kAllRays})
        EXPECT_FALSE(enabledId(dialog, id)) << id;
    EXPECT_EQ(dialog.Copy().order, s_RayFileData::kInputRaysOrder);
    EXPECT_EQ(CellText(&dialog, TCN_MC_file_Dlg::kFieldCount), "15");
    // The input-rays reader takes ';' for a comment: the layout is written with tabs, as the box says.
    auto* separator = FindControl<QComboBox>(&dialog, TCN_MC_file_Dlg::kSeparator);
    EXPECT_EQ(separator->itemText(1).toStdString(), "semicolon (tab in this layout)");
    clickId(dialog, TCN_MC_file_Dlg::kFirstMode);
    EXPECT_TRUE(enabledId(dialog, TCN_MC_file_Dlg::kFirstField));
    EXPECT_EQ(separator->itemText(1).toStdString(), "semicolon");
    dialog.reject();
}

// Each output mode says which coordinates it negates, in full on a 1366 x 768 screen, and its radio
// chooses that mode.
TEST_F(RaysGeneratorTest, TheOutputModesNameWhatTheyNegate)
{
    ScopedScreenMetrics screen({1366, 768, 30});
    const char* captions[] = {"0: User mode", "1: no coordinate system\n    modifications",
                              "2:  X n = - X   ;   Y' n = - Y'   (OT)",
                              "3:  X' n = - X' ;   Y' n = - Y'   (MP)"};
    TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = Screenshot(dialog, "rays-generator-modes");
    const QColor background = dialog.palette().color(QPalette::Window);
    for (int mode = 0; mode < s_RayFileData::kModes; ++mode) {
        SCOPED_TRACE(mode);
        auto* radio = FindControl<QAbstractButton>(&dialog, TCN_MC_file_Dlg::kFirstMode + mode);
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->text().toStdString(), captions[mode]);
        // The whole caption has room: the radio is as wide and as high as its text asks, and drawn.
        EXPECT_GE(radio->width(), radio->sizeHint().width());
        EXPECT_GE(radio->height(), radio->sizeHint().height());
        const QRect place(radio->mapTo(&dialog, QPoint(0, 0)), radio->size());
        EXPECT_TRUE(shot.rect().contains(place));
        EXPECT_GT(InkIn(shot, place, background), 30);
        clickId(dialog, TCN_MC_file_Dlg::kFirstMode + mode);
        EXPECT_EQ(dialog.Copy().Mode, mode);
    }
    dialog.reject();
}

TEST_F(RaysGeneratorTest, RunStoresTheCopyAndMakeDefaultMarksTheGroup)
{
    session.options.paths.rayFile = "/somewhere/else/beam_rays.ray";
    TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
    dialog.show();
    EXPECT_EQ(selected(dialog, TCN_MC_file_Dlg::kBlockBox), 2);
    EXPECT_EQ(CellText(&dialog, TCN_MC_file_Dlg::kFileButton), "beam_rays.ray");
    EXPECT_EQ(CellText(&dialog, TCN_MC_file_Dlg::kGateLine1), "no gate");
    EXPECT_FALSE(shownId(dialog, TCN_MC_file_Dlg::kGateLine2));
    typeInto(dialog, TCN_MC_file_Dlg::kRays, "2500");
    typeInto(dialog, TCN_MC_file_Dlg::kFieldCount, "2");
    EXPECT_FALSE(shownId(dialog, TCN_MC_file_Dlg::kFirstField + 2));
    choose(dialog, TCN_MC_file_Dlg::kFirstField + 1, 7);
    choose(dialog, TCN_MC_file_Dlg::kSeparator, 2);
    choose(dialog, TCN_MC_file_Dlg::kBlockBox, 3);
    choose(dialog, TCN_MC_file_Dlg::kXAxis, 4);
    clickId(dialog, TCN_MC_file_Dlg::kAllRays);
    clickId(dialog, TCN_MC_file_Dlg::kMakeDefault);
    dialog.accept();
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(settings.Nrays, 2500);
    EXPECT_EQ(settings.Nfields, 2);
    EXPECT_EQ(settings.order[1], 7);
    EXPECT_EQ(settings.Separator, 2);
    EXPECT_EQ(settings.X_axis, 4);
    EXPECT_EQ(settings.WriteRays, 1);
    EXPECT_EQ(place, 3);
    EXPECT_NE(session.options.OptionGroupMask & (1u << 30), 0u);
}

TEST_F(RaysGeneratorTest, TracedTextAndFirstSetGate)
{
    o_gate& gate = session.monteCarloGates[2];
    gate.SetShown(1);
    gate.SetMode(o_gate::kAcceptInside);
    gate.SetBounds(-2.0, 2.0);
    const BlockRef at(session.lineSetup, session.lineSetup.line->StripperAsBlock());
    gate.Component() = TransPlot_component(0, at, at, at);
    TCN_MC_file_Dlg dialog(nullptr, settings, place, 3, session.options, inputs());
    dialog.show();
    EXPECT_EQ(CellText(&dialog, TCN_MC_file_Dlg::kTraced), "[4] Input ions rays from file emitted from target");
    EXPECT_EQ(CellText(&dialog, TCN_MC_file_Dlg::kGateLine1), "\"AND\"      [-2, 2]");
    EXPECT_TRUE(shownId(dialog, TCN_MC_file_Dlg::kGateLine2));
    dialog.reject();
}

// The dialog edits a copy: whichever way it is left without Run, the settings, the block place and the
// changed-group marks are those the caller handed in.
TEST_F(RaysGeneratorTest, QuitAndTheCloseBoxLeaveTheSettingsAndThePlace)
{
    const std::function<void(TCN_MC_file_Dlg&)> endings[] = {
        [](TCN_MC_file_Dlg& d) { clickId(d, IDCANCEL); },
        [](TCN_MC_file_Dlg& d) { d.close(); },
    };
    for (const auto& leave : endings) {
        const s_RayFileData before = settings;
        const auto groupsBefore = session.options.OptionGroupMask;
        TCN_MC_file_Dlg dialog(nullptr, settings, place, 0, session.options, inputs());
        dialog.show();
        typeInto(dialog, TCN_MC_file_Dlg::kRays, "2500");
        choose(dialog, TCN_MC_file_Dlg::kSeparator, 2);
        choose(dialog, TCN_MC_file_Dlg::kBlockBox, 3);
        clickId(dialog, TCN_MC_file_Dlg::kMakeDefault);
        leave(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(settings == before);
        EXPECT_EQ(place, 2);
        EXPECT_EQ(session.options.OptionGroupMask, groupsBefore);
    }
}
