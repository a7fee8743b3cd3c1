/*
 * Edits the calibrations and axis modes of a plot on private copies and writes them back on
 * request. The constructor takes the copies and wires the controls, SetupWindow shows them, and
 * the radio handlers and EditCalibration change them. Store is the one place that writes to the
 * plot; Apply adds the repaint, and CmOk goes through Apply too.
 */
#include "dialogs/plotoptions/ui/TPlotCalibrationChoiceDlg.h"

#include "dialogs/plotoptions/ui/TChannelCalibrationDlg.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "platform/user_hooks.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

// Qt makes radio buttons exclusive among those with the same parent, so giving each axis its own
// group box lets X and Y be switched independently.
QGroupBox* axisGroup(int group, int values, int channels)
{
    auto* box = withId(new QGroupBox, group);
    auto* column = new QVBoxLayout(box);
    column->addWidget(withId(new QRadioButton(QStringLiteral("Physical Values")), values));
    column->addWidget(withId(new QRadioButton(QStringLiteral("Channels")), channels));
    return box;
}

// A null pointer becomes an empty optional, which the rest of the dialog reads as "this axis has
// no calibration".
std::optional<Calibration> copyOf(const Calibration* calibration)
{
    return calibration ? std::optional<Calibration>(*calibration) : std::nullopt;
}

} // namespace

// The plot is held by reference and must outlive the dialog.
TPlotCalibrationChoiceDlg::TPlotCalibrationChoiceDlg(QWidget* parent, TMyPlot& plot, std::function<void()> repaint,
                                                     int resourceId)
    : Dialog(parent, resourceId), m_plot(plot), m_repaint(std::move(repaint)), m_x(copyOf(plot.xCalibration)),
      m_y(copyOf(plot.yCalibration)), m_xValues(plot.useXCalibration), m_yValues(plot.useYCalibration)
{
    setWindowTitle(QStringLiteral("Plot calibrations"));
    // Y at the top left, X at the bottom right.
    auto* grid = new QGridLayout;
    grid->addWidget(withId(new QPushButton(QStringLiteral("Y calibration")), kYCalibration), 0, 0);
    grid->addWidget(axisGroup(kYGroup, kYValues, kYChannels), 1, 0);
    grid->addWidget(withId(new QPushButton(QStringLiteral("X calibration")), kXCalibration), 2, 1);
    grid->addWidget(axisGroup(kXGroup, kXValues, kXChannels), 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = withId(new QPushButton(QStringLiteral("Ok")), IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Apply")), kApply));
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Cancel")), IDCANCEL));
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);

    // Both radios of a pair share one handler, which reads the "values" button, so it does not
    // matter which of the two reports the change.
    addCommandTable()
        .on(kXValues, this, &TPlotCalibrationChoiceDlg::XAxisModeChanged)
        .on(kXChannels, this, &TPlotCalibrationChoiceDlg::XAxisModeChanged)
        .on(kYValues, this, &TPlotCalibrationChoiceDlg::YAxisModeChanged)
        .on(kYChannels, this, &TPlotCalibrationChoiceDlg::YAxisModeChanged)
        .on(kXCalibration, [this] { EditCalibration(m_x, m_plot.xTitle); })
        .on(kYCalibration, [this] { EditCalibration(m_y, m_plot.yTitle); })
        .on(kApply, this, &TPlotCalibrationChoiceDlg::Apply);
}

TPlotCalibrationChoiceDlg::~TPlotCalibrationChoiceDlg() = default;

void TPlotCalibrationChoiceDlg::SetupWindow()
{
    for (int id : {kXCalibration, kXValues, kXChannels})
        FindControl(this, id)->setEnabled(m_x.has_value());
    for (int id : {kYCalibration, kYValues, kYChannels})
        FindControl(this, id)->setEnabled(m_y.has_value());
    // The flags are shown even on an axis whose controls are disabled, and Store writes them back
    // unchanged.
    SetChecked(this, kXValues, m_xValues);
    SetChecked(this, kXChannels, !m_xValues);
    SetChecked(this, kYValues, m_yValues);
    SetChecked(this, kYChannels, !m_yValues);
    // Set last, so that notifications raised by the SetChecked calls above cannot alter the flags
    // while the buttons are only partly set.
    m_ready = true;
}

void TPlotCalibrationChoiceDlg::XAxisModeChanged()
{
    if (m_ready)
        m_xValues = IsChecked(this, kXValues);
}

void TPlotCalibrationChoiceDlg::YAxisModeChanged()
{
    if (m_ready)
        m_yValues = IsChecked(this, kYValues);
}

void TPlotCalibrationChoiceDlg::EditCalibration(std::optional<Calibration>& copy, const std::string& title)
{
    // The dialog's copy is passed, not the plot's calibration, so the plot keeps its old one until
    // Store runs.
    if (copy)
        TChannelCalibrationDlg(this, *copy, title).Execute();
}

void TPlotCalibrationChoiceDlg::Store()
{
    m_plot.useXCalibration = m_xValues;
    m_plot.useYCalibration = m_yValues;
    // Both sides are checked because the plot's calibration is looked up afresh here, not
    // remembered from the constructor. Assign fills the plot's existing object, so none is created
    // for an axis that had none.
    if (m_x && m_plot.xCalibration)
        m_plot.xCalibration->Assign(*m_x);
    if (m_y && m_plot.yCalibration)
        m_plot.yCalibration->Assign(*m_y);
}

void TPlotCalibrationChoiceDlg::Apply()
{
    Store();
    // Calling an empty std::function throws, so a dialog made without a repaint callback just
    // stores.
    if (m_repaint)
        m_repaint();
}

void TPlotCalibrationChoiceDlg::CmOk()
{
    // Closing comes first, so the repaint follows it. The dialog object must survive CloseWindow,
    // because Apply still uses its members.
    CloseWindow(IDOK);
    Apply();
}

} // namespace zefo
