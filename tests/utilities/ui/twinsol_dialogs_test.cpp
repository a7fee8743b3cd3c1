// The two-solenoid utility and its solenoid and electrode dialogs as the user meets them, offscreen by
// control ids: the field value that follows what is typed, the geometry check of OK, the results table at
// a place beyond the calculated range, a save that fails, the parameter scan that puts the settings back,
// the beam and matrix dialogs through the registry (fakes), and the plot windows as drawn.
#include "utilities/ui/TElectrodeDlg.h"
#include "utilities/ui/TSolenoidDlg.h"
#include "utilities/ui/TTwinsolDlg.h"

#include "beamline/G_twinsol.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Compound.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "dialogs/beamline/ui/matrix_dialog_registrations.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/BlockPlotPosition.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "utilities/twinsol_file.h"
#include "utilities/ui/utility_registrations.h"
#include "views/nucleus_choice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <any>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

using namespace zefo;

namespace {

// The text is replaced key by key, so typing "0.7" takes the dialog through "0" and "0." before
// the final value, and its handlers have to cope with each of them. A missing id fails the test
// but leaves only this helper, not the caller.
void twinsolType(QWidget& dialog, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(&dialog, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, text);
}

// Looking up the common button base class lets one helper serve push buttons, check boxes and
// radio buttons alike.
void twinsolClick(QWidget& dialog, int id)
{
    auto* button = FindControl<QAbstractButton>(&dialog, id);
    ASSERT_NE(button, nullptr) << id;
    test::ClickButtonBox(button);
}

void twinsolSelect(QWidget& dialog, int id, int index)
{
    auto* combo = FindControl<QComboBox>(&dialog, id);
    ASSERT_NE(combo, nullptr) << id;
    ASSERT_LT(index, combo->count());
    combo->setCurrentIndex(index);
    // Qt emits activated() only for a choice made by the user, never for setCurrentIndex(), so it
    // is sent by hand. It also goes out when the index is already the current one, a case in which
    // setCurrentIndex() signals nothing.
    emit combo->activated(index);
}

// The control must exist, since the lookup is used without a check.
bool twinsolEnabled(const QWidget& dialog, int id) { return FindControl(&dialog, id)->isEnabled(); }

// Files may grow to limit bytes while it lives, so that a save fails for the superuser too (a read-only
// folder does not stop root).
class TwinsolSaveLimit {
public:
    // The limit holds for the whole process, so the object should live only around the save.
    // SIGXFSZ would by default end the process, so it is ignored before the limit drops; a write
    // past the limit then fails with an error instead. Only the soft limit is lowered: the hard
    // one stays, which lets the destructor raise the soft one again without privileges.
    explicit TwinsolSaveLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_kept);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_kept;
        tight.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    // The old limit returns before the old signal handler, so there is no moment when the tight
    // limit is in force and the signal could end the process.
    ~TwinsolSaveLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_kept{};
    void (*m_signal)(int) = nullptr;
};

// A dialog that does what the test says as soon as it runs and closes with the answer.
class TwinsolFakeDialog : public Dialog {
public:
    TwinsolFakeDialog(QWidget* parent, std::function<int()> act) : Dialog(parent), m_act(std::move(act)) {}

protected:
    void SetupWindow() override
    {
        // The zero timer fires once the event loop runs, so the dialog is closed from within its
        // run and not during its setup. m_act() is evaluated before CloseWindow() is entered, so
        // whatever it writes into the caller's record is in place when the dialog closes. With
        // this as context the timer dies with the dialog.
        QTimer::singleShot(0, this, [this] { CloseWindow(m_act()); });
    }

private:
    std::function<int()> m_act;
};

// Pixels of the marker colour of a block kind (its fill, blended or not, is of that hue).
bool twinsolMarkerPixel(const QColor& c, int kind)
{
    // The colour is dereferenced without a check, so kind must be one that has a marker colour.
    const Color m = *BlockMarkerColor(kind);
    const QColor marker(m.r, m.g, m.b);
    // Each channel may differ by up to 5, so a marker channel of 200 accepts 195 to 205.
    return std::abs(c.red() - marker.red()) < 6 && std::abs(c.green() - marker.green()) < 6 &&
           std::abs(c.blue() - marker.blue()) < 6;
}

// The device column of x in a painted plot.
int twinsolColumn(const TMyPlot& plot, double x)
{
    const Rect& box = plot.boxOnDevice;
    // Linear map from plot units to pixels, cut to a whole column. With a box from 50 to 450 and
    // an axis from 0 to 2, x = 0.5 gives 50 + 0.25 * 400 = 150. The cut can shift the result by a
    // pixel, so the callers leave margins around it.
    return box.left + static_cast<int>((x - plot.xMin) / (plot.xMax - plot.xMin) * (box.right - box.left));
}

// Each test gets a fresh session, hooks and temporary user folder. The order of the members
// matters: session refers into installed, and hooked refers to hooks, so each is built after what
// it uses and destroyed before it.
struct TwinsolDialogTest : ::testing::Test {
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::TempDir user;
    // One call of the showMatrix service, kept so that a test can check which window was asked for
    // without opening it.
    struct MatrixShown {
        int resource;
        std::string caption;
        bool withBeam;
    };
    std::vector<MatrixShown> matrices;
    // The answer of the fake file chooser, empty until a test sets it.
    std::optional<std::string> chosenFile;
    int settingsWritten = 0;

    TwinsolDialogTest()
    {
        // The session holds just the default file name, while currentFile() gives its full place
        // in the user's files folder. That folder is created here because the save tests write
        // into it.
        session.options.paths.userFolder = user.path().string() + "/";
        session.options.paths.twinsolFile = kTwinsolDefaultFile;
        std::filesystem::create_directories(user / "files");
    }

    std::filesystem::path currentFile() const { return user / "files" / kTwinsolDefaultFile; }

    // The callbacks capture the fixture, so a dialog using them must not outlive it. chosenFile is
    // read when the chooser is called, so a test can change the answer between two clicks on the
    // same dialog.
    TTwinsolDlg::Services services()
    {
        TTwinsolDlg::Services s;
        s.showMatrix = [this](QWidget*, int resource, const MATRIX&, BEAM* beam, const std::string& caption) {
            matrices.push_back({resource, caption, beam != nullptr});
        };
        s.chooseFile = [this](QWidget*, bool, const FileDialogData&) { return chosenFile; };
        s.writeSettings = [this] { ++settingsWritten; };
        return s;
    }

    // The dialog is shown and not run modally, so control returns to the test at once. The test
    // owns it and destroys it before the fixture's session and hooks go.
    std::unique_ptr<TTwinsolDlg> open(TTwinsolDlg::Services s)
    {
        auto dialog = std::make_unique<TTwinsolDlg>(nullptr, session, std::move(s));
        dialog->show();
        return dialog;
    }
    std::unique_ptr<TTwinsolDlg> open() { return open(services()); }
};

} // namespace

// ---- Solenoid and electrode dialogs --------------------------------------------------------------------

TEST_F(TwinsolDialogTest, SolenoidOkRefusesACoilLongerThanTwiceAHalfAndKeepsTheCaller)
{
    G_twinsol system{LayerDefaults{}};
    o_solenoid& caller = system.solenoid[0];
    const double mass = system.particle.GetIonMass(session.nuclear, session.options.option);
    TSolenoidDlg dialog(nullptr, caller, system.particle, mass, true);
    dialog.show();
    twinsolType(dialog, TSolenoidDlg::kCoilLength, "0.7");   // half of it beyond FirstHalf 0.2972
    dialog.accept();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Check geometry consistency!\n\nCells: 1st and 2nd halfs,\n vs. Coil lengths");
    EXPECT_EQ(hooks.messages[0].caption, "Error is the Solenoid Geometry!");
    EXPECT_TRUE(hooks.messages[0].style & MB_ICONSTOP);
    // A refused OK leaves three things alone: the dialog stays open, the cell keeps the typed
    // text, and the caller's solenoid keeps 0.5944, which is twice the half of 0.2972.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(CellText(&dialog, TSolenoidDlg::kCoilLength), "0.7");   // as typed
    EXPECT_DOUBLE_EQ(caller.CoilLength, 0.5944);

    // Half of 0.5 is 0.25, which fits within 0.2972, so the same dialog now accepts, adds no
    // message and writes the length to the caller.
    twinsolType(dialog, TSolenoidDlg::kCoilLength, "0.5");
    dialog.accept();
    EXPECT_EQ(hooks.messages.size(), 1u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_DOUBLE_EQ(caller.CoilLength, 0.5);
}

TEST_F(TwinsolDialogTest, TypedFieldDerivesTheOtherWithoutRewritingTheTypedCell)
{
    G_twinsol system{LayerDefaults{}};
    o_solenoid& caller = system.solenoid[0];
    // State 0 means B(0) is given and the current follows; state 1 is the reverse. The read-only
    // flags below show which of the two cells is the derived one.
    caller.state = 0;
    const double mass = system.particle.GetIonMass(session.nuclear, session.options.option);
    TSolenoidDlg dialog(nullptr, caller, system.particle, mass, true);
    dialog.show();
    auto* b0 = FindControl<QLineEdit>(&dialog, TSolenoidDlg::kB0);
    auto* current = FindControl<QLineEdit>(&dialog, TSolenoidDlg::kCurrent);
    EXPECT_FALSE(b0->isReadOnly());
    EXPECT_TRUE(current->isReadOnly());

    twinsolType(dialog, TSolenoidDlg::kB0, "2.000");
    EXPECT_EQ(CellText(&dialog, TSolenoidDlg::kB0), "2.000");   // never tidied while typed
    EXPECT_NEAR(std::atof(CellText(&dialog, TSolenoidDlg::kCurrent).c_str()), 33.843, 5e-4);
    EXPECT_NEAR(std::atof(CellText(&dialog, TSolenoidDlg::kMA).c_str()), 1.22445, 5e-5);

    twinsolClick(dialog, TSolenoidDlg::kCurrentGiven);
    EXPECT_TRUE(b0->isReadOnly());
    EXPECT_FALSE(current->isReadOnly());
    // At a fixed geometry the field is proportional to the current: 2.000 * 59.0 / 33.843 is about
    // 3.4867, the value expected in the B(0) cell. The trailing zero of "59.0" has to survive,
    // which shows that the typed cell is not reformatted.
    twinsolType(dialog, TSolenoidDlg::kCurrent, "59.0");
    EXPECT_EQ(CellText(&dialog, TSolenoidDlg::kCurrent), "59.0");
    EXPECT_NEAR(std::atof(CellText(&dialog, TSolenoidDlg::kB0).c_str()), 3.48666, 5e-5);

    // A geometry change keeps the given current and moves B(0).
    twinsolType(dialog, TSolenoidDlg::kEffRadius, "0.3");
    EXPECT_EQ(CellText(&dialog, TSolenoidDlg::kCurrent), "59.0");
    // The wider radius, 0.3 instead of 0.21, weakens the field at the same current, so B(0) falls
    // from 3.4867 to below 3.4.
    EXPECT_LT(std::atof(CellText(&dialog, TSolenoidDlg::kB0).c_str()), 3.4);

    // Quit leaves the caller's solenoid as it was.
    dialog.reject();
    EXPECT_EQ(caller.state, 0);
    EXPECT_DOUBLE_EQ(caller.EffRadius, 0.21);
}

TEST_F(TwinsolDialogTest, ElectrodeDialogWritesOnOkOnly)
{
    o_electrode electrode;
    {
        TElectrodeDlg dialog(nullptr, electrode);
        dialog.show();
        EXPECT_EQ(CellText(&dialog, 28805), "-30000");
        twinsolType(dialog, 28801, "0.5");
        // An exponent is valid input: "1.5e3" is read as 1500. Here the edit is thrown away by
        // reject(); the second block types the same values and keeps them.
        twinsolType(dialog, 28806, "1.5e3");
        dialog.reject();
    }
    EXPECT_DOUBLE_EQ(electrode.El_length, 0.288);
    {
        TElectrodeDlg dialog(nullptr, electrode);
        dialog.show();
        twinsolType(dialog, 28801, "0.5");
        twinsolType(dialog, 28806, "1.5e3");
        dialog.accept();
    }
    EXPECT_DOUBLE_EQ(electrode.El_length, 0.5);
    EXPECT_DOUBLE_EQ(electrode.Voltage_out, 1500.0);
}

TEST_F(TwinsolDialogTest, SolenoidElectrodeSettingsEditTheWorkingCopy)
{
    G_twinsol system{LayerDefaults{}};
    o_solenoid& caller = system.solenoid[0];
    TSolenoidDlg::Services s;
    // The service receives the dialog's working copy by reference and changes it in place,
    // standing in for the electrode dialog. The caller's electrode is not touched until the
    // solenoid dialog itself is accepted.
    s.editElectrode = [](QWidget*, o_electrode& e) {
        e.El_length = -1.0;   // not positive: the field computation gives it 0.1 m
        e.Radius_in = 0.05;
        return IDOK;
    };
    const double mass = system.particle.GetIonMass(session.nuclear, session.options.option);
    TSolenoidDlg dialog(nullptr, caller, system.particle, mass, true, s);
    dialog.show();
    EXPECT_FALSE(twinsolEnabled(dialog, TSolenoidDlg::kElectrodeSettings));
    twinsolClick(dialog, TSolenoidDlg::kUseElectrode);
    EXPECT_TRUE(twinsolEnabled(dialog, TSolenoidDlg::kElectrodeSettings));
    twinsolClick(dialog, TSolenoidDlg::kElectrodeSettings);
    // The length of -1.0 has already become 0.1 in the working copy, so the field was recomputed
    // after the service returned. The caller still has its own radius of 0.026 at this point.
    EXPECT_DOUBLE_EQ(dialog.model().copy().electrode.El_length, 0.1);
    EXPECT_DOUBLE_EQ(caller.electrode.Radius_in, 0.026);
    dialog.accept();
    EXPECT_TRUE(caller.electrode.Use);
    EXPECT_DOUBLE_EQ(caller.electrode.Radius_in, 0.05);
}

// ---- The utility --------------------------------------------------------------------------------------

TEST_F(TwinsolDialogTest, TrackingPlaceBeyondTheCalculatedRangeBlanksTheTable)
{
    auto dialog = open();
    // Editing the range makes the results stale, which is why Calculate is enabled and Plot is
    // not. After the calculation the two swap.
    twinsolType(*dialog, TTwinsolDlg::kMaxDistance, "0.5");
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kCalculate));
    EXPECT_FALSE(twinsolEnabled(*dialog, TTwinsolDlg::kPlot));
    twinsolClick(*dialog, TTwinsolDlg::kCalculate);
    ASSERT_TRUE(dialog->model().resultsValid());
    EXPECT_FALSE(twinsolEnabled(*dialog, TTwinsolDlg::kCalculate));
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kPlot));

    struct Case { int place; bool shown; };
    const Case cases[] = {
        {6, false},   // "1-st solenoid: xF " at 0.5944 m, beyond 0.5 m
        {3, true},    // "1-st solenoid: xC " at 0.2972 m
        {7, true},    // "Distance to plot rays": the range's end itself
    };
    // The place beyond the range comes first, so the two that follow also show that a blanked
    // table fills again without a new calculation. One cell of the table, kTable0 + 20, stands for
    // the rest.
    for (const Case& c : cases) {
        twinsolSelect(*dialog, TTwinsolDlg::kTrackingPlace, c.place);
        const int traceX = TTwinsolDlg::kTable0 + 20;
        EXPECT_EQ(CellText(dialog.get(), traceX).empty(), !c.shown) << c.place;
        EXPECT_EQ(CellText(dialog.get(), TTwinsolDlg::kEnergy).empty(), !c.shown) << c.place;
        EXPECT_EQ(twinsolEnabled(*dialog, TTwinsolDlg::kMatr), c.shown) << c.place;
    }
    // The loop leaves place 7 selected, the end of the range at 0.5 m. The matrix button needs
    // such a place within the range, so the click below depends on this selection.
    EXPECT_EQ(CellText(dialog.get(), TTwinsolDlg::kTrackingPosition), "0.5 m");
    twinsolClick(*dialog, TTwinsolDlg::kMatr);
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(matrices[0].resource, TTwinsolDlg::kMatrixAndBeam);
    EXPECT_EQ(matrices[0].caption, "Twinsol global matrix");

    // A change of a setting makes the results stale: the table is blank at every place.
    twinsolType(*dialog, TTwinsolDlg::kRay0, "1");
    EXPECT_TRUE(CellText(dialog.get(), TTwinsolDlg::kTable0 + 20).empty());
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kCalculate));
    EXPECT_FALSE(twinsolEnabled(*dialog, TTwinsolDlg::kMatr));
}

TEST_F(TwinsolDialogTest, IonStoppedInTheAbsorberIsToldAndTheResultsCount)
{
    auto dialog = open();
    EXPECT_FALSE(twinsolEnabled(*dialog, TTwinsolDlg::kPlotOption0 + 3));   // no comparison data ever
    EXPECT_FALSE(twinsolEnabled(*dialog, TTwinsolDlg::kAbsorberSettings));
    // 100 g/cm2 of silicon
    dialog->model().system().absorber.Assign(Compound(LayerDefaults{}, 14, 1.0e5, 3));
    // The absorber was put straight into the model and comes into play with this switch. Its 1.0e5
    // is the thickness in mg/cm2, equal to the 100 g/cm2 named above.
    twinsolClick(*dialog, TTwinsolDlg::kUseAbsorber);
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kAbsorberSettings));
    dialog->accept();   // Enter calculates; the dialog stays
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Projectile stopped in the Absorber!");
    EXPECT_EQ(hooks.messages[0].text, "Too thick midplane absorber!\nCheck thickness");
    EXPECT_TRUE(hooks.messages[0].style & MB_ICONSTOP);
    // A stopped ion is reported but does not void the calculation: the results stay valid, Plot is
    // enabled and the table is filled.
    EXPECT_TRUE(dialog->model().resultsValid());
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kPlot));
    EXPECT_FALSE(CellText(dialog.get(), TTwinsolDlg::kTable0).empty());
    // A second Enter does nothing while the results are valid.
    dialog->accept();
    // A repeated calculation would meet the same absorber and report it again, so the unchanged
    // count shows that nothing was recalculated.
    EXPECT_EQ(hooks.messages.size(), 1u);
}

TEST_F(TwinsolDialogTest, SolenoidSwitchesChangeThePlaceLists)
{
    auto dialog = open();
    auto* places = FindControl<QComboBox>(dialog.get(), TTwinsolDlg::kTrackingPlace);
    EXPECT_EQ(places->count(), 8);
    EXPECT_EQ(places->currentIndex(), 7);   // "Distance to plot rays"
    EXPECT_FALSE(twinsolEnabled(*dialog, TTwinsolDlg::kSolenoidSettings0 + 2));
    twinsolClick(*dialog, TTwinsolDlg::kUseDefocusing);
    // A solenoid in use brings seven places, and one entry is the plot distance: 7 + 1 = 8 before,
    // 14 + 1 = 15 now. The selection is kept by index and not by text, so index 7 now names the
    // first place of the added solenoid instead of the distance.
    ASSERT_EQ(places->count(), 15);
    EXPECT_EQ(places->itemText(7).toStdString(), "3-nd solenoid: x0 ");
    EXPECT_EQ(places->currentIndex(), 7);   // the kept selection
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kSolenoidSettings0 + 2));
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kBField0 + 2));
    EXPECT_EQ(FindControl<QComboBox>(dialog.get(), TTwinsolDlg::kParameter)->count(), 13);
}

TEST_F(TwinsolDialogTest, FailedSaveAndExitKeepsTheDialogTheEditsAndTheOldFile)
{
    {
        G_twinsol saved{LayerDefaults{}};
        ASSERT_EQ(WriteTwinsolFile(saved, TwinsolPlotOptions{}, currentFile()), 1);
    }
    // The bytes of a good earlier file are kept for comparison, because a failed save must leave
    // that file exactly as it was.
    const std::string old = test::ReadFile(currentFile());
    auto dialog = open();
    twinsolType(*dialog, TTwinsolDlg::kMaxDistance, "5.5");
    {
        // 64 bytes is less than the file needs, so the save fails partway through writing. The
        // block ends the limit right after the click, so the second save below runs without it.
        TwinsolSaveLimit limit(64);
        twinsolClick(*dialog, TTwinsolDlg::kSaveAndExit);
    }
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "error: open file");
    EXPECT_EQ(hooks.messages[0].caption, kTwinsolDefaultFile);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_DOUBLE_EQ(dialog->model().system().MaxDistance, 5.5);
    EXPECT_EQ(test::ReadFile(currentFile()), old);

    // Once the file can be written, "Save && Exit" saves and closes.
    twinsolClick(*dialog, TTwinsolDlg::kSaveAndExit);
    EXPECT_FALSE(dialog->isVisible());
    // The file is read into a new system, so the 5.5 checked below comes from the disk and not
    // from the dialog's memory.
    G_twinsol read{LayerDefaults{}};
    TwinsolPlotOptions options;
    ASSERT_TRUE(ReadTwinsolFile(read, options, currentFile()));
    EXPECT_DOUBLE_EQ(read.MaxDistance, 5.5);
}

TEST_F(TwinsolDialogTest, LoadedFileReachesEveryControl)
{
    G_twinsol system{LayerDefaults{}};
    system.solenoid[1].UseSolenoid = true;
    system.solenoid[1].Direct = -1;
    system.EdgeCorrection = false;
    system.MiddleAbsorber = true;
    system.ZmQ = 3;
    // The leading values are the plot switches and the final 4 is the selected plot, which the
    // checks below find again in the check boxes and the combo box.
    TwinsolPlotOptions plotted{1, 0, 1, 0, 4};
    const auto other = user / "elsewhere.twnsl";
    ASSERT_EQ(WriteTwinsolFile(system, plotted, other), 1);
    auto dialog = open();
    // The box is on before the load, so finding it off afterwards proves that the load reset it
    // and did not merely leave it.
    EXPECT_TRUE(IsChecked(dialog.get(), TTwinsolDlg::kSoftEdge));
    chosenFile = other.string();
    twinsolClick(*dialog, TTwinsolDlg::kLoadFile);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(settingsWritten, 1);
    EXPECT_EQ(session.options.paths.twinsolFile, other.string());   // outside the files folder: kept full
    EXPECT_EQ(CellText(dialog.get(), TTwinsolDlg::kFileName), "elsewhere");
    EXPECT_FALSE(IsChecked(dialog.get(), TTwinsolDlg::kSoftEdge));
    EXPECT_TRUE(IsChecked(dialog.get(), TTwinsolDlg::kUseSecond));
    EXPECT_TRUE(IsChecked(dialog.get(), TTwinsolDlg::kAntiparallel));
    EXPECT_TRUE(IsChecked(dialog.get(), TTwinsolDlg::kUseAbsorber));
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kAbsorberSettings));
    EXPECT_EQ(CellText(dialog.get(), TTwinsolDlg::kZmQ), "3");
    EXPECT_TRUE(IsChecked(dialog.get(), TTwinsolDlg::kPlotOption0));
    EXPECT_FALSE(IsChecked(dialog.get(), TTwinsolDlg::kPlotOption0 + 1));
    EXPECT_EQ(FindControl<QComboBox>(dialog.get(), TTwinsolDlg::kSelectedPlot)->currentIndex(), 4);
    EXPECT_EQ(FindControl<QComboBox>(dialog.get(), TTwinsolDlg::kTrackingPlace)->count(), 15);

    // A file that cannot be opened says so and changes nothing.
    chosenFile = (user / "missing.twnsl").string();
    twinsolClick(*dialog, TTwinsolDlg::kLoadFile);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "error: open file");
    EXPECT_EQ(hooks.messages[0].caption, "missing.twnsl");
    EXPECT_TRUE(IsChecked(dialog.get(), TTwinsolDlg::kUseSecond));
    // The failed load writes no settings: the count is still 1 from the successful load before it.
    EXPECT_EQ(settingsWritten, 1);
}

TEST_F(TwinsolDialogTest, FieldScanOfACurrentGivenSolenoidPutsItBackAndMakesTheResultsStale)
{
    auto dialog = open();
    // This refers to the solenoid inside the dialog's model, so the checks after the scan see what
    // the scan left there. ComputeField() derives BfieldMax from the current of 59.0, and that
    // value is kept for comparison.
    o_solenoid& first = dialog->model().system().solenoid[0];
    first.state = 1;
    first.Current = 59.0;
    first.ComputeField();
    const double field = first.BfieldMax;
    twinsolClick(*dialog, TTwinsolDlg::kCalculate);
    ASSERT_TRUE(dialog->model().resultsValid());
    twinsolSelect(*dialog, TTwinsolDlg::kParameter, 0);   // "1-st solenoid: B_field Max"
    twinsolSelect(*dialog, TTwinsolDlg::kQuantity, 0);    // "01. beam sigma: X"
    // The scan varies the field of a solenoid whose current is the given value, so it has to
    // restore the state, the current and the field derived from it. The results still count as
    // stale afterwards, even though the settings are the same as before.
    twinsolClick(*dialog, TTwinsolDlg::kUtilityCalculate);

    EXPECT_EQ(first.state, 1);
    EXPECT_DOUBLE_EQ(first.Current, 59.0);
    EXPECT_DOUBLE_EQ(first.BfieldMax, field);
    EXPECT_FALSE(dialog->model().resultsValid());
    EXPECT_TRUE(twinsolEnabled(*dialog, TTwinsolDlg::kCalculate));
    EXPECT_FALSE(twinsolEnabled(*dialog, TTwinsolDlg::kPlot));
    EXPECT_TRUE(CellText(dialog.get(), TTwinsolDlg::kTable0 + 20).empty());
    ASSERT_FALSE(hooks.progressCaptions.empty());
    EXPECT_EQ(hooks.progressCaptions.back(), "TwinSol Utility");
    ASSERT_FALSE(hooks.progressPercents.empty());
    EXPECT_EQ(hooks.progressPercents.back(), 100);
    // One stop and a last value of 100 percent show that the progress display ran to its end and
    // was closed exactly once.
    EXPECT_EQ(hooks.progressStops, 1);
    TGraph* graph = dialog->lastPlotWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->plotCount(), 3);
    // The test deletes the plot window itself, so the pointer must not be used after this.
    delete graph;
}

TEST_F(TwinsolDialogTest, ProjectileAndMatricesGoThroughTheRegistry)
{
    DialogRegistry registry;
    Creglage& current = SelectedFragment(session.lineSetup);
    std::vector<std::string> matrixCaptions;
    std::vector<int> matrixResources;
    registry.Register(TBeamDlg::kResource, "fake beam", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          // The pointer form of any_cast gives null for another record type, so
                          // the request must carry an OwnBeamRecord. The fake writes through the
                          // pointers in that record while it runs, which requires the record to
                          // live until the dialog has closed.
                          auto* own = std::any_cast<OwnBeamRecord>(&r.choice->record);
                          return new TwinsolFakeDialog(r.parent, [own] {
                              // Z 8, N 10 and charge 7 make the "18O7+" expected in the beam text,
                              // since 8 + 10 = 18.
                              own->projectile->SetZNQ(8, 10, 7);
                              own->projectile->SetEnergy(12.5);
                              (*own->emittance)(0, 0) = 2.5;
                              return IDOK;
                          });
                      });
    for (const int resource : {TTwinsolDlg::kMatrixAndBeam, TTwinsolDlg::kMatrixView})
        registry.Register(resource, "fake matrix", DialogRegistry::Mode::Modal,
                          [&, resource](const DialogRequest& r) -> Dialog* {
                              // resource is captured by value because the loop variable is gone
                              // when the dialog opens, while the two lists are captured by
                              // reference and must outlive the registry's use of this function.
                              const auto* m = std::any_cast<MatrixDialogRequest>(&r.choice->record);
                              matrixCaptions.push_back(m->caption);
                              matrixResources.push_back(resource);
                              EXPECT_EQ(m->beam != nullptr, resource == TTwinsolDlg::kMatrixAndBeam);
                              return new TwinsolFakeDialog(r.parent, [] { return IDOK; });
                          });
    auto dialog = open(TwinsolServicesOf(registry, session));
    // Calculating first gives valid results, so the later check can show that a changed projectile
    // makes them stale.
    twinsolClick(*dialog, TTwinsolDlg::kCalculate);
    twinsolClick(*dialog, TTwinsolDlg::kProjectile);
    const G_twinsol& system = dialog->model().system();
    EXPECT_EQ(system.particle.GetZ(), 8);
    EXPECT_DOUBLE_EQ(system.particle.GetEnergy(), 12.5);
    EXPECT_DOUBLE_EQ(system.beamSigmas(0, 0), 2.5);
    EXPECT_EQ(current.GetZ(), 8);   // the program's current fragment takes the nucleus
    EXPECT_EQ(current.GetN(), 10);
    EXPECT_NE(CellText(dialog.get(), TTwinsolDlg::kBeamText).find("18O7+   (12.50 MeV/u)"), std::string::npos)
        << CellText(dialog.get(), TTwinsolDlg::kBeamText);
    EXPECT_EQ(CellText(dialog.get(), TTwinsolDlg::kSigma0), "2.5");
    EXPECT_FALSE(dialog->model().resultsValid());

    twinsolClick(*dialog, TTwinsolDlg::kSystemMatrix);
    twinsolClick(*dialog, TTwinsolDlg::kSolenoidMatrix0);
    // The second solenoid is switched on before its matrix is requested. Its request goes to a
    // different window from the two before it, as the resource list below shows, although the
    // caption matches that of the first solenoid.
    twinsolClick(*dialog, TTwinsolDlg::kUseSecond);
    twinsolClick(*dialog, TTwinsolDlg::kSolenoidMatrix0 + 1);
    EXPECT_EQ(matrixCaptions, (std::vector<std::string>{"Twinsol global matrix", "Solenoid block matrix",
                                                         "Solenoid block matrix"}));
    EXPECT_EQ(matrixResources, (std::vector<int>{1498, 1498, 1499}));
}

// ---- Plot windows as drawn ----------------------------------------------------------------------------

// The device row of y in a painted plot.
int twinsolRow(const TMyPlot& plot, double y)
{
    const Rect& box = plot.boxOnDevice;
    // Device rows grow downwards, so the distance is taken from the bottom. With a box from 20 to
    // 220 and an axis from -1 to 1, y = 0.5 gives 220 - 0.75 * 200 = 70.
    return box.bottom - static_cast<int>((y - plot.yMin) / (plot.yMax - plot.yMin) * (box.bottom - box.top));
}

// A coil well inside its solenoid (x1R 0.6665 m, x2L 1.2875 m), a body drawn beyond the coil on both sides.
void twinsolInnerCoil(o_solenoid& s)
{
    // Half the coil is 0.3115 m, well under each half of 0.977 m, so there is free space on both
    // sides to look for a misplaced marker. The field is computed last because it depends on these
    // dimensions.
    s.FirstHalf = 0.977;
    s.SecondHalf = 0.977;
    s.CoilLength = 0.623;
    s.LengthDraw = 1.8;
    s.ComputeField();
}

TEST_F(TwinsolDialogTest, SixPlotWindowShowsTheTraceAndTheCoilWhereTheDataSay)
{
    auto dialog = open();
    G_twinsol& system = dialog->model().system();
    twinsolInnerCoil(system.solenoid[0]);
    system.solenoid[0].state = 0;
    system.solenoid[0].BfieldMax = 4.0;   // a focus within the plotted range
    dialog->model().plotOptions() = TwinsolPlotOptions{0, 0, 1, 0, 0};   // the traced ray alone, its X first
    twinsolClick(*dialog, TTwinsolDlg::kCalculate);
    twinsolClick(*dialog, TTwinsolDlg::kPlot);
    TGraph* graph = dialog->lastPlotWindow();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plotCount(), 6);
    // The shot paints the window, and the plot boxes used below describe the painted state, so it
    // is taken before they are read.
    const QImage shot = test::Screenshot(*graph, "twinsol-six-plots");

    // Where the traced X changes sign, its curve in plot 0 meets the zero line.
    const distribution& x = dialog->model().calculation().Curve(TwinsolCurveIndex(kTwinsolTraceGroup, 0));
    // The negative start value means that no crossing has been found, and the loop stops at the
    // first one. Only a change from positive to zero or below counts. The place is interpolated
    // linearly: a = 0.3 and b = -0.1 put it 0.3 / 0.4 = 75 percent of the way to the next bin.
    double z0 = -1.0;
    for (int k = 0; k < x.GetNumberOfBins() && z0 < 0.0; ++k) {
        const double a = x.GetBin(k), b = x.GetBin(k + 1);
        if (a > 0.0 && b <= 0.0)
            z0 = x.GetX(k) + a / (a - b) * (x.GetX(k + 1) - x.GetX(k));
    }
    ASSERT_GT(z0, 0.0) << "the traced X never crosses zero";
    const TMyPlot& selected = *graph->Plot(0);
    const Rect& box0 = selected.boxOnDevice;
    const int zeroRow = twinsolRow(selected, 0.0);
    const auto curve = [](const QColor& c) {
        // Hue is circular, so red lies at both ends of the scale, and Qt gives -1 for a colour
        // without hue. The saturation bound leaves out greys and pale tints.
        return c.saturation() > 100 && c.hue() >= 0 && (c.hue() < 20 || c.hue() > 340);   // red
    };
    const int column = twinsolColumn(selected, z0);
    // The window of 5 by 9 pixels is centred on the expected crossing and takes up the rounding of
    // column and row.
    EXPECT_GT(test::PixelsIn(shot, QRect(column - 2, zeroRow - 4, 5, 9), curve), 0);
    // Before the crossing the curve runs above the zero line, after it below.
    const int before = twinsolColumn(selected, z0 - 0.5);
    const int after = twinsolColumn(selected, z0 + 0.5);
    EXPECT_GT(test::PixelsIn(shot, QRect(before - 1, box0.top, 3, zeroRow - 6 - box0.top), curve), 0);
    EXPECT_EQ(test::PixelsIn(shot, QRect(before - 1, zeroRow + 6, 3, box0.bottom - zeroRow - 6), curve), 0);
    EXPECT_GT(test::PixelsIn(shot, QRect(after - 1, zeroRow + 6, 3, box0.bottom - zeroRow - 6), curve), 0);

    // The "spatial" plot carries the solenoid marker over the coil, x1R to x2L, and nowhere else.
    const TMyPlot& spatial = *graph->Plot(2);
    const o_solenoid& first = system.solenoid[0];
    const int from = twinsolColumn(spatial, first.CoilStartInside(true));
    const int to = twinsolColumn(spatial, first.CoilEnd(true));
    const Rect& box = spatial.boxOnDevice;
    const auto marker = [](const QColor& c) { return twinsolMarkerPixel(c, 12); };
    // The inner rectangle stays 2 pixels within the expected coil edges, and the outer ones begin
    // about 3 pixels beyond them. A marker edge that is off by a pixel through rounding therefore
    // falls into neither, and the plot frame is left out as well.
    const QRect inside(from + 2, box.top + 2, to - from - 4, box.bottom - box.top - 4);
    const QRect left(box.left + 2, box.top + 2, from - box.left - 5, box.bottom - box.top - 4);
    const QRect right(to + 3, box.top + 2, box.right - to - 5, box.bottom - box.top - 4);
    EXPECT_GT(test::PixelsIn(shot, inside, marker), 0);
    EXPECT_EQ(test::PixelsIn(shot, left, marker), 0);
    EXPECT_EQ(test::PixelsIn(shot, right, marker), 0);
    delete graph;
}

TEST_F(TwinsolDialogTest, SolenoidSchemeDrawsCoilAndBody)
{
    G_twinsol system{LayerDefaults{}};
    o_solenoid& caller = system.solenoid[0];
    twinsolInnerCoil(caller);
    TSolenoidDlg::Services s;
    // The scheme button gets its window from this service, here with a single plot, which is why
    // plot 0 is the one examined.
    s.newPlotWindow = [this](QWidget* parent) {
        return new TGraph(parent, 1, 1, 0, session.options, session.calculation, session.windows);
    };
    const double mass = system.particle.GetIonMass(session.nuclear, session.options.option);
    TSolenoidDlg dialog(nullptr, caller, system.particle, mass, true, s);
    dialog.show();
    twinsolClick(dialog, TSolenoidDlg::kScheme);
    TGraph* graph = dialog.schemeWindow();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plotCount(), 1);
    const QImage shot = test::Screenshot(*graph, "twinsol-solenoid-scheme");
    const TMyPlot& plot = *graph->Plot(0);
    const Rect& box = plot.boxOnDevice;
    // The coil marker lies between x1R and x2L only; the body marker reaches beyond it on both sides.
    const int coilFrom = twinsolColumn(plot, caller.CoilStartInside(false));
    const int coilTo = twinsolColumn(plot, caller.CoilEnd(false));
    const auto coil = [](const QColor& c) { return twinsolMarkerPixel(c, 12); };
    EXPECT_GT(test::PixelsIn(shot, QRect(coilFrom + 2, box.top, coilTo - coilFrom - 4, box.bottom - box.top), coil),
              0);
    EXPECT_EQ(test::PixelsIn(shot, QRect(box.left, box.top, coilFrom - box.left - 3, box.bottom - box.top), coil), 0);
    const auto body = [](const QColor& c) { return twinsolMarkerPixel(c, 5); };
    // The body is 1.8 m long against a coil of 0.623 m, so its marker has to show on each side
    // where the coil marker must not. The stretch over the coil is not checked for the body
    // colour.
    EXPECT_GT(test::PixelsIn(shot, QRect(box.left, box.top, coilFrom - box.left - 3, box.bottom - box.top), body), 0);
    EXPECT_GT(test::PixelsIn(shot, QRect(coilTo + 3, box.top, box.right - coilTo - 3, box.bottom - box.top), body), 0);
    delete graph;
}
