// The minimiser settings dialog driven offscreen: what it shows, the clamps on OK, "Make default", the
// sample runs into the results folder with their four windows, and Cancel after a run.
#include "analysis/ui/TOpticFitSettingsDlg.h"

#include "analysis/levmar_settings.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "views/ui/TListWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

struct SettingsFixture {
    test::TempDir results;
    Options options;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope{hooks};

    SettingsFixture() { options.paths.folderResults = results.path().string(); }
};

void clickSettingsControl(QWidget& dlg, int id)
{
    auto* button = FindControl<QAbstractButton>(&dlg, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

} // namespace

TEST(TOpticFitSettingsDlg, ShowsValuesAndClampsOnOk)
{
    SettingsFixture fx;
    TOpticFitSettingsDlg dlg(nullptr, fx.options, fx.results.path().string(), "");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Levmar minimization settings");
    EXPECT_EQ(CellText(&dlg, TOpticFitSettingsDlg::kIterations), "1000");
    EXPECT_EQ(CellText(&dlg, TOpticFitSettingsDlg::kExample), "4");
    EXPECT_EQ(CellText(&dlg, 3010), "1.00e-03");
    EXPECT_EQ(CellText(&dlg, 3013), "1.00e-20");
    EXPECT_TRUE(IsChecked(&dlg, TOpticFitSettingsDlg::kBounds));
    EXPECT_FALSE(IsChecked(&dlg, TOpticFitSettingsDlg::kMakeDefault));
    const QImage shot = test::Screenshot(dlg, "optic-fit-settings");
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), shot.pixelColor(1, 1)), 300)
        << "the cells and labels are drawn";

    SetCellText(&dlg, TOpticFitSettingsDlg::kIterations, "0");
    SetCellText(&dlg, TOpticFitSettingsDlg::kExample, "20");
    SetCellText(&dlg, 3014, "-1e-5");
    SetChecked(&dlg, TOpticFitSettingsDlg::kBounds, false);
    SetChecked(&dlg, TOpticFitSettingsDlg::kMakeDefault, true);
    clickSettingsControl(dlg, IDOK);
    EXPECT_EQ(fx.options.values.Levmar_Niter, 1);
    EXPECT_EQ(fx.options.values.Levmar_Example, 15);
    EXPECT_EQ(fx.options.values.Levmar_opt[4], -1e-5);
    EXPECT_EQ(fx.options.values.Levmar_Bounds, 0);
    EXPECT_TRUE(IsGroupMarked(fx.options, OptionGroup{GroupMask::Config, 0}));
}

TEST(TOpticFitSettingsDlg, OkWithoutMakeDefaultMarksNothing)
{
    SettingsFixture fx;
    TOpticFitSettingsDlg dlg(nullptr, fx.options, fx.results.path().string(), "");
    dlg.show();
    SetCellText(&dlg, TOpticFitSettingsDlg::kExample, "-3");
    clickSettingsControl(dlg, IDOK);
    EXPECT_EQ(fx.options.values.Levmar_Example, 0);
    EXPECT_FALSE(IsGroupMarked(fx.options, OptionGroup{GroupMask::Config, 0}));
}

TEST(TOpticFitSettingsDlg, CancelAfterRunRestoresTheEightValues)
{
    SettingsFixture fx;
    const LevmarOptionValues before = LevmarOptionValuesOf(fx.options.values);
    TOpticFitSettingsDlg dlg(nullptr, fx.options, fx.results.path().string(), "");
    dlg.show();
    SetCellText(&dlg, TOpticFitSettingsDlg::kIterations, "50");
    SetCellText(&dlg, TOpticFitSettingsDlg::kExample, "1");
    SetCellText(&dlg, 3010, "2e-3");
    SetChecked(&dlg, TOpticFitSettingsDlg::kBounds, false);
    clickSettingsControl(dlg, TOpticFitSettingsDlg::kRunSamples);

    // The run took the typed values at once and wrote four logs, each shown in its window.
    EXPECT_EQ(fx.options.values.Levmar_Niter, 50);
    EXPECT_EQ(fx.options.values.Levmar_Example, 1);
    const std::vector<TListWin*> windows = dlg.SampleWindows();
    ASSERT_EQ(windows.size(), 4u);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const char* names[] = {"LevMar 1 00.log", "LevMar 1 01.log", "LevMar 1 10.log", "LevMar 1 11.log"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_FALSE(test::ReadFile(fx.results / names[k]).empty());
        const ScreenRect r = LevmarSampleLogRect(k / 2, k % 2, screen.width(), screen.height());
        EXPECT_EQ(windows[static_cast<std::size_t>(k)]->geometry().topLeft(), QPoint(r.x, r.y));
    }

    dlg.reject();
    EXPECT_EQ(LevmarOptionValuesOf(fx.options.values), before);
    for (TListWin* window : windows)
        window->close();
}

TEST(TOpticFitSettingsDlg, WebPageOpensTheLibraryAddress)
{
    SettingsFixture fx;
    TOpticFitSettingsDlg dlg(nullptr, fx.options, fx.results.path().string(), "https://zefo.test/levmar/");
    dlg.show();
    clickSettingsControl(dlg, TOpticFitSettingsDlg::kWebPage);
    ASSERT_EQ(fx.hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(fx.hooks.openedDocuments[0], "https://zefo.test/levmar/");
    dlg.reject();
}
