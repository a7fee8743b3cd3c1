// The fitting-constraint dialog on a block behind D2 of the separator whose cumulative matrices the test
// sets: the card as the constraint changes, the radios of fixed elements, the transported beam and its
// radius, the second-order element, the listings, the picture and Cancel.
#include "beamline/line_in_force.h"
#include "dialogs/optics/ui/TFitDlg.h"

#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "views/ui/TListWin.h"
#include "views/ui/TShowBitWin.h"
#include "views/web_addresses.h"

#include "list_choice.h"
#include "optics_dialog_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// The element radio of an element index.
constexpr int radio(int index) { return TFitDlg::kFirstElementRadio + index; }

struct FitDialogTest : OpticsDialogTest {
    // CreateBlock hands back a general block pointer; the cast down holds because the kind asked
    // for is kFit.
    BLOCK_Fit& fit =
        static_cast<BLOCK_Fit&>(*CreateBlock(*session().lineSetup.line, blockkind::kFit, "F1", line.D2));

    // The matrix is set after the relayout, so a test starts from the unit matrix whatever the
    // relayout does to the block. The beam has half sizes of 3 and 4 mm, which makes a round
    // radius of 5 mm.
    FitDialogTest()
    {
        line.Relayout();
        setUnitMatrix();
        session().lineSetup.opticsBeam = BEAM(3.0, 5.0, 4.0, 1.0, 1.0, 1.0);
    }
    // With ones on the diagonal the initial beam arrives at the block unchanged, so the expected
    // sizes can be read straight from BEAM. The reference writes into the block itself.
    void setUnitMatrix()
    {
        OPTICAL_MATRIX& R = fit.CumulativeMatrix();
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                R(i, j) = i == j ? 1.0 : 0.0;
        R.SetUnits(kUnitsMillimetre);
    }
    std::unique_ptr<TFitDlg> open()
    {
        auto dialog = std::make_unique<TFitDlg>(nullptr, fit, TFitDlg::kResource, session(), opener());
        dialog->show();
        return dialog;
    }
    // Finds a window by its type and exact title, for windows that the dialog opens on their own
    // and does not hand back. Qt lists hidden windows here too, so finding one does not yet mean
    // it is visible. Gives nullptr when there is none.
    template <class W>
    static W* topLevel(const QString& title)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<W*>(w); found && w->windowTitle() == title)
                return found;
        return nullptr;
    }
};

} // namespace

TEST_F(FitDialogTest, ANewBlockShowsItsConstraintAndCard)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "F1");
    // Element indices count from 0 along the rows, so 1 is row 1, column 2, which the card writes
    // as -1. and 2.
    EXPECT_TRUE(IsChecked(dialog.get(), radio(1)));
    EXPECT_TRUE(IsChecked(dialog.get(), TFitDlg::kActive));
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kKind), "Equal to");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kValue), "0");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kAccuracy), "0.001");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kName), "F1");
    // In order: the type code with the kind of limit, the two numbers of the element, the value,
    // the accuracy and the name in quotes.
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kCard), "10.0   -1.  2.   0   0.001   \"F1\"");
    for (int id : {TFitDlg::kSecondOrderI, TFitDlg::kSecondOrderJ, TFitDlg::kSecondOrderK})
        EXPECT_EQ(CellText(dialog.get(), id), "1");
    dialog->EvCommand(9);   // Help: no documentation address is published yet, and it says so
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, kNoWebAddressCaption);
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    // Opening and confirming without an edit must not send the program a command.
    EXPECT_TRUE(commands().empty());
}

TEST_F(FitDialogTest, EditsReachTheBlockAtOnceAndTheCardFollows)
{
    auto dialog = open();
    struct Row {
        const char* what;
        std::function<void(TFitDlg*)> edit;
        const char* card;
    };
    // The rows build on each other in one open dialog, so each card still carries the earlier
    // edits and the order cannot be changed. "Equal to" gives 10.0 and the entry at index 2 gives
    // 10.2; beam L is written 5. 5. and a second-order element as -i. followed by two digits for j
    // and k.
    const Row rows[] = {
        {"beam L", [](TFitDlg* d) { FindControl<QRadioButton>(d, radio(40))->click(); },
         "10.0   5.  5.   0   0.001   \"F1\""},
        {"upper limit", [](TFitDlg* d) { ChooseInList(d, TFitDlg::kKind, 2); },
         "10.2   5.  5.   0   0.001   \"F1\""},
        {"value", [](TFitDlg* d) { TypeOver(d, TFitDlg::kValue, "-2.5"); },
         "10.2   5.  5.   -2.5   0.001   \"F1\""},
        {"accuracy", [](TFitDlg* d) { TypeOver(d, TFitDlg::kAccuracy, "0.05"); },
         "10.2   5.  5.   -2.5   0.05   \"F1\""},
        {"name", [](TFitDlg* d) { TypeOver(d, TFitDlg::kName, "waist"); },
         "10.2   5.  5.   -2.5   0.05   \"waist\""},
        {"second-order element", [](TFitDlg* d) { FindControl<QRadioButton>(d, radio(43))->click(); },
         "10.2   -1.  11.   -2.5   0.05   \"waist\""},
        {"i 2, j 6, k 1",
         [](TFitDlg* d) {
             // List entries count from 0, so entry 1 is i = 2 and entry 5 is j = 6.
             ChooseInList(d, TFitDlg::kSecondOrderI, 1);
             ChooseInList(d, TFitDlg::kSecondOrderJ, 5);
             ChooseInList(d, TFitDlg::kSecondOrderK, 0);
         },
         "10.2   -2.  16.   -2.5   0.05   \"waist\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.edit(dialog.get());
        EXPECT_EQ(CellText(dialog.get(), TFitDlg::kCard), row.card);
    }
    EXPECT_EQ(fit.GetConstraint(), 43);
    // The first digit is i; j and k follow with the smaller one first, so j 6 with k 1 becomes 16
    // and not 61.
    EXPECT_EQ(fit.GetSecondOrderCode(), 216);
    EXPECT_EQ(fit.GetOperand(), BLOCK_Fit::kLess);
    EXPECT_DOUBLE_EQ(fit.GetValue(), -2.5);
    EXPECT_DOUBLE_EQ(fit.GetPrecision(), 0.05);
    EXPECT_STREQ(fit.GetName(), "waist");
    FindControl<QAbstractButton>(dialog.get(), TFitDlg::kActive)->click();
    EXPECT_FALSE(fit.IsActive());
    dialog->accept();
    EXPECT_STREQ(fit.GetName(), "waist");
    EXPECT_EQ(fit.GetSecondOrderCode(), 216);
}

// The constraint starts away from the values of a new block, so a Cancel that merely reset it to
// the defaults would fail.
TEST_F(FitDialogTest, CancelGivesBackTheConstraintAndTheName)
{
    fit.SetConstraint(14);
    fit.SetOperand(BLOCK_Fit::kGreater);
    fit.SetValue(0.25);
    fit.SetPrecision(0.01);
    fit.SetSecondOrderCode(133);
    // The second argument says whether the user chose the name. Typing in the cell sets that mark,
    // and Cancel must take it back along with the text.
    fit.SetName("F1", false);   // a name the program gave
    auto dialog = open();
    FindControl<QRadioButton>(dialog.get(), radio(38))->click();
    ChooseInList(dialog.get(), TFitDlg::kKind, 0);
    TypeOver(dialog.get(), TFitDlg::kValue, "7");
    TypeOver(dialog.get(), TFitDlg::kAccuracy, "0.5");
    TypeOver(dialog.get(), TFitDlg::kName, "renamed");
    ChooseInList(dialog.get(), TFitDlg::kSecondOrderI, 5);
    FindControl<QAbstractButton>(dialog.get(), TFitDlg::kActive)->click();
    // Asserted before Cancel, because restoring a name that never changed would prove nothing.
    ASSERT_STREQ(fit.GetName(), "renamed");
    ASSERT_TRUE(fit.HasUserName());
    dialog->reject();
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(fit.GetConstraint(), 14);
    EXPECT_EQ(fit.GetOperand(), BLOCK_Fit::kGreater);
    EXPECT_DOUBLE_EQ(fit.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(fit.GetPrecision(), 0.01);
    EXPECT_EQ(fit.GetSecondOrderCode(), 133);
    EXPECT_TRUE(fit.IsActive());
    EXPECT_STREQ(fit.GetName(), "F1");
    EXPECT_FALSE(fit.HasUserName());
}

// 43, the second-order element, is the highest index. The clamped value is written to the block on
// opening, before Cancel has anything to go back to, so 60 does not return.
TEST_F(FitDialogTest, AnElementIndexOutOfRangeIsClampedAtSetUp)
{
    fit.SetConstraint(60);
    auto dialog = open();
    EXPECT_EQ(fit.GetConstraint(), 43);
    EXPECT_TRUE(IsChecked(dialog.get(), radio(43)));
    dialog->reject();
    EXPECT_EQ(fit.GetConstraint(), 43);
}

TEST_F(FitDialogTest, ElementsFixedByALineWithoutCouplingHaveTheirRadiosDisabled)
{
    OPTICAL_MATRIX& R = fit.CumulativeMatrix();
    // The indices here count from 0 while the row labels below count from 1: R(2, 0) is R(3,1).
    R(0, 1) = 2.5;
    R(2, 0) = 0.3;   // coupling: (y|x) is worth fitting
    auto dialog = open();
    struct Row {
        const char* what;
        int index;
        bool enabled;
    };
    // The radio index is 6 x row + column, both from 0: R(3,1) is 6 x 2 + 0 = 12 and R(5,5) is 6 x
    // 4 + 4 = 28. A value of 0 or 1 alone does not disable a radio, since R(1,1) and R(6,6) stay
    // enabled.
    const Row rows[] = {{"R(1,3) = 0", 2, false}, {"R(5,5) = 1", 28, false}, {"R(3,1) = 0.3", 12, true},
                        {"R(1,1) = 1", 0, true},  {"R(6,6) = 1", 35, true},  {"R(6,1) = 0", 30, false},
                        {"beam X", 36, true},     {"second order", 43, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FindControl(dialog.get(), radio(row.index))->isEnabled(), row.enabled);
    }
}

TEST_F(FitDialogTest, TransportedBeamRadiusAndSecondOrderElementInTheUnitShown)
{
    // Output coordinate 0 with the inputs 1 and 1 is the element that code 122 selects, counted
    // from 1.
    fit.CumulativeSecondOrder()[0](1, 1) = 3.0;   // (x|aa), mm/mrad^2
    fit.SetSecondOrderCode(122);
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TOpticMatrixAndBeamDlg::kFirstBeamStatic), "3");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kRadius), "5");   // sqrt(3^2 + 4^2) mm
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kRadiusUnit), "[mm]");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kSecondOrderValue), "+3.000e+00");
    // 3 mm/mrad^2 x 5 mrad x 5 mrad = 75 mm.
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kAberration), "+7.50e+01");   // x 5 mrad x 5 mrad

    // Only the lengths change with the unit, by a factor of 10; the angles stay in mrad. So 75 mm
    // becomes 7.5 cm.
    FindControl<QRadioButton>(dialog.get(), TOpticMatrixSimpleDlg::kCentimetre)->click();
    EXPECT_EQ(CellText(dialog.get(), TOpticMatrixAndBeamDlg::kFirstBeamStatic), "0.3");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kRadius), "0.5");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kRadiusUnit), "[cm]");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kSecondOrderValue), "+3.000e-01");
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kAberration), "+7.50e+00");

    // A new initial beam from the beam dialog is transported at once.
    answer = [this](int resource, BLOCK&) {
        EXPECT_EQ(resource, TFitDlg::kBeamOptimumDialog);
        session().lineSetup.opticsBeam = BEAM(6.0, 5.0, 8.0, 1.0, 1.0, 1.0);
        return IDOK;
    };
    dialog->EvCommand(TFitDlg::kInitialBeam);
    EXPECT_EQ(CellText(dialog.get(), TOpticMatrixAndBeamDlg::kFirstBeamStatic), "0.6");
    // sqrt(6^2 + 8^2) is 10 mm, shown as 1 because the dialog stays in centimetres.
    EXPECT_EQ(CellText(dialog.get(), TFitDlg::kRadius), "1");
    dialog->reject();
}

// The listings open as windows of their own, so they are looked up by title, which carries the
// block's name.
TEST_F(FitDialogTest, ListingsOpenInTextWindowsNamedAfterTheBlock)
{
    fit.CumulativeSecondOrder()[0](1, 1) = 3.0;
    auto dialog = open();
    dialog->EvCommand(TFitDlg::kAberrationList);
    dialog->EvCommand(TFitDlg::kSecondOrderMaps);
    // Lets pending window events run before the windows are searched for.
    QCoreApplication::processEvents();
    auto* aberrations =
        topLevel<TListWin>("  Block: \"F1\"    Aberrations (Elements normalized on Phase Space)");
    auto* maps = topLevel<TListWin>("  Block: \"F1\"    Matrices: \"GLOBAL\"");
    ASSERT_NE(aberrations, nullptr);
    ASSERT_NE(maps, nullptr);
    ASSERT_GT(aberrations->lines().count(), maps->lines().count());
    // Neither listing is closed by the dialog here, so the test closes both itself.
    aberrations->close();
    maps->close();
}

TEST_F(FitDialogTest, TypicalConstraintsPictureOpensWithoutWaiting)
{
    // A temporary folder serves as the program folder, so the test does not depend on an installed
    // picture.
    TempDir program;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    std::filesystem::create_directories(program / "bin");
    ASSERT_TRUE(picture.save(QString::fromStdString((program / "bin/FitConstraints.bmp").string()), "BMP"));
    session().options.paths.programFolder = program.path().string() + "/";
    auto dialog = open();
    // Must return at once: a picture that waited to be closed would hold the test here.
    dialog->EvCommand(TFitDlg::kTypicalConstraints);
    auto* window = topLevel<TShowBitWin>("Typical TRANSPORT constraints");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The unusual size of 64 x 48 shows that the file written above was the one loaded.
    EXPECT_EQ(window->picture().size(), QSize(64, 48));
    window->close();
    EXPECT_TRUE(hooks.messages.empty());
}
