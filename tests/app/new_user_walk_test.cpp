// What a new user meets on the way from the shipped sample to a fission experiment of their own: the
// sample turned into 238U at 345 MeV/u on 4 g/cm2 of beryllium with abrasion-fission, the regions
// calculated in their dialog, the document saved and opened again in a new start of the program, and an area
// of fission fragments calculated on the line tuned to 132Sn.
#include "app/road_fixture.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "dialogs/fission/AbrasionFissionEditor.h"
#include "dialogs/materials/ui/TTargetDlg.h"
#include "dialogs/optics/ui/TBrhoDlg.h"
#include "dialogs/optics/ui/TDriftDlg.h"
#include "dialogs/optics/ui/TWienDlg.h"
#include "dialogs/mechanism/ui/TMechanismDlg.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/ReactionPartners.h"
#include "platform/ui/DialogRegistry.h"
#include "plot/TMyPlot.h"
#include "platform/ui/window_commands.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "selection/scan_settings.h"
#include "selection/ui/TCNSDlg.h"
#include "selection/ui/TCNscanDlg.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "views/outside_world.h"
#include "views/setup_panel_controller.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TMyGauge.h"
#include "views/ui/TShowSetup.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

using namespace zefo;
using namespace zefo::test;

// Named, and named where used: the unity build puts this file beside others with helpers of the same names.
namespace walk {

constexpr int kCmProductionMechanism = 18820;
constexpr int kCmAreaOfNuclei = 18870;
constexpr int kAbrasionFissionChoice = 4;   // the mechanism dialog's row of abrasion-fission
constexpr int kMassCell = 530, kZCell = 532;   // the choose-nucleus dialog's A and Z

// The sample turned into the fission experiment: 238U at 345 MeV/u on 4 g/cm2 of beryllium.
void MakeUraniumOnBeryllium(Road& road)
{
    Session& s = road.session();
    s.lineSetup.projectile->AssignNucleus(Celement("238U"));
    s.lineSetup.projectile->SetEnergy(345.0);
    Compound& target = road.line().TargetBlock()->Material();
    target.SetIngredientZ(0, 4, true);
    target.SetThickness(4000.0, 1);   // mg/cm2
    SendCommand(road.window(), kCmSynchroniseState);
    QCoreApplication::processEvents();
}

// Physics Models > Production Mechanism: abrasion-fission, its Settings, Calculate, "use ALL hints", OK,
// and OK in the mechanism dialog.
void CalculateAndTakeTheRegions(Road& road)
{
    WhenModalShows([](QWidget* mechanism) {
        QTest::mouseClick(FindControl(mechanism, TMechanismDlg::kMechanismRadio + kAbrasionFissionChoice),
                          Qt::LeftButton);
        WhenModalShows([](QWidget* regions) {
            QTest::mouseClick(FindControl(regions, afcell::kCalculate), Qt::LeftButton);
            QTest::mouseClick(FindControl(regions, afcell::kUseAllHints), Qt::LeftButton);
            clickOk(regions);
        });
        QTest::mouseClick(FindControl(mechanism, TMechanismDlg::kSettingsButton + kAbrasionFissionChoice),
                          Qt::LeftButton);
        clickOk(mechanism);
    });
    road.trigger(kCmProductionMechanism);
}

struct Region {
    int Z = 0, A = 0;
    double crossSection_mb = 0.0, excitation_MeV = 0.0, width_MeV = 0.0;
};

std::array<Region, 3> RegionsOf(const Session& s)
{
    std::array<Region, 3> out;
    for (int i = 0; i < 3; ++i) {
        const AF_FissileNucleus* r = s.calculation.fissileRegion->GetRegion(i);
        out[static_cast<std::size_t>(i)] = {r->GetZ(), r->GetA(), r->GetCrossSection(),
                                            r->GetExcitationEnergy(), r->GetRegionValue()};
    }
    return out;
}

// Answers the next choose-nucleus question with the nucleus (A, Z) as the user types it, then runs next.
void AnswerNucleus(int A, int Z, std::function<void()> next = {})
{
    WhenModalShows([A, Z, next](QWidget* question) {
        typeOver(question, kMassCell, std::to_string(A));
        typeOver(question, kZCell, std::to_string(Z));
        if (next)
            next();
        clickOk(question);
    });
}

} // namespace walk


// The regions calculated for the beam and taken over with "use ALL hints" are what a saved document keeps:
// the program started again and the document opened, they come back with the regions in use (all three, so
// the status bar's mechanisms read R=0x70), not as the defaults of a fresh start.
TEST(NewUserWalk, AbrasionFissionRegionsComeBackWithTheDocument)
{
    TempDir base;
    const std::filesystem::path saved = base.path() / "Documents" / "uranium_on_beryllium.zpp";
    std::array<walk::Region, 3> calculated;
    {
        Road road({}, base.path());
        road.openSample();
        walk::MakeUraniumOnBeryllium(road);
        walk::CalculateAndTakeTheRegions(road);
        const Session& s = road.session();
        calculated = walk::RegionsOf(s);
        // The calculated regions of this beam (fissile uranium, protactinium and polonium: the hottest
        // prefragments, with the spectator's friction, evaporate further before they fission), not the
        // defaults.
        EXPECT_EQ(calculated[0].Z, 92);
        EXPECT_EQ(calculated[1].Z, 91);
        EXPECT_EQ(calculated[2].Z, 84);
        EXPECT_EQ(s.options.MechanismMask, 0x70u);
        road.saveDocumentAs(saved);
        ASSERT_TRUE(std::filesystem::exists(saved));
    }
    Road again({}, base.path());
    again.openDocument(saved);
    const Session& s = again.session();
    const std::array<walk::Region, 3> reopened = walk::RegionsOf(s);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reopened[i].Z, calculated[i].Z);
        EXPECT_EQ(reopened[i].A, calculated[i].A);
        // The file keeps four significant digits.
        EXPECT_NEAR(reopened[i].crossSection_mb, calculated[i].crossSection_mb,
                    1e-3 * calculated[i].crossSection_mb);
        EXPECT_NEAR(reopened[i].excitation_MeV, calculated[i].excitation_MeV,
                    1e-3 * calculated[i].excitation_MeV);
        EXPECT_NEAR(reopened[i].width_MeV, calculated[i].width_MeV, 1e-3 * calculated[i].width_MeV);
    }
    EXPECT_FALSE(s.calculation.fissileRegion->AnyDefault());
    EXPECT_EQ(s.options.option.AbrasionFission_HML, 7);
    EXPECT_EQ(s.options.MechanismMask, 0x70u);
    EXPECT_TRUE(again.f.hooks.messages.empty());
}

// On the line tuned to 132Sn, an area of fission fragments 126Cd .. 136Te calculated on worker threads
// gives its nuclei their rates: 129In and 134Sb, with nearly the A/Q of 126Cd, as much as the last
// nucleus of the loop. (Each worker calculates from a copy of the set-up made through the document; a copy
// without the abrasion-fission regions gave no nucleus but the calling thread's own a rate.) The nuclei
// whose A/Q lies too far from the tuned one pass nothing: the status bar counts them and each chart cell's
// tip names the block where the nucleus is lost.
TEST(NewUserWalk, AFissionAreaOnWorkerThreadsGivesRatesAndSaysWhereTheOthersAreLost)
{
    Road road;
    road.openSample();
    walk::MakeUraniumOnBeryllium(road);
    Session& s = road.session();
    s.options.option.Mechanism_Reaction = 4;
    s.options.option.AbrasionFission_HML = 7;
    s.options.MechanismMask = 0x70;
    s.lineSetup.settingFragment->SetNucleusFullyStripped(50, 82, 50);
    road.trigger(kCmTuneOnBeamAxis);
    ASSERT_TRUE(road.frame()->statusBar()->currentMessage().startsWith("Tuned for 132Sn"));
    s.options.values.Calculation_Threads = 3;   // two workers beside the calling thread

    walk::AnswerNucleus(126, 48, [] { walk::AnswerNucleus(136, 52); });
    road.trigger(walk::kCmAreaOfNuclei);

    const CalculatedFragmentStore& store = CalculatedFragments();
    std::set<std::pair<int, int>> withRate;
    for (const auto& fragment : store.fragments)
        if (fragment->GetValue(Ccalc::kProductionRate) > 0.0)
            withRate.insert({fragment->GetZ(), fragment->GetN()});
    EXPECT_TRUE(withRate.count({48, 78}));   // 126Cd
    EXPECT_TRUE(withRate.count({49, 80}));   // 129In
    EXPECT_TRUE(withRate.count({51, 83}));   // 134Sb
    EXPECT_TRUE(withRate.count({50, 82}));   // 132Sn
    EXPECT_GE(withRate.size(), 25u);         // of 35

    int lost = 0;
    for (int Z = 48; Z <= 52; ++Z)
        for (int N = 78; N <= 84; ++N) {
            if (withRate.count({Z, N}))
                continue;
            ++lost;
            const auto reason = store.nothingPassed.find({Z, N});
            ASSERT_NE(reason, store.nothingPassed.end())
                << "Z " << Z << ", N " << N << ": no rate and no reason";
            // Lost in the line (an A/Q far from the tuned one), or made with a vanishing cross section.
            const std::string name = "No " + Celement(Z, N, Z, 1).Name() + " passes the line: it is ";
            EXPECT_TRUE(reason->second.starts_with(name + "lost at block") ||
                        reason->second.starts_with(name + "not produced in the target"))
                << reason->second;
        }
    EXPECT_EQ(road.frame()->statusBar()->currentMessage().toStdString(),
              std::to_string(lost) +
                  " of the 35 nuclei calculated pass nothing through the line: the tip of their "
                  "chart cells says where they are lost");
}

namespace walk {

constexpr int kCmProjectile = 18842, kCmTarget = 18843, kCmSave = 24333;

// Runs a check each time a widget shows, for as long as it lives.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(std::function<void()> check) : m_check(std::move(check))
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            m_check();
        return false;
    }

private:
    std::function<void()> m_check;
};

// The answer of the message box the program showed last, its caption and text.
ScriptedUserHooks::Message LastMessage(Road& road)
{
    return road.f.hooks.messages.empty() ? ScriptedUserHooks::Message{} : road.f.hooks.messages.back();
}

} // namespace walk

// Experiment Settings > Target: a thickness typed negative, beyond what a number holds or left empty is
// refused at OK with a message that names the field and what it takes; the dialog stays open, the cells
// show the kept thickness again and the target keeps it. A target the beam stops in says so in the dialog.
TEST(NewUserWalk, TheTargetDialogRefusesAbsurdThicknessesAndWarnsWhereTheBeamStops)
{
    Road road;
    road.openSample();
    const Compound& target = road.line().TargetBlock()->Material();
    const double kept_mgcm2 = target.ThicknessInUnit(1);
    struct Typed {
        const char* text;
        const char* said;   // in the message
    };
    const Typed typed[] = {
        {"-5", "\"-5\" is not accepted"}, {"1e400", "\"1e400\" is not accepted"}, {"", "is empty"}};
    bool stopsShown = true;
    WhenModalShows([&](QWidget* dialog) {
        FindControl<QAbstractButton>(dialog, TThicknessDlg::kUnitRadio0 + 1)
            ->click();   // mg/cm2 at 0 degrees
        ASSERT_FALSE(FindControl<QLineEdit>(dialog, TThicknessDlg::kThicknessCell0 + 1)->isReadOnly());
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.text);
            road.f.hooks.messages.clear();
            typeOver(dialog, TThicknessDlg::kThicknessCell0 + 1, t.text);
            if (!*t.text)   // the old text selected and deleted
                QTest::keyClick(FindControl(dialog, TThicknessDlg::kThicknessCell0 + 1), Qt::Key_Delete);
            clickOk(dialog);
            ASSERT_TRUE(dialog->isVisible()) << "the dialog stays open";
            const ScriptedUserHooks::Message box = walk::LastMessage(road);
            EXPECT_EQ(box.caption, "Error!");
            EXPECT_EQ(box.text, "Thickness of \"Target\" " + std::string(t.said) +
                                    ": type a finite number >= 0 mg/cm2. It stays " +
                                    FormatNumber("%.8g", kept_mgcm2) + " mg/cm2.");
            EXPECT_EQ(CellText(dialog, TThicknessDlg::kThicknessCell0 + 1), FormatNumber("%.8g", kept_mgcm2));
            EXPECT_DOUBLE_EQ(target.ThicknessInUnit(1), kept_mgcm2);
        }
        stopsShown = FindControl(dialog, TTargetDlg::kBeamStops)->isVisible();
        static_cast<QDialog*>(dialog)->reject();
    });
    road.trigger(walk::kCmTarget);
    EXPECT_FALSE(stopsShown) << "48Ca at 140 MeV/u passes the sample's target";
    EXPECT_DOUBLE_EQ(target.ThicknessInUnit(1), kept_mgcm2);

    // 238U at 345 MeV/u in 4 g/cm2 of beryllium stops (d / Range 1.6): the dialog says so as it opens.
    walk::MakeUraniumOnBeryllium(road);
    QString warning;
    WhenModalShows([&](QWidget* dialog) {
        QLabel* stops = FindControl<QLabel>(dialog, TTargetDlg::kBeamStops);
        EXPECT_TRUE(stops->isVisible());
        warning = stops->text();
        EXPECT_GT(CellNumber(dialog, TTargetDlg::kDOverRange).value_or(0.0), 1.0);
        static_cast<QDialog*>(dialog)->reject();
    });
    road.trigger(walk::kCmTarget);
    EXPECT_TRUE(warning.startsWith("The beam stops in the target")) << warning.toStdString();
}

// Experiment Settings > Projectile: an energy beyond what a number holds is refused at OK with the field and
// its range named; the beam keeps its energy, also after a number on the way ("1e40" of "1e400").
TEST(NewUserWalk, TheProjectileDialogRefusesAnEndlessEnergy)
{
    Road road;
    road.openSample();
    const double kept_MeVu = road.session().lineSetup.projectile->GetEnergy();
    WhenModalShows([&](QWidget* dialog) {
        road.f.hooks.messages.clear();
        typeOver(dialog, TBeamDlg::kEnergyCell0, "1e400");
        clickOk(dialog);
        EXPECT_TRUE(dialog->isVisible());
        const ScriptedUserHooks::Message box = walk::LastMessage(road);
        EXPECT_EQ(box.caption, "Error!");
        EXPECT_EQ(box.text,
                  "Beam energy \"1e400\" is not accepted: type a finite number >= 0 MeV/u. It stays " +
                      FormatNumber("%.6f", kept_MeVu) + " MeV/u.");
        EXPECT_EQ(CellNumber(dialog, TBeamDlg::kEnergyCell0), kept_MeVu);
        static_cast<QDialog*>(dialog)->reject();
    });
    road.trigger(walk::kCmProjectile);
    EXPECT_DOUBLE_EQ(road.session().lineSetup.projectile->GetEnergy(), kept_MeVu);
}

// The title bar marks a document with unsaved changes ("[*]", shown as "*") and the set-up panel shows what
// a dialog changed as soon as it is closed, not at its next timer tick seconds later.
TEST(NewUserWalk, TheTitleMarksUnsavedChangesAndTheSetupPanelFollowsADialogAtOnce)
{
    Road road;
    road.openSample();
    QWidget* frame = road.frame();
    EXPECT_TRUE(frame->windowTitle().endsWith("[*]")) << frame->windowTitle().toStdString();
    EXPECT_FALSE(frame->isWindowModified());

    // A new beam, OK: the panel names it and the title is marked, with no time passing.
    WhenModalShows([](QWidget* dialog) {
        typeOver(dialog, 530, "40");   // A: 40Ca instead of 48Ca
        clickOk(dialog);
    });
    road.trigger(walk::kCmProjectile);
    QCoreApplication::processEvents();
    ASSERT_EQ(road.session().lineSetup.projectile->GetA(), 40);
    const SetupPanelController& panel = road.window()->setupPanel()->controller();
    EXPECT_EQ(panel.texts().projectileName.rfind("40Ca", 0), 0u) << panel.texts().projectileName;
    EXPECT_TRUE(frame->isWindowModified());

    // Physics Models > Production Mechanism: abrasion-fission, OK: the panel shows that mechanism at once.
    const std::string before = panel.texts().mechanismName;
    WhenModalShows([](QWidget* mechanism) {
        QTest::mouseClick(
            FindControl(mechanism, TMechanismDlg::kMechanismRadio + walk::kAbrasionFissionChoice),
            Qt::LeftButton);
        clickOk(mechanism);
    });
    road.trigger(walk::kCmProductionMechanism);
    QCoreApplication::processEvents();
    EXPECT_NE(panel.texts().mechanismName, before);
    EXPECT_EQ(panel.shownMechanism(), road.session().options.option.Mechanism_Reaction);

    // Saved: the mark goes.
    road.trigger(walk::kCmSave);
    QCoreApplication::processEvents();
    EXPECT_FALSE(road.session().windows.DocumentModifiedFlag);
    EXPECT_FALSE(frame->isWindowModified());
}

// The dipole, Wien filter and drift dialogs draw their buttons (OK, Cancel, Help, the neighbouring blocks'
// "Target", "Dipole 2", "Cut(Slits) & Acceptances") as the platform draws a push button: framed, not the
// flat face of a label.
TEST(NewUserWalk, BlockDialogButtonsAreDrawnAsPushButtons)
{
    Road road;
    road.openSample();
    BeamLine& line = road.line();
    CreateBlock(line, blockkind::kDrift, "Drift", line.tail());
    DialogRegistry& registry = road.window()->dialogRegistry();
    const std::pair<int, int> dialogs[] = {{TBrhoDlg::kResource, blockkind::kDipole},
                                           {TWienDlg::kResource, blockkind::kWien},
                                           {TDriftDlg::kResource, blockkind::kDrift}};
    for (const auto& [resource, kind] : dialogs) {
        SCOPED_TRACE(registry.Name(resource));
        BLOCK* block = line.head();
        while (block && block->GetKind() != kind)
            block = block->GetNext();
        ASSERT_NE(block, nullptr);
        std::unique_ptr<Dialog> dialog(registry.Make(resource, DialogRequest{road.window(), road.session(), 0,
                                                                             nullptr, block}));
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QList<TMyGlyphButton*> buttons = dialog->findChildren<TMyGlyphButton*>();
        ASSERT_GE(buttons.size(), 3) << "OK, Cancel and Help at least";
        int index = 0;
        for (TMyGlyphButton* button : buttons) {
            if (!button->isVisible())
                continue;
            SCOPED_TRACE(button->text().toStdString());
            // A frame darker than the face around the button, where a flat face runs to the edge.
            const QImage drawn = button->grab().toImage();
            const int w = drawn.width(), h = drawn.height();
            const int face = drawn.pixelColor(w - 5, 5).lightness();
            for (const QPoint p : {QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)})
                EXPECT_LT(drawn.pixelColor(p).lightness(), face - 15) << p.x() << "," << p.y();
            if (index++ == 0)
                test::Screenshot(*dialog, "push-buttons-" + std::to_string(resource));
        }
    }
}

// A Brho scan with the background of an area shows one progress window for the whole scan: not also a bar
// in its plot window, nor a window of each area it calculates.
TEST(NewUserWalk, TheBrhoScanShowsOneProgressIndicator)
{
    Road road;
    road.openSample();
    Session& s = road.session();
    road.trigger(kCmTuneOnBeamAxis);
    BLOCK_Optic* dipole = road.firstDipole();
    ASSERT_NE(dipole, nullptr);
    const double tuned = dipole->GetRigidity();
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = 4;
    // A small rectangle around 42S whose rates are the background.
    road.window()->scanSettings.brho.area = {16, 25, 17, 26, 1, 0};
    // Counted whenever a window or bar shows: the progress windows and the bars of other windows visible.
    int most = 0;
    walk::ShowWatch watch([&most] {
        int shown = 0;
        for (QWidget* w : QApplication::allWidgets()) {
            if (!w->isVisible())
                continue;
            if (dynamic_cast<TMyGauge*>(w))
                ++shown;   // a progress window
            else if (qobject_cast<QProgressBar*>(w) && !dynamic_cast<TMyGauge*>(w->window()))
                ++shown;   // a bar in another window
        }
        most = std::max(most, shown);
    });
    WhenModalShows([tuned](QWidget* modal) {
        typeOver(modal, TCNscanDlg::kMinimum, StringPrintf("%.6f", 0.95 * tuned));
        typeOver(modal, TCNscanDlg::kMaximum, StringPrintf("%.6f", 1.05 * tuned));
        if (auto* background = FindControl<QAbstractButton>(modal, TCNscanDlg::kBackgroundRate);
            !background->isChecked())
            background->click();
        clickOk(modal);
    });
    road.trigger(kCmBrhoScanning);
    EXPECT_EQ(most, 1);
    TGraph* graph = windowTitled("Brho Scanning Plot");
    ASSERT_NE(graph, nullptr);
    const auto& curves = graph->Plot(0)->dataSets;
    EXPECT_TRUE(std::any_of(curves.begin(), curves.end(),
                            [](const PlotDataSet& c) { return c.name.rfind("Rectangle", 0) == 0; }))
        << "the background of the rectangle was calculated";
    graph->close();
}

// Smaller things the walk met: File > Save As opens in the open document's folder; a program that works
// in its own folder greys out the package update without naming a folder of the machine; the message about
// reset abrasion-fission regions is spelt right.
TEST(NewUserWalk, SaveAsStartsInTheDocumentsFolderAndMenusNameNoMachinePath)
{
    // The sample named on the command line relative to the folder the program starts in, as a user in
    // that folder types it.
    TempDir base;
    const std::filesystem::path sample =
        base.path() / "program" / "files" / "examples" / (std::string(kSample) + ".zpp");
    Road road({std::filesystem::relative(sample, std::filesystem::current_path()).string()}, base.path());
    ASSERT_EQ(road.session().lineSetup.projectile->GetA(), 48) << "the sample was read at start";
    const auto saveAsStartsIn = [&road] {
        QString folder;
        WhenModalShows([&folder](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            static_cast<QDialog*>(dialog)->reject();
        });
        road.trigger(zefo::test::kCmSaveAs);
        return std::filesystem::path(folder.toStdString());
    };
    EXPECT_EQ(saveAsStartsIn(), std::filesystem::canonical(sample.parent_path()));
    road.openSample();   // the same through File > Open
    EXPECT_EQ(saveAsStartsIn(), std::filesystem::canonical(sample.parent_path()));

    Session& s = road.session();
    s.options.paths.WorkInROOT = 1;
    road.frame()->mainMenu()->updateAll();
    const QAction* update = road.frame()->mainMenu()->action(14243);
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isEnabled());
    EXPECT_EQ(update->text().toStdString(), "Update the user folder with last installation user files");
    EXPECT_EQ(update->toolTip().toStdString(), kPackageUpdateInProgramFolder);

    // Abrasion-fission with its regions made for this beam; the beam 20 % faster: the panel resets them and
    // says so.
    s.options.option.Mechanism_Reaction = 4;
    s.calculation.fissileRegion->CaptureBeamState(ReactionPartnersOf(s.nuclear));
    s.lineSetup.projectile->SetEnergy(1.2 * s.lineSetup.projectile->GetEnergy());
    road.f.hooks.messages.clear();
    SendCommand(road.window(), kCmRefreshSetupPanel);
    ASSERT_FALSE(road.f.hooks.messages.empty());
    EXPECT_EQ(road.f.hooks.messages.front().caption, "Check AF settings");
    EXPECT_EQ(road.f.hooks.messages.front().text.rfind("AF excitation energy regions have been changed", 0),
              0u)
        << road.f.hooks.messages.front().text;
}
