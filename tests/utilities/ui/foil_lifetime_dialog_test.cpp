// The stripper-foil lifetime calculator as the user meets it, offscreen: the cells it fills from the
// sample document, typed values the models clamp, the k1(Z) function, the time structures, a beam without
// intensity, the beam and foil dialogs (fakes), the ".foil" files (a failed save keeps the old file), the
// spot from an interaction area and the three plot windows with their screenshots.
#include "utilities/ui/TFoilLifeTimeDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "nucdata/Compound.h"
#include "platform/ExternalLinks.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "support/painted_texts.h"
#include "support/screenshot.h"
#include "support/shown_part.h"
#include "support/shown_whole.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "support/typed_cells.h"
#include "utilities/foil_file.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "utilities/ui/TFluxSigmaDlg.h"
#include "utilities/ui/utility_registrations.h"
#include "views/nucleus_choice.h"
#include "views/web_addresses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/resource.h>

using namespace zefo;

namespace {

// Files may grow to limit bytes while it lives: a longer save fails, for the superuser too.
class FoilDialogSaveLimit {
public:
    // Both the file-size limit and the signal action belong to the whole process, so every file
    // written while an instance lives is affected, the test runner's own output included; the
    // scope around it should stay short.
    explicit FoilDialogSaveLimit(rlim_t limit)
    {
        // The present limits are read before anything changes, since the destructor restores
        // exactly these values.
        getrlimit(RLIMIT_FSIZE, &m_kept);
        // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With
        // the signal ignored, the write returns an error instead, which is what the dialog has to
        // handle. This is set before the limit is lowered.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_kept;
        // Only the soft limit goes down. The hard limit stays as it was, so an unprivileged
        // process may raise the soft one again in the destructor.
        tight.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    // The limit is lifted before the old signal action returns, so there is no moment at which the
    // tight limit meets an action that could end the process.
    ~FoilDialogSaveLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_kept{};
    void (*m_signal)(int) = nullptr;
};

// The main window as far as the calculator sees it: it records the commands and answers the chart pick.
class FoilMainWindow : public QWidget, public CommandTarget {
public:
    // QWidget is the first base and so already constructed when CommandTarget receives this; the
    // order of the two bases matters.
    FoilMainWindow() : CommandTarget(this)
    {
        // The range takes every 16-bit command id, so a command the test did not expect also lands
        // in the log and makes an exact comparison fail. The id is logged before the callback
        // runs, and an empty callback is skipped.
        addCommandTable().onRange(0, 65535, [this](int id) {
            log.push_back(id);
            if (onCommand)
                onCommand();
        });
    }
    std::vector<int> log;
    std::function<void()> onCommand;
};

// A dialog that does what the test says as soon as it runs and closes with the answer.
class FoilFakeDialog : public Dialog {
public:
    // The action runs once, and its return value becomes the dialog's result; it may write to
    // whatever the test captured before it answers.
    FoilFakeDialog(QWidget* parent, std::function<int()> act) : Dialog(parent), m_act(std::move(act)) {}

protected:
    void SetupWindow() override
    {
        // A zero timer fires only when the event loop next runs, so the action and the close come
        // after the window's setup has finished. Passing this as context drops the call if the
        // dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { CloseWindow(m_act()); });
    }

private:
    std::function<int()> m_act;
};

// The order of the members counts: session refers into installed, and hooked keeps hooks
// installed. Destruction runs in reverse, so each is gone before what it depends on.
struct FoilDialogTest : ::testing::Test {
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::TempDir user;
    // What the fake file chooser returns, for opening and for saving alike. Empty means that no
    // file was chosen; once set it stays, so later clicks on Open or Save use the same path.
    std::optional<std::string> chosenFile;
    // Both fakes cancel unless a test replaces them. The last argument of the beam fake is a
    // second answer beside the return code; only the chart test sets it.
    std::function<int(Cproj&, BEAM&, int&)> beamDialog = [](Cproj&, BEAM&, int&) { return IDCANCEL; };
    std::function<int(Compound&)> foilDialog = [](Compound&) { return IDCANCEL; };

    FoilDialogTest()
    {
        // A non-fatal check, because the fatal ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(test::ReadSampleDocument(session));   // 48Ca on a Be target
        session.options.paths.userFolder = user.path().string() + "/";
        // The folder must exist before a test saves into it; otherwise a save would fail for
        // another reason than the one under test.
        std::filesystem::create_directories(user / "files");
    }

    // The lambdas capture the fixture, not the present fakes, and look the members up at each
    // call. A test can therefore replace beamDialog, foilDialog or chosenFile after the dialog is
    // open. The dialog must not outlive the fixture.
    TFoilLifeTimeDlg::Services services()
    {
        TFoilLifeTimeDlg::Services s;
        s.editBeam = [this](QWidget*, Cproj& p, BEAM& b, int& answer) { return beamDialog(p, b, answer); };
        s.editFoil = [this](QWidget*, Compound& foil) { return foilDialog(foil); };
        s.chooseFile = [this](QWidget*, bool, const FileDialogData&) { return chosenFile; };
        return s;
    }

    // The dialog copies its beam and foil on opening, so a test changes the session's projectile
    // before calling this. It is shown without a modal loop, and the test goes on at once with the
    // returned owner.
    std::unique_ptr<TFoilLifeTimeDlg> open()
    {
        auto dialog = std::make_unique<TFoilLifeTimeDlg>(nullptr, session, services());
        dialog->show();
        return dialog;
    }

    // Enters text key by key, so the cell's handling runs for the partial texts too: "1.5" passes
    // through "1" and "1.". The fatal check leaves only this helper; the calling test carries on.
    static void type(QWidget& dialog, int id, const char* text)
    {
        auto* cell = FindControl<QLineEdit>(&dialog, id);
        ASSERT_NE(cell, nullptr) << id;
        cell->setFocus();
        // The first key replaces the selected old text; without the selection the typed characters
        // would be added to it.
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    static void click(QWidget& dialog, int id)
    {
        auto* button = FindControl<QAbstractButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        test::ClickButtonBox(button);
    }
    // isHidden reports the control's own state, independent of whether its window is on screen.
    // The id must belong to an existing control, since the pointer is used directly.
    static bool shown(QWidget& dialog, int id) { return !FindControl<QWidget>(&dialog, id)->isHidden(); }
    static std::string cell(QWidget& dialog, int id) { return CellText(&dialog, id); }
};

TEST_F(FoilDialogTest, OpensOnCopiesOfTheSampleAndFillsEveryCell)
{
    // A name left over from an earlier session is planted here, so the check after opening proves
    // that it is dropped.
    session.options.paths.foilFile = "last.foil";
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), " Calculation of the lifetimes of thin stripper targets");
    EXPECT_EQ(session.options.paths.foilFile, kNoFoilFile);
    // A single space, not an empty string, is what the cell shows while no file is named.
    EXPECT_EQ(cell(*dialog, kFoilFileName), " ");
    EXPECT_EQ(cell(*dialog, kFoilProjectileName), "48Ca");
    // Z = 4 is beryllium, the target of the sample; the next check looks for its symbol in the
    // name cell.
    EXPECT_EQ(dialog->foil().GetElementZ(0), 4);
    EXPECT_EQ(cell(*dialog, kFoilElementName).find("Be") != std::string::npos, true) << cell(*dialog, kFoilElementName);
    EXPECT_EQ(cell(*dialog, kFoilDutyPercent), "100");
    EXPECT_EQ(cell(*dialog, kFoilEpsilon), "0.8");
    EXPECT_TRUE(IsChecked(dialog.get(), kFoilStructure0));
    EXPECT_TRUE(IsChecked(dialog.get(), kFoilUseK1Function));
    // While the k1 function is in use, the k1 cell only displays its result and the function's
    // coefficient is the one to type. Unticking the function swaps the two.
    EXPECT_FALSE(dialog->control(kFoilK1)->isEnabled());
    EXPECT_TRUE(dialog->control(kFoilK10)->isEnabled());
    EXPECT_EQ(cell(*dialog, kFoilK1Hint), "ZEFO reduced value");
    EXPECT_FALSE(dialog->control(kFoilCapacityConstant)->isEnabled());
    EXPECT_FALSE(shown(*dialog, kFoilPulseLength));
    EXPECT_FALSE(shown(*dialog, kFoilReducedPulse));
    // The button for the radius and the cells for the spot's sizes exclude each other: which is
    // shown follows from the spot shape.
    EXPECT_TRUE(shown(*dialog, TFoilLifeTimeDlg::kRadiusFromArea));
    EXPECT_FALSE(shown(*dialog, kFoilSpotValueX));
    // A fatal check, since the flux read below means something only for a complete calculation.
    ASSERT_TRUE(dialog->calculation().complete());
    EXPECT_GT(dialog->calculation().spot.centralFlux, 0.0);
    EXPECT_EQ(cell(*dialog, kFoilCentralFlux), StringPrintf("%.3g", dialog->calculation().spot.centralFlux));

    // Enter does not close the calculator; Quit does.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    click(*dialog, IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FoilDialogTest, TypedMaterialValuesAreClampedWhileTheCellsKeepThem)
{
    auto dialog = open();
    type(*dialog, kFoilEpsilon, "1.5");
    // The limit acts on the stored setting and on the calculation's copy, 1.5 becoming 1.0, while
    // the cell keeps the typed text. Rewriting the cell would disturb a user who is still typing.
    EXPECT_EQ(session.options.foilLifetime.epsilon, 1.0);
    EXPECT_EQ(dialog->calculation().settings().epsilon, 1.0);
    EXPECT_EQ(cell(*dialog, kFoilEpsilon), "1.5");
    type(*dialog, kFoilZefoCoef, "20");
    EXPECT_EQ(session.options.foilLifetime.ZEFOcoef, 10.0);
    EXPECT_EQ(dialog->calculation().settings().ZEFOcoef, 10.0);
    EXPECT_EQ(cell(*dialog, kFoilZefoCoef), "20");
    // 350 lies within the accepted range and passes unchanged; the legend is rebuilt from it with
    // one decimal.
    type(*dialog, kFoilInitialTemperature, "350");
    EXPECT_EQ(dialog->calculation().settings().InitialTemperature, 350.0);
    EXPECT_NE(cell(*dialog, kFoilTemperatureLegend).find("T0 = 350.0K"), std::string::npos);
}

TEST_F(FoilDialogTest, TheK1FunctionOfTheProjectileAndTheUsersOwnK1)
{
    // 18 protons and 22 neutrons make 40Ar, fully stripped. The Z of 18 gives the exponent 0.07 x
    // 18 = 1.26 used below.
    session.lineSetup.projectile->Assign(Cproj(18, 22, 18, 10.0, 100.0, Cproj::kPnA));
    // A value of the user's own that differs from every result of the function, so a mix-up of the
    // two shows at once.
    session.options.foilLifetime.foil_k1 = 33.0;
    auto dialog = open();
    // 50 exp(-0.07 x 18) = 14.2
    EXPECT_EQ(cell(*dialog, kFoilK1), "14.2");
    // The 900 does not change the result for this projectile: the 17 expected below still rests on
    // the exponent 1.26, as 60 x 0.2837 = 17.02.
    type(*dialog, kFoilK2, "900");
    type(*dialog, kFoilK10, "60");
    EXPECT_EQ(cell(*dialog, kFoilK1), "17");   // 60 exp(-1.26)
    // The function's result goes to the cell only; the user's stored k1 must survive it, because
    // unticking the function brings it back.
    EXPECT_EQ(session.options.foilLifetime.foil_k1, 33.0);
    click(*dialog, kFoilUseK1Function);
    EXPECT_EQ(session.options.foilLifetime.SelectK1, 0);
    EXPECT_EQ(cell(*dialog, kFoilK1), "33");
    EXPECT_EQ(session.options.foilLifetime.foil_k1, 33.0);
    // The calculation has to follow the switch as well, not only the cell: k1Effective goes from
    // the function's value to the stored 33.
    EXPECT_EQ(dialog->calculation().k1Effective, 33.0);
    EXPECT_TRUE(dialog->control(kFoilK1)->isEnabled());
    EXPECT_FALSE(dialog->control(kFoilK10)->isEnabled());
    EXPECT_EQ(cell(*dialog, kFoilK1Hint), "default 50   (Carbon)");
    // The cell is now an input, so typing reaches the stored k1, which it did not do while the
    // function was ticked.
    type(*dialog, kFoilK1, "40");
    EXPECT_EQ(session.options.foilLifetime.foil_k1, 40.0);
}

TEST_F(FoilDialogTest, TimeStructuresShowTheirCellsAndKeepThePulse)
{
    auto dialog = open();
    click(*dialog, kFoilStructure0 + 1);   // pulsed: 10 ms at 5 Hz
    EXPECT_EQ(session.options.foilLifetime.fluxStructure, 1);
    EXPECT_TRUE(shown(*dialog, kFoilPulseLength));
    EXPECT_TRUE(shown(*dialog, kFoilReducedPulse));
    EXPECT_FALSE(shown(*dialog, kFoilRotationRadius));
    // The duty factor is pulse length times frequency: 0.010 s x 5 Hz = 0.05, shown as 5 percent.
    EXPECT_EQ(cell(*dialog, kFoilDutyPercent), "5");
    const std::string warm = cell(*dialog, kFoilWarmUpTemperature);
    // The warm-up cell ends in this mark for the pulsed beam and loses it again for the continuous
    // one. The substr needs a text of at least four characters.
    EXPECT_EQ(warm.substr(warm.size() - 4), " *!*") << warm;
    // The cell takes seconds: 0.02 s x 5 Hz = 0.1, hence the 10 percent below.
    type(*dialog, kFoilPulseLength, "0.02");
    EXPECT_EQ(session.options.foilLifetime.PulseDuration, 0.02);
    EXPECT_EQ(cell(*dialog, kFoilDutyPercent), "10");

    // Back to the continuous beam: the pulse cells vanish and the duty is 100 percent, yet the
    // typed pulse of 0.02 s stays in the settings for the next switch.
    click(*dialog, kFoilStructure0);
    EXPECT_FALSE(shown(*dialog, kFoilPulseLength));
    EXPECT_FALSE(shown(*dialog, kFoilReducedPulse));
    EXPECT_EQ(cell(*dialog, kFoilDutyPercent), "100");
    EXPECT_EQ(cell(*dialog, kFoilWarmUpTemperature).find("*!*"), std::string::npos);
    EXPECT_EQ(session.options.foilLifetime.PulseDuration, 0.02);

    // Rotation without pulses shows the radius but not the pulse length; the two rows depend on
    // different parts of the structure.
    click(*dialog, kFoilStructure0 + 2);
    EXPECT_TRUE(shown(*dialog, kFoilRotationRadius));
    EXPECT_FALSE(shown(*dialog, kFoilPulseLength));
    // The last shape is given by its sizes, so their cells replace the button that derives a
    // radius from an area.
    click(*dialog, kFoilShape0 + 2);
    EXPECT_TRUE(shown(*dialog, kFoilSpotValueX));
    EXPECT_FALSE(shown(*dialog, TFoilLifeTimeDlg::kRadiusFromArea));
    click(*dialog, kFoilCapacity0 + 1);
    EXPECT_TRUE(dialog->control(kFoilCapacityConstant)->isEnabled());
    type(*dialog, kFoilCapacityConstant, "0.7");
    EXPECT_EQ(session.options.foilLifetime.CapacityConstant, 0.7);
    // The plot mode sets the number of calculated points: the first mode gives 1000, this fourth
    // one a million.
    click(*dialog, kFoilPlotMode0 + 3);
    EXPECT_EQ(dialog->calculation().pointCount, 1000000);
}

// On a 1366 x 768 screen the calculator shows every control whole, without scrolling, in every beam
// structure and spot shape: the pulsed and rotating structures show more rows, the uniform shapes the
// spot's sizes, and the dialog stays within the screen.
TEST_F(FoilDialogTest, EveryBeamStructureShowsWholeOnALaptopScreen)
{
    // Read before the metrics are replaced: the same caption height goes into the laptop's metrics
    // and into the height sum below.
    const int caption = ScreenMetrics::current().captionHeight;
    ScopedScreenMetrics laptop({1366, 768, caption});
    auto dialog = open();
    // Room kept for the window frame and the task bar. With a caption of 30 pixels, for example,
    // the dialog may be at most 768 - 8 - 30 - 40 = 690 high; the width may reach 1358.
    constexpr int kFrame = 8, kTaskBar = 40;
    for (int shape = 0; shape < 3; ++shape) {
        for (int structure = 0; structure < 4; ++structure) {
            SCOPED_TRACE(testing::Message() << "structure " << structure << ", shape " << shape);
            click(*dialog, kFoilShape0 + shape);
            click(*dialog, kFoilStructure0 + structure);
            // The clicks show and hide rows; pending layout work has to run before anything is
            // measured.
            QApplication::processEvents();
            EXPECT_EQ(test::PartsNotShownWhole(*dialog), std::vector<std::string>{});
            EXPECT_LE(dialog->width() + kFrame, 1366);
            EXPECT_LE(dialog->height() + kFrame + caption + kTaskBar, 768);
        }
    }
    // The fullest view: a pulsed beam on a rotating target with a rectangular spot.
    const QImage shot = test::Screenshot(*dialog, "foil-lifetime-1366-pulsed-rotating");
    for (const int id : {TFoilLifeTimeDlg::kArticles, TFoilLifeTimeDlg::kSave, int(IDCANCEL)}) {
        const QRect place = test::PlaceIn(*dialog->control(id), *dialog);
        // The buttons must be painted, not merely placed: more pixels than the button is wide have
        // to differ from the window's background, which a blank area cannot reach.
        EXPECT_GT(test::InkIn(shot, place, dialog->palette().color(QPalette::Window), 24), place.width()) << id;
    }
}

TEST_F(FoilDialogTest, ZeroIntensityShowsZeroFlux)
{
    // Set before opening, because the dialog calculates from its own copy of the projectile.
    session.lineSetup.projectile->SetIntensity(0.0, Cproj::kPnA);
    auto dialog = open();
    EXPECT_EQ(cell(*dialog, kFoilCentralFlux), "0");
    EXPECT_EQ(cell(*dialog, kFoilFluxDensity), "0");
    // Dividing by a zero flux would print "inf" or "nan". find_first_of matches either letter, n
    // or i, so one search catches both; it also means that these cells may not carry a unit
    // containing them.
    for (const int id : {kFoilPowerLost, kFoilPowerDensity, kFoilDamageSeconds, kFoilSublimationSeconds, kFoilRange})
        EXPECT_EQ(cell(*dialog, id).find_first_of("ni"), std::string::npos) << id << " " << cell(*dialog, id);
}

TEST_F(FoilDialogTest, BeamAndFoilDialogsWorkOnTheCopies)
{
    auto dialog = open();
    const std::string programProjectile = session.lineSetup.projectile->Name(0);
    beamDialog = [](Cproj& p, BEAM& b, int&) {
        p.Assign(Cproj(18, 22, 18, 12.0, 500.0, Cproj::kPnA));
        // Elements (0, 0) and (2, 0) hold the spot's X and Y sizes; the Y cell below shows the
        // second.
        b(0, 0) = 3.0;
        b(2, 0) = 3.0;
        return IDOK;
    };
    click(*dialog, TFoilLifeTimeDlg::kEnergyButton);
    EXPECT_EQ(cell(*dialog, kFoilProjectileName), "40Ar");
    EXPECT_EQ(cell(*dialog, kFoilEnergy), "12.0 MeV/u");
    EXPECT_EQ(cell(*dialog, kFoilSpotValueY), "3");
    EXPECT_EQ(session.lineSetup.projectile->Name(0), programProjectile);   // the program's beam stays

    // Cancelled: nothing changes.
    beamDialog = [](Cproj& p, BEAM&, int&) {
        // The fake changes its arguments and then cancels. The calculator must throw the changes
        // away, so the name stays 40Ar and does not become 78Kr.
        p.Assign(Cproj(36, 42, 36, 5.0, 1.0, Cproj::kPnA));
        return IDCANCEL;
    };
    click(*dialog, TFoilLifeTimeDlg::kBeam);
    EXPECT_EQ(cell(*dialog, kFoilProjectileName), "40Ar");

    foilDialog = [](Compound& foil) {
        // Z = 6 turns the foil into carbon in the calculator's copy; the beam line's target must
        // still be beryllium at the end.
        foil.SetIngredientZ(0, 6, true);
        return IDOK;
    };
    click(*dialog, TFoilLifeTimeDlg::kFoil);
    EXPECT_EQ(dialog->calculation().inputs().foilZ, 6);
    EXPECT_EQ(cell(*dialog, kFoilElementName).find('C') != std::string::npos, true);
    EXPECT_EQ(session.lineSetup.line->TargetBlock()->Material().GetElementZ(0), 4);
}

TEST_F(FoilDialogTest, OpensThroughTheRegistryWithItsBeamAndThicknessDialogs)
{
    DialogRegistry registry;
    RegisterUtilityDialogs(registry);
    std::vector<std::string> captions;
    // The fake answers under the number the calculator asks for, so the request passes through the
    // registry as in the program and its caption can be recorded.
    registry.Register(11030, "fake thickness", DialogRegistry::Mode::Modal, [&](const DialogRequest& r) -> Dialog* {
        // The caption may be null, and a std::string must not be built from a null pointer.
        captions.push_back(r.caption ? r.caption : "");
        Compound* foil = r.material;
        // The lambda keeps the material pointer rather than the request, because it runs from a
        // timer after this factory has returned.
        return new FoilFakeDialog(r.parent, [foil] {
            foil->SetThickness(0.5, 1);
            return IDOK;
        });
    });
    registry.Register(TBeamDlg::kResource, "fake beam", DialogRegistry::Mode::Modal,
                      [&](const DialogRequest& r) -> Dialog* {
                          // The pointer form of any_cast gives null for another type instead of
                          // throwing, so a wrong record shows as a failed check. The result points
                          // into the request's record, which must last until the fake has run.
                          const auto* own = std::any_cast<OwnBeamRecord>(&r.choice->record);
                          EXPECT_NE(own, nullptr);
                          return new FoilFakeDialog(r.parent, [own] {
                              // The fake writes through the record's pointers; the checks after
                              // the click prove that they lead to the calculator's own beam.
                              own->projectile->SetEnergy(50.0);
                              (*own->emittance)(0, 0) = 4.0;
                              return IDOK;
                          });
                      });
    FoilMainWindow main;
    // The calculator is modeless: Open returns IDOK while the window stays open, and the window is
    // then fetched from the registry.
    ASSERT_EQ(registry.Open(TFoilLifeTimeDlg::kResource, DialogRequest{&main, session}), IDOK);
    auto* dialog = dynamic_cast<TFoilLifeTimeDlg*>(registry.OpenDialog(TFoilLifeTimeDlg::kResource));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    click(*dialog, TFoilLifeTimeDlg::kThicknessButton);
    EXPECT_EQ(captions, std::vector<std::string>{"Target"});
    // Unit 1 is the unit the fake used to set 0.5; the small tolerance allows for conversion and
    // back.
    EXPECT_NEAR(dialog->foil().ThicknessInUnit(1), 0.5, 1e-12);
    click(*dialog, TFoilLifeTimeDlg::kBeam);
    EXPECT_DOUBLE_EQ(dialog->projectile().GetEnergy(), 50.0);
    EXPECT_DOUBLE_EQ(dialog->beam()(0, 0), 4.0);
    // The new size must also have reached the calculation, not only the copied beam.
    EXPECT_EQ(dialog->calculation().inputs().halfX_mm, 4.0);
    click(*dialog, IDCANCEL);
    // Lets work that the close left in the event queue finish before the registry is asked for the
    // same dialog again.
    QApplication::processEvents();

    // Without a projectile nothing opens and the user is told why.
    session.lineSetup.projectile.reset();
    hooks.messages.clear();
    registry.Open(TFoilLifeTimeDlg::kResource, DialogRequest{&main, session});
    EXPECT_EQ(registry.OpenDialog(TFoilLifeTimeDlg::kResource), nullptr);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("needs a projectile"), std::string::npos);
}

TEST_F(FoilDialogTest, ABeamPickedOnTheChartReopensTheBeamDialog)
{
    FoilMainWindow main;
    // Stands in for the user's click on the chart: as soon as the command arrives, the session's
    // selected fragment becomes 78Kr, 36 protons and 42 neutrons.
    main.onCommand = [this] { SelectedFragment(session.lineSetup).AssignFullyStripped(Celement(36, 42, 36, 0)); };
    // The main window is the parent here, so that the command has a receiver. Declared after it,
    // the dialog is destroyed first.
    auto dialog = std::make_unique<TFoilLifeTimeDlg>(&main, session, services());
    dialog->show();
    int opened = 0;
    int nucleusSeen = 0;
    // The first call asks for the chart: it cancels but sets the answer to kPickOnChart. The
    // calculator then sends its command, takes over the picked nucleus and calls again; the second
    // call sees Z = 36 and accepts.
    beamDialog = [&](Cproj& p, BEAM&, int& answer) {
        if (++opened == 1) {
            answer = TFoilLifeTimeDlg::kPickOnChart;
            return IDCANCEL;
        }
        nucleusSeen = p.GetZ();
        return IDOK;
    };
    click(*dialog, TFoilLifeTimeDlg::kIntensityButton);
    EXPECT_EQ(opened, 2);
    // Exactly one command: the second, accepted call must not send another.
    EXPECT_EQ(main.log, std::vector<int>{TFoilLifeTimeDlg::kCmFragmentChanged});
    EXPECT_EQ(nucleusSeen, 36);
    EXPECT_EQ(cell(*dialog, kFoilProjectileName), "78Kr");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(SelectedFragment(session.lineSetup).GetZ(), 36);
}

TEST_F(FoilDialogTest, FilesSaveReopenAndAFailedSaveKeepsTheOldFile)
{
    const auto path = user / "files" / "run1.foil";
    {
        auto dialog = open();
        type(*dialog, kFoilEpsilon, "0.5");
        click(*dialog, kFoilStructure0 + 1);
        // The path stays set for the rest of the test, so the later failing save aims at this same
        // file.
        chosenFile = path.string();
        click(*dialog, TFoilLifeTimeDlg::kSave);
        EXPECT_TRUE(hooks.messages.empty());
        EXPECT_EQ(cell(*dialog, kFoilFileName), "run1.foil");
        EXPECT_EQ(session.options.paths.foilFile, path.string());
        // The first dialog is closed and destroyed at the end of this block; what the second one
        // shows can only come from the session.
        click(*dialog, IDCANCEL);
    }
    // The whole content is kept as the reference for the comparison after the failed save.
    const std::string saved = test::ReadFile(path);
    ASSERT_NE(saved.find("epsilon=0.5"), std::string::npos);

    // The second opening keeps the settings and starts without a file name.
    auto dialog = open();
    // The settings live on in the session, while the file name is reset with each opening.
    EXPECT_EQ(cell(*dialog, kFoilFileName), " ");
    EXPECT_EQ(cell(*dialog, kFoilEpsilon), "0.5");
    EXPECT_TRUE(IsChecked(dialog.get(), kFoilStructure0 + 1));

    // A save that fails says so and leaves the old file as it was.
    type(*dialog, kFoilEpsilon, "0.3");
    {
        // 64 bytes are fewer than the save needs, so it breaks off. The block lifts the limit
        // before the checks read files and report.
        FoilDialogSaveLimit limit(64);
        click(*dialog, TFoilLifeTimeDlg::kSave);
    }
    // The successful save left no message, so the one counted here belongs to the failure.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, kFoilFileError);
    EXPECT_EQ(hooks.messages[0].caption, "run1.foil");
    EXPECT_EQ(test::ReadFile(path), saved);
    // A failed save does not take over the file name; the cell still shows that no file is named.
    EXPECT_EQ(cell(*dialog, kFoilFileName), " ");

    // Opening the file brings its values back into the cells and the settings.
    click(*dialog, TFoilLifeTimeDlg::kOpen);
    // The session held the typed 0.3, so 0.5 can come only from the file, which also proves that
    // it is still readable.
    EXPECT_EQ(cell(*dialog, kFoilEpsilon), "0.5");
    EXPECT_EQ(session.options.foilLifetime.epsilon, 0.5);
    EXPECT_EQ(cell(*dialog, kFoilFileName), "run1.foil");

    // A file that cannot be opened says so and changes nothing.
    hooks.messages.clear();
    // A value unlike the file's 0.5, so that a reset or a reload during the failed opening would
    // be noticed.
    type(*dialog, kFoilEpsilon, "0.4");
    chosenFile = (user / "files" / "missing.foil").string();
    click(*dialog, TFoilLifeTimeDlg::kOpen);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, kFoilFileError);
    EXPECT_EQ(session.options.foilLifetime.epsilon, 0.4);
    EXPECT_EQ(cell(*dialog, kFoilFileName), "run1.foil");
}

TEST_F(FoilDialogTest, DocumentsAndTheHeatCapacityArticle)
{
    auto dialog = open();
    click(*dialog, TFoilLifeTimeDlg::kHeatCapacityTable);
    // The article has an address of its own and opens whether or not a documentation base is set.
    ASSERT_EQ(hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(hooks.openedDocuments[0], ProgramExternalLinks().heatCapacityArticle);
    hooks.openedDocuments.clear();
    hooks.messages.clear();
    for (const int id : {TFoilLifeTimeDlg::kArticles, TFoilLifeTimeDlg::kDocumentation, TFoilLifeTimeDlg::kFoilDocument})
        click(*dialog, id);
    // The base is a setting of the program, so the test accepts both cases: three opened
    // documents, or three messages and none opened.
    const std::string& base = ProgramWebAddresses().documentationBase;
    if (base.empty()) {   // without a documentation base the user is told so
        EXPECT_TRUE(hooks.openedDocuments.empty());
        EXPECT_EQ(hooks.messages.size(), 3u);
    } else {
        ASSERT_EQ(hooks.openedDocuments.size(), 3u);
        // The entries follow the order of the clicks: 0 is the articles button, 2 the foil
        // document.
        EXPECT_NE(hooks.openedDocuments[0].find("paper/foil/"), std::string::npos);
        EXPECT_NE(hooks.openedDocuments[2].find("doc/foil/part2_foil_lifetime_v_8_3_13.pdf"), std::string::npos);
    }
}

TEST(FluxSigmaDialog, AreaAndPercentGiveSigma)
{
    struct Case {
        const char *area, *percent, *sigma;
        bool refused;   // outside what the spot model takes: refused at OK, nothing stored
    };
    // 1 cm2 holding 90 %: a circle of 5.6419 mm over 2.1460 sigma, 2.629 mm (a table of running sums
    // showed 2.64).
    // The live sigma cell shows 0 for what the model does not take; OK refuses it rather than store 0.
    const Case cases[] = {{"1", "90", "2.63", false},
                          {"1", "4.9", "0", true},
                          {"1", "99.95", "0", true},
                          {"0", "90", "0", true},
                          {"1e-2", "90", "0.263", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " cm2, " + c.percent + " %");
        ScriptedUserHooks hooks;
        ScopedUserHooks installed(hooks);
        // The -1 is no possible result, so it shows whether anything was stored; 50 and 2 are the
        // start values the cells must display.
        double sigma = -1.0, percent = 50.0, area = 2.0;
        TFluxSigmaDlg dialog(nullptr, &sigma, &percent, area);
        dialog.show();
        EXPECT_EQ(CellText(&dialog, TFluxSigmaDlg::kPercent), "50");
        EXPECT_EQ(CellText(&dialog, TFluxSigmaDlg::kArea), "2");
        // The area goes in first, so between the two entries the dialog works with the new area
        // and the old 50 percent. Only the state after both is checked.
        for (const auto& [id, text] : {std::pair{TFluxSigmaDlg::kArea, c.area}, std::pair{TFluxSigmaDlg::kPercent, c.percent}}) {
            auto* cell = FindControl<QLineEdit>(&dialog, id);
            cell->selectAll();
            QTest::keyClicks(cell, text);
            // "1e-2" passes through "1e" and "1e-", which are not numbers yet; the cell must let
            // them stand for the rest to be typed.
            EXPECT_EQ(cell->text().toStdString(), text) << "every typed character is kept";
        }
        if (!c.refused) {
            EXPECT_EQ(CellText(&dialog, TFluxSigmaDlg::kSigma), c.sigma);   // three digits, as shown
        }
        EXPECT_EQ(sigma, -1.0);   // stored only by Apply
        FindControl<QAbstractButton>(&dialog, IDOK)->click();
        if (c.refused) {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, "Error!");
            EXPECT_NE(hooks.messages[0].text.find("is not accepted"), std::string::npos) << hooks.messages[0].text;
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(sigma, -1.0);
            EXPECT_EQ(percent, 50.0);
            // A refusal keeps sigma and percent as they were, but the area is passed on all the
            // same.
            EXPECT_EQ(area, std::atof(c.area)) << "the typed area is kept for the run, as typed";
            continue;
        }
        EXPECT_TRUE(hooks.messages.empty());
        // The expected sigma has only the three digits shown, hence the wide tolerance: 2.629
        // against 2.63.
        EXPECT_NEAR(sigma, std::atof(c.sigma), 0.01);
        EXPECT_EQ(percent, std::atof(c.percent));
        EXPECT_EQ(area, std::atof(c.area));
    }
}

TEST_F(FoilDialogTest, RadiusFromAnInteractionAreaSetsTheSpot)
{
    auto dialog = open();
    // Must be arranged before the click: the button runs a modal loop that does not return until
    // the area dialog closes, so only a prepared action can fill it in and press OK.
    test::WhenModalShows([](QWidget* modal) {
        for (const auto& [id, text] : {std::pair{TFluxSigmaDlg::kArea, "1"}, std::pair{TFluxSigmaDlg::kPercent, "90"}}) {
            auto* cell = FindControl<QLineEdit>(modal, id);
            cell->selectAll();
            QTest::keyClicks(cell, text);
        }
        FindControl<QAbstractButton>(modal, IDOK)->click();
    });
    click(*dialog, TFoilLifeTimeDlg::kRadiusFromArea);
    EXPECT_NEAR(dialog->beam()(0, 0), 2.63, 0.01);
    // The area is taken as a circle, so X and Y get the same size.
    EXPECT_EQ(dialog->beam()(2, 0), dialog->beam()(0, 0));
    EXPECT_EQ(dialog->calculation().spot.reducedRadius, dialog->beam()(0, 0));
    EXPECT_EQ(cell(*dialog, kFoilSpotValueY), FormatNumber("%.2f", dialog->beam()(0, 0)));
    // The percentage is kept in the session's settings, ready for the next opening.
    EXPECT_EQ(session.options.foilLifetime.procent, 90.0);
}

// Ink of curves (saturated or dark pixels) within a plot's frame.
int FoilCurveInk(const QImage& shot, const QRect& area)
{
    // A pixel counts by the distance between its strongest and weakest channel: (200, 40, 40)
    // gives 160 and counts, while white, grey and black give 0. Axes and text in neutral colours
    // therefore add nothing.
    return test::PixelsIn(shot, area, [](const QColor& c) {
        const int lo = std::min({c.red(), c.green(), c.blue()});
        const int hi = std::max({c.red(), c.green(), c.blue()});
        return hi - lo > 80;
    });
}

QPoint FoilDevice(TMyPlot& plot, double x, double y)
{
    // Two steps: the axis scale turns data values into logical ones, then the plot's mapping turns
    // those into pixels. The values must be in the units of the axis.
    const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
    return QPoint(p.x, p.y);
}

QRect FoilFrame(TMyPlot& plot)
{
    // Device rows grow downwards, so yMax gives the top edge. normalized keeps width and height
    // positive whichever way an axis runs.
    return QRect(FoilDevice(plot, plot.xMin, plot.yMax), FoilDevice(plot, plot.xMax, plot.yMin)).normalized();
}

TEST_F(FoilDialogTest, PlotWindowsOnTheSampleShowTheirCurvesAndBands)
{
    auto dialog = open();
    const double flux = dialog->calculation().spot.centralFlux;
    ASSERT_GT(flux, 0.0);

    struct Case {
        int button;
        const char* name;
        int plots;
    };
    const Case cases[] = {{TFoilLifeTimeDlg::kPlotRadiationDamage, "foil-radiation-damage", 2},
                          {TFoilLifeTimeDlg::kPlotStationary, "foil-stationary-sublimation", 3},
                          {TFoilLifeTimeDlg::kPlotPulsed, "foil-pulsed-sublimation", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen before the window opens, because the points are calculated for it; the fourth
        // mode would mean a million of them.
        if (c.button == TFoilLifeTimeDlg::kPlotPulsed)
            click(*dialog, kFoilPlotMode0);   // F: 1000 steps
        // Opening a plot window must leave the user's settings alone; epsilon stands for them in
        // the check after the click.
        const double epsilon = session.options.foilLifetime.epsilon;
        click(*dialog, c.button);
        EXPECT_EQ(session.options.foilLifetime.epsilon, epsilon);
        TGraph* graph = dialog->lastPlotWindow();
        ASSERT_NE(graph, nullptr);
        // Leaves a maximized state first, so that the resize takes effect and the pixel checks
        // work on a known size.
        graph->showNormal();
        graph->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
        const QImage shot = test::Screenshot(*graph, c.name);
        for (int k = 0; k < c.plots; ++k) {
            TMyPlot& plot = *graph->Plot(k);
            EXPECT_GT(FoilCurveInk(shot, FoilFrame(plot)), 30) << "plot " << k;
        }
        if (c.button == TFoilLifeTimeDlg::kPlotRadiationDamage) {
            // 48Ca is none of the standard ions: six curves in each plot.
            EXPECT_EQ(graph->Plot(0)->count(), 6);
            EXPECT_EQ(graph->Plot(1)->count(), 6);
            // The band at log10 of the central flux: drawn lines at its pixel column.
            TMyPlot& plot = *graph->Plot(1);
            // The horizontal axis of this plot carries log10 of the flux, so a flux of 1e13 would
            // stand at 13. The height is just the middle of the frame; only the x of the point is
            // used.
            const QPoint at = FoilDevice(plot, std::log10(flux), 0.5 * (plot.yMin + plot.yMax));
            const QRect frame = FoilFrame(plot);
            // Three pixels wide to allow for rounding, and five short of the frame at top and
            // bottom so that the border's lines are not counted.
            const QRect column(at.x() - 1, frame.top() + 5, 3, frame.height() - 10);
            // The background is sampled two percent in from the top left corner of the frame; the
            // ink below is whatever differs from it.
            const QColor paper = shot.pixelColor(FoilDevice(plot, plot.xMin + 0.02 * (plot.xMax - plot.xMin),
                                                             plot.yMax - 0.02 * (plot.yMax - plot.yMin)));
            // More than half the frame's height: a single curve crossing the column covers only a
            // few pixels, while the band's line runs along it.
            EXPECT_GT(test::InkIn(shot, column, paper), frame.height() / 2) << at.x();
        }
        if (c.button == TFoilLifeTimeDlg::kPlotRadiationDamage) {
            // The temperatures span less than a decade on their logarithmic axis: the labels beside it
            // carry their magnitude, not a bare "2" or "5"; on a 1366 x 768 screen no text runs into
            // another or out of the window.
            graph->resize(1366, 768);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
            test::Screenshot(*graph, "foil-radiation-damage-1366x768");
            // Looked up by its title, so the test does not depend on the order of the plots in the
            // window.
            const TMyPlot* temperature = nullptr;
            for (int k = 0; k < graph->plotCount(); ++k)
                if (graph->Plot(k)->title == "Temperature for stationary beam")
                    temperature = graph->Plot(k);
            ASSERT_NE(temperature, nullptr);
            ASSERT_TRUE(temperature->scale.yLog);
            PlotWindowPaint paint;
            paint.option = &session.options.option;
            const test::PaintedTexts texts = test::PaintTexts(*graph, graph->size(), paint);
            EXPECT_EQ(test::Describe(texts.Overlaps()), "");
            EXPECT_EQ(test::Describe(texts.Outside(QRect(QPoint(0, 0), graph->size()))), "");
            const Rect& box = temperature->boxOnDevice;
            // A strip beside the axis, from 80 pixels left of the box to just short of it, holds
            // the labels of the temperature axis and none of the plot's inside.
            const auto labels = texts.Within(QRect(box.left - 80, box.top, 78, box.bottom - box.top));
            ASSERT_FALSE(labels.empty());
            for (const test::PaintedRun& label : labels)
                EXPECT_NE(label.text.find("e+"), std::string::npos) << label.text;
        }
        if (c.button == TFoilLifeTimeDlg::kPlotPulsed) {
            // The temperature rises from T0: ink above the start temperature's height after the start.
            TMyPlot& plot = *graph->Plot(0);
            const double T0 = session.options.foilLifetime.InitialTemperature;
            // The left edge of the plot at the height of T0; the curve starts here.
            const QPoint start = FoilDevice(plot, plot.xMin, T0);
            const QPoint end = FoilDevice(plot, plot.xMax, plot.yMax);
            // The area begins 10 pixels after the start and ends 3 above T0's height, so a
            // temperature that stayed at T0 would leave no ink in it.
            EXPECT_GT(FoilCurveInk(shot, QRect(QPoint(start.x() + 10, end.y() + 2), QPoint(end.x() - 2, start.y() - 3))
                                             .normalized()),
                      10);
        }
        // Each window is closed and its pending events are handled before the next button opens
        // another.
        graph->close();
        QApplication::processEvents();
    }
}

} // namespace

// The foil's material takes only texts its cells take: "12abc" was an epsilon of 12 (clamped), "-" a
// displacement energy of 0; the lifetime followed them. OK names the cell, the text and the range.
TEST_F(FoilDialogTest, MaterialCellsTakeOnlyNumbers)
{
    auto dialog = open();
    // The lambdas below read through s each time they are called, so they see the settings as they
    // stand after each typed text.
    const FoilLifetimeSettings& s = dialog->calculation().settings();
    // The expected message is made of the cell's name, the refused text and the accepted range.
    // Epsilon and the initial temperature have a lower bound of 0; the displacement energy takes
    // any finite number.
    test::ExpectNoTextReachesTheRecord(*dialog, kFoilEpsilon, [&] { return s.epsilon; }, hooks,
                                       "epsilon (emissivity factor) \"12abc\" is not accepted: type a finite number >= 0.");
    test::ExpectNoTextReachesTheRecord(*dialog, kFoilDisplacementEnergy, [&] { return s.DisplacementEnergy; },
                                       hooks, "target's atom displacement energy \"12abc\" is not accepted: type a finite number.");
    test::ExpectNoTextReachesTheRecord(*dialog, kFoilInitialTemperature, [&] { return s.InitialTemperature; },
                                       hooks, "Initial temperature \"12abc\" is not accepted: type a finite number >= 0.");
    dialog->reject();
}
