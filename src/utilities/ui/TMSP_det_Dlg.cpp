#include "utilities/ui/TMSP_det_Dlg.h"

#include "base/number_text.h"
#include "options/ProgramOptionValues.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "utilities/msp144.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kDetectorFilter = " 0-9.";

MSP144Calibration detectorCalibration(const ProgramOptionValues& v)
{
    return {v.MSP144_det_a, v.MSP144_det_b, v.MSP144_det_x1, v.MSP144_det_x2};
}

QLineEdit* detectorEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setMaxLength(14);
    return edit;
}

} // namespace

TMSP_det_Dlg::TMSP_det_Dlg(QWidget* parent, ProgramOptionValues& values, double& distance, int resourceId)
    : Dialog(parent, resourceId), m_values(values), m_callerDistance(distance), m_distance(distance)
{
    MSP144Calibration cal = detectorCalibration(values);
    m_channels = MSP144MetresToChannels(cal, m_distance);
    m_values.MSP144_det_a = cal.a;   // an A of 0 is kept as 0.01 by the conversion
    buildControls();
    CommandTable& table = addCommandTable();
    for (int id : {kA, kB, kX1, kX2})
        table.onNotify(id, EN_CHANGE, this, &TMSP_det_Dlg::EnCalibrationChange);
    table.onNotify(kMetres, EN_CHANGE, this, &TMSP_det_Dlg::EnMetresChange)
        .onNotify(kChannels, EN_CHANGE, this, &TMSP_det_Dlg::EnChannelsChange)
        .on(kMetresRadio, this, &TMSP_det_Dlg::CmInputMode)
        .on(kChannelsRadio, this, &TMSP_det_Dlg::CmInputMode);
}

void TMSP_det_Dlg::buildControls()
{
    setWindowTitle(QStringLiteral(" MSP144 focal detector"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("X[m] = A * ( X[chan] - X1 )  / ( X2 - X1 )  + B"), this));
    auto* grid = new QGridLayout;
    struct Row { const char* label; int id; const char* unit; };
    const Row rows[] = {{"A =", kA, "m"}, {"B =", kB, "m"}, {"X1 =", kX1, "chan"}, {"X2 =", kX2, "chan"}};
    int line = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.label), this), line, 0);
        grid->addWidget(detectorEdit(this, row.id), line, 1);
        grid->addWidget(new QLabel(QString::fromLatin1(row.unit), this), line, 2);
        ++line;
    }
    grid->addWidget(withId(new QRadioButton(QStringLiteral("X metres"), this), kMetresRadio), line, 0);
    grid->addWidget(detectorEdit(this, kMetres), line, 1);
    grid->addWidget(new QLabel(QStringLiteral("m"), this), line++, 2);
    grid->addWidget(withId(new QRadioButton(QStringLiteral("X channels"), this), kChannelsRadio), line, 0);
    grid->addWidget(detectorEdit(this, kChannels), line, 1);
    grid->addWidget(new QLabel(QStringLiteral("chan"), this), line++, 2);
    outer->addLayout(grid);
    auto* warning = new QLabel(QStringLiteral("WARNING !! Out of range!"), this);
    SetControlId(warning, kWarning);
    QPalette palette = warning->palette();
    palette.setColor(QPalette::WindowText, QColor(80, 0, 0));
    palette.setColor(QPalette::Window, QColor(205, 205, 250));
    warning->setPalette(palette);
    warning->setAutoFillBackground(true);
    warning->hide();
    outer->addWidget(warning);
    outer->addWidget(new QLabel(QStringLiteral("X1 < X[chan]  <  X2  or   B < X[m]  <  A+B"), this));
    outer->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
}

void TMSP_det_Dlg::SetupWindow()
{
    for (int id : {kA, kB, kX1, kX2, kMetres, kChannels})
        setNumericCell(id, kDetectorFilter, false);
    SetCellText(this, kA, StringPrintf("%.3f", m_values.MSP144_det_a));
    SetCellText(this, kB, StringPrintf("%.3f", m_values.MSP144_det_b));
    SetCellText(this, kX1, StringPrintf("%.3f", m_values.MSP144_det_x1));
    SetCellText(this, kX2, StringPrintf("%.3f", m_values.MSP144_det_x2));
    SetCellText(this, kMetres, StringPrintf("%.3f", m_distance));
    SetCellText(this, kChannels, StringPrintf("%.1f", m_channels));
    // Cancel puts back the calibration as it was when the dialog opened.
    keepForCancel(m_values.MSP144_det_a);
    keepForCancel(m_values.MSP144_det_b);
    keepForCancel(m_values.MSP144_det_x1);
    keepForCancel(m_values.MSP144_det_x2);
    m_mode = 0;
    SetChecked(this, kMetresRadio, true);
    m_ready = true;
    CmInputMode();
}

void TMSP_det_Dlg::EnCalibrationChange()
{
    if (!m_ready)
        return;
    const std::optional<double> x1 = CellNumber(this, kX1), x2 = CellNumber(this, kX2), a = CellNumber(this, kA),
                                b = CellNumber(this, kB);
    m_cellsValid = x1 && x2 && a && b;
    if (m_cellsValid) {
        m_values.MSP144_det_x1 = *x1;
        m_values.MSP144_det_x2 = *x2;
        m_values.MSP144_det_a = *a;
        m_values.MSP144_det_b = *b;
    }
    Recalculate();
}

void TMSP_det_Dlg::EnMetresChange()
{
    if (!m_ready || m_mode != 0)
        return;
    const std::optional<double> x = CellNumber(this, kMetres);
    m_cellsValid = x.has_value();
    if (x)
        m_distance = *x;
    Recalculate();
}

void TMSP_det_Dlg::EnChannelsChange()
{
    if (!m_ready || m_mode != 1)
        return;
    const std::optional<double> ch = CellNumber(this, kChannels);
    m_cellsValid = ch.has_value();
    if (ch)
        m_channels = *ch;
    Recalculate();
}

void TMSP_det_Dlg::CmInputMode()
{
    if (!m_ready)
        return;
    m_mode = IsChecked(this, kMetresRadio) ? 0 : 1;
    if (auto* metres = FindControl<QLineEdit>(this, kMetres))
        metres->setReadOnly(m_mode == 1);
    if (auto* channels = FindControl<QLineEdit>(this, kChannels))
        channels->setReadOnly(m_mode == 0);
    Recalculate();
}

void TMSP_det_Dlg::Recalculate()
{
    if (auto* ok = FindControl<QWidget>(this, IDOK))
        ok->setEnabled(m_cellsValid);
    if (!m_cellsValid) {
        SetCellText(this, kWarning, "WARNING !! Not a number!");
        FindControl<QWidget>(this, kWarning)->show();
        return;
    }
    MSP144Calibration cal = detectorCalibration(m_values);
    m_ready = false;
    if (m_mode == 0) {
        m_channels = MSP144MetresToChannels(cal, m_distance);
        m_values.MSP144_det_a = cal.a;
        SetCellText(this, kChannels, StringPrintf("%.1f", m_channels));
    } else {
        m_distance = MSP144ChannelsToMetres(cal, m_channels);
        SetCellText(this, kMetres, StringPrintf("%.3f", m_distance));
    }
    m_ready = true;
    SetCellText(this, kWarning, "WARNING !! Out of range!");
    FindControl<QWidget>(this, kWarning)->setVisible(MSP144OutOfRange(cal, m_distance));
}

void TMSP_det_Dlg::CmOk()
{
    if (!m_cellsValid)
        return;
    m_callerDistance = m_distance;
    CloseWindow(IDOK);
}

} // namespace zefo
