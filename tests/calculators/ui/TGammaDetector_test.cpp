// The gamma-detector dialog as the user meets it: the total efficiency cell as the factors are switched
// (values computed by hand from the efficiency formula and the cone geometry), the 50 % cap of a typed
// geometric efficiency, a stored mode out of range, Cancel and the close box restoring the record, OK
// rebuilding the isomers once, the efficiency plot and the drawn window.
#include "calculators/ui/TGammaDetector.h"

#include "base/installed.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/window_flags.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "transport/CalculationState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// Drives the gamma-detector dialog with simulated clicks and keystrokes, then compares its cells
// and the detector record behind it with values worked out by hand. Each test opens the dialog on
// the fixture's record, switches factors or types into cells, and reads back both sides, because
// edits reach the record while the dialog is still open. The way the dialog ends then decides
// whether those edits stay, and a callback counts the isomer rebuilds. The dialog is built on the
// fixture's options, calculation state and window flags, so it must be destroyed before they are.
struct GammaDetectorDialogTest : ::testing::Test {
    Options options;
    // Members are initialised in declaration order and destroyed in reverse, so the options must
    // stand before the object that installs them, just as the hooks stand before theirs.
    ScopedInstall<Options> installed{options};
    CalculationState calculation;
    WindowFlags windows;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    s_gamma_detector detector;
    int rebuilds = 0;

    // Shows the dialog with show(), which returns at once, so the test itself can play the user.
    // The dialog has no parent; the returned pointer owns it and ends with the test body, before
    // the fixture's members go.
    std::unique_ptr<TGammaDetector> open()
    {
        auto dialog = std::make_unique<TGammaDetector>(nullptr, detector, options, calculation, windows,
                                                       [this] { ++rebuilds; });
        dialog->show();
        return dialog;
    }
    // Selecting everything first makes the keystrokes replace the old text. They arrive one by
    // one, so a cell that reacts to each change also sees the partial values, such as 6 on the way
    // to 60.
    static void type(TGammaDetector& dialog, int id, const char* text)
    {
        auto* cell = dialog.control<QLineEdit>(id);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    static void click(TGammaDetector& dialog, int id)
    {
        QWidget* w = dialog.control(id);
        // Aims 6 pixels from the left edge, where a check box or radio button has its indicator;
        // the centre of a wide control can lie beyond its label, where a click does not toggle it.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
    static std::string total(TGammaDetector& dialog) { return CellText(&dialog, TGammaDetector::kTotal); }
};

} // namespace

TEST_F(GammaDetectorDialogTest, TotalFollowsTheFactorsTheUserSwitches)
{
    auto dialog = open();
    // [B] only: 100 x 1.39905 x (1330 + 5.9211988)^-0.69523 = 0.93907 %.
    EXPECT_EQ(total(*dialog), "0.939");
    EXPECT_TRUE(dialog->control<QRadioButton>(TGammaDetector::kModeRadio0 + 2)->isChecked());
    EXPECT_TRUE(dialog->control<QLineEdit>(TGammaDetector::kGeometryCell0 + 2)->isReadOnly());
    EXPECT_FALSE(dialog->control(TGammaDetector::kGeometryCell0)->isEnabled());   // [A] off

    click(*dialog, TGammaDetector::kUseGeometry);   // both: 0.72599 x 0.93907 / 100
    // The product is 0.0068 %, which the cell rounds to three decimals.
    EXPECT_EQ(total(*dialog), "0.007");
    EXPECT_EQ(CellText(dialog.get(), TGammaDetector::kGeometryCell0 + 2), "0.726");
    EXPECT_NEAR(detector.geom_eff, 0.72599, 1e-5);
    click(*dialog, TGammaDetector::kUseEnergy);     // [A] only
    EXPECT_EQ(total(*dialog), "0.726");
    EXPECT_FALSE(dialog->control(TGammaDetector::kCoefficient0)->isEnabled());
    click(*dialog, TGammaDetector::kUseGeometry);   // neither
    // With both factors off nothing reduces the total, so it stays at the full 100 %.
    EXPECT_EQ(total(*dialog), "100");
    EXPECT_EQ(detector.UseGeom, 0);
    EXPECT_EQ(detector.UseEnergy, 0);

    click(*dialog, TGammaDetector::kUseEnergy);
    type(*dialog, TGammaDetector::kEnergy, "50");   // below the 100 keV threshold
    EXPECT_EQ(total(*dialog), "0");
    type(*dialog, TGammaDetector::kGate, "35.5");
    EXPECT_EQ(detector.gate, 35.5);
    dialog->accept();
}

TEST_F(GammaDetectorDialogTest, TypedGeometricEfficiencyAboveFiftyBecomesFifty)
{
    auto dialog = open();
    click(*dialog, TGammaDetector::kUseGeometry);
    // Mode 0 swaps the roles of the cells: the area becomes the derived, read-only one and the
    // efficiency opens for typing.
    click(*dialog, TGammaDetector::kModeRadio0);    // the area is computed
    EXPECT_TRUE(dialog->control<QLineEdit>(TGammaDetector::kGeometryCell0)->isReadOnly());
    EXPECT_FALSE(dialog->control<QLineEdit>(TGammaDetector::kGeometryCell0 + 2)->isReadOnly());
    type(*dialog, TGammaDetector::kGeometryCell0 + 2, "60");
    EXPECT_EQ(CellText(dialog.get(), TGammaDetector::kGeometryCell0 + 2), "50");
    EXPECT_EQ(detector.geom_eff, 50.0);
    EXPECT_EQ(total(*dialog), "0.47");   // 50 % of the 0.93907 % of [B]
    // A cone covers (1 - cos theta) / 2 of the sphere, so 10 % needs cos theta = 0.8 and tan theta
    // = 0.75. The radius is then 0.75 x 20.4 = 15.3 cm and the area pi x 15.3^2 = 735.415.
    type(*dialog, TGammaDetector::kGeometryCell0 + 2, "10");   // theta = acos 0.8 at 20.4 cm
    EXPECT_EQ(CellText(dialog.get(), TGammaDetector::kGeometryCell0), "735.415");
    dialog->accept();
}

TEST_F(GammaDetectorDialogTest, StoredModeOutOfRangeOpensAsComputedEfficiency)
{
    detector.mode = 7;
    auto dialog = open();
    // Opening already corrects the record itself, before the user touches anything, so later code
    // can't meet the 7.
    EXPECT_EQ(detector.mode, 2);
    EXPECT_TRUE(dialog->control<QRadioButton>(TGammaDetector::kModeRadio0 + 2)->isChecked());
    EXPECT_TRUE(dialog->control<QLineEdit>(TGammaDetector::kGeometryCell0 + 2)->isReadOnly());
    dialog->reject();
}

TEST_F(GammaDetectorDialogTest, OnlyOkKeepsTheEditsAndRebuildsTheIsomersOnce)
{
    enum End { kCancelButton, kCloseBox, kEscape, kOkButton };
    for (const End end : {kCancelButton, kCloseBox, kEscape, kOkButton}) {
        SCOPED_TRACE(end);
        // All four endings share one fixture, so the record, the counter and the option mask must
        // be reset here, or one pass would leak into the next.
        detector = s_gamma_detector{};
        rebuilds = 0;
        options.OptionGroupMask = 0;
        auto dialog = open();
        type(*dialog, TGammaDetector::kCoefficient0 + 1, "0.8");
        type(*dialog, TGammaDetector::kDelay, "2");
        click(*dialog, TGammaDetector::kMakeDefault);
        EXPECT_EQ(detector.coef1, 0.8);   // live while the dialog is open
        switch (end) {
        case kCancelButton: QTest::mouseClick(dialog->control(IDCANCEL), Qt::LeftButton); break;
        case kCloseBox: dialog->close(); break;
        case kEscape: QTest::keyClick(dialog.get(), Qt::Key_Escape); break;
        case kOkButton: QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton); break;
        }
        EXPECT_FALSE(dialog->isVisible());
        const bool ok = end == kOkButton;
        // 0.69523 is the default coefficient the record started with, so each ending but OK must
        // bring back the values from before the dialog opened.
        EXPECT_EQ(detector.coef1, ok ? 0.8 : 0.69523);
        EXPECT_EQ(detector.start, ok ? 2.0 : 0.0);
        EXPECT_EQ(rebuilds, ok ? 1 : 0);
        // The make-default click shows up as bit 26 of the mask, and only after OK; the mask was
        // cleared above, so a set bit can come only from this pass.
        EXPECT_EQ((options.OptionGroupMask & (1u << 26)) != 0, ok);
    }
}

TEST_F(GammaDetectorDialogTest, EfficiencyPlotOpensWithTheCurveAndLabels)
{
    auto dialog = open();
    click(*dialog, TGammaDetector::kPlot);
    const QList<TGraph*> graphs = dialog->findChildren<TGraph*>();
    // Stops the test here unless there is exactly one graph, since the next line indexes the list.
    ASSERT_EQ(graphs.size(), 1);
    TGraph& graph = *graphs[0];
    ASSERT_NE(graph.Plot(0), nullptr);
    EXPECT_EQ(graph.Plot(0)->count(), 1);
    ASSERT_NE(graph.GetLabel(2), nullptr);
    // The hand calculation of the total adds 5.9211988 to the energy; the label carries the same
    // number as a negative c, rounded to six decimals.
    EXPECT_EQ(*graph.GetLabel(2), "Energy efficiency: a=1.39905; b=0.69523; c=-5.921199; d=1; e=0.269;");
    EXPECT_EQ(graph.GetLabel(0), nullptr);
    const QImage shot = test::Screenshot(graph, "gamma_efficiency_plot");
    // Takes the colour at pixel (2, 2) as the background, so the check doesn't depend on a
    // particular window colour.
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height()), shot.pixelColor(2, 2)), 500);
    graph.close();
    dialog->reject();
}

TEST_F(GammaDetectorDialogTest, HelpOpensTheIsomerPaper)
{
    auto dialog = open();
    click(*dialog, TGammaDetector::kHelp);
    // The emptiness test must come first, because back() on an empty vector is undefined. Either
    // outcome passes: the paper was opened, or the user got a message instead.
    const bool named = !hooks.openedDocuments.empty() &&
                       hooks.openedDocuments.back().find("paper/isomers.pdf") != std::string::npos;
    const bool toldNoAddress = !hooks.messages.empty();
    EXPECT_TRUE(named || toldNoAddress);
    dialog->reject();
}

TEST_F(GammaDetectorDialogTest, WindowIsLaidOutAndDrawn)
{
    auto dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QImage shot = test::Screenshot(*dialog, "gamma_detector_dialog");
    EXPECT_GT(shot.width(), 300);
    EXPECT_GT(shot.height(), 300);
    const QColor background = shot.pixelColor(2, 2);
    // The halves are checked separately, so a window drawn only at the top or only at the bottom
    // fails.
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), background), 500);
    EXPECT_GT(test::InkIn(shot, QRect(0, shot.height() / 2, shot.width(), shot.height() / 2), background), 500);
    dialog->reject();
}
