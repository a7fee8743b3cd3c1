// The option dialogs of a plot window as the user meets them, offscreen by their control ids: the plot
// choice and the axis limits, the radio choices, the z scales, the drawing methods, the identification
// texts, a peak's name and the chart background. Colour dialogs answer from the scripted user hooks.
#include "dialogs/plotoptions/ui/TChoicePlotDlg.h"
#include "dialogs/plotoptions/ui/TEditPeakDlg.h"
#include "dialogs/plotoptions/ui/TGammaPlotDlg.h"
#include "dialogs/plotoptions/ui/TIdentDlg.h"
#include "dialogs/plotoptions/ui/TIdentOptionDlg.h"
#include "dialogs/plotoptions/ui/TMethodsDlg.h"
#include "dialogs/plotoptions/ui/TProjectionDlg.h"
#include "dialogs/plotoptions/ui/TSetAxisDlg.h"
#include "dialogs/plotoptions/ui/TSigmaDlg.h"
#include "dialogs/plotoptions/ui/TTableOfNuclidesOptDlg.h"
#include "dialogs/plotoptions/ui/TZscaleDlg.h"
#include "dialogs/plotoptions/ui/TZscaleLinDlg.h"
#include "plot_dialog_driving.h"

#include "base/file_support.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "settings/ui/TColorControl.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

struct PlotOptionDialogTest : ::testing::Test, PlotDialogDriving {
    Options options;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};

    // A window of count plots, each over x 0..10 and y 0..100 (linear).
    std::unique_ptr<PlotWindowModel> window(int count)
    {
        auto w = std::make_unique<PlotWindowModel>(kGraphCurves, 1, 40);
        w->CreatePlots(count, false, options);
        for (auto& plot : w->plots)
            plot->SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 100, false, false, false);
        return w;
    }
    static QComboBox* combo(const QWidget& dialog, int id) { return FindControl<QComboBox>(&dialog, id); }
    // Chooses entry index of a combo box with the keyboard, as the user does.
    static void choose(QWidget& dialog, int id, int index)
    {
        QComboBox* box = combo(dialog, id);
        ASSERT_NE(box, nullptr) << id;
        box->setFocus();
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
    }
};

} // namespace

TEST_F(PlotOptionDialogTest, FourPlotsNumberTheirButtonsDownTheColumnsAndAHiddenPlotIsOnlyInTheList)
{
    auto w = window(4);
    w->plots[2]->visible = false;
    int chosen = -1;
    TChoicePlotDlg dialog(nullptr, *w, &chosen);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Choose a number of plot");
    struct Row {
        int id;
        const char* number;
        bool shown;
    };
    const Row rows[] = {{18731, "1", true},  {18732, "3", false}, {18733, "5", false},
                        {18734, "2", true},  {18735, "4", true},  {18736, "6", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(CellText(&dialog, row.id), row.number);
        EXPECT_EQ(shown(dialog, row.id), row.shown);   // plot 3 is hidden, 5 and 6 do not exist
    }
    ASSERT_EQ(combo(dialog, 18715)->count(), 4);
    // OK untouched chooses the first plot.
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(chosen, 0);

    // The hidden plot through the list; a number button chooses and closes at once.
    TChoicePlotDlg listed(nullptr, *w, &chosen);
    listed.show();
    choose(listed, 18715, 2);
    click(listed, IDOK);
    EXPECT_EQ(chosen, 2);
    TChoicePlotDlg clicked(nullptr, *w, &chosen);
    clicked.show();
    click(clicked, 18735);   // shows 4
    EXPECT_EQ(clicked.result(), IDOK);
    EXPECT_FALSE(clicked.isVisible());
    EXPECT_EQ(chosen, 3);
    // Cancel leaves the index alone.
    TChoicePlotDlg cancelled(nullptr, *w, &chosen);
    cancelled.show();
    choose(cancelled, 18715, 1);
    click(cancelled, IDCANCEL);
    EXPECT_EQ(chosen, 3);
}

TEST_F(PlotOptionDialogTest, AxisLimitsOfTheShownPlotOnlyWithYOrderedAndXAsTyped)
{
    auto w = window(2);
    TMyPlot& first = *w->plots[0];
    first.SetFrame(0, 1000, 1000, 500, 2, 0.01, 1000, 0, 100, false, false, true);   // x: 10^-2 .. 10^3
    first.rangeFrozen = true;
    const PlotScale firstScale = first.scale;
    TSetAxisDlg dialog(nullptr, *w);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Change axis scales");
    EXPECT_EQ(CellText(&dialog, TSetAxisDlg::kXMin), "0.01");
    EXPECT_EQ(CellText(&dialog, TSetAxisDlg::kXMax), "1000");
    EXPECT_EQ(CellText(&dialog, TSetAxisDlg::kYMax), "100");

    // A number button shows that plot's limits and keeps the dialog open.
    w->plots[1]->SetFrame(0, 500, 1000, 0, 2, 1, 9, 2, 50, false, false, false);
    click(dialog, 18732);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.currentPlot(), 1);
    EXPECT_EQ(combo(dialog, 18715)->currentIndex(), 1);
    EXPECT_EQ(CellText(&dialog, TSetAxisDlg::kXMin), "1");
    EXPECT_EQ(CellText(&dialog, TSetAxisDlg::kYMax), "50");
    type(dialog, TSetAxisDlg::kXMin, "8");
    type(dialog, TSetAxisDlg::kXMax, "2");
    type(dialog, TSetAxisDlg::kYMin, "5");
    type(dialog, TSetAxisDlg::kYMax, "1");
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    const TMyPlot& second = *w->plots[1];
    EXPECT_EQ(second.scale.x0, 8.0);   // a mirrored x axis, as typed
    EXPECT_EQ(second.scale.x1, 2.0);
    EXPECT_EQ(second.scale.y0, 1.0);
    EXPECT_EQ(second.scale.y1, 5.0);
    EXPECT_EQ(second.yMax, 5.0);        // the new home range
    EXPECT_EQ(second.frame, (Rect{0, 500, 1000, 0}));
    EXPECT_EQ(first.scale, firstScale);
    EXPECT_TRUE(first.rangeFrozen);

    // The list shows the first plot again; OK on unchanged cells gives the same axes.
    TSetAxisDlg again(nullptr, *w);
    again.show();
    choose(again, 18715, 1);
    choose(again, 18715, 0);
    EXPECT_EQ(CellText(&again, TSetAxisDlg::kXMax), "1000");
    click(again, IDOK);
    EXPECT_NEAR(first.scale.x0, firstScale.x0, 1e-9);
    EXPECT_NEAR(first.scale.x1, firstScale.x1, 1e-9);
    EXPECT_FALSE(first.rangeFrozen);   // no longer zoomed
}

TEST_F(PlotOptionDialogTest, ALogarithmicAxisRefusesLimitsOfZeroOrBelowAndTheDialogStays)
{
    auto w = window(1);
    TMyPlot& plot = *w->plots[0];
    plot.SetFrame(0, 1000, 1000, 0, 2, 1, 10, 1e-3, 1e3, true, false, false);
    const PlotScale before = plot.scale;
    for (const char* typed : {"0", "-4"}) {
        SCOPED_TRACE(typed);
        hooks.messages.clear();
        TSetAxisDlg dialog(nullptr, *w);
        dialog.show();
        type(dialog, TSetAxisDlg::kYMin, typed);
        click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, "A logarithmic axis needs limits above 0.");
        EXPECT_EQ(plot.scale, before);
        // Quit after the refusal changes nothing either.
        click(dialog, IDCANCEL);
        EXPECT_EQ(dialog.result(), IDCANCEL);
        EXPECT_EQ(plot.scale, before);
    }
}

TEST_F(PlotOptionDialogTest, RadioChoicesWriteOnlyOnOk)
{
    // Without a contour the two contour buttons are greyed and the window's X projection is checked.
    int projection = 0;
    TProjectionDlg noContour(nullptr, &projection, false);
    noContour.show();
    EXPECT_EQ(noContour.windowTitle(), "Proection");
    EXPECT_TRUE(IsChecked(&noContour, TProjectionDlg::kWindowX));
    EXPECT_EQ(CellText(&noContour, TProjectionDlg::kWindowX), "X (horizontal)");
    EXPECT_FALSE(enabled(noContour, TProjectionDlg::kContourX));
    EXPECT_FALSE(enabled(noContour, TProjectionDlg::kContourY));
    EXPECT_TRUE(enabled(noContour, TProjectionDlg::kWindowY));
    TProjectionDlg withContour(nullptr, &projection, true);
    withContour.show();
    EXPECT_TRUE(enabled(withContour, TProjectionDlg::kContourY));
    click(withContour, TProjectionDlg::kContourY);
    EXPECT_FALSE(IsChecked(&withContour, TProjectionDlg::kWindowX));   // one choice across both groups
    click(withContour, IDOK);
    EXPECT_EQ(projection, 3);

    int sigmas = 3;
    TSigmaDlg sigma(nullptr, &sigmas);
    sigma.show();
    EXPECT_TRUE(IsChecked(&sigma, 5813));
    EXPECT_EQ(CellText(&sigma, 5813), "3 sigmas");
    click(sigma, IDOK);
    EXPECT_EQ(sigmas, 3);

    // Quit keeps the caller's value after other buttons were clicked.
    struct Row {
        const char* what;
        std::function<RadioChoiceDlg*(int*)> make;
        int value, clicked;
    };
    const Row rows[] = {
        {"projection", [](int* v) { return new TProjectionDlg(nullptr, v, true); }, 0, 5824},
        {"sigmas", [](int* v) { return new TSigmaDlg(nullptr, v); }, 2, 5814},
        {"gamma", [](int* v) { return new TGammaPlotDlg(nullptr, v); }, 1, 5832},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int value = row.value;
        std::unique_ptr<RadioChoiceDlg> dialog(row.make(&value));
        dialog->show();
        click(*dialog, row.clicked);
        EXPECT_TRUE(IsChecked(dialog.get(), row.clicked));
        click(*dialog, IDCANCEL);
        EXPECT_EQ(value, row.value);
    }
}

TEST_F(PlotOptionDialogTest, ALogarithmicZScaleSelectsItsStepAndStoresAThresholdAboveZero)
{
    struct StepRow {
        double step;
        const char* selected;
    };
    for (const StepRow row : {StepRow{0.3, "0.25"}, StepRow{0.05, "0.1"}, StepRow{20.0, "10"}}) {
        SCOPED_TRACE(row.step);
        double threshold = 0.00012, step = row.step;
        TZscaleDlg dialog(nullptr, &threshold, &step);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Edit  Z-scale (log)");
        EXPECT_EQ(combo(dialog, TZscaleDlg::kStep)->count(), 12);
        EXPECT_EQ(combo(dialog, TZscaleDlg::kStep)->currentText(), row.selected);
        EXPECT_EQ(CellText(&dialog, TZscaleDlg::kThreshold), "1e-04");
        click(dialog, IDCANCEL);
        EXPECT_EQ(step, row.step);
        EXPECT_EQ(threshold, 0.00012);
    }
    for (const char* typed : {"0", "-5"}) {
        SCOPED_TRACE(typed);
        double threshold = 1.0, step = 1.0;
        TZscaleDlg dialog(nullptr, &threshold, &step);
        dialog.show();
        type(dialog, TZscaleDlg::kThreshold, typed);
        choose(dialog, TZscaleDlg::kStep, 3);
        click(dialog, IDOK);
        EXPECT_EQ(threshold, 1e-10);
        EXPECT_DOUBLE_EQ(step, 1.0 / 3.0);
    }
}

TEST_F(PlotOptionDialogTest, ALinearZScaleRefusesAStepOfZero)
{
    double minimum = 2.5, step = 1.0;
    TZscaleLinDlg dialog(nullptr, &minimum, &step);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit  Z-scale (lin)");
    EXPECT_EQ(CellText(&dialog, TZscaleLinDlg::kMinimum), "2.5");
    EXPECT_EQ(CellText(&dialog, TZscaleLinDlg::kStep), "1");
    type(dialog, TZscaleLinDlg::kMinimum, "-1");
    type(dialog, TZscaleLinDlg::kStep, "0");
    click(dialog, IDOK);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "The step must be above 0.");
    EXPECT_EQ(minimum, 2.5);
    EXPECT_EQ(step, 1.0);
    type(dialog, TZscaleLinDlg::kStep, "0.5");
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(minimum, -1.0);
    EXPECT_EQ(step, 0.5);
}

namespace {

// A plot of data sets named as given, all shown.
void AttachNamed(TMyPlot& plot, const std::vector<std::string>& names)
{
    const distribution2 curve(0, 10, 10, "u", nullptr);
    std::vector<const distribution2*> sets(names.size(), &curve);
    std::vector<const char*> texts;
    for (const std::string& n : names)
        texts.push_back(n.c_str());
    const std::vector<double> weights(names.size(), 1.0);
    plot.AttachDistributions2(static_cast<int>(names.size()), sets.data(), texts.data(), weights.data(), 1, true, 3,
                              false);
}

} // namespace

TEST_F(PlotOptionDialogTest, DrawingMethodsWriteBackOnOkWhileShowingADistributionActsAtOnce)
{
    auto w = window(2);
    AttachNamed(*w->plots[0], {std::string(60, 'a'), "second"});
    AttachNamed(*w->plots[1], {"lower"});
    const DrawingMethodChoice start{4, true, false, true, false, 7};
    DrawingMethodChoice choice = start;
    int repaints = 0;
    {
        TMethodsDlg dialog(nullptr, choice, *w, [&] { ++repaints; }, false);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "One-dimesional Plot Drawing Methods");
        EXPECT_TRUE(IsChecked(&dialog, 15204));
        EXPECT_TRUE(IsChecked(&dialog, TMethodsDlg::kSymbols));
        EXPECT_FALSE(IsChecked(&dialog, TMethodsDlg::kErrors));
        EXPECT_EQ(combo(dialog, TMethodsDlg::kThickness)->currentText(), "7");
        EXPECT_EQ(combo(dialog, TMethodsDlg::kPlotList)->count(), 2);
        EXPECT_EQ(combo(dialog, TMethodsDlg::kDistributionList)->itemText(0).toStdString(), std::string(48, 'a'));
        EXPECT_TRUE(IsChecked(&dialog, TMethodsDlg::kPlotThis));
        click(dialog, IDOK);
        EXPECT_EQ(choice, start);   // untouched: what came in
    }
    {
        TMethodsDlg dialog(nullptr, choice, *w, [&] { ++repaints; }, false);
        dialog.show();
        click(dialog, 15206);
        click(dialog, TMethodsDlg::kGrids);
        choose(dialog, TMethodsDlg::kThickness, 0);
        // The second distribution of the first plot hidden, then Quit: it stays hidden.
        choose(dialog, TMethodsDlg::kDistributionList, 1);
        click(dialog, TMethodsDlg::kPlotThis);
        EXPECT_EQ(repaints, 1);
        click(dialog, IDCANCEL);
        EXPECT_EQ(choice, start);
        EXPECT_FALSE(w->plots[0]->dataSets[1].shown);
        EXPECT_TRUE(w->plots[0]->dataSets[0].shown);
    }
    {
        TMethodsDlg dialog(nullptr, choice, *w, [&] { ++repaints; }, false);
        dialog.show();
        choose(dialog, TMethodsDlg::kPlotList, 1);
        EXPECT_EQ(combo(dialog, TMethodsDlg::kDistributionList)->currentText(), "lower");
        click(dialog, 15201);
        click(dialog, TMethodsDlg::kErrors);
        choose(dialog, TMethodsDlg::kThickness, 8);
        click(dialog, IDOK);
        EXPECT_EQ(choice, (DrawingMethodChoice{1, true, true, true, false, 9}));
    }
}

TEST_F(PlotOptionDialogTest, DrawingMethodsConfirmThemselvesWhilePlotsAreRedrawnAutomatically)
{
    auto w = window(1);
    AttachNamed(*w->plots[0], {"curve"});
    w->plots[0]->ClearData();   // a plot without distributions: the box stays clear and does nothing
    DrawingMethodChoice choice{2, false, true, true, true, 3};
    TMethodsDlg dialog(nullptr, choice, *w, {}, true);
    dialog.show();
    EXPECT_FALSE(IsChecked(&dialog, TMethodsDlg::kPlotThis));
    click(dialog, TMethodsDlg::kPlotThis);
    EXPECT_FALSE(IsChecked(&dialog, TMethodsDlg::kPlotThis));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(choice, (DrawingMethodChoice{2, false, true, true, true, 3}));
}

namespace {

// Answers the next text-style dialog by choosing list entries and ticking boxes, then with button.
void AnswerStyleDialog(int widthEntry, int button)
{
    WhenModalShows([widthEntry, button](QWidget* modal) {
        auto* dialog = dynamic_cast<TIdentOptionDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        FindControl<QComboBox>(dialog, TIdentOptionDlg::kWidth)->setCurrentIndex(widthEntry);
        SetChecked(dialog, TIdentOptionDlg::kBold, true);
        SetChecked(dialog, TIdentOptionDlg::kFirstColour + 4, true);
        PlotDialogDriving::click(*dialog, button);
    });
}

} // namespace

TEST_F(PlotOptionDialogTest, IdentificationQuitKeepsThePlotsRecordAfterEveryKindOfChange)
{
    s_ident_options record;
    InitIdentOptions(record);
    const s_ident_options before = record;
    TIdentDlg dialog(nullptr, record, options);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "2D-plot: Identification, values");
    EXPECT_EQ(CellText(&dialog, TIdentDlg::kIdentSummary),
              "Height   : +0\nWidth    : +0\nItalic      : no\nBold      : no\nULine    : no\n"
              "Show     : If good seen\nColor     : Black Color\nVertShift : +0\n");
    auto* swatch = dialog.findChild<TColorControl*>();
    ASSERT_NE(swatch, nullptr);
    EXPECT_TRUE(swatch->isHidden());   // no cell borders
    click(dialog, TIdentDlg::kCellBorders);
    EXPECT_FALSE(swatch->isHidden());
    hooks.colorAnswers.push_back(0x123456u);
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(hooks.colorRequests, std::vector<std::uint32_t>{0u});   // the colour dialog starts from black
    EXPECT_EQ(swatch->Color(), 0x123456u);
    AnswerStyleDialog(9, IDOK);
    click(dialog, TIdentDlg::kIdentSettings);
    EXPECT_NE(CellText(&dialog, TIdentDlg::kIdentSummary).find("Width    : +6\n"), std::string::npos);
    click(dialog, TIdentDlg::kUnits);
    click(dialog, IDCANCEL);
    EXPECT_EQ(record, before);
    // Unticking the borders again hides the swatch at once.
    TIdentDlg next(nullptr, record, options);
    next.show();
    click(next, TIdentDlg::kCellBorders);
    click(next, TIdentDlg::kCellBorders);
    EXPECT_TRUE(next.findChild<TColorControl*>()->isHidden());
}

TEST_F(PlotOptionDialogTest, IdentificationOkStoresTheStylesAndMakeItDefaultWritesTheSettingsOnlyOnOk)
{
    TempDir folder;
    options.paths.userFolder = folder.path().string() + "/";
    options.paths.programFolderWritable = false;
    const std::filesystem::path settings = folder / "zefopp.ini";
    s_ident_options record;
    InitIdentOptions(record);
    const s_ident_options programDefault = options.identOptions;

    // A style dialog's Quit keeps the style; widths -3 and +6 are stored as -3 and 6.
    struct Row {
        int entry;
        int width;
    };
    for (const Row row : {Row{0, -3}, Row{9, 6}}) {
        SCOPED_TRACE(row.width);
        TIdentDlg dialog(nullptr, record, options);
        dialog.show();
        AnswerStyleDialog(row.entry == 0 ? 5 : 0, IDCANCEL);
        click(dialog, TIdentDlg::kValueSettings);
        EXPECT_EQ(dialog.working().valueText, record.valueText);
        AnswerStyleDialog(row.entry, IDOK);
        click(dialog, TIdentDlg::kValueSettings);
        EXPECT_EQ(dialog.working().valueText.Width, row.width);
        click(dialog, TIdentDlg::kMakeDefault);
        click(dialog, TIdentDlg::kS);
        if (row.width == -3) {   // "Make it default" ticked, then Quit: neither default nor file
            click(dialog, IDCANCEL);
            EXPECT_EQ(options.identOptions, programDefault);
            EXPECT_FALSE(std::filesystem::exists(settings));
            continue;
        }
        click(dialog, IDOK);
        EXPECT_EQ(record.valueText.Width, row.width);
        EXPECT_EQ(record.valueText.Bold, 1);
        EXPECT_EQ(record.valueText.Color, 4);
        EXPECT_EQ(record.SecS, 1);
        EXPECT_EQ(options.identOptions, record);
        ASSERT_TRUE(std::filesystem::exists(settings));
        EXPECT_NE(ReadFile(settings).find("[RDG_Value]"), std::string::npos);
    }
}

TEST_F(PlotOptionDialogTest, AStyleDialogShowsItsStyleAndStoresTheListEntries)
{
    s_ident_text style{.Width = -3, .Height = 6, .Italic = 1, .Bold = 0, .Under = 1, .Show = 2, .Color = 3,
                       .VShift = 0};
    TIdentOptionDlg dialog(nullptr, style, "Option: Vaues");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Option: Vaues");
    EXPECT_EQ(combo(dialog, TIdentOptionDlg::kWidth)->currentText(), "-3");
    EXPECT_EQ(combo(dialog, TIdentOptionDlg::kHeight)->currentText(), "+6");
    EXPECT_EQ(combo(dialog, TIdentOptionDlg::kShift)->currentText(), "+0");
    EXPECT_TRUE(IsChecked(&dialog, 15303));
    EXPECT_TRUE(IsChecked(&dialog, TIdentOptionDlg::kFirstColour + 3));
    EXPECT_TRUE(IsChecked(&dialog, TIdentOptionDlg::kUnderline));
    choose(dialog, TIdentOptionDlg::kShift, 0);
    click(dialog, 15301);
    click(dialog, TIdentOptionDlg::kItalic);
    click(dialog, IDOK);
    EXPECT_EQ(style, (s_ident_text{-3, 6, 0, 0, 1, 0, 3, -3}));
}

TEST_F(PlotOptionDialogTest, APeakKeepsThirtyNineCharactersOfItsNameAndCancelChangesNothing)
{
    PlotPeak peak;
    peak.longName = "12";
    peak.shortName = "old";
    peak.good = true;
    {
        TEditPeakDlg dialog(nullptr, peak);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Edit 2d-peak characteristics");
        EXPECT_EQ(CellText(&dialog, TEditPeakDlg::kNumber), "12");
        EXPECT_EQ(CellText(&dialog, TEditPeakDlg::kName), "old");
        type(dialog, TEditPeakDlg::kName, "changed");
        click(dialog, TEditPeakDlg::kAvailable);
        click(dialog, IDCANCEL);
        EXPECT_EQ(peak.shortName, "old");
        EXPECT_TRUE(peak.good);
    }
    struct Row {
        const char* what;
        std::string typed, stored;
    };
    const Row rows[] = {{"45 characters", std::string(45, 'x'), std::string(39, 'x')},
                        {"empty", "", ""},
                        {"a comma is not taken", "Ca,48", "Ca48"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TEditPeakDlg dialog(nullptr, peak);
        dialog.show();
        FindControl<QLineEdit>(&dialog, TEditPeakDlg::kName)->clear();
        type(dialog, TEditPeakDlg::kName, row.typed.c_str());
        click(dialog, IDOK);
        EXPECT_EQ(peak.shortName, row.stored);
        EXPECT_TRUE(peak.good);
    }
}

TEST_F(PlotOptionDialogTest, ChartBackgroundCancelAfterAColourKeepsSettingAndFlag)
{
    const int setting = options.values.Display_TOI_background;
    bool flag = true;
    {
        TTableOfNuclidesOptDlg dialog(nullptr, &flag, options);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "TOI background options");
        EXPECT_TRUE(IsChecked(&dialog, TTableOfNuclidesOptDlg::kUseBackground));
        auto* swatch = dialog.findChild<TColorControl*>();
        EXPECT_EQ(swatch->Color(), 15658734u);
        hooks.colorAnswers.push_back(0x0000FFu);
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_EQ(swatch->Color(), 0x0000FFu);
        click(dialog, TTableOfNuclidesOptDlg::kUseBackground);
        click(dialog, IDCANCEL);
        EXPECT_EQ(options.values.Display_TOI_background, setting);
        EXPECT_TRUE(flag);
    }
    {
        // OK without a colour stores the flag and leaves the setting.
        TTableOfNuclidesOptDlg dialog(nullptr, &flag, options);
        dialog.show();
        click(dialog, TTableOfNuclidesOptDlg::kUseBackground);
        click(dialog, IDOK);
        EXPECT_FALSE(flag);
        EXPECT_EQ(options.values.Display_TOI_background, setting);
    }
    TTableOfNuclidesOptDlg dialog(nullptr, &flag, options);
    dialog.show();
    hooks.colorAnswers.push_back(0x00FF00u);
    QTest::mouseClick(dialog.findChild<TColorControl*>(), Qt::LeftButton);
    click(dialog, IDOK);
    EXPECT_EQ(options.values.Display_TOI_background, 0x00FF00);
}
