/*
 * Edits the four axis limits of one plot at a time, on top of the plot list and number buttons of
 * TChoicePlotDlg. A choice in the list or a number button leads to showLimits, which fills the
 * cells and records the plot in m_current. CmOk reads the cells back and applies them to that
 * plot. m_ready separates the user's list changes from those the code makes itself.
 */
#include "dialogs/plotoptions/ui/TSetAxisDlg.h"

#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zefo {

namespace {

// This order is shared by the labels, the limits shown and the texts passed to AppliedAxisLimits,
// so all of them must change together.
constexpr int kLimitCells[4] = {TSetAxisDlg::kXMin, TSetAxisDlg::kXMax, TSetAxisDlg::kYMin, TSetAxisDlg::kYMax};

} // namespace

TSetAxisDlg::TSetAxisDlg(QWidget* parent, PlotWindowModel& window, int resourceId)
    : TChoicePlotDlg(parent, window, nullptr, resourceId)
{
    setWindowTitle(QStringLiteral("Change axis scales"));
    auto* cells = new QGridLayout;
    const char* labels[4] = {"X min", "X max", "Y min", "Y max"};
    for (int i = 0; i < 4; ++i) {
        // Two label and cell pairs per row: i = 3 (Y max) puts its label in row 1, column 2 and
        // its cell in column 3.
        cells->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i / 2, 2 * (i % 2));
        auto* cell = WithId(new QLineEdit(this), kLimitCells[i]);
        cell->setMaxLength(15);
        cells->addWidget(cell, i / 2, 2 * (i % 2) + 1);
    }
    // Above the row of OK and Cancel.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Relies on the base class having installed a QVBoxLayout whose last item is the button row.
    column->insertLayout(column->count() - 1, cells);
    addCommandTable().onNotify(kPlotNumberList, CBN_SELCHANGE, this, &TSetAxisDlg::listChanged);
}

TSetAxisDlg::~TSetAxisDlg() = default;

void TSetAxisDlg::SetupWindow()
{
    TChoicePlotDlg::SetupWindow();
    for (const int id : kLimitCells)
        setNumericCell(id, "0-9.eE+ -", false);
    m_ready = true;
    showLimits(0);
}

// An index outside the window's plots, such as the -1 of a list without a selection, leaves the
// cells and m_current alone. Otherwise the cells are overwritten, so limits typed for the previous
// plot but not confirmed are lost.
void TSetAxisDlg::showLimits(int plot)
{
    if (plot < 0 || plot >= m_window.plotCount())
        return;
    m_current = plot;
    const auto shown = ShownAxisLimits(AxisRecordOf(m_window.plots[static_cast<std::size_t>(plot)]->scale));
    for (int i = 0; i < 4; ++i)
        SetCellText(this, kLimitCells[i], AxisLimitText(shown[static_cast<std::size_t>(i)]));
}

void TSetAxisDlg::listChanged()
{
    if (m_ready)
        showLimits(control<QComboBox>(kPlotNumberList)->currentIndex());
}

void TSetAxisDlg::NumberButton(int id)
{
    // Button numbers count from 1 and list entries from 0: button 3 selects entry 2. m_ready is
    // lowered so that listChanged ignores this selection and the limits are filled in once, below.
    const int number = numberOn(id);
    m_ready = false;
    control<QComboBox>(kPlotNumberList)->setCurrentIndex(number - 1);
    m_ready = true;
    showLimits(number - 1);
}

void TSetAxisDlg::CmOk()
{
    // With no plots in the window m_current is still 0, which is not below a count of 0, so OK
    // ends as a cancel.
    if (m_current < 0 || m_current >= m_window.plotCount()) {
        CloseWindow(IDCANCEL);
        return;
    }
    TMyPlot& plot = *m_window.plots[static_cast<std::size_t>(m_current)];
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = CellText(this, kLimitCells[i]);
    const Result<AxisLimits> limits = AppliedAxisLimits(texts, plot.xLog, plot.yLog);
    if (!limits) {
        MessageBox(kPlotOptionsAttentionCaption, limits.error.message, MB_ICONEXCLAMATION);
        return;
    }
    // Not zoomed any more: the limits become the plot's home ranges.
    plot.rangeFrozen = false;
    const AxisLimits& l = *limits.value;
    // The y logarithm flag comes before the x one in this call. Both are passed on as the plot
    // already has them.
    plot.SetFrame(plot.frame.left, plot.frame.top, plot.frame.right, plot.frame.bottom, 2, l.xMin, l.xMax, l.yMin,
                  l.yMax, plot.yLog, false, plot.xLog);
    CloseWindow(IDOK);
}

} // namespace zefo
