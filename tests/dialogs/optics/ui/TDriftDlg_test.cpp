// The drift dialog on the drift "Q1" behind D2 of the fragment separator, driven offscreen by control ids:
// the settings button of each kind, the question after a kind change, the settings dialogs clearing it,
// Cancel putting the old kind back, the set-up display, the registrations of the drift dialogs and a
// screenshot.
#include "dialogs/optics/ui/TDriftDlg.h"

#include "app/dialog_registrations.h"
#include "base/number_text.h"
#include "dialogs/optics/ui/TEQuadDlg.h"
#include "dialogs/optics/ui/TMultipoleDlg.h"
#include "dialogs/optics/ui/TQuadCalibr.h"
#include "dialogs/optics/ui/TQuadEffLen.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "platform/ui/DialogRegistry.h"
#include "support/screenshot.h"

#include "drift_dialog_fixture.h"

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

struct DriftDlgTest : DriftDialogTest {
    BLOCK_Drift& q = AddQuadrupoleDrift(line, BLOCK_Drift::kPlainDrift);

    std::unique_ptr<TDriftDlg> open()
    {
        auto dialog = std::make_unique<TDriftDlg>(nullptr, q, TDriftDlg::kResource, driftOpener());
        dialog->show();
        return dialog;
    }
};

} // namespace

TEST_F(DriftDlgTest, EachKindOffersOnlyItsOwnSettingsButton)
{
    struct Row {
        int kind;
        bool calculate, multipole, equad;
    };
    const Row rows[] = {
        {BLOCK_Drift::kBeamLine, false, false, false},
        {BLOCK_Drift::kPlainDrift, true, false, false},
        {BLOCK_Drift::kMultipole, false, true, false},
        {BLOCK_Drift::kElectrostaticQuadrupole, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        q.SetKind(row.kind);
        auto dialog = open();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Q1"));
        EXPECT_TRUE(IsChecked(dialog.get(), TDriftDlg::kFirstKind + row.kind));
        EXPECT_EQ(Enabled(dialog.get(), TDriftDlg::kCalculate), row.calculate);
        EXPECT_EQ(Enabled(dialog.get(), TDriftDlg::kMultipoleSettings), row.multipole);
        EXPECT_EQ(Enabled(dialog.get(), TDriftDlg::kEQuadSettings), row.equad);
        EXPECT_FALSE(Enabled(dialog.get(), TDriftDlg::kFirstDisplay + 3));
        EXPECT_FALSE(FindControl(dialog.get(), 9)->isVisible());
        EXPECT_EQ(CellText(dialog.get(), TDriftDlg::kPhysicalLength), "0.5");
        EXPECT_EQ(CellText(dialog.get(), TDriftDlg::kBrho), FormatNumber("%.4f", q.GetRigidity()));
        dialog->reject();
        EXPECT_EQ(q.GetDriftMode(), row.kind);
    }
}

TEST_F(DriftDlgTest, KindChangedThenOkAsksAndNoKeepsTheDialogWithTheNewKind)
{
    auto dialog = open();
    Click(dialog.get(), TDriftDlg::kFirstKind + BLOCK_Drift::kMultipole);
    EXPECT_EQ(q.GetDriftMode(), BLOCK_Drift::kMultipole);
    EXPECT_TRUE(Enabled(dialog.get(), TDriftDlg::kMultipoleSettings));
    EXPECT_FALSE(Enabled(dialog.get(), TDriftDlg::kCalculate));
    hooks.answers = {IDNO};
    dialog->accept();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Quit the dialog?");
    EXPECT_EQ(hooks.messages[0].text, "The Drift block mode has been changed, but probably you did not the "
                                      "recalculate the optical matrix. Press \"Yes\" to leave the dialog");
    EXPECT_EQ(hooks.messages[0].style & MB_BUTTONMASK, MB_YESNOCANCEL);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(q.GetDriftMode(), BLOCK_Drift::kMultipole);
    hooks.answers = {IDYES};
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(q.GetDriftMode(), BLOCK_Drift::kMultipole);
}

TEST_F(DriftDlgTest, SettingsDialogEvenCancelledClearsTheQuestion)
{
    struct Row {
        int kind, button, resource;
    };
    for (const Row& row : {Row{BLOCK_Drift::kMultipole, TDriftDlg::kMultipoleSettings, TMultipoleDlg::kResource},
                           Row{BLOCK_Drift::kElectrostaticQuadrupole, TDriftDlg::kEQuadSettings, TEQuadDlg::kResource},
                           Row{BLOCK_Drift::kPlainDrift, TDriftDlg::kCalculate, TDriftDlg::kMatrixDialog}}) {
        SCOPED_TRACE(row.resource);
        q.SetKind(BLOCK_Drift::kBeamLine);
        asked.clear();
        hooks.messages.clear();
        auto dialog = open();
        Click(dialog.get(), TDriftDlg::kFirstKind + row.kind);
        ASSERT_TRUE(dialog->kindChanged());
        Click(dialog.get(), row.button);   // the opener answers IDCANCEL
        EXPECT_EQ(askedResources(), std::vector<int>{row.resource});
        EXPECT_FALSE(dialog->kindChanged());
        dialog->accept();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(hooks.messages.empty());
        EXPECT_EQ(q.GetDriftMode(), row.kind);
    }
}

TEST_F(DriftDlgTest, CancelPutsTheOldKindBackWithItsMatrix)
{
    q.FitVariable(0).use = 0;
    ASSERT_NEAR(q.OwnMatrix()(kCoordX, kCoordA), kQuadLength_m, 1e-12);   // mm/mrad of a 0.5 m drift
    auto dialog = open();
    Click(dialog.get(), TDriftDlg::kFirstKind + BLOCK_Drift::kBeamLine);
    EXPECT_EQ(q.GetMatrixMode(), 0);
    q.OwnMatrix()(kCoordX, kCoordA) = 7.0;   // a section's matrix the user gave
    dialog->reject();
    EXPECT_EQ(q.GetDriftMode(), BLOCK_Drift::kPlainDrift);
    EXPECT_EQ(q.GetMatrixMode(), 1);
    EXPECT_NEAR(q.OwnMatrix()(kCoordX, kCoordA), kQuadLength_m, 1e-12);
}

TEST_F(DriftDlgTest, OkStoresTheSetUpDisplayChosen)
{
    auto dialog = open();
    EXPECT_TRUE(IsChecked(dialog.get(), TDriftDlg::kFirstDisplay));
    Click(dialog.get(), TDriftDlg::kFirstDisplay + 2);
    dialog->accept();
    EXPECT_EQ(q.GetSetupDisplay(), 2);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(DriftDlgTest, ButtonsOfTheBlockOpenTheEditorsDialogs)
{
    auto dialog = open();
    answerDrift = [this](int resource, double*) {
        if (resource == TDriftDlg::kBlockOptionDialog)
            q.SetName("Q9", true);
        return resource == TDriftDlg::kBlockOptionDialog ? IDOK : IDCANCEL;
    };
    Click(dialog.get(), TDriftDlg::kAcceptances);
    Click(dialog.get(), TDriftDlg::kOpticalMatrix);
    Click(dialog.get(), TDriftDlg::kBlockOptions);
    EXPECT_EQ(askedResources(),
              (std::vector<int>{TDriftDlg::kAcceptanceDialog, TDriftDlg::kMatrixDialog, TDriftDlg::kBlockOptionDialog}));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Q9"));
    dialog->reject();
}

TEST_F(DriftDlgTest, RegistryOpensTheDriftDialogsOnlyOnADrift)
{
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    for (int resource : {TDriftDlg::kResource, TMultipoleDlg::kResource, TEQuadDlg::kResource, TQuadCalibr::kResource,
                         TQuadEffLen::kResource}) {
        SCOPED_TRACE(resource);
        EXPECT_TRUE(registry.IsRegistered(resource));
        hooks.messages.clear();
        // On a dipole: refused with a message, nothing opens.
        EXPECT_EQ(registry.Open(resource, {nullptr, session(), 0, nullptr, line.D2}), IDCANCEL);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Error!");
    }
}

TEST_F(DriftDlgTest, ScreenshotShowsEveryKindAndDisplayChoiceWithTheirTexts)
{
    q.SetKind(BLOCK_Drift::kMultipole);
    auto dialog = open();
    const QImage shot = Screenshot(*dialog, "drift_dialog_multipole");
    const QColor background = dialog->palette().color(QPalette::Window);
    for (int id = TDriftDlg::kFirstKind; id < TDriftDlg::kFirstKind + 4; ++id)
        for (int choice : {id, id - TDriftDlg::kFirstKind + TDriftDlg::kFirstDisplay}) {
            SCOPED_TRACE(choice);
            QWidget* w = FindControl(dialog.get(), choice);
            EXPECT_GT(InkIn(shot, QRect(w->mapTo(dialog.get(), QPoint(0, 0)), w->size()), background), 40);
        }
    // The two lengths and the B-rho are written beside their labels.
    for (int id : {TDriftDlg::kPhysicalLength, TDriftDlg::kEffectiveLength, TDriftDlg::kBrho}) {
        QWidget* w = FindControl(dialog.get(), id);
        EXPECT_GT(InkIn(shot, w->geometry(), background), 10) << id;
    }
    dialog->reject();
}
