#include "dialogs/optics/ui/DriftSettingsDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Drift.h"
#include "dialogs/optics/drift_edit_model.h"
#include "dialogs/optics/quadrupole_calibration.h"
#include "dialogs/optics/ui/optics_controls.h"
#include "numerics/scoped_restore.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace zefo {

namespace {

constexpr int kDriftCellLength = 200;
constexpr const char* kUnsignedFilter = "0-9.";
constexpr const char* kSignedFilter = "0-9.+-";
constexpr const char* kEffectiveLengthFilter = " 0-9.";
constexpr int kDriftLabelLeft = 10, kDriftCellLeft = 130, kDriftCellWidth = 110, kDriftRowHeight = 26;
constexpr int kDriftRightLeft = 450, kDriftRightWidth = 260;

QCheckBox* driftCheckBox(QWidget* parent, int id, const char* text, QRect place)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    SetControlId(box, id);
    box->setGeometry(place);
    return box;
}

} // namespace

DriftSettingsDlg::DriftSettingsDlg(QWidget* parent, int resourceId, BLOCK_Drift& block, DriftDialogOpener open,
                                   int fitRecords, const Texts& texts)
    : Dialog(parent, resourceId), m_block(block), m_open(std::move(open)), m_fitRecords(fitRecords)
{
    setFixedSize(720, 604);
    OpticLabel(this, 0, "Fragment", {kDriftLabelLeft, 10, 110, kDriftRowHeight});
    OpticLabel(this, kFragment, "", {kDriftCellLeft, 10, 300, kDriftRowHeight});
    OpticLabel(this, 0, StringPrintf("Current rigidity, %s", texts.rigidityUnit).c_str(),
               {kDriftLabelLeft, 38, 160, kDriftRowHeight});
    OpticLabel(this, kCurrentRigidity, "", {170, 38, 200, kDriftRowHeight});

    const auto row = [this](int id, const char* label, int top, const char* filter, const char* unit) {
        OpticLabel(this, 0, label, {kDriftLabelLeft, top, 118, kDriftRowHeight});
        OpticCell(this, id, {kDriftCellLeft, top, kDriftCellWidth, kDriftRowHeight}, nullptr, kDriftCellLength);
        setNumericCell(id, filter);
        if (unit)
            OpticLabel(this, 0, unit, {kDriftCellLeft + kDriftCellWidth + 6, top, 40, kDriftRowHeight});
    };
    row(kLength, "Block length", 72, kUnsignedFilter, "m");
    row(kEffectiveLength, "L_eff", 104, kEffectiveLengthFilter, "m");
    OpticButton(this, kEffectiveLengthMode, "", {290, 96, 150, 44});
    row(kField, texts.field, 146, kSignedFilter, texts.fieldUnit);
    row(kAperture, "Half-aperture", 178, kUnsignedFilter, "cm");
    row(kFixedRigidity, StringPrintf("Fixed, %s", texts.rigidityUnit).c_str(), 282, kUnsignedFilter, nullptr);
    OpticButton(this, kFixRigidity, "Fix current value", {290, 280, 150, 30});
    OpticButton(this, kRescale, texts.rescale, {kDriftLabelLeft, 316, 430, 30});

    driftCheckBox(this, kRemote, "Allow remote matrices recalculation", {kDriftRightLeft, 10, kDriftRightWidth, 22});
    driftCheckBox(this, kSecondOrder, "Second order", {kDriftRightLeft, 36, kDriftRightWidth, 22});
    for (int which = 0; which < m_fitRecords; ++which) {
        const int step = which * kFitStep;
        auto* group = new QGroupBox(QString::fromUtf8(which == 0 ? texts.firstFit : "Fit: sextupole field"), this);
        group->setGeometry(kDriftRightLeft, 72 + 84 * which, kDriftRightWidth, 76);
        driftCheckBox(group, kFitUse + step, "use in fit", {8, 20, 110, 22});
        driftCheckBox(group, kFitGate + step, "use bounds", {130, 20, 120, 22});
        OpticCell(group, kFitLower + step, {8, 46, 110, 24}, nullptr, kDriftCellLength);
        OpticCell(group, kFitUpper + step, {130, 46, 110, 24}, nullptr, kDriftCellLength);
        setNumericCell(kFitLower + step, kSignedFilter);
        setNumericCell(kFitUpper + step, kSignedFilter);
    }

    auto* actions = new QGroupBox(QStringLiteral("When the rigidity at the block changes"), this);
    SetControlId(actions, kActionGroup);
    actions->setGeometry(kDriftLabelLeft, 356, 700, 134);
    for (int action = 0; action < 3; ++action)
        OpticRadio(actions, kFirstAction + action, texts.actions[action], {10, 22 + 36 * action, 680, 34});
    OpticLabel(this, kReminder,
               "Do not forget to recalculate the Optical matrix if you changed cell contents in the Manual mode!",
               {kDriftLabelLeft, 496, 700, 22});
    OpticLabel(this, kLinkedNote, "The matrix is linked to an outside map file: it is kept as it is.",
               {kDriftLabelLeft, 520, 700, 22});
    OpticButton(this, kCalculate, "Calculate Optical matrix", {kDriftLabelLeft, 552, 200, 40}, 18615);
    OpticButton(this, kEditMatrix, "Edit optical matrix", {220, 552, 170, 40}, 18523);
    OpticButton(this, IDOK, "OK", {480, 552, 110, 40}, 18593);
    OpticButton(this, IDCANCEL, "Cancel", {600, 552, 110, 40}, 18594);

    CommandTable& t = addCommandTable();
    t.on(kCalculate, [this] { CalculateMatrix(); })
        .on(kEditMatrix, this, &DriftSettingsDlg::EditMatrix)
        .on(kEffectiveLengthMode, this, &DriftSettingsDlg::OpenEffectiveLength);
    for (int id : {kLength, kEffectiveLength, kField, kAperture, kFixedRigidity})
        t.onNotify(id, EN_CHANGE, [this] { CellsChanged(); });
    for (int which = 0; which < m_fitRecords; ++which)
        for (int id : {kFitUse + which * kFitStep, kFitGate + which * kFitStep})
            t.on(id, [this, which] { FitFlagsChanged(which); });
}

double DriftSettingsDlg::cell(int id) const { return CellValue(this, id); }

void DriftSettingsDlg::writeCell(int id, double value)
{
    const ScopedRestore<bool> fill(m_ready, false);   // our own writes are no edits
    SetCellValue(this, id, value, "%.5f");
}

int DriftSettingsDlg::checkedAction() const
{
    for (int action = 0; action < 3; ++action)
        if (IsChecked(this, kFirstAction + action))
            return action;
    return DriftEditModel::kNoAction;
}

void DriftSettingsDlg::showFit(int which)
{
    const ScopedRestore<bool> fill(m_ready, false);
    const s_fit_variable& fit = m_block.FitVariable(which);
    const int step = which * kFitStep;
    SetChecked(this, kFitUse + step, fit.use == 1);
    SetChecked(this, kFitGate + step, fit.gate == 1);
    SetCellValue(this, kFitLower + step, fit.lower, "%.5f");
    SetCellValue(this, kFitUpper + step, fit.upper, "%.5f");
}

void DriftSettingsDlg::showEffectiveLength() { writeCell(kEffectiveLength, m_block.GetEffectiveLength()); }

void DriftSettingsDlg::showFragment(double currentRigidity)
{
    SetCellText(this, kFragment, SettingFragmentText(m_block));
    SetCellText(this, kCurrentRigidity, FormatNumber("%.5f", currentRigidity));
}

void DriftSettingsDlg::UpdateControls()
{
    DriftEditModel& m = model();
    const bool linked = m.linked();
    control(kReminder)->setVisible(m.ReminderShown());
    control(kLinkedNote)->setVisible(linked);
    control(kCalculate)->setEnabled(m.CalculateEnabled());
    control(kRemote)->setEnabled(m.OptionsEnabled());
    for (int which = 0; which < m_fitRecords; ++which) {
        const FitBoxes boxes = m.FitControls(which);
        const int step = which * kFitStep;
        control(kFitUse + step)->setEnabled(boxes.useEnabled);
        control(kFitGate + step)->setEnabled(boxes.gateEnabled);
        control(kFitLower + step)->setEnabled(boxes.boundsEnabled);
        control(kFitUpper + step)->setEnabled(boxes.boundsEnabled);
    }
    const int action = m.TakeAction(checkedAction());
    {
        const ScopedRestore<bool> fill(m_ready, false);
        SetChecked(this, kFirstAction + action, true);
    }
    control(kFirstAction + DriftEditModel::kRecalculateMatrix)->setEnabled(m.OptionsEnabled());
    SetCellText(this, kEffectiveLengthMode,
                EffectiveLengthButtonText(m_block.GetEffectiveLengthMode(), m_block.GetEffectiveLengthCoefficient(),
                                          magnetic()));
    control<QLineEdit>(kEffectiveLength)->setReadOnly(m.EffectiveLengthReadOnly());
}

void DriftSettingsDlg::FitFlagsChanged(int which)
{
    if (!m_ready)
        return;
    const int step = which * kFitStep;
    model().SetFitFlags(which, IsChecked(this, kFitUse + step), IsChecked(this, kFitGate + step));
    UpdateControls();
}

void DriftSettingsDlg::EditMatrix()
{
    if (m_open && m_open(kMatrixDialog, m_block, this, nullptr) == IDOK)
        model().SetMatrixChanged();
    UpdateControls();
}

void DriftSettingsDlg::OpenEffectiveLength()
{
    if (m_open && m_open(kEffectiveLengthDialog, m_block, this, nullptr) == IDOK) {
        if (model().EffectiveLengthChosen())
            showEffectiveLength();
    }
    UpdateControls();
}

void DriftSettingsDlg::refuseRescale()
{
    MessageBox(kAttentionCaption, DriftEditModel::kRefusedRescaleText, MB_ICONSTOP);
}

void DriftSettingsDlg::CmOk()
{
    if (!CanClose())
        return;
    if (model().AsksToRecalculate()) {
        if (MessageBox(DriftEditModel::kRecalculateCaption, DriftEditModel::kRecalculateText,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        CalculateMatrix();
    } else {
        ReadCells();
    }
    acceptModel(IsChecked(this, kRemote));
    CloseWindow(IDOK);
}

void DriftSettingsDlg::CmCancel()
{
    cancelModel();
    CloseWindow(IDCANCEL);
    if (model().matrixChanged())
        MessageBox(DriftEditModel::kCheckMatrixCaption, DriftEditModel::kCheckMatrixText, MB_ICONINFORMATION);
}

} // namespace zefo
