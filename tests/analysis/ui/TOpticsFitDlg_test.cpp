// The optics fit dialog on a small line (drift, quadrupole, drift, constraint R12 = 0) driven offscreen:
// its lists and enablers, a fit with its log window, the restore, the dialogs it opens and what it
// collects again afterwards, and its registration.
#include "analysis/ui/TOpticsFitDlg.h"

#include "analysis/optics_fit.h"
#include "analysis/ui/optics_fit_registrations.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "views/ui/TListWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

struct FitDialogFixture {
    test::InstalledSession installed;
    Session& session = installed.state();
    BeamLine& line = *session.lineSetup.line;
    test::TempDir results;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope{hooks};
    BLOCK_Drift* quad = nullptr;
    BLOCK_Fit* fit = nullptr;
    std::vector<int> opened;       // resources asked for, in order
    std::vector<int> sent;         // commands sent to the parent
    int refreshes = 0;
    int beamAnswer = IDCANCEL;     // how the stand-in of the beam dialog ends

    FitDialogFixture()
    {
        session.options.paths.folderResults = results.path().string();
        CreateBlock(line, blockkind::kDrift, "D1", nullptr)->SetLength(1.0, false);
        quad = static_cast<BLOCK_Drift*>(CreateBlock(line, blockkind::kDrift, "Q1", nullptr));
        quad->SetLength(0.5, false);
        quad->SetKind(BLOCK_Drift::kMultipole);
        quad->SetRadius(5.0);
        quad->SetMagneticField(1.0);
        quad->RecalculateMatrix(true);
        quad->FitVariable(0).use = 1;
        CreateBlock(line, blockkind::kDrift, "D2", nullptr)->SetLength(1.0, false);
        fit = static_cast<BLOCK_Fit*>(CreateBlock(line, blockkind::kFit, "F1", nullptr));
        fit->SetPrecision(1e-4);
        RecalculateBeamLine(line);
    }

    TOpticsFitDlg::Links links()
    {
        TOpticsFitDlg::Links l;
        l.openDialog = [this](int resource, QWidget*) {
            opened.push_back(resource);
            return resource == TOpticsFitDlg::kBeamDialog ? beamAnswer : IDOK;
        };
        l.sendToParent = [this](int command) { sent.push_back(command); };
        l.refreshSetupPanel = [this] { ++refreshes; };
        return l;
    }
    std::unique_ptr<TOpticsFitDlg> dialog()
    {
        auto dlg = std::make_unique<TOpticsFitDlg>(nullptr, line, session.lineSetup.opticsBeam, session.options,
                                                   results / "doc.fit", links());
        dlg->show();
        return dlg;
    }
};

std::vector<std::string> listLines(const QWidget& dlg, int id)
{
    std::vector<std::string> out;
    auto* list = FindControl<QListWidget>(&dlg, id);
    for (int i = 0; list && i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

bool enabled(const QWidget& dlg, int id) { return FindControl(&dlg, id)->isEnabled(); }

void clickFitControl(QWidget& dlg, int id)
{
    auto* button = FindControl<QAbstractButton>(&dlg, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Closes the text windows the fit opened; returns their captions.
std::vector<std::string> closeTextWindows()
{
    std::vector<std::string> titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<TListWin*>(w); list && list->isVisible()) {
            titles.push_back(list->windowTitle().toStdString());
            list->close();
        }
    QApplication::processEvents();
    return titles;
}

} // namespace

TEST(TOpticsFitDlg, FitThenRestoreOnAFixtureLine)
{
    FitDialogFixture fx;
    auto dlg = fx.dialog();
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Optics fit");
    EXPECT_EQ(listLines(*dlg, TOpticsFitDlg::kParameterList),
              std::vector<std::string>{"#01-q  Position@004:   Q1"});
    EXPECT_EQ(listLines(*dlg, TOpticsFitDlg::kConstraintList),
              std::vector<std::string>{"#01    @006:     R12 = 0         F1"});
    EXPECT_TRUE(enabled(*dlg, TOpticsFitDlg::kFit));
    EXPECT_TRUE(enabled(*dlg, TOpticsFitDlg::kShowInitial));
    EXPECT_FALSE(FindControl(dlg.get(), TOpticsFitDlg::kNotFittable)->isVisible());
    EXPECT_FALSE(enabled(*dlg, TOpticsFitDlg::kRestore));
    EXPECT_EQ(CellText(dlg.get(), TOpticsFitDlg::kLogName), "doc.fit");
    EXPECT_EQ(CellText(dlg.get(), TOpticsFitDlg::kIterationLimit), "1000");
    const QImage shot = test::Screenshot(*dlg, "optics-fit-dialog");
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 3), shot.pixelColor(1, 1)), 500)
        << "the list lines and their captions are drawn";

    clickFitControl(*dlg, TOpticsFitDlg::kFit);
    EXPECT_GE(dlg->LastResult(), 0);
    EXPECT_NE(fx.quad->GetMagneticField(), 1.0);
    EXPECT_NEAR(fx.fit->CumulativeMatrix()(0, 1), 0.0, 1e-3);
    EXPECT_FALSE(test::ReadFile(fx.results / "doc.fit").empty());
    EXPECT_TRUE(enabled(*dlg, TOpticsFitDlg::kRestore));
    EXPECT_EQ(fx.refreshes, 1);
    EXPECT_EQ(closeTextWindows().size(), 1u) << "the log is shown";
    EXPECT_TRUE(dlg->isVisible()) << "a fit does not close the dialog";

    clickFitControl(*dlg, TOpticsFitDlg::kRestore);
    EXPECT_EQ(fx.quad->GetMagneticField(), 1.0);
    EXPECT_EQ(dlg->LastResult(), -777);
    EXPECT_FALSE(enabled(*dlg, TOpticsFitDlg::kRestore));
    EXPECT_EQ(fx.refreshes, 2);

    clickFitControl(*dlg, TOpticsFitDlg::kShowInitial);
    EXPECT_FALSE(test::ReadFile(fx.results / "doc.fit_init").empty());
    EXPECT_EQ(closeTextWindows().size(), 1u);
    EXPECT_EQ(fx.quad->GetMagneticField(), 1.0);

    clickFitControl(*dlg, TOpticsFitDlg::kExit);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->Problem(), nullptr);
}

TEST(TOpticsFitDlg, UnusableProblemStillListsWhatItFound)
{
    FitDialogFixture fx;
    fx.quad->FitVariable(0).use = 0;
    auto dlg = fx.dialog();
    EXPECT_TRUE(listLines(*dlg, TOpticsFitDlg::kParameterList).empty());
    EXPECT_EQ(listLines(*dlg, TOpticsFitDlg::kConstraintList).size(), 1u);
    EXPECT_FALSE(enabled(*dlg, TOpticsFitDlg::kFit));
    EXPECT_FALSE(enabled(*dlg, TOpticsFitDlg::kShowInitial));
    EXPECT_TRUE(FindControl(dlg.get(), TOpticsFitDlg::kNotFittable)->isVisible());
    dlg->RunFit();   // not offered; does nothing if reached anyway
    EXPECT_EQ(dlg->LastResult(), -777);
    EXPECT_TRUE(test::ReadFile(fx.results / "doc.fit").empty());
}

TEST(TOpticsFitDlg, EditorsRecollectOnlyWhenTheyMayHaveChangedSomething)
{
    FitDialogFixture fx;
    auto dlg = fx.dialog();
    // The line changes behind the dialog: the slot is no longer in use.
    fx.quad->FitVariable(0).use = 0;

    fx.beamAnswer = IDCANCEL;
    clickFitControl(*dlg, TOpticsFitDlg::kBeamEdit);
    EXPECT_EQ(listLines(*dlg, TOpticsFitDlg::kParameterList).size(), 1u) << "a cancelled beam edit keeps the problem";
    EXPECT_TRUE(enabled(*dlg, TOpticsFitDlg::kFit));

    fx.beamAnswer = IDOK;
    clickFitControl(*dlg, TOpticsFitDlg::kBeamEdit);
    EXPECT_TRUE(listLines(*dlg, TOpticsFitDlg::kParameterList).empty());
    EXPECT_FALSE(enabled(*dlg, TOpticsFitDlg::kFit));

    fx.quad->FitVariable(0).use = 1;
    clickFitControl(*dlg, TOpticsFitDlg::kOpticsSettings);   // recollects whatever the editor answered
    EXPECT_EQ(listLines(*dlg, TOpticsFitDlg::kParameterList).size(), 1u);
    EXPECT_TRUE(enabled(*dlg, TOpticsFitDlg::kFit));

    fx.session.options.values.Levmar_Niter = 25;   // as the settings dialog would leave it
    clickFitControl(*dlg, TOpticsFitDlg::kFitOptions);
    EXPECT_EQ(CellText(dlg.get(), TOpticsFitDlg::kIterationLimit), "25");

    clickFitControl(*dlg, TOpticsFitDlg::kMatrixPlot);
    clickFitControl(*dlg, TOpticsFitDlg::kBeamSigmaPlot);
    EXPECT_EQ(fx.opened, (std::vector<int>{1092, 1092, 29550, 11056}));
    EXPECT_EQ(fx.sent, (std::vector<int>{18882, 18879}));
    dlg->reject();
}

TEST(TOpticsFitDlg, UnwritableLogSaysSoAndKeepsTheLine)
{
    FitDialogFixture fx;
    auto dlg = std::make_unique<TOpticsFitDlg>(nullptr, fx.line, fx.session.lineSetup.opticsBeam,
                                               fx.session.options, fx.results / "no such folder" / "doc.fit",
                                               fx.links());
    dlg->show();
    clickFitControl(*dlg, TOpticsFitDlg::kFit);
    EXPECT_EQ(dlg->LastResult(), -2);
    ASSERT_EQ(fx.hooks.messages.size(), 1u);
    EXPECT_EQ(fx.hooks.messages[0].caption, "Couldn't open file!");
    EXPECT_EQ(fx.hooks.messages[0].text, "doc.fit");
    EXPECT_EQ(fx.quad->GetMagneticField(), 1.0);
    EXPECT_FALSE(enabled(*dlg, TOpticsFitDlg::kRestore));
    EXPECT_TRUE(closeTextWindows().empty());
    dlg->reject();
}

TEST(TOpticsFitDlg, RegisteredWithItsSettingsAndNamedAfterTheDocument)
{
    FitDialogFixture fx;
    DialogRegistry registry;
    RegisterOpticsFitDialogs(registry, [] { return std::string("/home/u/files/run7.zcn"); });
    EXPECT_TRUE(registry.IsRegistered(TOpticsFitDlg::kResource));
    EXPECT_TRUE(registry.IsRegistered(TOpticsFitDlg::kSettingsDialog));

    std::string logName;
    std::string settingsTitle;
    test::WhenModalShows([&](QWidget* modal) {
        auto* dlg = qobject_cast<TOpticsFitDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        logName = CellText(dlg, TOpticsFitDlg::kLogName);
        EXPECT_EQ(dlg->LogPath(), fx.results / "run7.fit");
        // "Fit Options" opens the settings through the registry, modally.
        test::WhenModalShows([&](QWidget* settings) {
            settingsTitle = settings->windowTitle().toStdString();
            static_cast<QDialog*>(settings)->reject();
        });
        clickFitControl(*dlg, TOpticsFitDlg::kFitOptions);
        clickFitControl(*dlg, TOpticsFitDlg::kExit);
    });
    EXPECT_EQ(registry.Open(TOpticsFitDlg::kResource, {nullptr, fx.session, 0}), IDCANCEL);
    EXPECT_EQ(logName, "run7.fit");
    EXPECT_EQ(settingsTitle, "Levmar minimization settings");
}

TEST(TOpticsFitDlg, BrowseChoosesAnotherLog)
{
    FitDialogFixture fx;
    auto dlg = fx.dialog();
    test::WhenFileDialogChooses({});   // cancelled: the log stays
    clickFitControl(*dlg, TOpticsFitDlg::kBrowse);
    EXPECT_EQ(dlg->LogPath(), fx.results / "doc.fit");

    test::WhenFileDialogChooses(fx.results / "second.fit");
    clickFitControl(*dlg, TOpticsFitDlg::kBrowse);
    EXPECT_EQ(CellText(dlg.get(), TOpticsFitDlg::kLogName), "second.fit");
    clickFitControl(*dlg, TOpticsFitDlg::kFit);
    EXPECT_FALSE(test::ReadFile(fx.results / "second.fit").empty());
    EXPECT_TRUE(test::ReadFile(fx.results / "doc.fit").empty());
    closeTextWindows();
    dlg->reject();
}
