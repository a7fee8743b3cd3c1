// The Brho/Erho analyzer, the spectrometer utility with its detector calibration, the beam calibration and
// the optimisation statistics, opened through the registry and driven by their control ids. The beam and
// material dialogs they open are stand-ins registered by the tests.
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/built_help.h"
#include "support/cpu_clock.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"
#include "transport/ChargeStateOptimization.h"
#include "utilities/ui/TBeamAnalyzer.h"
#include "utilities/ui/TCalibratDlg.h"
#include "utilities/ui/TMSP144Dlg.h"
#include "utilities/ui/TMSP_det_Dlg.h"
#include "utilities/ui/TShowChStOptimDlg.h"
#include "utilities/ui/utility_registrations.h"
#include "views/nucleus_choice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <string>

using namespace zefo;

namespace {

constexpr int kBeamDialog = 1003;

// The beam dialog's stand-in: runs the test's action on the request (the projectile copy in the question's
// record) and closes at once with the action's answer.
class ScriptedBeamDlg : public Dialog {
public:
    using Action = std::function<int(Cproj& copy, NucleusChoice& choice)>;
    ScriptedBeamDlg(QWidget* parent, const DialogRequest& r, const Action& action) : Dialog(parent, kBeamDialog)
    {
        m_answer = action(*std::any_cast<Cproj*>(r.choice->record), *r.choice);
    }

protected:
    void SetupWindow() override
    {
        QTimer::singleShot(0, this, [this] { CloseWindow(m_answer); });
    }

private:
    int m_answer = IDCANCEL;
};

void TypeInto(QWidget* dlg, int id, const char* text)
{
    auto* edit = FindControl<QLineEdit>(dlg, id);
    ASSERT_NE(edit, nullptr) << id;
    if (!*text) {
        edit->clear();
        return;
    }
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

void Click(QWidget* dlg, int id)
{
    auto* button = FindControl<QAbstractButton>(dlg, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

std::string Trimmed(const QWidget* dlg, int id) { return QString::fromStdString(CellText(dlg, id)).trimmed().toStdString(); }

bool Shown(const QWidget* dlg, int id)
{
    const QWidget* w = FindControl(dlg, id);
    return w && w->isVisibleTo(const_cast<QWidget*>(dlg));
}

bool Enabled(const QWidget* dlg, int id)
{
    const QWidget* w = FindControl(dlg, id);
    return w && w->isEnabled();
}

std::string ShiftRow(const TBeamAnalyzer& dlg, int k)
{
    return Trimmed(&dlg, TBeamAnalyzer::ShiftCell(k, 0)) + " " + Trimmed(&dlg, TBeamAnalyzer::ShiftCell(k, 1)) +
           " " + Trimmed(&dlg, TBeamAnalyzer::ShiftCell(k, 2));
}

// A session whose line has no dipole: the analyzer starts at 45 degrees and 3 m with the element on the
// beam's own rigidity; dX and dP/P come from the line's beam.
struct AnalyzerFixture {
    test::InstalledSession installed;
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped{hooks};
    DialogRegistry registry;

    explicit AnalyzerFixture(double dx = 1.0, double dp = 1.0)
    {
        RegisterUtilityDialogs(registry);
        BEAM& beam = installed.state().lineSetup.line->Optics().beam;
        beam(0, 0) = dx;
        beam(5, 0) = dp;
    }
    // The windows closed by the test go while the session they read is still there.
    ~AnalyzerFixture() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    Session& session() { return installed.state(); }
    TBeamAnalyzer* open()
    {
        EXPECT_EQ(registry.Open(TBeamAnalyzer::kResource, {nullptr, session()}), IDOK);
        return dynamic_cast<TBeamAnalyzer*>(registry.OpenDialog(TBeamAnalyzer::kResource));
    }
};

} // namespace

TEST(TBeamAnalyzer, ShiftsAndDispersionOfASectorDipole)
{
    // First-order sector of radius R and angle t: dispersion R (1 - cos t) per unit dP/P, a ray entering dX
    // off axis leaves dX cos t off it. 90 and 450 degrees run as 89.99, where the entry offset vanishes.
    struct Case {
        const char* angle;
        double shifts[3][3];      // mm, by momentum then entry
        double tolerance;         // of the three shown digits
        const char* dispersion;
    };
    const Case cases[] = {
        {"45", {{-9.56, -8.86, -8.16}, {-0.707, 0, 0.707}, {8, 8.71, 9.42}}, 0.006, "8.79"},
        {"90", {{-30.15, -30.15, -30.15}, {0, 0, 0}, {29.85, 29.85, 29.85}}, 0.06, "30.00"},
        {"450", {{-30.15, -30.15, -30.15}, {0, 0, 0}, {29.85, 29.85, 29.85}}, 0.06, "30.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        AnalyzerFixture fx;
        TBeamAnalyzer* dlg = fx.open();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle().toStdString(), "Brho(Erho) Analyzer");
        EXPECT_EQ(Trimmed(dlg, TBeamAnalyzer::kRadius), "3");
        EXPECT_FALSE(Enabled(dlg, TBeamAnalyzer::kPlot)) << "nothing to plot before a calculation";
        TypeInto(dlg, TBeamAnalyzer::kAngle, c.angle);
        Click(dlg, TBeamAnalyzer::kCalculate);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(std::stod(CellText(dlg, TBeamAnalyzer::ShiftCell(k, j))), c.shifts[k][j], c.tolerance)
                    << k << " " << j;
        EXPECT_EQ(CellText(dlg, TBeamAnalyzer::kBrhoDispersion), c.dispersion);
        EXPECT_TRUE(Enabled(dlg, TBeamAnalyzer::kPlot));
        EXPECT_EQ(Trimmed(dlg, TBeamAnalyzer::kAngle), c.angle) << "the cell keeps what was typed";
        if (std::string(c.angle) == "45") {
            // The cells as shown: three digits, trailing zeros cut.
            EXPECT_EQ(ShiftRow(*dlg, 0), "-9.56 -8.86 -8.16");
            EXPECT_EQ(ShiftRow(*dlg, 1), "-0.707 0 0.707");
            EXPECT_EQ(ShiftRow(*dlg, 2), "8 8.71 9.42");
        } else {
            EXPECT_NEAR(dlg->analyzer().rays[2][1].shift, 29.85, 0.005);
            EXPECT_NEAR(dlg->analyzer().rays[0][1].shift, -30.15, 0.005);
        }
        // A change of the geometry clears the results.
        TypeInto(dlg, TBeamAnalyzer::kAngle, "30");
        EXPECT_EQ(Trimmed(dlg, TBeamAnalyzer::ShiftCell(1, 1)), "");
        EXPECT_EQ(CellText(dlg, TBeamAnalyzer::kBrhoDispersion), "---");
        EXPECT_FALSE(Enabled(dlg, TBeamAnalyzer::kPlot));
        dlg->close();
    }
}

TEST(TBeamAnalyzer, NoSpreadOnTheBeamsRigidityHasNoDispersion)
{
    AnalyzerFixture fx(1.0, 0.0);
    TBeamAnalyzer* dlg = fx.open();
    ASSERT_NE(dlg, nullptr);
    Click(dlg, TBeamAnalyzer::kCalculate);
    EXPECT_EQ(Trimmed(dlg, TBeamAnalyzer::ShiftCell(1, 1)), "0");
    EXPECT_EQ(CellText(dlg, TBeamAnalyzer::kBrhoDispersion), "---");
    EXPECT_EQ(CellText(dlg, TBeamAnalyzer::kErhoDispersion), "---");
    dlg->close();
}

TEST(TBeamAnalyzer, BadRadiusShowsTheWarningAndBlocksTheCalculation)
{
    AnalyzerFixture fx;
    TBeamAnalyzer* dlg = fx.open();
    ASSERT_NE(dlg, nullptr);
    Click(dlg, TBeamAnalyzer::kCalculate);
    EXPECT_FALSE(Shown(dlg, TBeamAnalyzer::kWarning));
    const std::string b0 = CellText(dlg, TBeamAnalyzer::kSetting0 + 1);

    for (const char* bad : {"0.0005", "3.1.2", ""}) {
        SetCellText(dlg, TBeamAnalyzer::kRadius, bad);   // at once, not through the numbers typed on the way
        EXPECT_TRUE(Shown(dlg, TBeamAnalyzer::kWarning)) << bad;
        EXPECT_FALSE(Enabled(dlg, TBeamAnalyzer::kPlot)) << bad;
        EXPECT_FALSE(Enabled(dlg, TBeamAnalyzer::kCalculate)) << bad;
        EXPECT_DOUBLE_EQ(dlg->analyzer().radius, 3.0) << "a refused radius is not taken: " << bad;
        EXPECT_EQ(CellText(dlg, TBeamAnalyzer::kSetting0 + 1), b0) << "settings are not converted meanwhile";
    }
    TypeInto(dlg, TBeamAnalyzer::kRadius, "2");
    EXPECT_FALSE(Shown(dlg, TBeamAnalyzer::kWarning));
    EXPECT_TRUE(Enabled(dlg, TBeamAnalyzer::kCalculate));
    EXPECT_DOUBLE_EQ(dlg->analyzer().radius, 2.0);
    // B_0 follows the radius at the same Brho_0.
    EXPECT_NEAR(std::stod(CellText(dlg, TBeamAnalyzer::kSetting0 + 1)), std::stod(b0) * 1.5, 1e-4);
    dlg->close();
}

TEST(TBeamAnalyzer, ElectrostaticModeTitlesThePlotErho)
{
    AnalyzerFixture fx;
    TBeamAnalyzer* dlg = fx.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(CellText(dlg, TBeamAnalyzer::kModeText), "MAGNETIC");
    auto* brhoEdit = FindControl<QLineEdit>(dlg, TBeamAnalyzer::kSetting0);
    auto* erhoEdit = FindControl<QLineEdit>(dlg, TBeamAnalyzer::kSetting0 + 2);
    EXPECT_FALSE(brhoEdit->isReadOnly());
    EXPECT_TRUE(erhoEdit->isReadOnly());

    Click(dlg, TBeamAnalyzer::kRadio0 + 2);
    EXPECT_EQ(CellText(dlg, TBeamAnalyzer::kModeText), "ELECTROSTATIC");
    EXPECT_TRUE(brhoEdit->isReadOnly());
    EXPECT_FALSE(erhoEdit->isReadOnly());
    Click(dlg, TBeamAnalyzer::kCalculate);
    // The same rigidities: the nominal ray stays on axis; the spread of E-rho is twice that of momentum.
    EXPECT_EQ(ShiftRow(*dlg, 1), "-0.707 0 0.707");
    Click(dlg, TBeamAnalyzer::kPlot);
    ASSERT_NE(dlg->lastPlot(), nullptr);
    EXPECT_EQ(dlg->lastPlot()->windowTitle().toStdString().rfind("Erho Analyzer", 0), 0u);
    dlg->lastPlot()->close();
    dlg->close();
}

TEST(TBeamAnalyzer, BeamDialogChangesTheBeamAndTheCurrentFragment)
{
    AnalyzerFixture fx;
    int opened = 0;
    fx.registry.Register(kBeamDialog, "TBeamDlg", DialogRegistry::Mode::Modal, [&](const DialogRequest& r) -> Dialog* {
        ++opened;
        return new ScriptedBeamDlg(r.parent, r, [&](Cproj& copy, NucleusChoice& choice) {
            BEAM& beam = fx.session().lineSetup.line->Optics().beam;
            EXPECT_DOUBLE_EQ(beam(0, 0), 1.0) << "the analyzer's dX in the beam dialog";
            if (opened == 1) {   // first the pick on the chart
                choice.answer = NucleusChoice::kPickOnChart;
                return IDCANCEL;
            }
            EXPECT_EQ(copy.GetZ(), 18) << "the picked nucleus";
            copy.SetEnergy(50.0);
            beam(0, 0) = 2.0;
            beam(5, 0) = 0.5;
            return IDOK;
        });
    });
    TBeamAnalyzer* dlg = fx.open();
    ASSERT_NE(dlg, nullptr);
    const BEAM lineBeam = fx.session().lineSetup.line->Optics().beam;
    SelectedFragment(fx.session().lineSetup).AssignFullyStripped(Celement(18, 22, 18, 0));   // what the chart picks
    Click(dlg, TBeamAnalyzer::kCalculate);
    Click(dlg, TBeamAnalyzer::kEnergyButton);

    EXPECT_EQ(opened, 2);
    EXPECT_EQ(dlg->beam().GetZ(), 18);
    EXPECT_EQ(Trimmed(dlg, TBeamAnalyzer::kEnergy), "50");
    EXPECT_EQ(Trimmed(dlg, TBeamAnalyzer::kPositionSpread), "2");
    EXPECT_EQ(Trimmed(dlg, TBeamAnalyzer::kMomentumSpread), "0.5");
    EXPECT_EQ(CellText(dlg, TBeamAnalyzer::kBrhoDispersion), "---") << "a new beam clears the results";
    EXPECT_EQ(fx.session().lineSetup.line->Optics().beam(0, 0), lineBeam(0, 0)) << "the line's beam is put back";
    const Creglage& fragment = SelectedFragment(fx.session().lineSetup);
    EXPECT_EQ(fragment.GetZ(), 18);
    EXPECT_EQ(fragment.GetQ(), 18);
    dlg->close();
}

TEST(TBeamAnalyzerScreenshot, PlotDrawsTheDipoleTheDriftAndTheRays)
{
    AnalyzerFixture fx;
    TBeamAnalyzer* dlg = fx.open();
    ASSERT_NE(dlg, nullptr);
    Click(dlg, TBeamAnalyzer::kUseDrift);
    EXPECT_EQ(FindControl<QGroupBox>(dlg, TBeamAnalyzer::kShiftGroup)->title().toStdString(),
              "Shift(mm) from central axis at the end of DRIFT");
    Click(dlg, TBeamAnalyzer::kCalculate);
    Click(dlg, TBeamAnalyzer::kPlot);
    TGraph* graph = dlg->lastPlot();
    ASSERT_NE(graph, nullptr);
    graph->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = test::Screenshot(*graph, "brho-analyzer-plot");
    TMyPlot& plot = *graph->Plot(0);
    const auto device = [&](double x, double y) {
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
        return QPoint(p.x, p.y);
    };
    const auto around = [&](double x, double y) { return QRect(device(x, y) - QPoint(2, 2), QSize(5, 5)); };
    // Inside the circle below every arc nothing is drawn: the colour of the empty plot.
    const QColor paper = shot.pixelColor(device(0.4, 1.9));
    const auto isCurve = [](const QColor& c) {
        return std::min({c.red(), c.green(), c.blue()}) < 150 ||
               std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
    };

    const BrhoAnalyzer& an = dlg->analyzer();
    const double p = 67.5 * M_PI / 180.0;   // half way through the dipole
    struct Place { const char* what; double x, y; bool inked; };
    const s_analyzer_arc &inner = an.circles[0], &centre = an.circles[1], &outer = an.circles[2];
    const Place places[] = {
        {"outer arc", 3.1 * std::cos(p), 3.1 * std::sin(p), true},
        {"inner arc", 2.9 * std::cos(p), 2.9 * std::sin(p), true},
        {"central line and nominal ray", 3.0 * std::cos(p), 3.0 * std::sin(p), true},
        {"between the rays and the outer arc", 3.05 * std::cos(p), 3.05 * std::sin(p), false},
        {"between the rays and the inner arc", 2.95 * std::cos(p), 2.95 * std::sin(p), false},
        {"drift box, outer edge", (outer.exit_x + outer.drift_x) / 2, (outer.exit_y + outer.drift_y) / 2, true},
        {"drift box, inner edge", (inner.exit_x + inner.drift_x) / 2, (inner.exit_y + inner.drift_y) / 2, true},
        {"drift box, far edge", (inner.drift_x + outer.drift_x * 3) / 4, (inner.drift_y + outer.drift_y * 3) / 4, true},
        {"nominal ray at the drift end", an.rays[1][1].drift_x, an.rays[1][1].drift_y, true},
        {"inside the drift box off the rays", (centre.exit_x + centre.drift_x + outer.exit_x + outer.drift_x) / 4,
         (centre.exit_y + centre.drift_y + outer.exit_y + outer.drift_y) / 4, false},
    };
    for (const Place& place : places) {
        if (place.inked) {
            EXPECT_GT(test::InkIn(shot, around(place.x, place.y), paper), 0) << place.what;
        } else {
            // The light grey dots of the grid may pass there; no curve does.
            EXPECT_EQ(test::PixelsIn(shot, around(place.x, place.y), isCurve), 0) << place.what;
        }
    }
    // The nominal ray leaves on the centre line of the box: its drift end is the central circle's.
    EXPECT_NEAR(an.rays[1][1].drift_x, centre.drift_x, 1e-9);
    EXPECT_NEAR(an.rays[1][1].drift_y, centre.drift_y, 1e-9);
    graph->close();
    dlg->close();
}

namespace {

// A proton at 20 MeV/u; the spectrometer dialog open through the registry.
struct SpectrometerFixture {
    test::InstalledSession installed;
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped{hooks};
    DialogRegistry registry;

    SpectrometerFixture()
    {
        RegisterUtilityDialogs(registry);
        Cproj& p = *session().lineSetup.projectile;
        EXPECT_TRUE(p.SetZNQ(1, 0, 1));
        p.SetEnergy(20.0);
    }
    ~SpectrometerFixture() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    Session& session() { return installed.state(); }
    TMSP144Dlg* open()
    {
        EXPECT_EQ(registry.Open(TMSP144Dlg::kResource, {nullptr, session()}), IDOK);
        return dynamic_cast<TMSP144Dlg*>(registry.OpenDialog(TMSP144Dlg::kResource));
    }
};

} // namespace

TEST(TMSP144Dlg, EnergyThenFieldThenTheDetectorWarnings)
{
    SpectrometerFixture fx;
    TMSP144Dlg* dlg = fx.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle().toStdString(), " MSP144");
    EXPECT_EQ(Trimmed(dlg, TMSP144Dlg::kDistance), "2.4") << "the stored last distance";
    EXPECT_TRUE(FindControl<QLineEdit>(dlg, TMSP144Dlg::kField)->isReadOnly()) << "the field is computed first";
    const double M = dlg->particle().GetIonMass(fx.session().nuclear, fx.session().options.option);

    // Energy from B 1 T and X 1 m: k(1 T) = 12.6 over M^2.
    Click(dlg, TMSP144Dlg::kEnergyRadio);
    TypeInto(dlg, TMSP144Dlg::kField, "1");
    TypeInto(dlg, TMSP144Dlg::kDistance, "1");
    EXPECT_NEAR(dlg->setting().energy, 12.6 / (M * M), 1e-9);
    EXPECT_EQ(Trimmed(dlg, TMSP144Dlg::kCoefficient), "12.6");
    EXPECT_EQ(CellText(dlg, TMSP144Dlg::kEnergyPerNucleon), StringPrintf("%.2f", 12.6 / (M * M)));
    // 1 m lies before the detector (2.23 m to 2.42 m): both warnings.
    EXPECT_TRUE(Shown(dlg, TMSP144Dlg::kWarning));
    EXPECT_TRUE(Shown(dlg, TMSP144Dlg::kOutOfRange));

    // Back to the field from that energy.
    Click(dlg, TMSP144Dlg::kFieldRadio);
    EXPECT_NEAR(std::stod(CellText(dlg, TMSP144Dlg::kField)), 1.0, 1e-4);
    EXPECT_NEAR(dlg->setting().field, 1.0, 1e-4);

    // On the detector: no warning.
    TypeInto(dlg, TMSP144Dlg::kDistance, "2.3");
    EXPECT_FALSE(Shown(dlg, TMSP144Dlg::kWarning));
    EXPECT_FALSE(Shown(dlg, TMSP144Dlg::kOutOfRange));
    EXPECT_EQ(Trimmed(dlg, TMSP144Dlg::kChannels), "431.6");   // 100 + (2.3 - 2.23) / 0.19 x 900

    // The gas pressure scales the detector's thickness at 760 torr to the ion's range.
    const double range = RangeInMaterial(fx.session().options, fx.session().nuclear, dlg->particle(),
                                         dlg->setting().energy, *fx.session().msp144Detector);
    const double pressure = 760.0 * range / fx.session().msp144Detector->GetThicknessUnit3();
    EXPECT_NEAR(std::stod(CellText(dlg, TMSP144Dlg::kGasPressure)), pressure, std::max(0.006, 1e-9 * pressure));

    // Quit keeps the distance for the next time.
    Click(dlg, IDCANCEL);
    EXPECT_DOUBLE_EQ(fx.session().options.values.MSP144_det_xm, 2.3);
}

TEST(TMSP144Dlg, FieldOutOfReachAndBadCellsWarn)
{
    SpectrometerFixture fx;
    TMSP144Dlg* dlg = fx.open();
    ASSERT_NE(dlg, nullptr);
    TypeInto(dlg, TMSP144Dlg::kDistance, "2.3");
    EXPECT_FALSE(Shown(dlg, TMSP144Dlg::kStatus));

    // An energy no field reaches: the search stops with the best field and says so.
    SetCellText(dlg, TMSP144Dlg::kEnergy, "10000000000000000000");   // at once: one search
    EXPECT_FALSE(dlg->setting().converged);
    EXPECT_TRUE(Shown(dlg, TMSP144Dlg::kWarning));
    EXPECT_EQ(CellText(dlg, TMSP144Dlg::kStatus), "Field search did not converge");

    // A cell that holds no number changes nothing and says which one.
    TypeInto(dlg, TMSP144Dlg::kEnergy, "20");
    EXPECT_TRUE(dlg->setting().converged);
    const double energy = dlg->setting().energy;
    for (const char* refused : {"2.0.1", "-5", "20 MeV"}) {
        SCOPED_TRACE(refused);
        SetCellText(dlg, TMSP144Dlg::kEnergy, refused);
        EXPECT_TRUE(Shown(dlg, TMSP144Dlg::kWarning));
        EXPECT_EQ(CellText(dlg, TMSP144Dlg::kStatus),
                  "E (MeV) \"" + std::string(refused) + "\" is not accepted: type a finite number >= 0.");
        EXPECT_DOUBLE_EQ(dlg->setting().energy, energy);
    }
    dlg->close();
}

// Whatever energy is typed, key by key, the field search answers at once: one out of any magnet's reach
// stops and says so.
TEST(TMSP144Dlg, TypingAnyEnergyAnswersAtOnce)
{
    SpectrometerFixture fx;
    TMSP144Dlg* dlg = fx.open();
    ASSERT_NE(dlg, nullptr);
    for (const char* typed : {"1e30", "999999999999999"}) {
        SCOPED_TRACE(typed);
        const test::CpuClock work;
        TypeInto(dlg, TMSP144Dlg::kEnergy, typed);
        EXPECT_LT(work.elapsed_ms(), 1000.0) << "typing holds the window";
        EXPECT_EQ(CellText(dlg, TMSP144Dlg::kStatus), "Field search did not converge");
    }
    dlg->close();
}

TEST(TMSP_det_Dlg, ConvertsAndCancelRestoresTheCalibration)
{
    test::InstalledSession installed;
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    ProgramOptionValues& values = installed.state().options.values;

    // Typed calibration, then Cancel: A, B, X1 and X2 as before, the caller's X untouched.
    {
        double x = 2.325;
        TMSP_det_Dlg dlg(nullptr, values, x);
        dlg.show();
        EXPECT_EQ(CellText(&dlg, TMSP_det_Dlg::kChannels), "550.0");
        EXPECT_FALSE(Shown(&dlg, TMSP_det_Dlg::kWarning));
        TypeInto(&dlg, TMSP_det_Dlg::kA, "0.5");
        TypeInto(&dlg, TMSP_det_Dlg::kX2, "100");   // X1 = X2: a span of 0.01 channel
        EXPECT_DOUBLE_EQ(values.MSP144_det_a, 0.5) << "typed straight into the options";
        EXPECT_EQ(CellText(&dlg, TMSP_det_Dlg::kChannels), StringPrintf("%.1f", (2.325 - 2.23) * 0.01 / 0.5 + 100));
        TypeInto(&dlg, TMSP_det_Dlg::kB, "3");
        EXPECT_TRUE(Shown(&dlg, TMSP_det_Dlg::kWarning)) << "X before B";
        dlg.reject();
        EXPECT_DOUBLE_EQ(values.MSP144_det_a, 0.19);
        EXPECT_DOUBLE_EQ(values.MSP144_det_b, 2.23);
        EXPECT_DOUBLE_EQ(values.MSP144_det_x1, 100.0);
        EXPECT_DOUBLE_EQ(values.MSP144_det_x2, 1000.0);
        EXPECT_DOUBLE_EQ(x, 2.325);
    }
    // Channels typed, then OK: the caller gets the metres.
    {
        double x = 2.4;
        TMSP_det_Dlg dlg(nullptr, values, x);
        dlg.show();
        Click(&dlg, TMSP_det_Dlg::kChannelsRadio);
        EXPECT_TRUE(FindControl<QLineEdit>(&dlg, TMSP_det_Dlg::kMetres)->isReadOnly());
        TypeInto(&dlg, TMSP_det_Dlg::kChannels, "1100");
        EXPECT_EQ(CellText(&dlg, TMSP_det_Dlg::kMetres), StringPrintf("%.3f", 2.23 + 0.19 * 1000.0 / 900.0));
        EXPECT_TRUE(Shown(&dlg, TMSP_det_Dlg::kWarning)) << "beyond channel X2";
        TypeInto(&dlg, TMSP_det_Dlg::kChannels, "12.3.4");
        EXPECT_FALSE(Enabled(&dlg, IDOK)) << "no number, no OK";
        TypeInto(&dlg, TMSP_det_Dlg::kChannels, "550");
        dlg.accept();
        EXPECT_NEAR(x, 2.325, 1e-12);
    }
}

namespace {

// 48Ca20+ at 100 MeV/u on 500 mg/cm2 of beryllium; the first magnet set for 90 MeV/u at charge 20.
struct CalibrationFixture {
    test::InstalledSession installed;
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped{hooks};
    Compound target{LayerDefaults{}, 4, 500.0, 3};
    Cproj beam{20, 28, 20, 100.0, 1.0, 0};
    double brho1 = 0.0;
    double mass = 0.0;

    CalibrationFixture()
    {
        target.SetFlag16(false);
        mass = beam.GetIonMass(session().nuclear, session().options.option);
        brho1 = BrhoFromEnergy(90.0, mass, 20);
    }
    Session& session() { return installed.state(); }
};

} // namespace

TEST(TCalibratDlg, EnergyAndThicknessFromTheFirstMagnet)
{
    CalibrationFixture fx;
    Creglage& fragment = SelectedFragment(fx.session().lineSetup);
    TCalibratDlg dlg(nullptr, fx.session().options, fx.session().nuclear, fx.beam, fragment, fx.target, fx.brho1,
                     fx.session().options.paths.programFolder);
    EXPECT_EQ(fragment.GetZ(), 20) << "the current fragment becomes the beam's nucleus";
    EXPECT_EQ(fragment.GetQ(), 20);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Calibration");
    EXPECT_EQ(CellText(&dlg, TCalibratDlg::kEnergyCharge), "20");

    // The energy in front of the target, carried through it at charge 20, has the magnet's rigidity (within
    // the three decimals shown).
    const double before = std::stod(CellText(&dlg, TCalibratDlg::kEnergy));
    Cproj carried(fx.beam);
    carried.SetQ(20);
    const double after = EnergyAfterMaterial(fx.session().options, fx.session().nuclear, carried, before, fx.target, 500.0);
    EXPECT_NEAR(BrhoFromEnergy(after, fx.mass, 20), fx.brho1, 1e-5 * fx.brho1);
    // The thickness that slows 100 MeV/u to 90 MeV/u at charge 20, in micron through the density.
    const double t = std::stod(CellText(&dlg, TCalibratDlg::kThickness));
    EXPECT_NEAR(EnergyAfterMaterial(fx.session().options, fx.session().nuclear, carried, 100.0, fx.target, t), 90.0, 0.01);
    EXPECT_NEAR(std::stod(CellText(&dlg, TCalibratDlg::kThicknessMicron)), t / fx.target.GetDensity() * 10.0, 0.01);

    struct Case { const char* q; const char *energy, *thickness, *micron; };
    const Case cases[] = {
        {"21", "0<q<20", "0<q<20", "Error"},   // above Z
        {"0", "0<q<20", "0<q<20", "Error"},
        {"", "0<q<20", "0<q<20", "Error"},
    };
    for (const Case& c : cases) {
        TypeInto(&dlg, TCalibratDlg::kEnergyCharge, c.q);
        TypeInto(&dlg, TCalibratDlg::kThicknessCharge, c.q);
        if (c.energy) {
            EXPECT_EQ(CellText(&dlg, TCalibratDlg::kEnergy), c.energy) << c.q;
        }
        EXPECT_EQ(CellText(&dlg, TCalibratDlg::kThickness), c.thickness) << c.q;
        if (c.micron) {
            EXPECT_EQ(CellText(&dlg, TCalibratDlg::kThicknessMicron), c.micron) << c.q;
        }
    }

    // A magnet set above the beam's reach at charge 20: the thickness is -1, shown like any other value.
    {
        const double beyond = BrhoFromEnergy(110.0, fx.mass, 20);
        TCalibratDlg high(nullptr, fx.session().options, fx.session().nuclear, fx.beam, fragment, fx.target, beyond,
                          fx.session().options.paths.programFolder);
        high.show();
        TypeInto(&high, TCalibratDlg::kThicknessCharge, "20");
        EXPECT_EQ(CellText(&high, TCalibratDlg::kThickness), "-1.000");
        EXPECT_EQ(CellText(&high, TCalibratDlg::kThicknessMicron), StringPrintf("%.3f", -1.0 / fx.target.GetDensity() * 10.0));
        high.reject();
    }

    // Enter in a charge cell, as the user ends typing a charge state, leaves the dialog open and the
    // results shown; Help opens the guide's section on calibrations in the help beside the program (the
    // build tree's); Quit closes it.
    TypeInto(&dlg, TCalibratDlg::kEnergyCharge, "20");
    const std::string energy = CellText(&dlg, TCalibratDlg::kEnergy);
    for (const int id : {TCalibratDlg::kEnergyCharge, TCalibratDlg::kThicknessCharge}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(id);
            auto* cell = FindControl<QLineEdit>(&dlg, id);
            ASSERT_NE(cell, nullptr);
            cell->setFocus();
            QTest::keyClick(cell, key);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.result(), 0);
        }
    }
    EXPECT_EQ(CellText(&dlg, TCalibratDlg::kEnergy), energy);
    Click(&dlg, TCalibratDlg::kHelp);
    ASSERT_FALSE(fx.hooks.openedDocuments.empty());
    EXPECT_EQ(fx.hooks.openedDocuments.back(),
              fx.session().options.paths.programFolder + "help/index.html#calibrations");
    EXPECT_TRUE(test::HelpAddressResolves(fx.hooks.openedDocuments.back()));
    EXPECT_TRUE(dlg.isVisible());
    Click(&dlg, IDCANCEL);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDCANCEL);
}

// Opened from the menu on the session's line, the calibration only asks: the charge states typed in its
// cells are tried on the beam, which keeps its own charge state after Quit (the set-up panel's name of the
// beam and every later rate use it). Its group titles show their ampersand.
TEST(TCalibratDlg, OpensThroughTheRegistryOnTheLineAndLeavesTheBeamAsItWas)
{
    test::InstalledSession installed;
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    Session& session = installed.state();
    ASSERT_NE(session.lineSetup.projectile, nullptr);
    Cproj& beam = *session.lineSetup.projectile;
    const int z = beam.GetZ();
    ASSERT_GT(z, 2);
    const int q = beam.GetQ() == z ? z - 2 : z;   // a charge state the beam does not have
    const Cproj before(beam);
    const std::string name = beam.Name();
    DialogRegistry registry;
    RegisterUtilityDialogs(registry);
    std::string title;
    std::vector<std::string> groups;
    std::string energy;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle().toStdString();
        for (const QGroupBox* box : dlg->findChildren<QGroupBox*>()) {
            EXPECT_TRUE(QKeySequence::mnemonic(box->title()).isEmpty()) << box->title().toStdString();
            groups.push_back(box->title().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
        }
        {
            ScopedScreenMetrics screen({1366, 768, 30});
            (void)test::Screenshot(*dlg, "calibration-dialog");
        }
        const std::string typed = std::to_string(q);
        TypeInto(dlg, TCalibratDlg::kEnergyCharge, typed.c_str());
        TypeInto(dlg, TCalibratDlg::kThicknessCharge, typed.c_str());
        energy = CellText(dlg, TCalibratDlg::kEnergy);
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(registry.Open(TCalibratDlg::kResource, {nullptr, session}), IDCANCEL);
    EXPECT_EQ(title, "Calibration");
    EXPECT_EQ(groups, (std::vector<std::string>{"Beam Energy     from Brho1 & Beam charge state",
                                                "Target Thickness     from Brho1 & Beam charge state"}));
    EXPECT_NE(energy.find('.'), std::string::npos) << energy;   // a value, computed at the typed charge
    EXPECT_EQ(beam.GetQ(), before.GetQ());
    EXPECT_EQ(beam.Name(), name);
    EXPECT_EQ(beam.GetIonMass(session.nuclear, session.options.option),
              before.GetIonMass(session.nuclear, session.options.option));
}

TEST(TShowChStOptimDlg, OpensOnTheCountersARunLeft)
{
    test::InstalledSession installed;
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    Session& session = installed.state();
    DialogRegistry registry;
    RegisterUtilityDialogs(registry);

    // Without a run nothing opens.
    registry.Open(TShowChStOptimDlg::kResource, {nullptr, session}, false);
    EXPECT_FALSE(registry.IsOpen(TShowChStOptimDlg::kResource));

    auto run = std::make_unique<ChargeStateOptimization>(0, 2);
    run->combinations = 0;
    run->transmitted = 3;
    run->skipped = 1;
    session.calculation.chargeStateOptimizationReport = std::move(run);
    EXPECT_EQ(registry.Open(TShowChStOptimDlg::kResource, {nullptr, session}), IDOK);
    Dialog* dlg = registry.OpenDialog(TShowChStOptimDlg::kResource);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(session.calculation.chargeStateOptimizationReport, nullptr) << "the window took a copy";
    // N all 0: the counts over 1, N removed below 0.
    EXPECT_EQ(CellText(dlg, TShowChStOptimDlg::kGoodPercent), "300");
    EXPECT_EQ(CellText(dlg, TShowChStOptimDlg::kRemoved), "-4");
    EXPECT_EQ(CellText(dlg, TShowChStOptimDlg::kFragment), SelectedFragment(session.lineSetup).Name(0));
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
