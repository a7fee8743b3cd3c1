// The dipole matrix dialog on a dipole of the separator: what Calculate lists, what Copy keeps, and that
// Cancel leaves the block exactly as it was.
#include "dialogs/optics/ui/TDipoleTransportDlg.h"

#include "beamline/BLOCK_D.h"
#include "views/ui/TListWin.h"

#include "optics_dialog_fixture.h"

#include <QCheckBox>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// Everything the dialog may change in the block.
struct DipoleSnapshot {
    int secondOrder;
    double halfGap, K1, K2, n, beta;
    s_pole_face entrance, exit;
    bool useEntrance, useExit;
    OPTICAL_MATRIX own, cumulative;
    SecondOrderSet ownSecond;
    bool linked;

    explicit DipoleSnapshot(const BLOCK_D& d)
        : secondOrder(d.GetCalculate2Order()), halfGap(d.GetGapVert()), K1(d.GetK1()), K2(d.GetK2()),
          n(d.GetFieldIndex()), beta(d.GetSecondOrderFieldIndex()), entrance(d.EntranceFace()),
          exit(d.ExitFace()), useEntrance(d.GetUseFringeField()), useExit(d.GetUseExitFringeF()),
          own(d.OwnMatrix()), cumulative(d.CumulativeMatrix()), ownSecond(d.OwnSecondOrder()),
          linked(d.HasLinkedMap())
    {}
    bool operator==(const DipoleSnapshot& o) const
    {
        return secondOrder == o.secondOrder && halfGap == o.halfGap && K1 == o.K1 && K2 == o.K2 && n == o.n &&
               beta == o.beta && entrance == o.entrance && exit == o.exit && useEntrance == o.useEntrance &&
               useExit == o.useExit && own == o.own && own.GetUnits() == o.own.GetUnits() &&
               cumulative == o.cumulative && ownSecond == o.ownSecond && linked == o.linked;
    }
};

struct MatrixDialogTest : OpticsDialogTest {
    test::TempDir files;   // where the listing's Save starts
    std::unique_ptr<TDipoleTransportDlg> open()
    {
        auto dialog = std::make_unique<TDipoleTransportDlg>(nullptr, *line.D1, files.path().string());
        dialog->show();
        return dialog;
    }
    std::vector<std::string> listing(const TDipoleTransportDlg& dialog)
    {
        return dialog.listing() ? dialog.listing()->lines().lines() : std::vector<std::string>{};
    }
};

} // namespace

TEST_F(MatrixDialogTest, CancelAfterSeveralCalculationsLeavesTheBlockBitForBit)
{
    line.D1->SetGapVert(3.5);
    line.D1->EntranceFace() = {0.1, 12.5};
    const DipoleSnapshot before(*line.D1);
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "D1");
    EXPECT_EQ(CellText(dialog.get(), TDipoleTransportDlg::kHalfGap), "3.5");
    EXPECT_EQ(CellText(dialog.get(), TDipoleTransportDlg::kEntranceAngle), "12.5");
    EXPECT_FALSE(FindControl(dialog.get(), IDOK)->isEnabled());   // nothing calculated yet
    TypeOver(dialog.get(), TDipoleTransportDlg::kFieldIndex, "0.5");
    dialog->EvCommand(TDipoleTransportDlg::kCalculate);
    EXPECT_TRUE(FindControl(dialog.get(), IDOK)->isEnabled());
    EXPECT_DOUBLE_EQ(line.D1->GetFieldIndex(), 0.5);
    TypeOver(dialog.get(), TDipoleTransportDlg::kExitAngle, "-20");
    SetChecked(dialog.get(), TDipoleTransportDlg::kSecondOrder, false);
    dialog->EvCommand(TDipoleTransportDlg::kCalculate);
    FindControl<QCheckBox>(dialog.get(), TDipoleTransportDlg::kUseExit)->click();
    ASSERT_FALSE(line.D1->OwnMatrix() == before.own);   // the calculation did change the block
    dialog->reject();
    EXPECT_TRUE(DipoleSnapshot(*line.D1) == before);
}

TEST_F(MatrixDialogTest, UnusedFacesDisableTheirCellsButCopyStillStoresThem)
{
    auto dialog = open();
    struct Row {
        bool entrance, exit;
        bool gapCells, entranceCells, exitCells;
    };
    const Row rows[] = {
        {true, true, true, true, true},
        {true, false, true, true, false},
        {false, true, true, false, true},
        {false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.entrance << row.exit);
        for (auto [id, wanted] : {std::pair{TDipoleTransportDlg::kUseEntrance, row.entrance},
                                  std::pair{TDipoleTransportDlg::kUseExit, row.exit}})
            if (IsChecked(dialog.get(), id) != wanted)
                FindControl<QCheckBox>(dialog.get(), id)->click();
        EXPECT_EQ(line.D1->GetUseFringeField(), row.entrance);
        EXPECT_EQ(line.D1->GetUseExitFringeF(), row.exit);
        for (int id : {TDipoleTransportDlg::kHalfGap, TDipoleTransportDlg::kK1, TDipoleTransportDlg::kK2})
            EXPECT_EQ(FindControl(dialog.get(), id)->isEnabled(), row.gapCells) << id;
        for (int id : {TDipoleTransportDlg::kEntranceCurvature, TDipoleTransportDlg::kEntranceAngle})
            EXPECT_EQ(FindControl(dialog.get(), id)->isEnabled(), row.entranceCells) << id;
        for (int id : {TDipoleTransportDlg::kExitCurvature, TDipoleTransportDlg::kExitAngle})
            EXPECT_EQ(FindControl(dialog.get(), id)->isEnabled(), row.exitCells) << id;
        EXPECT_TRUE(FindControl(dialog.get(), TDipoleTransportDlg::kFieldIndex)->isEnabled());
    }
    TypeOver(dialog.get(), TDipoleTransportDlg::kHalfGap, "4");
    TypeOver(dialog.get(), TDipoleTransportDlg::kK2, "3.3");
    TypeOver(dialog.get(), TDipoleTransportDlg::kEntranceAngle, "7");
    TypeOver(dialog.get(), TDipoleTransportDlg::kExitCurvature, "-0.2");
    dialog->EvCommand(TDipoleTransportDlg::kCalculate);
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_DOUBLE_EQ(line.D1->GetGapVert(), 4.0);
    EXPECT_DOUBLE_EQ(line.D1->GetK2(), 3.3);
    EXPECT_DOUBLE_EQ(line.D1->EntranceFace().angle, 7.0);
    EXPECT_DOUBLE_EQ(line.D1->ExitFace().curvature, -0.2);
    EXPECT_FALSE(line.D1->GetUseFringeField());
}

TEST_F(MatrixDialogTest, ListingOfTheCalculatedMatrices)
{
    auto dialog = open();
    SetChecked(dialog.get(), TDipoleTransportDlg::kSecondOrder, true);
    dialog->EvCommand(TDipoleTransportDlg::kCalculate);
    const std::vector<std::string> full = listing(*dialog);
    ASSERT_EQ(full.size(), 16u + 2 + 36 + 5);
    EXPECT_EQ(dialog->listing()->windowTitle(), "Dipole Transport Calculations : D1");
    // The sector of 3 m radius and 45 degrees: (x|x) = cos 45 in TRANSPORT's cm units.
    EXPECT_EQ(full[7].substr(0, 23), "  1 [X]:    +7.0711e-01");
    EXPECT_EQ(full[16], std::string(24, ' ') + "* TRANSFORM 2 *");

    SetChecked(dialog.get(), TDipoleTransportDlg::kSecondOrder, false);
    dialog->EvCommand(TDipoleTransportDlg::kCalculate);
    const std::vector<std::string> first = listing(*dialog);
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(first[14], std::string(87, '-'));
    EXPECT_EQ(line.D1->GetCalculate2Order(), 0);
    dialog->reject();
}

TEST_F(MatrixDialogTest, BendLineCarriesTheSignOfTheAngle)
{
    line.D1->SetRigidity(3.6);   // 1.2 T on 3 m
    for (auto [angle, expected] :
         {std::pair{45.0, "4.0  2.356   12..."}, std::pair{-45.0, "4.0  2.356   -12..."}}) {
        SCOPED_TRACE(angle);
        line.D1->SetAngle(angle);
        auto dialog = open();
        EXPECT_EQ(CellText(dialog.get(), TDipoleTransportDlg::kBendLine), expected);
        dialog->reject();
    }
}

TEST_F(MatrixDialogTest, LinkedMapIsBrokenOnlyWhenTheUserSaysYes)
{
    line.D1->SetLinkedMapName("outside.map");
    auto dialog = open();
    TypeOver(dialog.get(), TDipoleTransportDlg::kFieldIndex, "0.5");   // a map that differs from the line's
    dialog->EvCommand(TDipoleTransportDlg::kCalculate);
    const DipoleSnapshot calculated(*line.D1);
    hooks.answers = {IDNO, IDYES};
    dialog->accept();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Kill link and continue?");
    EXPECT_EQ(hooks.messages[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(DipoleSnapshot(*line.D1) == calculated);
    EXPECT_TRUE(line.D1->HasLinkedMap());

    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_FALSE(line.D1->HasLinkedMap());
    // The cumulative map now starts from the calculated own map.
    EXPECT_FALSE(line.D1->CumulativeMatrix() == calculated.cumulative);
}
