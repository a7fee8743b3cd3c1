#include "dialogs/plotoptions/ui/TChoicePlotDlg.h"

#include "base/number_text.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace zefo {

TChoicePlotDlg::TChoicePlotDlg(QWidget* parent, PlotWindowModel& window, int* chosen, int resourceId)
    : Dialog(parent, resourceId), m_window(window), m_chosen(chosen)
{
    setWindowTitle(QStringLiteral("Choose a number of plot"));
    buildControls();
    addCommandTable().onRange(kFirstPlotButton, kFirstPlotButton + kPlotButtonCount - 1, this,
                              &TChoicePlotDlg::NumberButton);
}

TChoicePlotDlg::~TChoicePlotDlg() = default;

void TChoicePlotDlg::buildControls()
{
    auto* column = new QVBoxLayout(this);
    auto* order = new QGroupBox(QStringLiteral("order"), this);
    auto* grid = new QGridLayout(order);
    for (int i = 0; i < kPlotButtonCount; ++i) {
        auto* button = WithId(new QPushButton(QString::number(i + 1), order), kFirstPlotButton + i);
        button->setAutoDefault(false);
        button->setFixedSize(36, 28);
        grid->addWidget(button, i / 3, i % 3);
    }
    column->addWidget(order);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(new QLabel(QStringLiteral("N' Plot"), this));
    auto* list = WithId(new QComboBox(this), kPlotNumberList);
    list->setMinimumContentsLength(3);
    listRow->addWidget(list);
    listRow->addStretch();
    column->addLayout(listRow);
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
}

void TChoicePlotDlg::SetupWindow()
{
    m_order = PlotButtonOrder(m_window.plotCount());
    for (int k = 1; k <= kPlotButtonCount; ++k) {
        auto* button = control<QPushButton>(PlotButtonId(m_order, k));
        button->setText(QString::fromStdString(StringPrintf("%1d", k)));
        button->hide();
    }
    auto* list = control<QComboBox>(kPlotNumberList);
    list->clear();
    const int offered = std::min(m_window.plotCount(), kPlotButtonCount);
    for (int i = 0; i < offered; ++i) {
        list->addItem(QString::fromStdString(StringPrintf("%1d", i + 1)));
        if (m_window.plots[static_cast<std::size_t>(i)]->visible)
            control(PlotButtonId(m_order, i + 1))->show();
    }
    list->setCurrentIndex(0);
    m_numberButtonUsed = false;
}

int TChoicePlotDlg::numberOn(int id) const
{
    const std::string text = control<QPushButton>(id)->text().left(15).toStdString();
    return std::atoi(text.c_str());
}

void TChoicePlotDlg::NumberButton(int id)
{
    if (m_chosen)
        *m_chosen = numberOn(id) - 1;
    m_numberButtonUsed = true;
    CmOk();
}

void TChoicePlotDlg::CmOk()
{
    if (!m_numberButtonUsed && m_chosen)
        *m_chosen = control<QComboBox>(kPlotNumberList)->currentIndex();
    CloseWindow(IDOK);
}

} // namespace zefo
