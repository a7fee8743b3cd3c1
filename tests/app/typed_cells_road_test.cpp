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
#include "dialogs/beamline/ui/TSetupQuadDlg.h"
#include "dialogs/beamline/ui/line_editor_dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "support/screenshot.h"

#include <QCheckBox>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmSave = 24333;
constexpr int kCmSpectrometerDesign = 19706;
constexpr int kCmOpticsFastEditing = 28881;
constexpr int kCmKinematicsCalculator = 8899;

// The row of a block in fast editing's list, -1 when it is not listed.
int FastOpticsRow(const BeamLine& line, const BLOCK* block)
{
    const std::vector<BLOCK_Optic*> rows = FastOpticsRows(line);
    const auto at = std::find(rows.begin(), rows.end(), block);
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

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

// Texts typed over the number cells of the line editor and of fast editing on the sample's blocks: each
// text but the last is typed over one block's cell and left for the next block's row, which refuses it
// with the box that names the cell, the text and the range; the last is still being typed when Escape
// closes the window. Saved again, the document is the one saved before, byte for byte. Before, each cell
// handed on what the cell took on the way: the "1" of "1e10" became a dipole's Z-Q ("ZmQ = 1"), the "1.2"
// of "1.2.3" a block's length or slit edge, and Escape kept them.
TEST(TypedCellsRoad, EscapeFromTheNumberCellsLeavesTheDocumentAsItWas)
{
    using Picks = std::function<bool(const BLOCK&)>;
    const Picks dipoles = [](const BLOCK& b) { return b.GetKind() == blockkind::kDipole; };
    const Picks lengths = [](const BLOCK& b) {
        return b.IsOptic() && b.IsEnabled() && static_cast<const BLOCK_Optic&>(b).IsLengthEditable();
    };
    struct Typed {
        int block;   // among the blocks picked, in line order
        const char* text;
    };
    const std::string slitRefusal = "Slits X min (mm) \"1.2.3\" is not accepted: type a finite number.";
    const auto lengthRefusal = [](const char* text) {
        return "Block Length [m] \"" + std::string(text) + "\" is not accepted: type a finite number >= 0.";
    };
    const struct Case {
        const char* what;
        int command;
        bool chargeStates;   // the Z-Q cells take typing only with charge states on
        Picks picks;
        int cell;
        std::vector<Typed> typed;
        std::vector<std::string> refusals;
    } cases[] = {
        {"line editor, Z-Q", kCmSpectrometerDesign, true, dipoles, TSpectrometerDlg::kChargeState,
         {{0, "1e10"}, {1, "-3"}},
         {"Charge State (Z-Q) \"1e10\" is not accepted: type a whole number from 0 to 2147483647 (digits only)."}},
        {"fast editing, Z-Q", kCmOpticsFastEditing, true, dipoles, TSetupQuadDlg::kChargeState,
         {{0, "1e10"}, {1, "-3"}},
         {"Charge State (Z-Q) \"1e10\" is not accepted: type a whole number from 0 to 2147483647 (digits only)."}},
        {"line editor, length", kCmSpectrometerDesign, false, lengths, TSpectrometerDlg::kLength,
         {{0, "1.2.3"}, {1, "-3"}, {0, "1e10"}}, {lengthRefusal("1.2.3"), lengthRefusal("-3")}},
        {"fast editing, length", kCmOpticsFastEditing, false, lengths, TSetupQuadDlg::kLength,
         {{0, "1.2.3"}, {1, "-3"}, {0, "1e10"}}, {lengthRefusal("1.2.3"), lengthRefusal("-3")}},
        {"fast editing, slit edge", kCmOpticsFastEditing, false, dipoles, TSetupQuadDlg::kFirstCutCell,
         {{0, "1.2.3"}, {1, "-3"}}, {slitRefusal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road road;
        road.window()->documentClock = [] { return TimeStamp{2026, 1, 15, 12, 0, 0, 0, 0.0}; };
        road.openSample();
        if (c.chargeStates) {   // through the status bar's box
            QTest::mouseClick(road.frame()->statusCheckBox(), Qt::LeftButton);
            QCoreApplication::processEvents();   // posted to the main window
            ASSERT_EQ(road.session().options.option.Display_ChargeState, 1);
        }
        std::vector<BLOCK*> blocks;
        for (BLOCK* b = road.line().head(); b; b = b->GetNext())
            if (c.picks(*b))
                blocks.push_back(b);
        ASSERT_GE(blocks.size(), 2u);
        const auto state = [&blocks] {   // what the cells write into
            std::vector<double> values;
            for (const BLOCK* b : blocks) {
                const auto& optic = static_cast<const BLOCK_Optic&>(*b);
                values.insert(values.end(), {optic.GetLength(true), double(optic.GetChargeState()),
                                             optic.Plane(0).Slit().GetLeftEdge()});
            }
            return values;
        };
        const std::vector<double> kept = state();

        const std::filesystem::path saved = road.f.documents / "two_dipoles.zpp";
        road.saveDocumentAs(saved);
        const std::string before = ReadFile(saved);
        ASSERT_NE(before.find("ZmQ = 0"), std::string::npos);

        bool escaped = false;
        WhenModalShows([&](QWidget* modal) {
            auto* dialog = dynamic_cast<Dialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            auto* cell = dialog->control<QLineEdit>(c.cell);
            ASSERT_NE(cell, nullptr);
            for (const Typed& typed : c.typed) {
                SCOPED_TRACE(typed.text);
                const BLOCK* block = blocks[static_cast<std::size_t>(typed.block)];
                ClickListRow(modal, c.command == kCmOpticsFastEditing ? FastOpticsRow(road.line(), block)
                                                                       : RowOfBlock(road.line(), block));
                ASSERT_TRUE(cell->isVisible() && cell->isEnabled() && !cell->isReadOnly());
                typeOver(modal, c.cell, typed.text);
            }
            QTest::keyClick(cell, Qt::Key_Escape);
            escaped = !modal->isVisible();
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        road.trigger(c.command);
        EXPECT_TRUE(escaped);
        EXPECT_EQ(state(), kept);
        // Leaving a block's row said why its text was refused; the last text was dropped by Escape.
        std::vector<std::string> said;
        for (const auto& message : road.f.hooks.messages)
            said.push_back(message.text);
        EXPECT_EQ(said, c.refusals);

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
