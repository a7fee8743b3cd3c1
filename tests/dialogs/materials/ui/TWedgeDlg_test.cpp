// The wedge dialog and its wedge-angle dialog on the fragment separator (dipole, slits, aluminium wedge,
// dipole, focal slits), driven offscreen by their control ids. The wedge-angle scan runs on a stand-in
// transport whose widths are V-shaped in the wedge angle: StDev(X) |a - 12| + 1, StDev(E) |a + 20| + 1.
#include "beamline/line_in_force.h"
#include "dialogs/materials/ui/TCurvedWedgeDlg.h"
#include "dialogs/materials/ui/TWedgeDlg.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/CurvedProfile.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "dialogs/materials/ui/wedge_dialog_registrations.h"
#include "nucdata/Creglage.h"
#include "options/s_datatw_options.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/ui/T_TW_Dlg.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/separator_fixture.h"
#include "support/ui_test_support.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

bool wedgeShown(const QWidget& dlg, int id) { return FindControl(&dlg, id)->isVisible(); }
bool wedgeEnabled(const QWidget& dlg, int id) { return FindControl(&dlg, id)->isEnabled(); }
void wedgeClick(QWidget& dlg, int id) { FindControl<QAbstractButton>(&dlg, id)->click(); }
void wedgeType(QWidget& dlg, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(&dlg, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->selectAll();
    QTest::keyClicks(cell, text);
}

// StDev(X) and StDev(E) V-shaped in the wedge angle; nothing arrives when transmits is false.
class VShapedTransport : public WedgeScanTransport {
public:
    VShapedTransport(BLOCK_Wedge& wedge, bool transmits, std::vector<double>* angles)
        : m_wedge(wedge), m_transmits(transmits), m_angles(angles)
    {
    }
    bool Begin(BLOCK&, int) override { return true; }
    WedgeScanPoint Measure() override
    {
        const double a = m_wedge.GetWedgeAngle();
        if (m_angles)
            m_angles->push_back(a);
        WedgeScanPoint p;
        p.transmitted = m_transmits;
        p.sigmaX_mm = std::fabs(a - 12.0) + 1.0;
        p.sigmaE_MeVu = std::fabs(a + 20.0) + 1.0;
        p.reducedDispersion = 0.05 * a - 1.0;
        p.xOverP = 0.2 + 0.001 * a * a;
        return p;
    }

private:
    BLOCK_Wedge& m_wedge;
    bool m_transmits;
    std::vector<double>* m_angles;
};

struct WedgeDialogTest : ::testing::Test {
    test::SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::RecordingTarget main;
    bool transmits = true;
    std::vector<double> scannedAngles;
    std::vector<int> opened;   // resources the wedge dialog opened through its block links

    WedgeDialogTest()
    {
        SetMainCommandWindow(&main);
        line.wedge->SetReferenceBlock(line.focalSlits);
    }
    ~WedgeDialogTest() override
    {
        SetMainCommandWindow(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TGraph*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ShapedDegraderLinks degraderLinks()
    {
        Session& s = line.state();
        ShapedDegraderLinks links = ShapedDegraderLinksOf(s);
        links.transport = [this] {
            return std::make_unique<VShapedTransport>(*line.wedge, transmits, &scannedAngles);
        };
        links.settingsSummary = [](int k) { return std::string(k == 0 ? "first line" : "second line"); };
        return links;
    }
    std::unique_ptr<TWedgeDlg> openWedge(BLOCK_Wedge& wedge)
    {
        Session& s = line.state();
        BeamLine* l = s.lineSetup.line.get();
        MatterBlockLinks links;
        links.open = [this](int resource, BLOCK&, QWidget*) {
            opened.push_back(resource);
            return IDCANCEL;
        };
        links.tune = [&s](BLOCK& b) { ReferenceMomentumAtBlock(CalculationContextOf(s), b); };
        auto dlg = std::make_unique<TWedgeDlg>(
            nullptr, wedge, MaterialDialogLinksOf(s),
            TargetDialogLinks{s.nuclear, s.lineSetup.projectile.get(), &l->Optics().beam, nullptr}, std::move(links),
            WedgeDialogLinks{degraderLinks(), s.options.paths});
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    bool posted(int command) const { return std::count(main.log.begin(), main.log.end(), command) > 0; }
    TGraph* plotWindow() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* g = dynamic_cast<TGraph*>(w); g && g->isVisible())
                return g;
        return nullptr;
    }
};

// What Cancel must give back.
struct WedgeSnapshot {
    int kind;
    double angle;
    int mode;
    int plane;
    Compound material;
    bool curved;
    std::string reference;
    explicit WedgeSnapshot(const BLOCK_Wedge& w)
        : kind(w.GetShapeMode()), angle(w.GetWedgeAngle()), mode(w.GetAngleMode()), plane(w.GetPlane()),
          material(w.Material()), curved(w.HasCurvedProfile()),
          reference(w.GetReferenceName() ? w.GetReferenceName() : "")
    {
    }
    bool operator==(const WedgeSnapshot&) const = default;
};

} // namespace

TEST_F(WedgeDialogTest, TheScanFindsTheAchromaticAngleAndFixesIt)
{
    BLOCK_Wedge& wedge = *line.wedge;
    wedge.SetShapeKind(BLOCK_Wedge::kCurvedShape);
    wedge.SetWedgeAngle(4.0);
    BLOCK_Wedge_Dlg geometry(wedge);
    TCurvedWedgeDlg dlg(nullptr, geometry, degraderLinks());
    dlg.show();
    QApplication::processEvents();

    // Every angle of the range, as a plain wedge; the wedge gets its shape and angle back after the scan.
    ASSERT_EQ(scannedAngles.size(), 17u);
    EXPECT_NEAR(scannedAngles.front(), geometry.negativeAngleLimit_mrad, 1e-9);
    EXPECT_NEAR(scannedAngles.back(), geometry.positiveAngleLimit_mrad, 1e-9);
    EXPECT_EQ(wedge.GetShapeMode(), BLOCK_Wedge::kCurvedShape);
    EXPECT_EQ(wedge.GetWedgeAngle(), 4.0);
    EXPECT_NEAR(dlg.scan().achromatic_mrad, 12.0, 1e-9);
    EXPECT_NEAR(dlg.scan().monochromatic_mrad, -20.0, 1e-9);
    EXPECT_EQ(dlg.scan().state(), WedgeAngleScan::kRunsOnChange);
    EXPECT_TRUE(wedgeEnabled(dlg, TCurvedBaseDlg::kPlot));
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kScanAchromatic), "12");
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kScanMonochromatic), "-20");
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kBlockName), wedge.GetName());
    EXPECT_EQ(CellText(&dlg, TCurvedWedgeDlg::kModeAchromatic), "Achromatic");   // the radio keeps 16365
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kLowerSlit), "-20");
    EXPECT_TRUE(hooks.messages.empty());

    wedgeClick(dlg, TCurvedWedgeDlg::kFixScanAchromatic);
    EXPECT_NEAR(wedge.GetWedgeAngle(), 12.0, 1e-9);
    EXPECT_EQ(wedge.GetAngleMode(), BLOCK_Wedge::kAchromatic);
    EXPECT_TRUE(IsChecked(&dlg, TCurvedWedgeDlg::kModeAchromatic));
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kUserAngle), "12");
    wedgeClick(dlg, TCurvedWedgeDlg::kFixScanMonochromatic);
    EXPECT_NEAR(wedge.GetWedgeAngle(), -20.0, 1e-9);
    EXPECT_EQ(wedge.GetAngleMode(), BLOCK_Wedge::kMonochromatic);
    dlg.accept();
    QApplication::processEvents();
    EXPECT_TRUE(posted(kCmClearRates));
    EXPECT_NEAR(wedge.GetWedgeAngle(), -20.0, 1e-9);
}

TEST_F(WedgeDialogTest, TheAngleDialogsEdgeCases)
{
    BLOCK_Wedge& wedge = *line.wedge;
    wedge.SetShapeKind(BLOCK_Wedge::kWedgeShape);
    wedge.SetWedgeAngle(7.0);
    wedge.SetAngleMode(BLOCK_Wedge::kMonochromatic);
    // No slit at the wedge: no formula angles, and the scan range (a few mrad) misses the minimum.
    line.OpenAllSlits();
    BLOCK_Wedge_Dlg geometry(wedge);
    const WedgeSnapshot before(wedge);
    TCurvedWedgeDlg dlg(nullptr, geometry, degraderLinks());
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kLowerSlit), "infinity");
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kUpperSlit), "infinity");
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kFormulaAchromatic), "???");
    EXPECT_EQ(CellText(&dlg, TCurvedBaseDlg::kScanAchromatic), "???");
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages.back().caption, "Angle is not calculated!");
    EXPECT_EQ(hooks.messages.back().text.substr(0, 27), "1.Try to increase a maximum");

    // "Fix" beside a formula angle that is not known: angle 0 in that button's mode.
    wedgeClick(dlg, TCurvedWedgeDlg::kFixFormulaAchromatic);
    EXPECT_EQ(wedge.GetWedgeAngle(), 0.0);
    EXPECT_EQ(wedge.GetAngleMode(), BLOCK_Wedge::kAchromatic);

    // The first key in the angle cell makes the angle the user's.
    auto* cell = FindControl<QLineEdit>(&dlg, TCurvedBaseDlg::kUserAngle);
    cell->clear();
    QTest::keyClick(cell, Qt::Key_5);
    EXPECT_EQ(wedge.GetAngleMode(), BLOCK_Wedge::kUserDefined);
    EXPECT_TRUE(IsChecked(&dlg, TCurvedWedgeDlg::kModeUser));
    EXPECT_EQ(wedge.GetWedgeAngle(), 5.0);
    QTest::keyClicks(cell, "x");   // filtered out
    EXPECT_EQ(wedge.GetWedgeAngle(), 5.0);

    // Another plane and last block, then Cancel: all as the geometry record kept it.
    wedgeClick(dlg, TCurvedBaseDlg::kPlaneY);
    EXPECT_EQ(wedge.GetPlane(), 1);
    FindControl<QComboBox>(&dlg, TCurvedBaseDlg::kLastBlock)->setCurrentIndex(1);
    dlg.reject();
    EXPECT_EQ(WedgeSnapshot(wedge), before);
}

TEST_F(WedgeDialogTest, ScanMessagesWhenNothingArrivesOrEscapeBreaks)
{
    transmits = false;
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    {
        TCurvedWedgeDlg dlg(nullptr, geometry, degraderLinks());
        dlg.show();
        QApplication::processEvents();
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Angle is not calculated!");
        EXPECT_EQ(hooks.messages[0].text,
                  "The Spectrometer is not set\n\rfor the isotope of interest!\n\rCheck dipoles settings.");
        EXPECT_FALSE(wedgeEnabled(dlg, TCurvedBaseDlg::kPlot));
        dlg.reject();
    }
    // ESC at the third angle: the wedge as it was, nothing said, no plot.
    transmits = true;
    hooks.messages.clear();
    hooks.escapePolls = 0;
    hooks.escapeAtPoll = 3;
    line.wedge->SetShapeKind(BLOCK_Wedge::kHomogeneous);
    line.wedge->SetWedgeAngle(2.5);
    const WedgeSnapshot before(*line.wedge);
    scannedAngles.clear();
    TCurvedWedgeDlg dlg(nullptr, geometry, degraderLinks());
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(scannedAngles.size(), 2u);
    EXPECT_EQ(WedgeSnapshot(*line.wedge), before);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_FALSE(wedgeEnabled(dlg, TCurvedBaseDlg::kPlot));
    dlg.reject();
}

TEST_F(WedgeDialogTest, ThePlotWindowOfTheScan)
{
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    TCurvedWedgeDlg dlg(nullptr, geometry, degraderLinks());
    dlg.show();
    QApplication::processEvents();
    wedgeClick(dlg, TCurvedBaseDlg::kPlot);
    TGraph* graph = plotWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle().toStdString(),
              std::string(line.wedge->GetName()) + " calculations for " + line.focalSlits->GetName());
    ASSERT_EQ(graph->plotCount(), 4);
    EXPECT_EQ(*graph->GetLabel(2), "Horizontal direction");
    graph->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = test::Screenshot(*graph, "wedge_angle_scan_plot");
    const auto green = [](const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
    const auto coloured = [](const QColor& c) { return c.hsvSaturation() > 120 && c.value() > 60 && !(c.green() > 200 && c.red() < 80 && c.blue() < 80); };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "plot " << k + 1);
        TMyPlot& plot = *graph->Plot(k);
        const Rect& box = plot.boxOnDevice;
        ASSERT_GT(box.right - box.left, 50);
        const auto px = [&](double x) {
            return static_cast<int>(box.left + (x - plot.xMin) / (plot.xMax - plot.xMin) * (box.right - box.left));
        };
        // The curve's ink across the plot: in each third of the scanned range.
        const int first = px(geometry.negativeAngleLimit_mrad), last = px(geometry.positiveAngleLimit_mrad);
        const int third = (last - first) / 3;
        for (int t = 0; t < 3; ++t)
            EXPECT_GT(test::PixelsIn(shot, QRect(first + t * third, box.top, third, box.bottom - box.top), coloured), 5)
                << "third " << t;
        // The mark at the achromatic angle (plots 1 and 2) or the monochromatic one (3 and 4), within 2 px.
        const int mark = px(k < 2 ? 12.0 : -20.0);
        EXPECT_GT(test::PixelsIn(shot, QRect(mark - 2, box.top, 5, box.bottom - box.top), green), 20);
        if (k != 1) {   // plot 2 has its horizontal mark at 0 across the whole box
            EXPECT_EQ(test::PixelsIn(shot, QRect(mark + 12, box.top, 10, box.bottom - box.top), green), 0);
        }
    }
    dlg.reject();
}

TEST_F(WedgeDialogTest, TheWedgeShowsItsShapeAndEdges)
{
    BLOCK_Wedge& wedge = *line.wedge;
    wedge.SetShapeKind(BLOCK_Wedge::kWedgeShape);
    wedge.SetWedgeAngle(10.0);
    auto dlg = openWedge(wedge);
    EXPECT_EQ(dlg->windowTitle().toStdString(), wedge.GetName());
    EXPECT_TRUE(IsChecked(dlg.get(), TWedgeDlg::kShapeRadio0));
    EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kAngle), "10");
    EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kLowerEdge), "-20");
    EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kUpperEdge), "+20");
    EXPECT_TRUE(wedgeEnabled(*dlg, TWedgeDlg::kWedgeThickness));   // D1 before, D2 after
    EXPECT_FALSE(wedgeShown(*dlg, TWedgeDlg::kEdgeWarning));
    EXPECT_FALSE(wedgeShown(*dlg, TWedgeDlg::kProfileMissing));
    EXPECT_FALSE(wedgeShown(*dlg, TThicknessDlg::kAngle));   // no tilt
    const std::string lower = CellText(dlg.get(), TWedgeDlg::kLowerThickness);
    const std::string upper = CellText(dlg.get(), TWedgeDlg::kUpperThickness);
    EXPECT_LT(std::stod(lower), std::stod(upper));   // a positive angle: thicker at the upper edge

    // A typed angle changes the edges at once and stays as typed.
    wedgeType(*dlg, TWedgeDlg::kAngle, "-10.50");
    EXPECT_EQ(wedge.GetWedgeAngle(), -10.5);
    EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kAngle), "-10.50");
    EXPECT_GT(std::stod(CellText(dlg.get(), TWedgeDlg::kLowerThickness)),
              std::stod(CellText(dlg.get(), TWedgeDlg::kUpperThickness)));
    wedgeType(*dlg, TWedgeDlg::kAngle, "-");   // on the way to a number: the wedge keeps its angle
    EXPECT_EQ(wedge.GetWedgeAngle(), -10.5);
    EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kAngle), "-");
    wedgeType(*dlg, TWedgeDlg::kAngle, "0");
    EXPECT_EQ(wedge.GetWedgeAngle(), 0.0);
    EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kLowerThickness), CellText(dlg.get(), TWedgeDlg::kUpperThickness));

    // A curved profile that is not there: the note, no angle cell, "no current profile!".
    wedgeClick(*dlg, TWedgeDlg::kShapeRadio0 + 2);
    EXPECT_EQ(wedge.GetShapeMode(), BLOCK_Wedge::kCurvedShape);
    EXPECT_TRUE(wedgeShown(*dlg, TWedgeDlg::kProfileMissing));
    EXPECT_FALSE(wedgeShown(*dlg, TWedgeDlg::kAngle));
    EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kCurvedProfileName), "no current profile!");
    EXPECT_TRUE(wedgeEnabled(*dlg, TWedgeDlg::kCurvedProfile));
    EXPECT_FALSE(wedgeEnabled(*dlg, TWedgeDlg::kCalculateAngle));
    wedgeClick(*dlg, TWedgeDlg::kCurvedProfile);   // through the registry until the profile dialog is built
    wedgeClick(*dlg, TWedgeDlg::kShapeRadio0 + 3);
    wedgeClick(*dlg, TWedgeDlg::kCustomShape);
    EXPECT_EQ(opened, (std::vector<int>{TWedgeDlg::kCurvedProfileDialog, TWedgeDlg::kCustomShapeDialog}));

    // A negative thickness (the cells take one, as the thickness from the optics may give one) is kept;
    // the edge check shows its warning.
    wedgeClick(*dlg, TWedgeDlg::kShapeRadio0);
    wedgeType(*dlg, TThicknessDlg::kThicknessCell0 + (wedge.Material().UnitIndex() & 3), "-100");
    EXPECT_LT(wedge.Material().ThicknessInUnit(3), 0.0);
    EXPECT_TRUE(wedgeShown(*dlg, TWedgeDlg::kEdgeWarning));

    // No thickness: no shape can be chosen, no shape dialog opened.
    wedgeType(*dlg, TThicknessDlg::kThicknessCell0 + (wedge.Material().UnitIndex() & 3), "0");
    for (int id : {TWedgeDlg::kShapeRadio0, TWedgeDlg::kShapeRadio0 + 3, TWedgeDlg::kCalculateAngle,
                   TWedgeDlg::kCurvedProfile, TWedgeDlg::kCustomShape})
        EXPECT_FALSE(wedgeEnabled(*dlg, id)) << id;
    dlg->reject();
}

// The wedge shows its thickness over the setting fragment's range in it, captioned "d / R =", and none of
// the target's rows about the primary beam (its range, the power lost in the target box).
TEST_F(WedgeDialogTest, TheRangeRatioIsCaptionedAsTheWedgesOwn)
{
    ScopedScreenMetrics screen({1366, 768, 30});
    BLOCK_Wedge& wedge = *line.wedge;
    auto dlg = openWedge(wedge);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QWidget* value = FindControl(dlg.get(), TWedgeDlg::kDOverRange);
    ASSERT_TRUE(value && value->isVisible());
    // On this screen the dialog's rows scroll: the user scrolls down to the ratio.
    if (auto* scroll = dlg->findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(value);
    const QImage shot = test::Screenshot(*dlg, "wedge_dialog_range_ratio");
    const double ratio = std::stod(CellText(dlg.get(), TWedgeDlg::kDOverRange));
    EXPECT_GT(ratio, 0.0);
    EXPECT_LT(ratio, 1.0);   // the fragment passes the wedge
    // The caption the user reads beside the value: the visible label just left of it on its line.
    const QRect cell(value->mapTo(dlg.get(), QPoint(0, 0)), value->size());
    std::string caption;
    int nearest = 1 << 20;
    std::vector<std::string> shown;
    for (const QLabel* l : dlg->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        shown.push_back(l->text().toStdString());
        const QRect place(l->mapTo(dlg.get(), QPoint(0, 0)), l->size());
        const bool sameLine = std::abs(place.center().y() - cell.center().y()) <= cell.height() / 2;
        if (sameLine && place.right() < cell.left() && cell.left() - place.right() < nearest) {
            nearest = cell.left() - place.right();
            caption = l->text().toStdString();
        }
    }
    EXPECT_EQ(caption, "d / R =");
    EXPECT_GT(test::InkIn(shot, cell, dlg->palette().color(QPalette::Window)), 10) << "the ratio is drawn";
    for (const char* target : {"d / Range (beam)", "Energy Loss in the target box [KW]"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), target), 0) << target;
    dlg->reject();
}

TEST_F(WedgeDialogTest, ChecksOkAndCancel)
{
    BLOCK_Wedge& wedge = *line.wedge;
    wedge.SetShapeKind(BLOCK_Wedge::kCurvedShape);
    // A profile 10 mm long starting 5 mm below the axis: the slit (-20..+20) is wider on both sides.
    auto profile = std::make_unique<CurvedProfile>();
    profile->SetShape(16, 5.0, 10.0, true);
    wedge.SetCurvedProfile(std::move(profile));
    wedge.SetCurvedProfileOn(1);
    const WedgeSnapshot before(wedge);
    const double profileOffset = wedge.GetCurvedProfile()->offset_mm();
    {
        auto dlg = openWedge(wedge);
        EXPECT_TRUE(wedgeShown(*dlg, TWedgeDlg::kSlitWarning));
        EXPECT_FALSE(wedgeShown(*dlg, TWedgeDlg::kProfileMissing));
        EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kLowerThickness), " ");
        EXPECT_EQ(CellText(dlg.get(), TWedgeDlg::kCurvedProfileName), "= internal profile =");
        // OK asks; No stays.
        hooks.answers = {IDNO};
        dlg->accept();
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, " Wrong settings!");
        EXPECT_EQ(hooks.messages[0].text, "Do You still want to save \n the wedge characteristics?");
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(posted(kCmClearRates));

        // Changes of shape, angle and material, then Cancel: the wedge as it was.
        wedgeClick(*dlg, TWedgeDlg::kShapeRadio0);
        wedgeType(*dlg, TWedgeDlg::kAngle, "33");
        wedgeType(*dlg, TThicknessDlg::kThicknessCell0 + (wedge.Material().UnitIndex() & 3), "123");
        wedge.GetCurvedProfile()->SetRange(1.0, 2.0);
        dlg->reject();
        EXPECT_EQ(WedgeSnapshot(wedge), before);
        EXPECT_EQ(wedge.GetCurvedProfile()->offset_mm(), profileOffset);
    }
    // OK refused by the atom check: nothing sent; then OK with atoms: 26208 sent once.
    wedge.SetShapeKind(BLOCK_Wedge::kHomogeneous);
    auto dlg = openWedge(wedge);
    main.log.clear();
    hooks.messages.clear();
    wedgeType(*dlg, TThicknessDlg::kAtoms0, "0");
    dlg->accept();
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Check Stoich. in Compound!");
    EXPECT_FALSE(posted(kCmClearRates));
    wedgeType(*dlg, TThicknessDlg::kAtoms0, "1");
    dlg->accept();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(std::count(main.log.begin(), main.log.end(), kCmClearRates), 1);
}

TEST_F(WedgeDialogTest, TheThicknessFromTheOpticsAroundAndALastWedge)
{
    BLOCK_Wedge& wedge = *line.wedge;
    auto dlg = openWedge(wedge);
    wedgeClick(*dlg, TWedgeDlg::kWedgeThickness);
    // The wedge that the line is tuned for takes its own thickness back, to a few per mille (ranges).
    const double t = wedge.Material().ThicknessInUnit(3);
    EXPECT_NEAR(t, test::SeparatorFixture::kWedge_mgcm2, 0.01 * test::SeparatorFixture::kWedge_mgcm2);
    EXPECT_FALSE(wedgeShown(*dlg, TWedgeDlg::kEdgeWarning));
    dlg->reject();

    // A wedge behind the last dipole: nothing to compute the thickness from.
    auto* last = dynamic_cast<BLOCK_Wedge*>(CreateBlock(blockkind::kWedge, "W2", line.focalSlits));
    ASSERT_NE(last, nullptr);
    last->Material().SetThickness(100.0, 1);
    line.Relayout();
    auto second = openWedge(*last);
    EXPECT_FALSE(wedgeEnabled(*second, TWedgeDlg::kWedgeThickness));
    second->reject();
}

TEST_F(WedgeDialogTest, TheOptimisationOpensTheRealDialogOnItsWedge)
{
    DialogRegistry registry;
    RegisterWedgeDialogs(registry);
    Session& s = line.state();
    BLOCK_Wedge& wedge = *line.wedge;
    wedge.SetShapeKind(BLOCK_Wedge::kWedgeShape);
    wedge.SetAngleMode(BLOCK_Wedge::kAchromatic);
    wedge.SetReferenceName(nullptr);   // no block to calculate the angle for: the dialog asks
    const double d2Before = line.D2->GetRigidity();
    s_datatw_options settings;
    settings.Tmin = 100.0, settings.Tmax = 500.0, settings.Wmin = 50.0, settings.Wmax = 400.0;
    std::string fileName = "tw.fit";
    T_TW_Dlg::Context c;
    c.settings = &settings;
    c.fileName = &fileName;
    c.line = s.lineSetup.line.get();
    c.largestThickness = [](const Compound&) { return 1000.0; };
    c.openWedgeDialog = [&registry, &s](BLOCK_Wedge& w) {
        DialogRequest request{nullptr, s, 0};
        request.block = &w;
        return registry.Open(T_TW_Dlg::kWedgeDialog, request);
    };
    T_TW_Dlg tw(nullptr, std::move(c), false);
    tw.show();
    // The wedge dialog, opened modally, sets the angle 6.5 and ends with OK.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TWedgeDlg*>(w); d && d->isVisible()) {
                seen = &d->geometry().wedge == &wedge;
                wedgeType(*d, TWedgeDlg::kAngle, "6.5");
                d->accept();
            }
    });
    hooks.answers = {IDYES, IDYES};
    tw.accept();
    EXPECT_TRUE(seen);
    EXPECT_EQ(wedge.GetWedgeAngle(), 6.5);
    EXPECT_EQ(line.D2->GetRigidity(), d2Before);   // nothing else of the line changed
    tw.reject();
}

TEST_F(WedgeDialogTest, BothDialogsAreLaidOut)
{
    // A screen that holds the whole dialog: on a smaller one its contents scroll (tests/app checks that).
    ScopedScreenMetrics largeScreen({1920, 1200, 30});
    BLOCK_Wedge& wedge = *line.wedge;
    wedge.SetShapeKind(BLOCK_Wedge::kWedgeShape);
    auto dlg = openWedge(wedge);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    const QImage shot = test::Screenshot(*dlg, "wedge_dialog");
    const QColor background = shot.pixelColor(2, 2);
    const QRect all(0, 0, shot.width(), shot.height());
    // Text in every quarter of the window: the material rows above, the shape and edges below.
    for (const QRect& quarter : {QRect(0, 0, all.width() / 2, all.height() / 2),
                                 QRect(all.width() / 2, 0, all.width() / 2, all.height() / 2),
                                 QRect(0, all.height() / 2, all.width() / 2, all.height() / 2),
                                 QRect(all.width() / 2, all.height() / 2, all.width() / 2, all.height() / 2)})
        EXPECT_GT(test::InkIn(shot, quarter, background), 200);
    // The angle cell sits inside the shape box, which sits in the window.
    const QWidget* cell = FindControl(dlg.get(), TWedgeDlg::kAngle);
    const QWidget* box = FindControl(dlg.get(), TWedgeDlg::kProfileGroup);
    EXPECT_TRUE(box->geometry().contains(cell->parentWidget()->mapTo(box->parentWidget(), cell->geometry().center())));
    EXPECT_TRUE(all.contains(box->geometry()));

    // The wedge-angle dialog in its own colours, its statics in dark red.
    BLOCK_Wedge_Dlg geometry(wedge);
    TCurvedWedgeDlg angle(nullptr, geometry, degraderLinks());
    angle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&angle));
    const QImage own = test::Screenshot(angle, "wedge_angle_dialog");
    EXPECT_EQ(own.pixelColor(2, 2), QColor(213, 213, 255));
    const QRect whole(0, 0, own.width(), own.height());
    EXPECT_GT(test::PixelsIn(own, whole, [](const QColor& c) { return c.red() > 60 && c.green() < 40 && c.blue() < 40; }),
              300);
    angle.reject();
    dlg->reject();
}
