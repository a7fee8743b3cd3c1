// The secondary-reactions dialog as the user meets it: the options shown in its controls, the filter set
// chosen by the production mechanism, what Apply, OK and Cancel store, the refused negative sizes, the
// buttons that follow the list, and the drawn window.
#include "dialogs/secondary/ui/TSecReactDlg.h"

#include "base/installed.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace zefo;
using zefo::test::InkIn;
using zefo::test::Screenshot;

namespace {

struct SecReactDialogTest : ::testing::Test {
    Options options;
    ScopedInstall<Options> installed{options};
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::RecordingTarget main;
    int rebuilds = 0, clears = 0, listCount = 0;

    SecReactDialogTest() { SetMainCommandWindow(&main); }
    ~SecReactDialogTest() override { SetMainCommandWindow(nullptr); }

    TSecReactDlg::Services services()
    {
        TSecReactDlg::Services s;
        s.listCount = [this] { return listCount; };
        s.rebuildDistributions = [this] { ++rebuilds; };
        s.clearList = [this] {
            ++clears;
            listCount = 0;
        };
        return s;
    }
    static void type(TSecReactDlg& dialog, int id, const char* text)
    {
        auto* cell = dialog.control<QLineEdit>(id);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    // At the left end, where a check box's indicator is.
    static void click(TSecReactDlg& dialog, int id)
    {
        QWidget* w = dialog.control(id);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    // A choice as the user makes it (the dialog hears the combo's activation, not index changes).
    static void choose(TSecReactDlg& dialog, int id, int index)
    {
        auto* combo = dialog.control<QComboBox>(id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};

} // namespace

TEST_F(SecReactDialogTest, ControlsShowTheOptionsOfTheMechanismsFilterSet)
{
    struct Row {
        int mechanism;
        int points;           // NPsecondary_reactions
        const char* shown;    // in the dimension combo
        const char* mode;
        const char* nTop;     // of the set the mechanism chooses
    };
    const Row rows[] = {
        {0, 16, "16", "FRAGMENTATION mode", "5"},
        {0, 100, "128", "FRAGMENTATION mode", "5"},   // the first choice not below
        {3, 1024, "1024", "FISSION mode", "0"},
        {5, 4096, "64", "FISSION mode", "0"},          // above every choice
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mechanism * 10000 + row.points);
        options.option.Mechanism_Reaction = row.mechanism;
        options.values.SecReactions_NPsecondary_reactions = row.points;
        options.values.SecReactions_SecondaryReactions = row.mechanism == 0 ? 1 : 0;
        options.option.SecReactions_CrossSectionSR = 3;
        TSecReactDlg dialog(nullptr, options, services());
        dialog.show();
        EXPECT_EQ(dialog.editsFragmentationSet(), row.mechanism == 0);
        EXPECT_EQ(dialog.control<QComboBox>(TSecReactDlg::kPoints)->currentText().toStdString(), row.shown);
        EXPECT_EQ(CellText(&dialog, TSecReactDlg::kModeText), row.mode);
        EXPECT_EQ(CellText(&dialog, TSecReactDlg::kNdeltaTop), row.nTop);
        EXPECT_EQ(IsChecked(&dialog, TSecReactDlg::kUseContribution), row.mechanism == 0);
        EXPECT_EQ(dialog.control<QComboBox>(TSecReactDlg::kModel)->currentIndex(), 3);
        const int use = row.mechanism == 0 ? 3 : 1;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dialog.control<QComboBox>(TSecReactDlg::kFilterUse0 + i)->currentIndex(), use) << i;
        EXPECT_FALSE(dialog.control(TSecReactDlg::kApply)->isEnabled());
        dialog.reject();
    }
}

TEST_F(SecReactDialogTest, OkStoresTheEditedSetAndCancelPutsBackOnlyTheModel)
{
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        options = Options{};
        options.option.Mechanism_Reaction = 0;
        options.OptionGroupMask = 0;
        main.log.clear();
        rebuilds = 0;
        TSecReactDlg dialog(nullptr, options, services());
        dialog.show();
        choose(dialog, TSecReactDlg::kModel, 0);
        EXPECT_EQ(options.option.SecReactions_CrossSectionSR, 0);   // stored at once
        click(dialog, TSecReactDlg::kUseContribution);
        choose(dialog, TSecReactDlg::kPoints, 3);                   // 128
        choose(dialog, TSecReactDlg::kFilterUse0 + 1, 2);
        type(dialog, TSecReactDlg::kNdeltaTop, "7");
        type(dialog, TSecReactDlg::kEllipse, "9");
        click(dialog, TSecReactDlg::kMakeDefault);
        EXPECT_TRUE(dialog.control(TSecReactDlg::kApply)->isEnabled());
        // Switching the mechanism while the dialog is open does not switch the set it edits.
        options.option.Mechanism_Reaction = 4;
        click(dialog, button);

        const bool ok = button == IDOK;
        EXPECT_EQ(options.option.SecReactions_CrossSectionSR, ok ? 0 : 2);
        EXPECT_EQ(options.values.SecReactions_SecondaryReactions, ok ? 1 : 0);
        EXPECT_EQ(options.values.SecReactions_NPsecondary_reactions, ok ? 128 : 16);
        EXPECT_EQ(options.values.SecReactions_frag_FilterUse1, ok ? 2 : 3);
        EXPECT_EQ(options.values.SecReactions_frag_NdeltaTop, ok ? 7 : 5);
        EXPECT_EQ(options.values.SecReactions_frag_ellipse, ok ? 9 : 4);
        EXPECT_EQ(options.values.SecReactions_fiss_NdeltaTop, 0);   // the other set is untouched
        EXPECT_EQ(options.values.SecReactions_fiss_FilterUse1, 1);
        EXPECT_EQ(rebuilds, ok ? 1 : 0);
        EXPECT_EQ(options.OptionGroupMask, ok ? 1u << TSecReactDlg::kOptionGroup : 0u);
        const std::vector<int> sent = ok ? std::vector<int>{kCmClearRates, kCmRefreshMenuTexts} : std::vector<int>{};
        EXPECT_EQ(main.log, sent);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(SecReactDialogTest, ApplyStoresAndCancelAfterItKeepsTheAppliedModel)
{
    options.option.Mechanism_Reaction = 2;
    options.values.SecReactions_NPsecondary_reactions = 4096;
    TSecReactDlg dialog(nullptr, options, services());
    dialog.show();
    choose(dialog, TSecReactDlg::kModel, 1);
    type(dialog, TSecReactDlg::kZdeltaBot, "-3");   // refused; the others are stored
    type(dialog, TSecReactDlg::kNdeltaBot, "abc");  // not a number: 0
    type(dialog, TSecReactDlg::kNdeltaTop, "12");
    click(dialog, TSecReactDlg::kApply);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
    EXPECT_EQ(hooks.messages[0].text, "Values should be not negative!");
    EXPECT_EQ(options.values.SecReactions_fiss_ZdeltaBot, 20);
    EXPECT_EQ(options.values.SecReactions_fiss_NdeltaBot, 0);
    EXPECT_EQ(options.values.SecReactions_fiss_NdeltaTop, 12);
    // A count above every choice was shown as 64; Apply stores it and rebuilds the distributions.
    EXPECT_EQ(options.values.SecReactions_NPsecondary_reactions, 64);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(dialog.control(TSecReactDlg::kApply)->isEnabled());
    EXPECT_TRUE(dialog.isVisible());

    choose(dialog, TSecReactDlg::kModel, 3);
    click(dialog, IDCANCEL);
    EXPECT_EQ(options.option.SecReactions_CrossSectionSR, 1);   // of the Apply
    EXPECT_EQ(options.values.SecReactions_fiss_NdeltaTop, 12);
}

TEST_F(SecReactDialogTest, ListButtonsFollowTheListAndClearingEmptiesIt)
{
    listCount = 42;
    TSecReactDlg dialog(nullptr, options, services());
    dialog.show();
    EXPECT_EQ(CellText(&dialog, TSecReactDlg::kCount), "42");
    const int listButtons[] = {TSecReactDlg::kClearMemory, TSecReactDlg::kReducedCSPlots,
                               TSecReactDlg::kCoefficientPlots, TSecReactDlg::kSaveReducedCS};
    for (const int id : listButtons)
        EXPECT_TRUE(dialog.control(id)->isEnabled()) << id;
    click(dialog, TSecReactDlg::kClearMemory);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(main.log, std::vector<int>{kCmLayoutSetupPanel});
    EXPECT_EQ(CellText(&dialog, TSecReactDlg::kCount), "0");
    for (const int id : listButtons)
        EXPECT_FALSE(dialog.control(id)->isEnabled()) << id;
    // Without the calculation "Calculate down to Z=1" says it is not there; with it, the count follows.
    click(dialog, TSecReactDlg::kCalculateDownToZ1);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text,
              "The secondary-reaction calculation down to Z=1 is not built yet in this version of the program.");
    TSecReactDlg::Services withCalculation = services();
    withCalculation.calculateDownToZ1 = [this] { listCount = 210; };
    TSecReactDlg filling(nullptr, options, withCalculation);
    filling.show();
    click(filling, TSecReactDlg::kCalculateDownToZ1);
    EXPECT_EQ(CellText(&filling, TSecReactDlg::kCount), "210");
    EXPECT_TRUE(filling.control(TSecReactDlg::kSaveReducedCS)->isEnabled());
    EXPECT_EQ(hooks.messages.size(), 1u);
    filling.reject();
    // Help: the project has published no documents, so the button says so and opens nothing.
    click(dialog, TSecReactDlg::kHelp);
    EXPECT_TRUE(hooks.openedDocuments.empty());
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[1].caption, "No web address");
    dialog.reject();
}

TEST_F(SecReactDialogTest, SaveReducedCSWritesTheChosenFileAndCancelWritesNothing)
{
    const test::TempDir dir;
    const std::filesystem::path folder = dir.path();
    std::filesystem::create_directories(folder);
    listCount = 2;
    TSecReactDlg::Services s = services();
    int texts = 0;
    s.reducedCrossSectionText = [&texts] {
        ++texts;
        return std::string("! Reduced cross sections\n20\t28\t1.0000e+00\n");
    };
    s.crossSectionFolder = folder.string();
    TSecReactDlg dialog(nullptr, options, s);
    dialog.show();

    test::WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    click(dialog, TSecReactDlg::kSaveReducedCS);
    EXPECT_EQ(texts, 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    std::string filter, opensIn;
    test::WhenModalShows([&](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        filter = files->nameFilters().join(";").toStdString();
        opensIn = files->directory().absolutePath().toStdString();
        files->selectFile("reduced");
        static_cast<QDialog*>(files)->accept();
    });
    click(dialog, TSecReactDlg::kSaveReducedCS);
    EXPECT_EQ(filter, "Reduced CS files (*.cs2)");
    EXPECT_EQ(std::filesystem::canonical(opensIn), std::filesystem::canonical(folder));
    std::ifstream written(folder / "reduced.cs2");
    ASSERT_TRUE(written.good());
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "! Reduced cross sections\n20\t28\t1.0000e+00\n");
    EXPECT_TRUE(hooks.messages.empty());
    dialog.reject();
}

TEST_F(SecReactDialogTest, WindowIsLaidOutAndDrawnInItsColours)
{
    TSecReactDlg dialog(nullptr, options, services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = Screenshot(dialog, "secondary_reactions_dialog");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 300);
    EXPECT_GT(shot.height(), 250);
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(190, 190, 200));
    // Ink of the controls over the dialog's background, in the upper and the lower half.
    const QColor background(190, 190, 200);
    EXPECT_GT(InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), background), 500);
    EXPECT_GT(InkIn(shot, QRect(0, shot.height() / 2, shot.width(), shot.height() / 2), background), 500);
    // The OK button sits inside the window, in its lower part.
    QWidget* ok = dialog.control(IDOK);
    EXPECT_GT(ok->y(), dialog.height() / 2);
    EXPECT_LE(ok->x() + ok->width(), dialog.width());
    dialog.reject();
}

TEST_F(SecReactDialogTest, PlotButtonsOpenThePlotsWithTheDialogAsParent)
{
    listCount = 3;
    std::vector<std::pair<const char*, QWidget*>> opened;
    TSecReactDlg::Services s = services();
    s.reducedCrossSectionPlots = [&opened](QWidget* parent) { opened.emplace_back("reduced", parent); };
    s.coefficientPlots = [&opened](QWidget* parent) { opened.emplace_back("coefficients", parent); };
    TSecReactDlg dialog(nullptr, options, s);
    dialog.show();
    click(dialog, TSecReactDlg::kReducedCSPlots);
    click(dialog, TSecReactDlg::kCoefficientPlots);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_STREQ(opened[0].first, "reduced");
    EXPECT_STREQ(opened[1].first, "coefficients");
    EXPECT_EQ(opened[0].second, &dialog);
    EXPECT_EQ(opened[1].second, &dialog);
    EXPECT_TRUE(hooks.messages.empty());   // no "not available" box
    dialog.reject();
}
