// The fragment-production options as the user meets them: the record shown in the radios and cells, the
// corners chosen in the choose-nucleus dialog and stored ordered, the two presets, the dimension radios off
// with the Gaussian method, what OK sends to the main window and "Make default" marks, Cancel storing
// nothing, and the drawn window.
#include "dialogs/secondary/ui/TSecondaryTargetDlg.h"

#include "base/installed.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;
using zefo::test::InkIn;
using zefo::test::Screenshot;

namespace {

using Dlg = TSecondaryTargetDlg;

struct SecondaryTargetDialogTest : ::testing::Test {
    Options options;
    ScopedInstall<Options> installed{options};
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::RecordingTarget main;
    std::vector<Celement> picks;   // what the choose-nucleus dialog answers, in turn; none left: cancel
    std::vector<std::pair<int, int>> askedOn;
    bool hiddenWhileAsked = false;
    int statistics = 0;

    SecondaryTargetDialogTest() { SetMainCommandWindow(&main); }
    ~SecondaryTargetDialogTest() override { SetMainCommandWindow(nullptr); }

    Dlg::Services services(int blocks = 1)
    {
        Dlg::Services s;
        s.projectile = Celement(92, 146, 92, 0);
        s.countedMatterBlocks = blocks;
        s.chooseCorner = [this](QWidget* parent, Celement& corner) {
            askedOn.emplace_back(corner.GetZ(), corner.GetN());
            hiddenWhileAsked = !parent->isVisible();
            if (picks.empty())
                return false;
            corner.Assign(picks.front());
            picks.erase(picks.begin());
            return true;
        };
        s.openStatistics = [this](QWidget*) { ++statistics; };
        return s;
    }
    static void click(Dlg& dialog, int id)
    {
        QWidget* w = dialog.control(id);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    static void type(Dlg& dialog, int id, const char* text)
    {
        auto* cell = dialog.control<QLineEdit>(id);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    static std::vector<std::string> limits(Dlg& dialog)
    {
        return {CellText(&dialog, Dlg::kMinZ), CellText(&dialog, Dlg::kMaxZ), CellText(&dialog, Dlg::kMinN),
                CellText(&dialog, Dlg::kMaxN)};
    }
    s_nuclide_region& daughter() { return options.secondaryTarget.regions[s_ST_option::kDaughterRegion]; }
};

} // namespace

TEST_F(SecondaryTargetDialogTest, ShowsTheRecord)
{
    options.secondaryTarget.NPforST = 8;
    options.secondaryTarget.tertiary = 0;
    options.secondaryTarget.method = 2;
    options.secondaryTarget.threshold = 1.5e-3;
    daughter() = {50, 20, 70, 30};
    Dlg dialog(nullptr, options, services());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Options of Fragment Production in Material (wedge)");
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kFastRadio));
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kTertiaryNo));
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kFirstMethod + 2));
    EXPECT_EQ(CellText(&dialog, Dlg::kThreshold), "0.0015");
    EXPECT_EQ(limits(dialog), (std::vector<std::string>{"20", "50", "30", "70"}));
    EXPECT_EQ(dialog.control<QPushButton>(Dlg::kFirstCorner)->text().toStdString(), Celement(20, 30, 20, 0).Name(0));
    EXPECT_EQ(dialog.control<QPushButton>(Dlg::kSecondCorner)->text().toStdString(), Celement(50, 70, 50, 0).Name(0));
    EXPECT_TRUE(dialog.control(Dlg::kAccurateRadio)->isEnabled());
    EXPECT_FALSE(dialog.control(Dlg::kStatistics)->isEnabled());   // one counted matter block
    dialog.reject();
}

TEST_F(SecondaryTargetDialogTest, CornersChosenTheWrongWayRoundAreStoredOrdered)
{
    daughter() = {1, 92, 0, 146};
    picks = {Celement(50, 70, 50, 0), Celement(20, 30, 20, 0)};
    Dlg dialog(nullptr, options, services());
    dialog.show();
    click(dialog, Dlg::kFirstCorner);
    click(dialog, Dlg::kSecondCorner);
    // Each choice starts from the corner it replaces, with the dialog out of the way, which comes back.
    EXPECT_EQ(askedOn, (std::vector<std::pair<int, int>>{{1, 0}, {92, 146}}));
    EXPECT_TRUE(hiddenWhileAsked);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(limits(dialog), (std::vector<std::string>{"20", "50", "30", "70"}));
    EXPECT_EQ(daughter(), (s_nuclide_region{1, 92, 0, 146}));   // nothing stored before OK
    click(dialog, IDOK);
    EXPECT_EQ(daughter(), (s_nuclide_region{20, 50, 30, 70}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SecondaryTargetDialogTest, AccurateGivesHydrogenToProjectileAndFastLeavesEightDisabled)
{
    daughter() = {10, 30, 12, 40};
    Dlg dialog(nullptr, options, services());
    dialog.show();
    click(dialog, Dlg::kSetFast);
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kFastRadio));
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kTertiaryNo));
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kFirstMethod + 1));
    EXPECT_FALSE(dialog.control(Dlg::kFastRadio)->isEnabled());
    EXPECT_FALSE(dialog.control(Dlg::kAccurateRadio)->isEnabled());
    EXPECT_EQ(limits(dialog), (std::vector<std::string>{"10", "30", "12", "40"}));   // unchanged
    // A click on a disabled radio changes nothing.
    click(dialog, Dlg::kAccurateRadio);
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kFastRadio));
    // Another method turns the dimension radios back on.
    click(dialog, Dlg::kFirstMethod + 2);
    EXPECT_TRUE(dialog.control(Dlg::kAccurateRadio)->isEnabled());

    click(dialog, Dlg::kSetAccurate);
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kAccurateRadio));
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kTertiaryYes));
    EXPECT_TRUE(IsChecked(&dialog, Dlg::kFirstMethod));
    EXPECT_EQ(limits(dialog), (std::vector<std::string>{"1", "92", "0", "146"}));
    click(dialog, IDOK);
    EXPECT_EQ(daughter(), (s_nuclide_region{1, 92, 0, 146}));
    EXPECT_TRUE(daughter().Contains(1, 0));
    EXPECT_EQ(options.secondaryTarget.NPforST, 16);
    EXPECT_EQ(options.secondaryTarget.method, 0);
}

TEST_F(SecondaryTargetDialogTest, OkSendsByCountedMatterBlocksAndMarksTheDefault)
{
    struct Row {
        int blocks;
        bool makeDefault;
        std::vector<int> sent;
    };
    const Row rows[] = {{1, false, {}}, {2, true, {kCmRefreshMenuTexts, kCmClearRates}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.blocks);
        main.log.clear();
        options.OptionGroupMask = 0;
        Dlg dialog(nullptr, options, services(row.blocks));
        dialog.show();
        EXPECT_EQ(dialog.control(Dlg::kStatistics)->isEnabled(), row.blocks > 1);
        if (row.makeDefault)
            click(dialog, Dlg::kMakeDefault);
        type(dialog, Dlg::kThreshold, "3e-2");
        click(dialog, IDOK);
        EXPECT_EQ(main.log, row.sent);
        EXPECT_DOUBLE_EQ(options.secondaryTarget.threshold, 3e-2);
        EXPECT_EQ(options.OptionGroupMask, row.makeDefault ? 1u << Dlg::kOptionGroup : 0u);
    }
    Dlg dialog(nullptr, options, services(2));
    dialog.show();
    click(dialog, Dlg::kStatistics);
    EXPECT_EQ(statistics, 1);
    dialog.reject();
}

TEST_F(SecondaryTargetDialogTest, CancelStoresNothingAndAnUnreadableThresholdReadsZero)
{
    daughter() = {10, 30, 12, 40};
    const s_ST_option before = options.secondaryTarget;
    picks = {Celement(5, 5, 5, 0)};
    {
        Dlg dialog(nullptr, options, services(3));
        dialog.show();
        click(dialog, Dlg::kSetFast);
        click(dialog, Dlg::kFirstCorner);
        type(dialog, Dlg::kThreshold, "lots");
        click(dialog, Dlg::kMakeDefault);
        click(dialog, IDCANCEL);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(options.secondaryTarget, before);
    EXPECT_TRUE(main.log.empty());
    EXPECT_EQ(options.OptionGroupMask, 0u);

    Dlg dialog(nullptr, options, services());
    dialog.show();
    type(dialog, Dlg::kThreshold, "lots");
    click(dialog, IDOK);
    EXPECT_EQ(options.secondaryTarget.threshold, 0.0);
    Dlg again(nullptr, options, services());
    again.show();
    EXPECT_EQ(CellText(&again, Dlg::kThreshold), "0");
    again.reject();
}

TEST_F(SecondaryTargetDialogTest, WindowIsLaidOut)
{
    Dlg dialog(nullptr, options, services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = Screenshot(dialog, "fragment_production_in_material_dialog");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 300);
    EXPECT_GT(shot.height(), 250);
    const QColor background = shot.pixelColor(2, 2);
    EXPECT_GT(InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), background), 500);
    EXPECT_GT(InkIn(shot, QRect(0, shot.height() / 2, shot.width(), shot.height() / 2), background), 500);
    QWidget* ok = dialog.control(IDOK);
    EXPECT_GT(ok->y(), dialog.height() / 2);
    EXPECT_LE(ok->x() + ok->width(), dialog.width());
    dialog.reject();
}
