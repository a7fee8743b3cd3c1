// The ion-mass calculator as the user meets it: typing a charge state, clicking and stepping through the
// list of charge states, and what the list does with clicks that select nothing, header clicks and its
// column widths. Values from AME2020 and the NIST ionisation energies of the shipped tables.
#include "calculators/ui/TIonisationCalculDlg.h"

#include "dialogs/beamline/ui/TMListWindow.h"
#include "nucleus_dialog_fixture.h"
#include "support/screenshot.h"
#include "views/web_addresses.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <memory>

using namespace zefo;
using test::NucleusDialogTest;

namespace {

// Opens the ion-mass calculator on a chosen nucleus and checks that the charge cell, the mass and
// binding cells and the list of charge states stay in step. A test calls open() once, acts through
// the charge cell, the list or the nucleus buttons, and reads the results back as text. Row
// numbers equal charges: a nucleus has rows for 0 to Z - 1, and the bare nucleus has none.
// Reactions to list clicks and keys arrive as posted events, so the event loop must run before the
// result is read.
class IonMassDialogTest : public NucleusDialogTest {
protected:
    // The calculator opened on the nucleus (Z, N), as the command opens it, with charge q typed in.
    TIonisationCalculDlg& open(int Z, int N, const char* q)
    {
        // The nucleus is kept in the fixture, so it outlives this call and the dialog built on it.
        nucleus = std::make_unique<Celement>(Z, N, Z + N, Z);
        dlg = new TIonisationCalculDlg(nullptr, state(), *nucleus);
        dlg->Create();
        // A null q types nothing and leaves the charge the calculator opens with.
        if (q)
            test::typeOver(*dlg, entrycell::kQ, q);
        return *dlg;
    }
    std::string text(int id) const { return CellText(dlg, id); }
    // Reads the model rather than the screen, so rows scrolled out of sight can be read too; an
    // index that does not exist gives an empty string.
    std::string cell(int row, int column) const
    {
        TMListWindow* list = dlg->List();
        return list->model()->index(row, column).data().toString().toStdString();
    }
    void clickRow(int row)
    {
        TMListWindow* list = dlg->List();
        // visualRect gives viewport coordinates, so the row must be scrolled into view first, or
        // the click would land outside the visible list.
        list->scrollTo(list->model()->index(row, 0));
        const QRect place = list->visualRect(list->model()->index(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QApplication::processEvents();   // the posted 111
    }
    void TearDown() override
    {
        // The QPointer turns null if the dialog has already been deleted, so a test may end with
        // it gone.
        if (dlg)
            dlg->close();
        QApplication::processEvents();
    }

    std::unique_ptr<Celement> nucleus;
    QPointer<TIonisationCalculDlg> dlg;
};

TEST_F(IonMassDialogTest, ArgonAtomIonAndBareNucleus)
{
    open(18, 22, "8");
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Ion Mass Calculator  /  Ionization Energy Database");
    struct Row { const char* what; int index; const char* shells; const char* binding; const char* u; const char* GeV; };
    // Each electron removed takes about 0.00055 u with it: eight lower the mass by 0.0044 u to
    // 39.95800, all eighteen by 0.0099 u to 39.95252, where no binding energy is left.
    const Row rows[] = {
        {"Q = 0", 0, "[Ne].3s2.3p6", "14.401", "39.96238", "37.224723"},
        {"Q = 8", 1, "1s2.2s2.2p6", "13.823", "39.95800", "37.220635"},
        {"Q = Z", 2, " ", "0.000", "39.95252", "37.215539"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::size_t i = static_cast<std::size_t>(row.index);
        EXPECT_EQ(text(ionmasscell::kShells[i]), row.shells);
        EXPECT_EQ(text(ionmasscell::kBinding[i]), row.binding);
        EXPECT_EQ(text(ionmasscell::kMass_u[i]), row.u);
        EXPECT_EQ(text(ionmasscell::kMass_GeV[i]), row.GeV);
    }
    EXPECT_EQ(text(ionmasscell::kListHeader), "\"Ar\"      ----      Z = 18      ----      Argon");
    // Charges 0 to 17 make eighteen rows; row 8 has 18 - 8 = 10 electrons left, hence the neon
    // configuration.
    ASSERT_EQ(dlg->List()->GetItemCount(), 18);
    EXPECT_EQ(cell(0, 0), "   18");
    EXPECT_EQ(cell(0, 1), "0+");   // the neutral atom at the top
    EXPECT_EQ(cell(8, 2), "Ne");
    EXPECT_EQ(cell(8, 3), "1s2.2s2.2p6");
    EXPECT_EQ(cell(8, 4), "0.4226");
    EXPECT_EQ(cell(17, 1), "17+");
    EXPECT_EQ(dlg->List()->GetSelectedIndex(), 8);
    EXPECT_FALSE(FindControl(dlg, IDOK)->isVisible());
    EXPECT_EQ(dlg->List()->iconSize(), QSize(15, 16));
}

TEST_F(IonMassDialogTest, ChargeAboveZShowsZAndSelectsNoRow)
{
    // 30 is cut to Z = 18, the bare nucleus. The last row is 17+, so there is nothing to select
    // and the index is -1.
    open(18, 22, "30");
    EXPECT_EQ(text(entrycell::kQ), "18");
    EXPECT_EQ(text(ionmasscell::kMass_u[1]), "39.95252");
    EXPECT_EQ(dlg->List()->GetSelectedIndex(), -1);
}

TEST_F(IonMassDialogTest, ClicksAndKeysInTheListChooseTheChargeState)
{
    open(18, 22, "8");
    clickRow(5);
    EXPECT_EQ(text(entrycell::kQ), "5");
    // The dialog and the list each report a selected row, and the two must agree.
    EXPECT_EQ(dlg->SelectedRow(), 5);
    EXPECT_EQ(dlg->List()->GetSelectedIndex(), 5);
    EXPECT_EQ(text(ionmasscell::kShells[1]), "[Ne].3s2.3p");   // 13 electrons: aluminium-like

    // The arrow key moves the selection; the calculator follows once the list has moved it.
    dlg->List()->setFocus();
    QTest::keyClick(dlg->List(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(text(entrycell::kQ), "6");
    EXPECT_EQ(dlg->List()->GetSelectedIndex(), 6);

    // A click on the header sorts nothing.
    QHeaderView* header = dlg->List()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QApplication::processEvents();
    // Checking both ends shows that the order has been neither reversed nor rearranged by text.
    EXPECT_EQ(cell(0, 1), "0+");
    EXPECT_EQ(cell(17, 1), "17+");
}

TEST_F(IonMassDialogTest, ClickBelowTheLastRowKeepsTheChargeState)
{
    open(2, 2, "1");   // helium: two rows, room below them
    ASSERT_EQ(dlg->List()->GetItemCount(), 2);
    const QRect last = dlg->List()->visualRect(dlg->List()->model()->index(1, 1));
    // Makes sure there is room for the click 15 pixels below the last row; otherwise it could miss
    // the viewport and the test would prove nothing.
    ASSERT_LT(last.bottom() + 20, dlg->List()->viewport()->height());
    QTest::mouseClick(dlg->List()->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 15));
    QApplication::processEvents();
    EXPECT_EQ(text(entrycell::kQ), "1");
    EXPECT_EQ(dlg->SelectedRow(), 1);
}

TEST_F(IonMassDialogTest, HydrogenHasOneRowAndTheBindingSwitchIsLeftAlone)
{
    // Set before opening, so that the check at the end would notice if the calculator had changed
    // it.
    state().options.option.Mechanism_ionization_energy = 0;
    open(1, 0, "0");
    ASSERT_EQ(dlg->List()->GetItemCount(), 1);
    EXPECT_EQ(cell(0, 3), "1s");
    // The cell is in keV with three decimals: 0.0136 becomes 0.014.
    EXPECT_EQ(text(ionmasscell::kBinding[0]), "0.014");   // 13.6 eV
    EXPECT_EQ(state().options.option.Mechanism_ionization_energy, 0);
}

TEST_F(IonMassDialogTest, ChangingNKeepsTheListChangingZRefillsIt)
{
    open(18, 22, "8");
    const std::string before = text(ionmasscell::kMass_u[1]);
    test::click(*dlg, TCNSDlg::kNUp);   // 41Ar, fully stripped again
    EXPECT_EQ(dlg->List()->GetItemCount(), 18);
    EXPECT_EQ(text(entrycell::kQ), "18");
    // Compares the neutral atom, whose mass does not depend on the typed charge, so a difference
    // can come only from the added neutron.
    EXPECT_NE(text(ionmasscell::kMass_u[0]), "39.96238");
    test::click(*dlg, TCNSDlg::kZUp);   // potassium
    EXPECT_EQ(dlg->List()->GetItemCount(), 19);
    EXPECT_EQ(text(ionmasscell::kListHeader), "\"K\"      ----      Z = 19      ----      Potassium");
    EXPECT_FALSE(before.empty());
}

TEST_F(IonMassDialogTest, ColumnWidthsShareTheClientWidth)
{
    open(18, 22, nullptr);
    TMListWindow* list = dlg->List();
    // Make the client area 600 pixels wide: w x 600 / (3 + 680) per column, truncated.
    list->setMinimumSize(0, 0);
    list->setFixedWidth(600);
    QApplication::processEvents();
    // The first width of 600 includes the frame, so the viewport comes out narrower. The
    // difference is added back: a viewport of 596 would give a list width of 604.
    list->setFixedWidth(600 + 600 - list->viewport()->width());
    QApplication::processEvents();
    ASSERT_EQ(list->viewport()->width(), 600);
    // The widths match weights of 90, 60, 90, 200, 120 and 120, which add up to 680: 90 x 600 /
    // 683 = 79.06 gives 79, and 200 x 600 / 683 = 175.7 gives 175.
    const int expected[] = {79, 52, 79, 175, 105, 105};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(list->ColumnWidth(j), expected[j]) << j;
}

TEST_F(IonMassDialogTest, LinkOpensThePublicDatabaseAndTheWindowIsDrawn)
{
    open(18, 22, "8");
    test::click(*dlg, TIonisationCalculDlg::kLink);
    ASSERT_EQ(hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(hooks.openedDocuments[0], ProgramWebAddresses().ionisationEnergies);
    // rfind with position 0 can match only at the start, so this tests the prefix of the address.
    EXPECT_EQ(hooks.openedDocuments[0].rfind("https://physics.nist.gov/", 0), 0u);

    const QImage shot = test::Screenshot(*dlg, "ion-mass-calculator");
    const QColor background(210, 220, 235);
    EXPECT_EQ(shot.pixelColor(3, shot.height() / 2), background);
    // The screenshot is in dialog coordinates, so the list's corner has to be mapped into them.
    const QRect listArea(dlg->List()->mapTo(dlg, QPoint(0, 0)), dlg->List()->size());
    // Uses the list's own background colour; with the dialog's colour even an empty list would
    // count as ink.
    EXPECT_GT(test::InkIn(shot, listArea, QColor(220, 230, 249)), 500);   // rows written in the list
}

} // namespace
