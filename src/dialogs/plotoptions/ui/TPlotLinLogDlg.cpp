/*
 * Builds two lin/log radio pairs and moves the plot's logarithm flags through them. SetupWindow
 * inverts xLog and yLog into m_xLinear and m_yLinear, the radio handlers keep those two members
 * current, and CmOk inverts them back into the plot. Until OK the plot itself is left alone.
 */
#include "dialogs/plotoptions/ui/TPlotLinLogDlg.h"

#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

QGroupBox* scaleGroup(const char* axis, int group, int lin, int log)
{
    auto* box = withId(new QGroupBox(QString::fromLatin1(axis)), group);
    auto* column = new QVBoxLayout(box);
    column->addWidget(withId(new QRadioButton(QStringLiteral("lin")), lin));
    column->addWidget(withId(new QRadioButton(QStringLiteral("log")), log));
    return box;
}

} // namespace

TPlotLinLogDlg::TPlotLinLogDlg(QWidget* parent, TMyPlot& plot, std::function<void()> repaint, int resourceId)
    : Dialog(parent, resourceId), m_plot(plot), m_repaint(std::move(repaint))
{
    setWindowTitle(QStringLiteral("Lin/Log switch"));
    auto* grid = new QGridLayout;
    grid->addWidget(scaleGroup("Y", kYGroup, kYLin, kYLog), 0, 0);
    grid->addWidget(scaleGroup("X", kXGroup, kXLin, kXLog), 1, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(OkQuitButtons());
    // Both radios of a pair read the lin button, so a click on log stores false. The m_ready test
    // keeps clicks that arrive before SetupWindow has loaded the plot's flags from changing the
    // members.
    addCommandTable()
        .on(kXLin, [this] { if (m_ready) m_xLinear = IsChecked(this, kXLin); })
        .on(kXLog, [this] { if (m_ready) m_xLinear = IsChecked(this, kXLin); })
        .on(kYLin, [this] { if (m_ready) m_yLinear = IsChecked(this, kYLin); })
        .on(kYLog, [this] { if (m_ready) m_yLinear = IsChecked(this, kYLin); });
}

TPlotLinLogDlg::~TPlotLinLogDlg() = default;

void TPlotLinLogDlg::SetupWindow()
{
    m_xLinear = !m_plot.xLog;
    m_yLinear = !m_plot.yLog;
    SetChecked(this, kXLin, m_xLinear);
    SetChecked(this, kXLog, !m_xLinear);
    SetChecked(this, kYLin, m_yLinear);
    SetChecked(this, kYLog, !m_yLinear);
    m_ready = true;
}

void TPlotLinLogDlg::CmOk()
{
    // The members are still used after this call, so the dialog object must outlive it. The flags
    // are set before m_repaint runs, so the redraw sees the new scales.
    CloseWindow(IDOK);
    m_plot.xLog = !m_xLinear;
    m_plot.yLog = !m_yLinear;
    if (m_repaint)
        m_repaint();
}

} // namespace zefo
