#include "dialogs/materials/ui/TCalibrThickDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_M.h"
#include "dialogs/materials/ui/block_dialog_controls.h"
#include "nucdata/Ctarget.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace zefo {

namespace {

// The four signals: their calibration button, the record it edits and the dialog's title.
struct CalibratedSignal {
    int button;
    int record;
    const char* label;
    const char* title;
};
constexpr CalibratedSignal kCalibratedSignals[] = {
    {TCalibrThickDlg::kEnergyLossCalibration, BLOCK_M::kEnergyLoss, "dE", "Energy loss"},
    {TCalibrThickDlg::kTofCalibration, BLOCK_M::kTimeOfFlight, "TOF", "Time of flight"},
    {TCalibrThickDlg::kXCalibration, BLOCK_M::kPositionX, "X", "X (horizontal space)"},
    {TCalibrThickDlg::kYCalibration, BLOCK_M::kPositionY, "Y", "Y (vertical space)"},
};

} // namespace

TCalibrThickDlg::TCalibrThickDlg(QWidget* parent, BLOCK_M& block, Ctarget& layer, CalibrationOpener open,
                                 int resource)
    : Dialog(parent, resource), m_block(block), m_layer(layer), m_open(std::move(open)),
      m_defect(*this, addCommandTable(), layer, "%.3f")
{
    setWindowTitle(QStringLiteral("Calibration"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* headers[] = {"Parameter", "Calibration", "Resolution\n(sigma)", "Dimension"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(block_ui::label(headers[c]), 0, c);
    const char* names[] = {"Energy Loss", "Time of flight", "Horizontal space", "Vertical space"};
    const char* units[] = {"", "ns", "mm", "mm"};
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(block_ui::label(names[r]), r + 1, 0);
        auto* b = new QPushButton(QString::fromUtf8(kCalibratedSignals[r].label));
        SetControlId(b, kCalibratedSignals[r].button);
        grid->addWidget(b, r + 1, 1);
        grid->addWidget(block_ui::label(units[r]), r + 1, 3);
    }
    auto* energy = new QHBoxLayout;
    energy->addWidget(block_ui::edit(kEnergyPercent, kCellLength));
    energy->addWidget(block_ui::edit(kEnergyMeV, kCellLength));
    grid->addLayout(energy, 1, 2);
    auto* unit = new QGroupBox;
    SetControlId(unit, kUnitGroup);
    auto* unitRow = new QHBoxLayout(unit);
    for (auto [id, text] : {std::pair{kPercent, "%"}, std::pair{kMeV, "MeV"}}) {
        auto* radio = new QRadioButton(QString::fromUtf8(text));
        SetControlId(radio, id);
        unitRow->addWidget(radio);
    }
    grid->addWidget(unit, 1, 3);
    grid->addWidget(block_ui::edit(kTof, kCellLength), 2, 2);
    grid->addWidget(block_ui::edit(kX, kCellLength), 3, 2);
    grid->addWidget(block_ui::edit(kY, kCellLength), 4, 2);
    column->addLayout(grid);
    column->addWidget(m_defect.widget());
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));

    CommandTable& t = addCommandTable();
    t.on(kPercent, this, &TCalibrThickDlg::ResolutionUnitClicked).on(kMeV, this, &TCalibrThickDlg::ResolutionUnitClicked);
    for (const CalibratedSignal& s : kCalibratedSignals)
        t.on(s.button, [this, id = s.button] { CmChannelCalibration(id); });
}

TCalibrThickDlg::~TCalibrThickDlg() = default;

void TCalibrThickDlg::SetupWindow()
{
    ResolutionReady = false;
    setNumericCell(kEnergyPercent, "0-9.", false);
    setNumericCell(kEnergyMeV, "0-9.", false);
    for (const int id : {kTof, kX, kY}) {   // resolutions: 0 or more
        setNumericCell(id, "0-9.eE+- ", false);
        setCellRange(id, {0.0, true});
    }
    m_defect.Show();
    const bool mev = m_layer.GetEnergyResolutionUnit() == 1;
    SetChecked(this, mev ? kMeV : kPercent, true);
    control(kEnergyPercent)->setVisible(!mev);
    control(kEnergyMeV)->setVisible(mev);
    SetCellValue(this, kEnergyPercent, m_layer.GetEnergyResolution(0), "%.3f");
    SetCellValue(this, kEnergyMeV, m_layer.GetEnergyResolution(1), "%.3f");
    SetCellValue(this, kTof, m_layer.GetTofResolution(), "%.3f");
    SetCellValue(this, kX, m_layer.GetXResolution(), "%.3f");
    SetCellValue(this, kY, m_layer.GetYResolution(), "%.3f");
    ResolutionReady = true;
}

void TCalibrThickDlg::ResolutionUnitClicked()
{
    if (!ResolutionReady)
        return;
    const bool percent = IsChecked(this, kPercent);
    control(kEnergyPercent)->setVisible(percent);
    control(kEnergyMeV)->setVisible(!percent);
}

void TCalibrThickDlg::CmChannelCalibration(int id)
{
    for (const CalibratedSignal& s : kCalibratedSignals)
        if (s.button == id && m_open)
            m_open(m_block, s.record, s.title);
}

double TCalibrThickDlg::readCell(int id) const
{
    return ParseLeadingDouble(CellText(this, id).substr(0, kCellLength).c_str());
}

void TCalibrThickDlg::CmOk()
{
    m_layer.SetEnergyResolution(0, readCell(kEnergyPercent));
    m_layer.SetEnergyResolution(1, readCell(kEnergyMeV));
    m_layer.SetEnergyResolutionUnit(IsChecked(this, kPercent) ? 0 : 1);
    m_layer.SetTofResolution(readCell(kTof));
    m_layer.SetXResolution(readCell(kX));
    m_layer.SetYResolution(readCell(kY));
    CloseWindow(IDOK);
}

void TCalibrThickDlg::CmCancel()
{
    m_defect.Restore();
    Dialog::CmCancel();
}

} // namespace zefo
