// Texts typed into the cells of the windows that write into the user's line or compute with it at once, on
// the program started as the user starts it with the shipped sample document: a text reaches what it
// changes only once it is whole and judged, and Escape leaves the document as it was.
#include "app/road_fixture.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"
#include "calculators/KinematicsCalculatorModel.h"
#include "calculators/ui/TMonitorDlg.h"
#include "dialogs/beamline/fast_optics_columns.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "dialogs/beamline/ui/TMListWindow.h"
#include "dialogs/beamline/ui/line_editor_dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "support/screenshot.h"

#include <QCheckBox>

#include <algorithm>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmSave = 24333;
constexpr int kCmSpectrometerDesign = 19706;
constexpr int kCmOpticsFastEditing = 28881;
constexpr int kCmKinematicsCalculator = 8899;

// Clicks row `row` of the dialog's block list as the user does.
void ClickListRow(QWidget* dialog, int row)
{
    auto* list = dialog->findChild<TMListWindow*>();
    ASSERT_NE(list, nullptr);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    ASSERT_TRUE(rect.isValid()) << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
}

} // namespace

// The sample's two dipoles in the line editor and in fast editing, charge states on: "1e10" typed over the
// first dipole's Z-Q, its row left for the second dipole's (the box names the cell, the text and the
// range), "-3" typed over that one's, then Escape. Saved again, the document is the one saved before,
// byte for byte: before, the "1" of "1e10" reached the first dipole at once and Escape kept it ("ZmQ = 1").
TEST(TypedCellsRoad, EscapeFromTheChargeCellsLeavesTheDocumentAsItWas)
{
    struct Editor {
        const char* what;
        int command;
        std::function<int(const BeamLine&, const BLOCK*)> rowOf;
    };
    const Editor editors[] = {
        {"line editor", kCmSpectrometerDesign, [](const BeamLine& line, const BLOCK* b) { return RowOfBlock(line, b); }},
        {"fast editing", kCmOpticsFastEditing,
         [](const BeamLine& line, const BLOCK* b) {
             const std::vector<BLOCK_Optic*> rows = FastOpticsRows(line);
             return static_cast<int>(std::find(rows.begin(), rows.end(), b) - rows.begin());
         }},
    };
    for (const Editor& editor : editors) {
        SCOPED_TRACE(editor.what);
        Road road;
        road.window()->documentClock = [] { return TimeStamp{2026, 1, 15, 12, 0, 0, 0, 0.0}; };
        road.openSample();
        // Charge states on, through the status bar's box: the Z-Q cells take typing.
        QTest::mouseClick(road.frame()->statusCheckBox(), Qt::LeftButton);
        QCoreApplication::processEvents();   // posted to the main window
        ASSERT_EQ(road.session().options.option.Display_ChargeState, 1);
        std::vector<BLOCK_Optic*> dipoles;
        for (BLOCK* b = road.line().head(); b; b = b->GetNext())
            if (b->GetKind() == blockkind::kDipole)
                dipoles.push_back(static_cast<BLOCK_Optic*>(b));
        ASSERT_EQ(dipoles.size(), 2u);
        const int chargeStates[2] = {dipoles[0]->GetChargeState(), dipoles[1]->GetChargeState()};

        const std::filesystem::path saved = road.f.documents / "two_dipoles.zpp";
        road.saveDocumentAs(saved);
        const std::string before = ReadFile(saved);
        ASSERT_NE(before.find("ZmQ = 0"), std::string::npos);

        bool escaped = false;
        WhenModalShows([&](QWidget* modal) {
            auto* dialog = dynamic_cast<Dialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            auto* cell = dialog->control<QLineEdit>(TSpectrometerDlg::kChargeState);
            ASSERT_NE(cell, nullptr);
            const char* texts[2] = {"1e10", "-3"};
            for (int i = 0; i < 2; ++i) {
                ClickListRow(modal, editor.rowOf(road.line(), dipoles[static_cast<std::size_t>(i)]));
                ASSERT_TRUE(cell->isVisible() && !cell->isReadOnly());
                typeOver(modal, TSpectrometerDlg::kChargeState, texts[i]);
            }
            QTest::keyClick(cell, Qt::Key_Escape);
            escaped = !modal->isVisible();
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        road.trigger(editor.command);
        EXPECT_TRUE(escaped);
        EXPECT_EQ(dipoles[0]->GetChargeState(), chargeStates[0]);
        EXPECT_EQ(dipoles[1]->GetChargeState(), chargeStates[1]);
        // Leaving the first dipole's row said why "1e10" is no Z-Q; "-3" was dropped by Escape.
        ASSERT_EQ(road.f.hooks.messages.size(), 1u);
        EXPECT_EQ(road.f.hooks.messages[0].text, "Charge State (Z-Q) \"1e10\" is not accepted: type a whole number "
                                                 "from 0 to 2147483647 (digits only).");

        road.trigger(kCmSave);
        EXPECT_EQ(ReadFile(saved), before);
    }
}

// The kinematics calculator on the sample's beam and target, a two-body reaction: "-20" typed as the
// fragment's excitation energy is refused on the calculator's refusal line, naming the field, the text,
// the range and the value that stays; the Q value, the optimum-Q line and the energies stay those of
// E* = 0. Before, the Q value read +20 MeV more while the energies stayed those of 0. A text the cell takes
// is computed with and the refusal goes.
TEST(TypedCellsRoad, NegativeExcitationEnergyIsRefusedAndNothingMoves)
{
    namespace mc = monitorcell;
    Road road;
    road.openSample();
    road.trigger(kCmKinematicsCalculator);
    auto* calculator = dynamic_cast<TMonitorDlg*>(road.window()->dialogRegistry().OpenDialog(TMonitorDlg::kResource));
    ASSERT_NE(calculator, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calculator));
    QTest::mouseClick(calculator->control<QAbstractButton>(mc::kTwoBody), Qt::LeftButton);
    ASSERT_EQ(calculator->model().ReactionType(), kMonitorTwoBody);
    QWidget* refusal = calculator->control(mc::kRefusal);
    ASSERT_NE(refusal, nullptr);
    EXPECT_FALSE(refusal->isVisible());

    const int shown[] = {mc::kQValue, mc::kOptimumQ, mc::kLabEnergyC, mc::kLabEnergyD, mc::kCmEnergyC,
                         mc::kEntranceEnergyC};
    std::vector<std::string> before;
    for (const int id : shown)
        before.push_back(CellText(calculator, id));
    const double Q = calculator->model().QValue();
    ASSERT_TRUE(calculator->control(mc::kOptimumQ)->isVisible());

    typeOver(calculator, mc::kExcitationC, "-20");
    EXPECT_EQ(CellText(calculator, mc::kExcitationC), "-20");   // the cell keeps what was typed
    EXPECT_EQ(calculator->model().Excitation(2), 0.0);
    EXPECT_EQ(calculator->model().QValue(), Q);
    for (std::size_t i = 0; i < std::size(shown); ++i)
        EXPECT_EQ(CellText(calculator, shown[i]), before[i]) << shown[i];
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(CellText(calculator, mc::kRefusal),
              "E* of Fragment \"-20\" is not accepted: type a finite number >= 0 MeV. It stays 0 MeV.");
    EXPECT_TRUE(road.f.hooks.messages.empty());   // told in the window, not by a box at each key
    // The refusal shows in red beside the participants, in view without scrolling.
    const QImage shot = Screenshot(*calculator, "kinematics-calculator-refusal");
    const QRect line(refusal->mapTo(calculator, QPoint(0, 0)), refusal->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), calculator->size()).contains(line));
    EXPECT_GT(PixelsIn(shot, line, [](const QColor& c) { return c.red() > 150 && c.green() < 80; }), 50);

    typeOver(calculator, mc::kExcitationC, "2.5");
    EXPECT_DOUBLE_EQ(calculator->model().Excitation(2), 2.5);
    EXPECT_NEAR(calculator->model().QValue(), Q - 2.5, 1e-9);
    EXPECT_FALSE(refusal->isVisible());
    calculator->close();
}
