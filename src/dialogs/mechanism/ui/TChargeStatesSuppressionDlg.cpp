#include "dialogs/mechanism/ui/TChargeStatesSuppressionDlg.h"

#include "base/number_text.h"
#include "dialogs/mechanism/charge_suppression.h"
#include "dialogs/mechanism/ui/mechanism_controls.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kCutoffCellLength = 15;
constexpr int kCutoffCells[4] = {TChargeStatesSuppressionDlg::kFragmentIndividual, TChargeStatesSuppressionDlg::kFragmentTotal,
                           TChargeStatesSuppressionDlg::kBeamIndividual, TChargeStatesSuppressionDlg::kBeamTotal};

} // namespace

using mechanism_ui::text;
using mechanism_ui::withId;

TChargeStatesSuppressionDlg::TChargeStatesSuppressionDlg(QWidget* parent, Options& options, int resourceId)
    : Dialog(parent, resourceId), m_options(options)
{
    setObjectName(QStringLiteral("TChargeStatesSuppressionDlg"));
    setWindowTitle(QStringLiteral("Charge state suppression values"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Charge state cutoffs"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(text("for\nFragment"), 0, 1, Qt::AlignHCenter);
    grid->addWidget(text("for\nPrimary beam"), 0, 2, Qt::AlignHCenter);
    grid->addWidget(text("Individual"), 1, 0);
    grid->addWidget(text("Total"), 2, 0);
    const int width = fontMetrics().averageCharWidth() * (kCutoffCellLength + 2);
    for (int i = 0; i < 4; ++i)
        grid->addWidget(mechanism_ui::cell(kCutoffCells[i], width, kCutoffCellLength), 1 + i % 2, 1 + i / 2);
    layout->addWidget(frame);
    auto* note = text("If the charge state probability (range 0 - 1) after a material and before an optical block "
                      "is less than the suppression value then the ion is excluded from transmission calculations");
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(withId(new QCheckBox(QStringLiteral("Make default")), kMakeDefault));
    layout->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
}

void TChargeStatesSuppressionDlg::SetupWindow()
{
    const ChargeSuppressionCutoffs cutoffs = CutoffsOf(m_options.values);
    for (int i = 0; i < 4; ++i) {
        setNumericCell(kCutoffCells[i], " 0-9eE.+-", false);
        setCellJudgedByDialog(kCutoffCells[i]);   // refused with the dialog's own range message
        SetCellValue(this, kCutoffCells[i], cutoffs[i], "%.3e");
    }
    SetChecked(this, kMakeDefault, false);
}

void TChargeStatesSuppressionDlg::CmOk()
{
    ChargeSuppressionCutoffs cutoffs{};
    // A text that is not one number ("e", "0.5.5") reads as 0, and is refused: never its leading number.
    for (int i = 0; i < 4; ++i)
        cutoffs[i] = CellNumber(this, kCutoffCells[i]).value_or(0.0);
    if (const auto refused = FirstCutoffOutsideRange(cutoffs)) {
        if (QWidget* cell = control(kCutoffCells[*refused]))
            cell->setFocus();
        MessageBox(kCutoffRangeCaption, kCutoffRangeText, MB_ICONINFORMATION);
        return;
    }
    StoreCutoffs(m_options.values, cutoffs);
    if (IsChecked(this, kMakeDefault))
        MarkOptionGroupChanged(m_options, kOptionGroup);
    CloseWindow(IDOK);
}

} // namespace zefo
