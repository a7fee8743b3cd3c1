// The nucleon pick-up dialog as the user meets it: the settings in its cells and radios, cells stored as
// they are typed, the buttons after Calculate and after Save, the list name a save leaves (also when it
// fails), View and the two plots on the saved file, Quit with "Make default", and the drawn window.
#include "calculators/ui/TPickupDlg.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/LayerDefaults.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace zefo;

namespace {

struct PickupDialogTest : ::testing::Test {
    test::InstalledSession session;
    Options& options = session.state().options;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::TempDir crossSections;
    Cproj beam{20, 28, 20, 50.0, 1.0, Cproj::kPnA};
    Compound target{LayerDefaults{}, 6, 1000.0, 0};
    std::vector<std::string> viewed;
    std::vector<std::pair<std::string, int>> plotted;

    PickupDialogTest()
    {
        target.SetIngredientName(0, "12C", true);
        options.paths.evaporationInputFile = "no file";
    }
    TPickupDlg::Services services()
    {
        TPickupDlg::Services s;
        s.reaction = [this] {
            PickupReaction r;
            r.projectile = &beam;
            r.target = &target;
            return r;
        };
        s.view = [this](const std::string& path) { viewed.push_back(path); };
        s.plot = [this](const std::string& path, int mode) { plotted.emplace_back(path, mode); };
        s.crossSectionsFolder = crossSections.path().string();
        return s;
    }
    static void click(TPickupDlg& dialog, int id)
    {
        QWidget* w = dialog.control(id);
        ASSERT_TRUE(w->isEnabled()) << id;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    static void type(TPickupDlg& dialog, int id, const char* text)
    {
        auto* cell = dialog.control<QLineEdit>(id);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    static bool enabled(TPickupDlg& dialog, int id) { return dialog.control(id)->isEnabled(); }
};

} // namespace

TEST_F(PickupDialogTest, ShowsTheSettingsAndStoresCellsAsTheyAreTyped)
{
    TPickupDlg dialog(nullptr, options, services());
    dialog.show();
    const std::pair<int, const char*> shown[] = {{12570, "11"}, {12571, "7"},     {12572, "10"},
                                                 {12573, "0.64"}, {12574, "1e+20"}, {12575, "100"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(CellText(&dialog, id), text) << id;
    EXPECT_TRUE(IsChecked(&dialog, 12583));
    EXPECT_TRUE(IsChecked(&dialog, TPickupDlg::kManual));
    EXPECT_FALSE(enabled(dialog, TPickupDlg::kGeometric));
    EXPECT_TRUE(enabled(dialog, TPickupDlg::kManualTotal));
    EXPECT_TRUE(enabled(dialog, TPickupDlg::kCalculate));
    for (const int id : {TPickupDlg::kSave, TPickupDlg::kView, TPickupDlg::kPlotCrossSections,
                         TPickupDlg::kPlotExcitation})
        EXPECT_FALSE(enabled(dialog, id)) << id;
    EXPECT_EQ(CellText(&dialog, TPickupDlg::kFileLine), " ");

    type(dialog, 12570, "12.5");
    EXPECT_EQ(options.option.ProtonPickup_Eabrasion, 12.5);
    type(dialog, 12574, "3e20");
    EXPECT_EQ(options.option.ProtonPickup_Lambda, 3e20);
    click(dialog, 12581);
    EXPECT_EQ(options.option.ProtonPickup_mode, 1);
    EXPECT_EQ(dialog.model().CurrentTable().size(), 105u);
    dialog.reject();
}

TEST_F(PickupDialogTest, CalculateThenSaveIntoTheCrossSectionsFolder)
{
    TPickupDlg dialog(nullptr, options, services());
    dialog.show();
    click(dialog, TPickupDlg::kCalculate);
    EXPECT_EQ(CellText(&dialog, TPickupDlg::kFileLine), "it is necessary to write results to file!");
    EXPECT_EQ(CellText(&dialog, TPickupDlg::kCount), "140");   // 48Ca on 12C, both pick-up kinds
    EXPECT_EQ(CellText(&dialog, TPickupDlg::kSum), "100");
    EXPECT_FALSE(enabled(dialog, TPickupDlg::kCalculate));
    EXPECT_TRUE(enabled(dialog, TPickupDlg::kSave));
    for (const int id : {TPickupDlg::kView, TPickupDlg::kPlotCrossSections, TPickupDlg::kPlotExcitation})
        EXPECT_FALSE(enabled(dialog, id)) << id;

    // A cancelled save dialog writes nothing.
    test::WhenFileDialogChooses({});
    click(dialog, TPickupDlg::kSave);
    EXPECT_TRUE(std::filesystem::is_empty(crossSections.path()));
    EXPECT_EQ(options.paths.evaporationInputFile, "no file");

    test::WhenFileDialogChooses(crossSections / "ca48.csev");
    click(dialog, TPickupDlg::kSave);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(options.paths.evaporationInputFile, "ca48.csev");
    EXPECT_EQ(CellText(&dialog, TPickupDlg::kFileLine), "ca48.csev");
    const std::string text = test::ReadFile(crossSections / "ca48.csev");
    EXPECT_EQ(text.rfind("! 48Ca(50.0 MeV/u) + ", 0), 0u) << text.substr(0, 80);

    const std::string absolute = (crossSections / "ca48.csev").string();
    click(dialog, TPickupDlg::kView);
    click(dialog, TPickupDlg::kPlotCrossSections);
    click(dialog, TPickupDlg::kPlotExcitation);
    EXPECT_EQ(viewed, std::vector<std::string>{absolute});
    EXPECT_EQ(plotted, (std::vector<std::pair<std::string, int>>{{absolute, 1}, {absolute, 2}}));

    // A cell change asks for a new calculation and hides the old file's buttons.
    type(dialog, 12571, "8");
    EXPECT_TRUE(enabled(dialog, TPickupDlg::kCalculate));
    EXPECT_FALSE(enabled(dialog, TPickupDlg::kView));
    EXPECT_EQ(CellText(&dialog, TPickupDlg::kFileLine), "ca48.csev");
    dialog.reject();
}

TEST_F(PickupDialogTest, AFailedSaveSaysSoAndKeepsTheNameAndTheFile)
{
    test::WriteFile(crossSections / "kept.csev", "! an earlier list\n");
    options.paths.evaporationInputFile = "kept.csev";
    TPickupDlg dialog(nullptr, options, services());
    dialog.show();
    EXPECT_EQ(CellText(&dialog, TPickupDlg::kFileLine), "kept.csev");
    click(dialog, TPickupDlg::kCalculate);

    // The folder chosen is gone by the time the file is written.
    const test::TempDir other;
    const std::filesystem::path vanishing = other / "vanishing";
    std::filesystem::create_directories(vanishing);
    test::WhenModalShows([vanishing](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString((vanishing / "new.csev").string()));
        static_cast<QDialog*>(files)->accept();
        std::filesystem::remove_all(vanishing);
    });
    click(dialog, TPickupDlg::kSave);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, (vanishing / "new.csev").string());
    EXPECT_EQ(hooks.messages[0].text, "error: open file");
    EXPECT_EQ(options.paths.evaporationInputFile, "kept.csev");
    EXPECT_EQ(test::ReadFile(crossSections / "kept.csev"), "! an earlier list\n");
    EXPECT_EQ(CellText(&dialog, TPickupDlg::kFileLine), "it is necessary to write results to file!");
    EXPECT_FALSE(enabled(dialog, TPickupDlg::kView));
    dialog.reject();
}

TEST_F(PickupDialogTest, QuitMarksTheSettingsOnlyWithMakeDefault)
{
    for (const bool makeDefault : {false, true}) {
        SCOPED_TRACE(makeDefault);
        options.OptionGroupMask = 0;
        TPickupDlg dialog(nullptr, options, services());
        dialog.show();
        SetChecked(&dialog, TPickupDlg::kMakeDefault, makeDefault);
        click(dialog, TPickupDlg::kQuit);
        EXPECT_EQ(options.OptionGroupMask != 0, makeDefault);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(PickupDialogTest, WithoutABeamCalculateSaysWhy)
{
    TPickupDlg::Services s = services();
    s.reaction = [] { return PickupReaction{}; };
    TPickupDlg dialog(nullptr, options, s);
    dialog.show();
    click(dialog, TPickupDlg::kCalculate);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("beam"), std::string::npos);
    EXPECT_TRUE(enabled(dialog, TPickupDlg::kCalculate));
    dialog.reject();
}

TEST_F(PickupDialogTest, WindowIsLaidOutAndDrawnInItsColours)
{
    TPickupDlg dialog(nullptr, options, services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = test::Screenshot(dialog, "pickup_dialog");
    ASSERT_FALSE(shot.isNull());
    const QColor background(195, 195, 200);
    EXPECT_EQ(shot.pixelColor(2, 2), background);
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), background), 500);
    EXPECT_GT(test::InkIn(shot, QRect(0, shot.height() / 2, shot.width(), shot.height() / 2), background), 500);
    QWidget* quit = dialog.control(TPickupDlg::kQuit);
    EXPECT_GT(quit->y(), dialog.height() / 2);
    EXPECT_LE(quit->x() + quit->width(), dialog.width());
    dialog.reject();
}
