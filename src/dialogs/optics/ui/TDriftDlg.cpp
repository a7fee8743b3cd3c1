#include "dialogs/optics/ui/TDriftDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Drift.h"
#include "dialogs/optics/ui/optics_controls.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QGroupBox>
#include <QRadioButton>

namespace zefo {

namespace {

constexpr int kDriftKindCount = 4;
constexpr int kDriftDisplayCount = 4;
constexpr const char* kDriftKindTexts[kDriftKindCount] = {"Beam-line block (matrix given)", "Standard drift",
                                                "Magnetic multipole (quadrupole + sextupole)",
                                                "Electrostatic quadrupole"};
constexpr const char* kDriftDisplayTexts[kDriftDisplayCount] = {"Block length", "Brho value",
                                                      "B (filed) value       (for multipole)",
                                                      "I (current) value    (for multipole)"};

} // namespace

TDriftDlg::TDriftDlg(QWidget* parent, BLOCK_Drift& block, int resourceId, DriftDialogOpener open)
    : Dialog(parent, resourceId), m_block(block), m_open(std::move(open))
{
    setWindowTitle(QString::fromUtf8(block.GetName()));
    setFixedSize(660, 480);
    OpticLabel(this, 0, "Length, m", {10, 10, 120, 24});
    OpticLabel(this, kPhysicalLength, "", {134, 10, 100, 24});
    OpticLabel(this, 0, "L_eff, m", {10, 36, 120, 24});
    OpticLabel(this, kEffectiveLength, "", {134, 36, 100, 24});
    OpticLabel(this, 0, "Brho, Tm", {10, 62, 120, 24});
    OpticLabel(this, kBrho, "", {134, 62, 100, 24});

    auto* kinds = new QGroupBox(QStringLiteral("Drift block mode"), this);
    SetControlId(kinds, kKindGroup);
    kinds->setGeometry(10, 96, 460, 222);
    for (int kind = 0; kind < kDriftKindCount; ++kind)
        OpticRadio(kinds, kFirstKind + kind, kDriftKindTexts[kind], {10, 26 + 48 * kind, 300, 30});
    // The settings buttons stand beside the radios of their kinds.
    OpticButton(this, kCalculate, " Calculate\n Optical\n matrix", {330, 164, 130, 50}, 18615);
    OpticButton(this, kMultipoleSettings, "Settings", {330, 216, 130, 44}, 18616);
    OpticButton(this, kEQuadSettings, "Settings", {330, 264, 130, 44}, 18617);

    auto* display = new QGroupBox(QStringLiteral("Set-up display"), this);
    SetControlId(display, kDisplayGroup);
    display->setGeometry(10, 326, 460, 140);
    for (int value = 0; value < kDriftDisplayCount; ++value)
        OpticRadio(display, kFirstDisplay + value, kDriftDisplayTexts[value], {10, 24 + 28 * value, 430, 26});

    OpticButton(this, kAcceptances, "&Cut(Slits) && Acceptances", {484, 10, 166, 44}, 18597);
    OpticButton(this, kBlockOptions, "&General setting of block", {484, 60, 166, 44}, 18598);
    OpticButton(this, kOpticalMatrix, "&Optical matrix", {484, 110, 166, 44}, 18523);
    OpticButton(this, IDOK, "OK", {484, 340, 166, 36}, 18593);
    OpticButton(this, IDCANCEL, "Cancel", {484, 382, 166, 36}, 18594);
    OpticButton(this, 9, "Help", {484, 424, 166, 36}, 18595);

    CommandTable& t = addCommandTable();
    t.onRange(kFirstKind, kFirstKind + kDriftKindCount - 1, [this](int) { KindChanged(); })
        .on(kCalculate, this, &TDriftDlg::Calculate)
        .on(kMultipoleSettings, [this] { OpenSettings(kMultipoleDialog); })
        .on(kEQuadSettings, [this] { OpenSettings(kEQuadDialog); })
        .on(kAcceptances, [this] { openOnBlock(kAcceptanceDialog); })
        .on(kBlockOptions, this, &TDriftDlg::OpenBlockOptions)
        .on(kOpticalMatrix, [this] { openOnBlock(kMatrixDialog); });
}

int TDriftDlg::openOnBlock(int resource)
{
    return m_open ? m_open(resource, m_block, this, nullptr) : IDCANCEL;
}

void TDriftDlg::ShowLengths()
{
    SetCellText(this, kPhysicalLength, FormatNumber("%.4f", m_block.GetLength(false)));
    SetCellText(this, kEffectiveLength, FormatNumber("%.4f", m_block.GetEffectiveLength()));
}

void TDriftDlg::enableSettings()
{
    const int kind = m_block.GetDriftMode();
    control(kCalculate)->setEnabled(kind == BLOCK_Drift::kPlainDrift);
    control(kMultipoleSettings)->setEnabled(kind == BLOCK_Drift::kMultipole);
    control(kEQuadSettings)->setEnabled(kind == BLOCK_Drift::kElectrostaticQuadrupole);
}

void TDriftDlg::SetupWindow()
{
    ShowLengths();
    SetCellText(this, kBrho, FormatNumber("%.4f", m_block.GetRigidity()));
    m_savedKind = m_block.GetDriftMode();
    if (m_savedKind >= 0 && m_savedKind < kDriftKindCount)
        SetChecked(this, kFirstKind + m_savedKind, true);
    enableSettings();
    SetChecked(this, kFirstDisplay + m_block.GetSetupDisplay(), true);
    control(9)->hide();   // the drift has no help topic
    control(kFirstDisplay + 3)->setEnabled(false);
    m_ready = true;
}

void TDriftDlg::KindChanged()
{
    if (!m_ready)
        return;
    for (int kind = 0; kind < kDriftKindCount; ++kind)
        if (IsChecked(this, kFirstKind + kind)) {
            m_block.SetKind(kind);
            break;
        }
    enableSettings();
    m_kindChanged = true;
    ShowLengths();
}

void TDriftDlg::Calculate()
{
    m_block.RecalculateMatrix(false);
    openOnBlock(kMatrixDialog);
    m_kindChanged = false;
}

void TDriftDlg::OpenSettings(int resource)
{
    openOnBlock(resource);
    m_kindChanged = false;
    ShowLengths();
}

void TDriftDlg::OpenBlockOptions()
{
    if (openOnBlock(kBlockOptionDialog) == IDOK) {
        setWindowTitle(QString::fromUtf8(m_block.GetName()));
        ShowLengths();
    }
}

void TDriftDlg::CmOk()
{
    if (m_kindChanged && MessageBox(kQuitCaption, kQuitText, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    m_block.ConvertUnits(0);
    for (int value = 0; value < kDriftDisplayCount; ++value)
        if (IsChecked(this, kFirstDisplay + value)) {
            m_block.SetSetupDisplay(value);
            break;
        }
    CloseWindow(IDOK);
}

void TDriftDlg::CmCancel()
{
    if (m_block.GetDriftMode() != m_savedKind)
        m_block.SetKind(m_savedKind);
    m_block.ConvertUnits(0);
    CloseWindow(IDCANCEL);
}

} // namespace zefo
