// The matter plots as the user opens them in the started program: Utilities > Materials > the stopping-power
// item, the set-up dialog accepted, and the plot window of the setting fragment in the default line's
// beryllium target, grabbed and checked by where its ink lies. Cancel makes no window; the range plot
// keeps the user's models.
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK_Cible.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution2.h"
#include "platform/drawing.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/controls.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/ui/TURangePlotDlg.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "views/calculation_commands.h"
#include "views/nucleus_choice.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmRangePlot = 19029;
constexpr int kCmStoppingPowerPlot = 19030;

// Ends the set-up dialog with a click on its button once it shows (it runs modally inside the command).
void AnswerRangeDialogWith(int button)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, button] {
        auto* dialog = qobject_cast<TURangePlotDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(dialog->control<QPushButton>(button), Qt::LeftButton);
    });
    poll->start(10);
}

std::vector<TGraph*> PlotWindows(const StartedProgram& p)
{
    const QList<TGraph*> found = p.window()->findChildren<TGraph*>();
    return {found.begin(), found.end()};
}

// The menu path of an item: the titles of the popups above it, outermost first.
QStringList MenuPath(const StartedProgram& p, const QAction* item)
{
    for (QMenu* menu : p.menu().popups()) {
        if (!menu->actions().contains(const_cast<QAction*>(item)))
            continue;
        QStringList path{menu->title()};
        for (QObject* up = menu->parent(); auto* outer = qobject_cast<QMenu*>(up); up = up->parent())
            path.prepend(outer->title());
        return path;
    }
    return {};
}

// A choose-nucleus dialog that makes its nucleus 132Sn and ends with OK as soon as it shows.
class Choose132Sn : public Dialog {
public:
    Choose132Sn(QWidget* parent, NucleusChoice& choice) : Dialog(parent, 1020), m_choice(choice) {}

protected:
    void SetupWindow() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_choice.nucleus->SetNucleusFullyStripped(50, 82, 50);
                accept();
            },
            Qt::QueuedConnection);
    }

private:
    NucleusChoice& m_choice;
};

bool IsCurveColour(const QColor& c)
{
    // Saturated colours of the curves; black axes, grey grid and white background are not.
    return c.saturation() > 120 && c.value() > 60;
}

} // namespace

TEST(MatterPlotCommands, StoppingPowerPlotFromTheUtilitiesMenu)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    const std::string fragment = s.lineSetup.settingFragment->Name();
    BLOCK_Cible* target = p.line().TargetBlock();
    ASSERT_EQ(target->Material().GetElementZ(0), 4);   // the default line's beryllium target
    const double targetThickness = target->Material().GetThickness();

    QAction* item = p.menu().action(kCmStoppingPowerPlot);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(MenuPath(p, item), (QStringList{" &Utilities ", "&Materials"}));
    AnswerRangeDialogWith(IDOK);
    item->trigger();

    const std::vector<TGraph*> windows = PlotWindows(p);
    ASSERT_EQ(windows.size(), 1u);
    TGraph& graph = *windows.front();
    EXPECT_EQ(graph.kind, kGraphVariable);
    // The plot raises the mass number ("$48$Ca"); the title bar cannot and shows the plain name.
    EXPECT_NE(graph.plotTitle.find('$'), std::string::npos) << graph.plotTitle;
    EXPECT_EQ(graph.windowTitle().toStdString(), LabelPlainText(graph.plotTitle));
    EXPECT_EQ(graph.windowTitle().indexOf('$'), -1) << graph.windowTitle().toStdString();
    // The curves hold for the material whatever the layer's thickness: the title names the material alone.
    EXPECT_TRUE(graph.plotTitle.ends_with("energy loss (dE/dX) in Be")) << graph.plotTitle;
    EXPECT_FALSE(graph.busy);
    ASSERT_EQ(graph.plotCount(), 1);
    const TMyPlot& plot = *graph.Plot(0);
    ASSERT_EQ(plot.count(), 6);
    EXPECT_EQ(plot.yTitle, "dE/dx, MeV/mg/cm2");
    EXPECT_EQ(*graph.GetLabel(1), "apply ZOOM for details");
    // The command worked on copies.
    EXPECT_EQ(s.lineSetup.settingFragment->Name(), fragment);
    EXPECT_DOUBLE_EQ(target->Material().GetThickness(), targetThickness);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, "stopping-power-plot");
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 600);
    ASSERT_GT(box.bottom - box.top, 300);

    // Curve pixels across most of the box's width.
    int columns = 0, withCurve = 0;
    for (int x = box.left + 3; x < box.right - 3; x += 4) {
        ++columns;
        if (PixelsIn(shot, QRect(x, box.top + 3, 1, box.bottom - box.top - 6), IsCurveColour) > 0)
            ++withCurve;
    }
    EXPECT_GT(withCurve, columns * 3 / 4);
    // Ink in the strips of the tick labels and titles: below the box and left of it.
    const QColor white(255, 255, 255);
    EXPECT_GT(InkIn(shot, QRect(box.left, box.bottom + 3, box.right - box.left, 60), white), 300);
    EXPECT_GT(InkIn(shot, QRect(0, box.top, box.left - 3, box.bottom - box.top), white), 300);

    // The log-log mapping: x from 0.001 to 50000 MeV/u, the top raised by a tenth of the decades.
    EXPECT_NEAR(plot.scale.x0, -3.0, 1e-12);
    EXPECT_NEAR(plot.scale.x1, 1.1 * std::log10(50000.0) + 0.3, 1e-12);
    // Points of the nuclear stopping (curve 5: orange, solid), which lies far below the electronic curves
    // from 1 MeV/u on, outside the legend's corner: each must be orange on the pixel the mapping gives,
    // within 2 pixels.
    const auto pixelOf = [&](double E, double value) {
        const double fx = (std::log10(E) - plot.scale.x0) / (plot.scale.x1 - plot.scale.x0);
        const double fy = (std::log10(value) - plot.scale.y0) / (plot.scale.y1 - plot.scale.y0);
        return QPointF(box.left + fx * (box.right - box.left), box.bottom - fy * (box.bottom - box.top));
    };
    const auto isOrange = [](const QColor& c) { return c.red() > 200 && c.green() > 120 && c.green() < 210 && c.blue() < 90; };
    const distribution2& nuclear = *plot.dataSets[5].data;
    int checked = 0;
    for (int i = 0; i <= nuclear.GetNumberOfBins(); i += 9) {
        const double E = nuclear.GetGridX(i);
        if (E < 1.0 || nuclear.GetBin(i) <= 0)
            continue;
        const QPointF at = pixelOf(E, nuclear.GetBin(i));
        if (at.y() < box.top + 4 || at.y() > box.bottom - 4 || at.x() > box.right - 4)
            continue;
        if (at.x() > (box.left + box.right) / 2.0 && at.y() < (box.top + box.bottom) / 2.0)
            continue;   // the legend's corner
        SCOPED_TRACE(E);
        for (int c = 0; c < 5; ++c) {
            const distribution2& other = *plot.dataSets[static_cast<std::size_t>(c)].data;
            EXPECT_GT(std::abs(pixelOf(E, other.GetBin(i)).y() - at.y()), 20) << "curve " << c;
        }
        const QRect around(static_cast<int>(std::lround(at.x())) - 2, static_cast<int>(std::lround(at.y())) - 2, 5, 5);
        EXPECT_GT(PixelsIn(shot, around, isOrange), 0);
        ++checked;
    }
    EXPECT_GE(checked, 2);
    graph.close();
}

TEST(MatterPlotCommands, CancelMakesNoWindowAndTheRangePlotKeepsTheModels)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    AnswerRangeDialogWith(IDCANCEL);
    p.menu().action(kCmRangePlot)->trigger();
    EXPECT_TRUE(PlotWindows(p).empty());

    s_option& option = p.session().options.option;
    option.Mechanism_EnergyLoss = 0;
    option.Mechanism_EnergyStraggling = 0;
    AnswerRangeDialogWith(IDOK);
    p.menu().action(kCmRangePlot)->trigger();
    ASSERT_EQ(PlotWindows(p).size(), 1u);
    TGraph& graph = *PlotWindows(p).front();
    EXPECT_EQ(graph.Plot(0)->count(), 9);
    EXPECT_EQ(graph.Plot(0)->yTitle, "Range, mg/cm2");
    EXPECT_EQ(option.Mechanism_EnergyLoss, 0);
    EXPECT_EQ(option.Mechanism_EnergyStraggling, 0);
    Screenshot(graph, "range-plot");
    graph.close();
}

// The Projectile button edits the set-up dialog's own copy through the choose-nucleus dialog: the plot
// shows the chosen ion, and the session's fragments stay as they were.
TEST(MatterPlotCommands, TheProjectileButtonChoosesTheIonOfThePlotOnly)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    const std::string setting = s.lineSetup.settingFragment->Name();
    const std::string selected = SelectedFragment(s.lineSetup).Name();
    ASSERT_EQ(setting.find("Sn"), std::string::npos);
    std::vector<std::pair<std::string, int>> opened;   // caption and mode of each choose dialog
    p.window()->dialogRegistry().Register(1020, "Choose132Sn", DialogRegistry::Mode::Modal,
                                          [&opened](const DialogRequest& r) -> Dialog* {
                                              opened.emplace_back(r.choice ? r.choice->caption : "", r.choice ? r.choice->mode : -1);
                                              return r.choice ? new Choose132Sn(r.parent, *r.choice) : nullptr;
                                          });
    std::string shownName;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &shownName] {
        auto* dialog = qobject_cast<TURangePlotDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(dialog->control<QPushButton>(TURangePlotDlg::kProjectile), Qt::LeftButton);
        shownName = CellText(dialog, TURangePlotDlg::kProjectileName);
        QTest::mouseClick(dialog->control<QPushButton>(IDOK), Qt::LeftButton);
    });
    poll->start(10);
    p.menu().action(kCmRangePlot)->trigger();

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "Projectile");
    EXPECT_EQ(opened[0].second, 10);
    EXPECT_NE(shownName.find("Sn"), std::string::npos) << shownName;
    EXPECT_EQ(s.lineSetup.settingFragment->Name(), setting);
    EXPECT_EQ(SelectedFragment(s.lineSetup).Name(), selected);
    const std::vector<TGraph*> windows = PlotWindows(p);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NE(windows.front()->plotTitle.find("$132$Sn"), std::string::npos) << windows.front()->plotTitle;
    windows.front()->close();
}
