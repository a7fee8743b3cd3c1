#include "selection/ui/TCNpresureDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "selection/scan_settings.h"
#include "selection/ui/settings_rows.h"
#include "session/Session.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string>

namespace zefo {

namespace {
constexpr int kSeparatorTextLimit = 50;
}

TCNpresureDlg::TCNpresureDlg(QWidget* parent, Session& session, Creglage& fragment, int mode, int* resultCode,
                             double& pressureMin_Torr, double& pressureMax_Torr, int& separator, int resourceId)
    : TCN2Dlg(parent, session.options, session.lineSetup, fragment, "Gas pressure in gas-filled dipole", mode,
              resultCode, resourceId),
      m_session(session),
      m_pressureMin(pressureMin_Torr),
      m_pressureMax(pressureMax_Torr),
      m_separator(separator)
{
    extensionLayout()->addLayout(RangeRow(this, kMinimum, "P min =", kMaximum, "P max =", "Torr"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Choose gas-filled dipole"), this));
    m_separators = new QComboBox(this);
    SetControlId(m_separators, kSeparatorList);
    m_separators->setMinimumContentsLength(20);
    row->addWidget(m_separators, 1);
    extensionLayout()->addLayout(row);
}

TCNpresureDlg::~TCNpresureDlg() = default;

void TCNpresureDlg::SetupWindow()
{
    TCN2Dlg::SetupWindow();
    setNumericCell(kMinimum, kRangeFilter);
    setNumericCell(kMaximum, kRangeFilter);
    SetCellValue(this, kMinimum, m_pressureMin, "%.3f");
    SetCellValue(this, kMaximum, m_pressureMax, "%.3f");
    m_separators->clear();
    for (const BLOCK* b : GasFilledSeparatorsAfterStripper(CurrentBeamLine(session().lineSetup)))
        m_separators->addItem(ToQString(std::string(b->GetName()).substr(0, kSeparatorTextLimit)));
    m_separators->setCurrentIndex(m_separators->count() > 0 ? 0 : -1);
}

bool TCNpresureDlg::CanClose()
{
    return TCN2Dlg::CanClose() && RangeCellsAcceptable(this, kMinimum, "P min", kMaximum, "P max", "Torr");
}

void TCNpresureDlg::CmOk()
{
    TCN2Dlg::CmOk();
    if (resultCode() != kResultOk)
        return;   // the nucleus was refused: the dialog stays, the caller's settings are untouched
    m_pressureMin = CellValue(this, kMinimum);
    m_pressureMax = CellValue(this, kMaximum);
    m_separator = m_separators->currentIndex();
}

} // namespace zefo
