// What the whole family of plot-type dialogs shares, checked on each member: the chain of the current
// fragment on first use, the refusal of limits in the wrong order, Cancel that leaves the caller's records
// and the remembered choices as they were, and a window the user can read (a screenshot with ink where
// the controls are).
#include "dialogs/plotoptions/ui/TFusionPlotDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS2DB_Dlg.h"
#include "dialogs/plotoptions/ui/TPlotCS2QgDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS_SystematicsDlg.h"
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"
#include "dialogs/plotoptions/ui/TPlotCStransDlg.h"
#include "dialogs/plotoptions/ui/T_AF_PlotDlg.h"

#include "nucdata/Creglage.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zefo;

namespace {

struct Member {
    const char* name;
    std::function<TPlotCS2Dlg*(Session&)> make;
    int rightControl;   // a control of the member's own column, for the screenshot
};

const std::vector<Member>& members()
{
    static Creglage residue(102, 152, 102);
    static const std::vector<Member> all = {
        {"TPlotCSnewDlg",
         [](Session& s) {
             return new TPlotCSnewDlg(nullptr, s, s.options.plotChain, s.options.plotRange, 0, TPlotCSnewDlg::kResource);
         },
         7162},
        {"TPlotCS2QgDlg",
         [](Session& s) { return new TPlotCS2QgDlg(nullptr, s, s.options.plotChain, s.options.plotRange); }, 7160},
        {"TPlotCS_SystematicsDlg",
         [](Session& s) {
             return new TPlotCS_SystematicsDlg(nullptr, s, s.options.plotChain, s.options.plotRange, 0);
         },
         7162},
        {"TPlotCStransDlg",
         [](Session& s) { return new TPlotCStransDlg(nullptr, s, s.options.plotChain, s.options.plotRange); }, 7162},
        {"TFusionPlotDlg",
         [](Session& s) {
             return new TFusionPlotDlg(nullptr, s, residue, s.options.plotChain, s.options.plotRange,
                                       s.options.plotEnergies);
         },
         7196},
        {"T_AF_PlotDlg",
         [](Session& s) {
             return new T_AF_PlotDlg(nullptr, s, s.options.plotChain, s.options.plotRange,
                                     T_AF_PlotDlg::kCrossSectionResource);
         },
         7380},
        {"TPlotCS2DB_Dlg",
         [](Session& s) { return new TPlotCS2DB_Dlg(nullptr, s, 0, s.options.plotChain, s.options.plotRange); },
         7292},
    };
    return all;
}

struct PlotTypeFamilyTest : ::testing::Test {
    ScopedSession scoped;
    Session& s = scoped.state();
    Options& o = s.options;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    PlotTypeFamilyTest()
    {
        s.lineSetup.secondFragment = std::make_unique<Creglage>(50, 82, 50);   // 132Sn
        o.plotTypeMemory.energyDependence = 0;   // the fusion set-up on its chains
    }
};

QRect regionOf(const QWidget& dialog, int id)
{
    QWidget* c = FindControl(&dialog, id);
    return c ? QRect(c->mapTo(&dialog, QPoint(0, 0)), c->size()) : QRect();
}

} // namespace

TEST_F(PlotTypeFamilyTest, EveryMemberAsksTheChainAndRefusesLimitsInTheWrongOrder)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.name);
        hooks.messages.clear();
        std::unique_ptr<TPlotCS2Dlg> dialog(m.make(s));
        dialog->show();
        EXPECT_EQ(CellText(dialog.get(), 7150), "50");
        EXPECT_EQ(CellText(dialog.get(), 7157), "50");
        auto* upper = FindControl<QLineEdit>(dialog.get(), 7157);
        ASSERT_NE(upper, nullptr);
        upper->setText("49");
        QTest::mouseClick(FindControl<QPushButton>(dialog.get(), IDOK), Qt::LeftButton);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, "Upper Limit < Lower Limit");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(o.plotTypeMemory, PlotTypeDialogMemory{});
    }
}

TEST_F(PlotTypeFamilyTest, CancelLeavesTheRecordsAndTheRememberedChoices)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.name);
        o.plotChain = {3, 4, 0, 0};
        o.plotRange = {};
        o.plotRange[s_plot_range::kLower] = -5;
        o.plotEnergies[0] = 7.5;
        const s_plot_chain chain = o.plotChain;
        const s_plot_range range = o.plotRange;
        const s_plot_energies energies = o.plotEnergies;
        const std::string file = o.fusionPlot.fileName;
        std::unique_ptr<TPlotCS2Dlg> dialog(m.make(s));
        dialog->show();
        FindControl<QLineEdit>(dialog.get(), 7150)->setText("20");
        FindControl<QLineEdit>(dialog.get(), 7157)->setText("30");
        QTest::mouseClick(FindControl<QPushButton>(dialog.get(), IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), IDCANCEL);
        EXPECT_EQ(o.plotChain, chain);
        EXPECT_EQ(o.plotRange, range);
        EXPECT_EQ(o.plotEnergies, energies);
        EXPECT_EQ(o.fusionPlot.fileName, file);
        EXPECT_EQ(o.plotTypeMemory, PlotTypeDialogMemory{});
    }
}

TEST_F(PlotTypeFamilyTest, EveryMemberIsDrawnWithItsControls)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<TPlotCS2Dlg> dialog(m.make(s));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QImage shot = test::Screenshot(*dialog, std::string("plot-type-") + m.name);
        ASSERT_GE(shot.width(), 300);
        ASSERT_GE(shot.height(), 250);
        const QColor background = dialog->palette().color(QPalette::Window);
        // Each region holds the drawn control: text and frames, not an empty patch.
        for (const int id : {7052, 7150, 7157, IDOK, m.rightControl}) {
            const QRect area = regionOf(*dialog, id);
            ASSERT_FALSE(area.isEmpty()) << id;
            EXPECT_TRUE(shot.rect().contains(area)) << id;
            EXPECT_GT(test::InkIn(shot, area, background), 30) << id;
        }
        // The columns are laid out side by side: the type group left of the member's own controls.
        EXPECT_LT(regionOf(*dialog, 7052).right(), regionOf(*dialog, m.rightControl).left());
    }
}
