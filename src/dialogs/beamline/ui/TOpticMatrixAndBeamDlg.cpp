#include "dialogs/beamline/ui/TOpticMatrixAndBeamDlg.h"

#include "base/number_text.h"
#include "platform/ui/controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <cmath>

namespace zefo {

TOpticMatrixAndBeamDlg::TOpticMatrixAndBeamDlg(QWidget* parent, const MATRIX& matrix, BEAM* inputBeam,
                                               const char* caption, bool readOnly, int resource,
                                               std::string filesFolder)
    : TOpticMatrixSimpleDlg(parent, matrix, caption, readOnly, resource, std::move(filesFolder)),
      m_input(inputBeam)
{
    auto* group = new QGroupBox(QStringLiteral("Beam (sigmas)"));
    auto* grid = new QGridLayout(group);
    const char* names[6] = {"X", "T", "Y", "P", "L", "D"};
    for (int k = 0; k < 6; ++k) {
        grid->addWidget(new QLabel(QString::fromUtf8(names[k])), 0, k, Qt::AlignHCenter);
        grid->addWidget(withId(new QLabel(QStringLiteral("0")), kFirstBeamStatic + k), 1, k, Qt::AlignHCenter);
    }
    AddAboveButtons(group);
}

TOpticMatrixAndBeamDlg::~TOpticMatrixAndBeamDlg()
{
    if (m_input)
        MATRIX::ConvertUnits(*m_input, kUnitsMillimetre, kFirstOrderKind);
}

void TOpticMatrixAndBeamDlg::SetupWindow()
{
    TOpticMatrixSimpleDlg::SetupWindow();
    SetReady(false);
    // The product is taken in mm, whatever unit the caller's matrix and beam came in.
    MATRIX R = Matrix(m_matrixCount - 1);
    MATRIX::ConvertUnits(R, kUnitsMillimetre, kFirstOrderKind);
    BEAM input;
    if (m_input) {
        input.Assign(*m_input);
        MATRIX::ConvertUnits(input, kUnitsMillimetre, kFirstOrderKind);
    }
    MATRIX::MultiplyBeam(m_transported, R, input);
    m_transported.SetUnits(kUnitsMillimetre);
    SetReady(true);
    CmUnits();
}

void TOpticMatrixAndBeamDlg::CmUnits()
{
    if (!IsReady())
        return;
    TOpticMatrixSimpleDlg::CmUnits();
    MATRIX::ConvertUnits(m_transported, static_cast<int>(m_units), kFirstOrderKind);
    ShowBeam();
}

void TOpticMatrixAndBeamDlg::TransportBeam(const MATRIX& R)
{
    BEAM input;
    if (m_input)
        input.Assign(*m_input);
    MATRIX::ConvertUnits(input, R.GetUnits(), kFirstOrderKind);
    MATRIX::MultiplyBeam(m_transported, R, input);
    m_transported.SetUnits(R.GetUnits());
}

void TOpticMatrixAndBeamDlg::ShowBeam()
{
    for (int k = 0; k < 6; ++k) {
        const double v = m_transported(k, 0);
        SetCellText(this, kFirstBeamStatic + k, FormatNumber(std::fabs(v) < 10000.0 ? "%.3f" : "%.2e", v));
    }
}

} // namespace zefo
