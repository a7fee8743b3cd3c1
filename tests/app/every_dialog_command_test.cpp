// Every dialog command of the main window's table, sent on the shipped sample document, opens a window
// that the program has registered: no "not built yet" box. Modal windows are answered with Cancel as they
// show; modeless ones are closed after each command.
#include "app/app_fixture.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/CreateBlock.h"
#include "beamline/line_sweeps.h"
#include "calculators/ui/range_registrations.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "dialogs/beamline/ui/block_dialog_registrations.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "numerics/BEAM.h"
#include "numerics/MATRIX.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/ui/TBatchFileDlg.h"
#include "selection/scan_settings.h"
#include "selection/ui/TOptChargeShowResultsDlg.h"
#include "support/cpu_clock.h"
#include "views/batch_rates.h"
#include "support/sample_document.h"
#include "support/screenshot.h"
#include "support/shown_part.h"
#include "support/shown_whole.h"
#include "transport/CalculationState.h"
#include "transport/ChargeStateOptimization.h"
#include "views/main_window_commands.h"
#include "views/nucleus_choice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kBatchRatesCommand = 7017;

std::set<QWidget*> visibleTopLevels()
{
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

// A batch run that knows no nucleus: it only records that it ran.
class BatchRecorder : public BatchRateSteps {
public:
    explicit BatchRecorder(bool& ran) { ran = true; }
    int StatusAt(int, int) override { return 0; }
    std::string SetNucleus(int, int) override { return {}; }
    void OptimizeTarget(bool) override {}
    void OptimizeChargeStates() override {}
    bool Tune() override { return true; }
    std::optional<BatchFigures> Calculate(bool) override { return std::nullopt; }
    double TargetThickness_mgcm2() override { return 0.0; }
    bool EscapePressed() override { return false; }
    void Progress(int, const std::string&) override {}
    double ClockSeconds() override { return 0.0; }
};

} // namespace

TEST(EveryDialogCommand, OpensARegisteredWindowOnTheSampleDocument)
{
    StartedProgram p;
    ASSERT_TRUE(ReadSampleDocument(p.session()));
    DialogRegistry& registry = p.window()->dialogRegistry();

    // Whatever modal window shows is recorded and cancelled (a message box the program shows meanwhile is
    // scripted and does not block).
    std::vector<std::string> modals;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&modals] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modals.emplace_back(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    canceller.start(5);

    int checked = 0;
    for (const MainWindowCommand& command : MainWindowCommands()) {
        if (command.call != CommandCall::Dialog)
            continue;
        SCOPED_TRACE(testing::Message() << command.id << " " << command.handler << " (" << command.value << ")");
        ++checked;
        EXPECT_TRUE(registry.IsRegistered(command.value));
        p.messages().clear();
        modals.clear();
        const std::set<QWidget*> before = visibleTopLevels();
        EXPECT_TRUE(SendCommand(p.frame(), command.id));
        QApplication::processEvents();
        for (const auto& message : p.messages())
            EXPECT_NE(message.caption, kNotBuiltCaption) << message.text;

        std::vector<QPointer<QWidget>> opened;
        for (QWidget* w : visibleTopLevels())
            if (!before.count(w))
                opened.emplace_back(w);
        EXPECT_TRUE(!modals.empty() || !opened.empty()) << "no window opened";
        for (const QPointer<QWidget>& w : opened)
            if (w)
                w->close();
        QApplication::processEvents();
    }
    EXPECT_GT(checked, 0);
    canceller.stop();
}

// The batch command opens the batch dialog modeless and waits until it is gone: Cancel runs nothing, and
// "Calculate" hands the rectangle to the run.
TEST(EveryDialogCommand, TheBatchCommandWaitsForItsDialog)
{
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        StartedProgram p;
        ASSERT_TRUE(ReadSampleDocument(p.session()));
        bool ran = false;
        p.window()->batchSteps = [&ran] { return std::make_unique<BatchRecorder>(ran); };
        bool sawDialog = false;
        s_batch_options atOpen;   // the request as the command hands it to the dialog
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = dynamic_cast<TBatchFileDlg*>(w); dialog && dialog->isVisible() && !sawDialog) {
                    sawDialog = true;
                    atOpen = p.session().options.batch;
                    EXPECT_FALSE(dialog->isModal());
                    EXPECT_TRUE(p.window()->longCommandActive()) << "the command waits meanwhile";
                    if (auto* b = FindControl<QAbstractButton>(dialog, button))
                        b->click();
                }
        });
        answer.start(5);
        SendCommand(p.window(), kBatchRatesCommand);
        answer.stop();
        EXPECT_TRUE(sawDialog);
        EXPECT_FALSE(p.window()->longCommandActive());
        EXPECT_EQ(p.session().options.batch.start, button == IDOK ? 1 : 0);
        if (button == IDCANCEL) {
            EXPECT_FALSE(ran);
            EXPECT_EQ(p.session().options.batch, atOpen);
        } else {
            EXPECT_TRUE(ran);
        }
    }
}

namespace {

// What the program's dialogs are opened on besides the session: the records their callers hand over, the
// blocks of every kind, a nucleus, a material, a matrix, a two-body reaction.
struct DialogInputs {
    explicit DialogInputs(StartedProgram& p)
        : nucleus(*p.session().lineSetup.settingFragment), optimum(nucleus),
          beam(*p.session().lineSetup.projectile),
          reaction(p.session().nuclear, p.session().options.option, 100.0, Celement("48Ca"),
                   Celement("9Be"), Celement("42S"), Celement("15O"), 0, 0, 0, 0,
                   false, 32)
    {
        BeamLine& line = p.line();
        for (int kind = blockkind::kWedge; kind < blockkind::kCount; ++kind)   // one block of every kind
            CreateBlock(line, kind, BlockKindShortName(kind), line.tail());
        RecalculateBeamLine(line);
        for (BLOCK* b = line.head(); b; b = b->GetNext())
            blocks.push_back(b);
        blocks.push_back(nullptr);
        records = {std::any(),
                   std::any(&brhoScan),
                   std::any(&pressureScan),
                   std::any(&chargeResults),
                   std::any(LimitEditRequest{&value, 0.0, 10.0, "limit"}),
                   std::any(AngleUnitRequest{&value, &value2}),
                   std::any(&evaporationRange),
                   std::any(&facilityRun),
                   std::any(&chosenBlock),
                   std::any(&plotMode),
                   std::any(OwnBeamRecord{&beam, &emittance}),
                   std::any(p.session().lineSetup.projectile.get())};
    }
    Creglage nucleus, optimum;
    Cproj beam;
    BEAM emittance{1.0, 10.0, 1.0, 10.0, 0.0, 1.0};
    ReactionCinematiqueDistribution reaction;
    MATRIX matrix{6, 6};
    double value = 1.0, value2 = 2.0, coefficient = 1.0;
    int kind = 0, lastZ = 10, resultCode = 0, plotMode = 1;
    BLOCK* chosenBlock = nullptr;
    BrhoScanRecord brhoScan{2.0, 3.0, {}};
    PressureScanRecord pressureScan{0.5, 5.0, -1};
    OptChargeResultsRequest chargeResults{&nucleus, &optimum, &resultCode, 1.0, 100.0};
    EvaporationRangeRequest evaporationRange{{16, 26}, &kind, &lastZ};
    FacilityRun facilityRun;
    std::vector<BLOCK*> blocks;
    std::vector<std::any> records;
};

// Makes every dialog the program has registered as its callers make it (with inputs), shows it and hands
// it to check; returns the names of those none of the inputs could make.
std::vector<std::string>
ForEachRegisteredDialog(StartedProgram& p, DialogInputs& in,
                        const std::function<void(int resource, Dialog& dialog)>& check)
{
    DialogRegistry& registry = p.window()->dialogRegistry();
    // Windows a dialog opens while it sets up (a question, a file dialog) are answered with Cancel.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    canceller.start(5);

    // The nucleus dialog with charge states, the parent its charge-state editor needs.
    NucleusChoice parentChoice;
    parentChoice.nucleus = &in.nucleus;
    parentChoice.caption = "Choose nucleus";
    std::unique_ptr<Dialog> chooser(
        registry.Make(1007, DialogRequest{p.window(), p.session(), 0, &parentChoice}));
    EXPECT_NE(chooser, nullptr);

    std::vector<std::string> notMade;
    for (const int resource : registry.Resources()) {
        SCOPED_TRACE(testing::Message() << resource << " " << registry.Name(resource));
        // The run report a charge-state statistics window takes over.
        p.session().calculation.chargeStateOptimizationReport =
            std::make_unique<ChargeStateOptimization>(0, 2);
        // The request's choice outlives the dialog, as the caller's does: a dialog may keep references
        // into it (the optimal-target dialog writes its switches there).
        NucleusChoice choice;
        std::unique_ptr<Dialog> dialog;
        for (QWidget* parent : {static_cast<QWidget*>(p.window()), static_cast<QWidget*>(chooser.get())})
            for (const std::any& record : in.records)
                for (BLOCK* block : in.blocks) {
                    if (dialog || !parent)
                        break;
                    choice = NucleusChoice{};
                    choice.nucleus = &in.nucleus;
                    choice.caption = "Choose";
                    choice.record = record;
                    DialogRequest r{parent, p.session(), 0, &choice, block};
                    r.material = &p.line().TargetBlock()->Material();
                    r.chosenBlock = &in.chosenBlock;
                    r.kinematics = &in.reaction;
                    r.matrix = &in.matrix;
                    r.coefficient = &in.coefficient;
                    dialog.reset(registry.Make(resource, r));
                }
        if (!dialog) {
            notMade.push_back(registry.Name(resource));
            continue;
        }
        dialog->show();
        QApplication::processEvents();
        check(resource, *dialog);
        dialog->hide();
        dialog.reset();
        QApplication::processEvents();
    }
    return notMade;
}

} // namespace

// Every dialog the program has registered, opened as its callers open it on the sample document (with a
// block of every kind in the line), fits a 1366 x 768 screen with a 40-pixel task bar: its frame within
// the width, frame and caption bar within the height; a dialog with a Calculate button again once that is
// pressed. Every control of it, each button above all, shows
// whole without scrolling, no caption of a label or group is cut by the room it was given, and every
// button says what it does: a caption or a glyph inside its frame. Each dialog is drawn
// (build/screenshots/dialog-<resource>.png).
TEST(EveryRegisteredDialog, FitsA1366x768Screen)
{
    const int caption = ScreenMetrics::current().captionHeight;
    ScopedScreenMetrics laptop({1366, 768, caption});
    constexpr int kFrame = 8, kTaskBar = 40;
    StartedProgram p;
    ASSERT_TRUE(ReadSampleDocument(p.session()));
    DialogInputs in(p);
    std::vector<std::string> calculated;
    const std::vector<std::string> notMade =
        ForEachRegisteredDialog(p, in, [&](int resource, Dialog& dialog) {
            const auto fits = [&] {
                EXPECT_LE(dialog.width() + kFrame, 1366) << dialog.width();
                EXPECT_LE(dialog.height() + kFrame + caption + kTaskBar, 768) << dialog.height();
                EXPECT_EQ(PartsNotShownWhole(dialog), std::vector<std::string>{});
            };
            fits();
            const QImage shot = test::Screenshot(dialog, "dialog-" + std::to_string(resource));
            const QColor face = dialog.palette().color(QPalette::Window);
            EXPECT_GT(test::InkIn(shot, shot.rect(), face), shot.width() * shot.height() / 50) << "drawn blank";
            for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
                if (!b->isVisibleTo(&dialog) || b->window() != &dialog || qobject_cast<const QCheckBox*>(b) ||
                    qobject_cast<const QRadioButton*>(b) || ShownPart(*b, dialog) != PlaceIn(*b, dialog))
                    continue;   // a button out of sight is reported above
                // Inside the frame, against the button's own face: the ink of a caption or a glyph.
                const QRect inside = PlaceIn(*b, dialog).adjusted(5, 5, -5, -5);
                EXPECT_GT(test::InkIn(shot, inside, shot.pixelColor(inside.topLeft()), 32), 2)
                    << ControlIdOf(b) << " \"" << b->text().toStdString() << "\" shows neither caption nor glyph";
            }
            // A dialog that calculates in place fills its result cells: it still fits after its Calculate.
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                if (b->window() == &dialog && b->isVisible() && b->isEnabled() &&
                    b->text().remove(QLatin1Char('&')).trimmed().compare(QStringLiteral("calculate"),
                                                                          Qt::CaseInsensitive) == 0) {
                    SCOPED_TRACE("after Calculate");
                    calculated.push_back(p.window()->dialogRegistry().Name(resource));
                    b->click();
                    QApplication::processEvents();
                    if (dialog.isVisible())
                        fits();
                    break;
                }
        });
    EXPECT_TRUE(notMade.empty()) << testing::PrintToString(notMade);
    EXPECT_NE(std::find(calculated.begin(), calculated.end(), "TEvaporationDlg"), calculated.end())
        << testing::PrintToString(calculated);
}

// The evaporation calculator as the user opens it from the menu on the sample (48Ca on Be, the fragment
// 42S) on a 1366 x 768 screen: CALCULATE fills its decay-mode table and values, and it still fits the
// screen, its units column and Quit inside it, no wider than it opened; with the sample's five decay modes
// and with all ten switched on.
TEST(EvaporationCalculatorOnTheSample, StaysOnTheScreenAfterCalculate)
{
    const int caption = ScreenMetrics::current().captionHeight;
    ScopedScreenMetrics laptop({1366, 768, caption});
    constexpr int kFrame = 8, kTaskBar = 40;
    constexpr int kEvaporationCommand = 10700, kCalculate = 23117, kFinalCS = 22180, kQuit = IDCANCEL;
    const WindowRoom room = WindowRoomOf(ScreenMetrics::current());
    for (const bool allModes : {false, true}) {
        SCOPED_TRACE(allModes ? "all ten decay modes" : "the sample's decay modes");
        StartedProgram p;
        ASSERT_TRUE(ReadSampleDocument(p.session()));
        if (allModes)
            for (auto& on : p.session().options.values.EvaporationChannelSwitches)
                on = 1;
        const std::set<QWidget*> before = visibleTopLevels();
        ASSERT_TRUE(SendCommand(p.frame(), kEvaporationCommand));
        QApplication::processEvents();
        Dialog* dialog = nullptr;
        for (QWidget* w : visibleTopLevels())
            if (!before.count(w) && w->objectName() == QStringLiteral("TEvaporationDlg"))
                dialog = qobject_cast<Dialog*>(w);
        ASSERT_NE(dialog, nullptr);

        const auto fitsTheScreen = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_LE(dialog->width() + kFrame, 1366) << dialog->width();
            EXPECT_LE(dialog->height() + kFrame + caption + kTaskBar, 768) << dialog->height();
            EXPECT_EQ(PartsNotShownWhole(*dialog), std::vector<std::string>{});
            // The units right of the values and the close button end inside the room the screen gives.
            std::vector<const QWidget*> rightmost;
            for (const QLabel* l : dialog->findChildren<QLabel*>())
                if (l->isVisibleTo(dialog) && (l->text() == QStringLiteral("mb") || l->text() == QStringLiteral("MeV")))
                    rightmost.push_back(l);
            ASSERT_GE(rightmost.size(), 5u);
            const QWidget* quit = dialog->control(kQuit);
            ASSERT_NE(quit, nullptr);
            rightmost.push_back(quit);
            for (const QWidget* w : rightmost) {
                const QRect place = PlaceIn(*w, *dialog);
                EXPECT_LE(place.right(), room.width) << ControlIdOf(w) << " " << place.right();
                EXPECT_LE(place.bottom(), room.height) << ControlIdOf(w) << " " << place.bottom();
                EXPECT_EQ(ShownPart(*w, *dialog), place) << ControlIdOf(w);
            }
        };
        fitsTheScreen("as it opens");
        const QSize opened = dialog->size();

        QWidget* calculate = dialog->control(kCalculate);
        ASSERT_NE(calculate, nullptr);
        ASSERT_TRUE(calculate->isEnabled());
        QTest::mouseClick(calculate, Qt::LeftButton, {}, QPoint(8, calculate->height() / 2));
        QApplication::processEvents();
        ASSERT_NE(CellText(dialog, kFinalCS), " ") << "no results shown";
        EXPECT_FALSE(calculate->isEnabled());
        fitsTheScreen("after CALCULATE");
        EXPECT_LE(dialog->width(), opened.width()) << "the results widened the calculator";
        const QImage shot = test::Screenshot(
            *dialog, std::string("evaporation-calculator-sample-calculated") + (allModes ? "-all-modes" : ""));
        EXPECT_GT(test::InkIn(shot, shot.rect(), dialog->palette().color(QPalette::Window)),
                  shot.width() * shot.height() / 50);
        dialog->close();
    }
}

// No window the program has registered carries the misspellings a new user found ("Enevelope",
// "exctiation", "construcion", "calcualtion") in its caption or in any of its texts, and the error-of-mean
// window is called by its name, not "Calibration file". Nor does a widget show the markup of the plots,
// which only a plot raises or lowers ("$48$Ca" is 48Ca in a label), or a doubled ampersand where the
// text is not read for a mnemonic (a plain label without a buddy shows "&&" as two).
TEST(EveryRegisteredDialog, ReadsWithoutTheMisspellingsFound)
{
    StartedProgram p;
    ASSERT_TRUE(ReadSampleDocument(p.session()));
    DialogInputs in(p);
    const QRegularExpression misspelt(QStringLiteral("Enevelope|exctiation|construcion|calcualt"),
                                      QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression markup(QStringLiteral("\\$[^$\\s]*\\$"));
    const auto readsRight = [&](const QWidget& window) {
        const std::string name = window.metaObject()->className();
        EXPECT_FALSE(window.windowTitle().contains(misspelt)) << window.windowTitle().toStdString();
        EXPECT_FALSE(window.windowTitle().contains(markup)) << window.windowTitle().toStdString();
        for (const QWidget* w : window.findChildren<QWidget*>()) {
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(w)) {
                text = label->text();
                if (!label->buddy()) {
                    EXPECT_FALSE(text.contains(QLatin1String("&&"))) << name << ": " << text.toStdString();
                }
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
                text = button->text();
            } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
                text = group->title();
            } else if (const auto* cell = qobject_cast<const QLineEdit*>(w)) {
                text = cell->text();
            }
            EXPECT_FALSE(text.contains(misspelt)) << name << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(markup)) << name << ": " << text.toStdString();
        }
    };
    readsRight(*p.window());   // the set-up panel and the status bar on the sample's line
    std::map<std::string, std::string> captions;
    const std::vector<std::string> notMade = ForEachRegisteredDialog(p, in, [&](int, Dialog& dialog) {
        captions[dialog.metaObject()->className()] = dialog.windowTitle().toStdString();
        readsRight(dialog);
    });
    EXPECT_TRUE(notMade.empty()) << testing::PrintToString(notMade);
    EXPECT_EQ(captions["zefo::TErrorMeanDlg"], "Estimated error of mean");
    EXPECT_EQ(captions["zefo::TMatrixEnvelopeDlg"], "Envelope of First order matrix elements");
    EXPECT_EQ(captions["zefo::TMoterPlotDlg"], "Plot of MOTER calculation results");
}

// No text typed into any dialog the program has registered holds it: an exponent beyond every range, or
// as many digits as a cell takes, typed key by key into each cell the user can type in (each computing
// dialog recomputes at every key), is answered within a moment of work (processor time, which a loaded
// machine does not stretch).
TEST(EveryRegisteredDialog, AnswersAtOnceWhateverNumberIsTyped)
{
    StartedProgram p;
    ASSERT_TRUE(ReadSampleDocument(p.session()));
    DialogInputs in(p);
    constexpr double kMoment_ms = 2000.0;   // of processor time: a held window takes seconds or never returns
    const std::vector<std::string> notMade = ForEachRegisteredDialog(p, in, [&](int, Dialog& dialog) {
        for (QLineEdit* cell : dialog.findChildren<QLineEdit*>()) {
            if (cell->window() != &dialog || !cell->isVisible() || !cell->isEnabled() || cell->isReadOnly())
                continue;
            for (const char* typed : {"1e30", "999999999999999"}) {
                SCOPED_TRACE(testing::Message() << "cell " << ControlIdOf(cell) << " \"" << typed << "\"");
                const test::CpuClock work;
                cell->selectAll();
                QTest::keyClicks(cell, typed);
                QApplication::processEvents();
                EXPECT_LT(work.elapsed_ms(), kMoment_ms) << "typing holds the window";
                if (!dialog.isVisible())
                    return;
            }
        }
    });
    EXPECT_TRUE(notMade.empty()) << testing::PrintToString(notMade);
}
