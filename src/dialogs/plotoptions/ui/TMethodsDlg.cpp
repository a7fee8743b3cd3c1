#include "dialogs/plotoptions/ui/TMethodsDlg.h"

#include "base/number_text.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kMethodTexts[kDrawingMethodCount] = {
    "Simple Line",          "Interpolation using 2 points", "Interpolation using 3 points", "Cubic spline",
    "Horizontal Histogram", "Vertical Histogram",           "NO lines"};

} // namespace

TMethodsDlg::TMethodsDlg(QWidget* parent, DrawingMethodChoice& choice, PlotWindowModel& window,
                         std::function<void()> repaint, bool automaticPlot, int resourceId)
    : Dialog(parent, resourceId), m_choice(choice), m_window(window), m_repaint(std::move(repaint)),
      m_automaticPlot(automaticPlot), m_pending(choice)
{
    setWindowTitle(QStringLiteral("One-dimesional Plot Drawing Methods"));
    buildControls();
    using Flag = DrawingMethodsPending::Flag;
    addCommandTable()
        .onRange(kFirstMethod, kFirstMethod + kDrawingMethodCount - 1,
                 [this](int id) {
                     CheckRadioInRun(this, kFirstMethod, kDrawingMethodCount, id - kFirstMethod);
                     m_pending.chooseMethod(id - kFirstMethod);
                 })
        .on(kSymbols, [this] { m_pending.invert(Flag::Symbols); })
        .on(kErrors, [this] { m_pending.invert(Flag::Errors); })
        .on(kSlits, [this] { m_pending.invert(Flag::Slits); })
        .on(kGrids, [this] { m_pending.invert(Flag::Grids); })
        .onNotify(kPlotList, CBN_SELCHANGE, this, &TMethodsDlg::fillDistributions)
        .onNotify(kDistributionList, CBN_SELCHANGE, this, &TMethodsDlg::showDistributionFlag)
        .on(kPlotThis, this, &TMethodsDlg::plotThisClicked)
        .onNotify(kThickness, CBN_SELCHANGE,
                  [this] { m_pending.chooseThicknessEntry(control<QComboBox>(kThickness)->currentIndex()); });
}

TMethodsDlg::~TMethodsDlg() = default;

void TMethodsDlg::buildControls()
{
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* methods = new QGroupBox(QStringLiteral("Method"), this);
    auto* methodColumn = new QVBoxLayout(methods);
    for (int i = 0; i < kDrawingMethodCount; ++i) {
        auto* radio = WithId(new QRadioButton(QString::fromLatin1(kMethodTexts[i]), methods), kFirstMethod + i);
        radio->setAutoExclusive(false);
        methodColumn->addWidget(radio);
    }
    top->addWidget(methods);

    auto* right = new QVBoxLayout;
    auto* thicknessRow = new QHBoxLayout;
    thicknessRow->addWidget(new QLabel(QStringLiteral("Line Thickness"), this));
    auto* thickness = WithId(new QComboBox(this), kThickness);
    thickness->setMinimumContentsLength(2);
    thicknessRow->addWidget(thickness);
    right->addLayout(thicknessRow);
    auto* draw = new QGroupBox(QStringLiteral("Draw"), this);
    auto* drawColumn = new QVBoxLayout(draw);
    const std::pair<int, const char*> boxes[] = {
        {kSymbols, "Symbols"}, {kErrors, "Errors"}, {kSlits, "\"Slits\""}, {kGrids, "Grids"}};
    for (const auto& [id, text] : boxes)
        drawColumn->addWidget(WithId(new QCheckBox(QString::fromLatin1(text), draw), id));
    right->addWidget(draw);
    right->addStretch();
    top->addLayout(right);
    column->addLayout(top);

    auto* distributions = new QGroupBox(QStringLiteral("Draw Distribution"), this);
    auto* distributionColumn = new QVBoxLayout(distributions);
    auto* plotRow = new QHBoxLayout;
    plotRow->addWidget(new QLabel(QStringLiteral("N' Plot"), distributions));
    auto* plots = WithId(new QComboBox(distributions), kPlotList);
    plots->setMinimumContentsLength(3);
    plotRow->addWidget(plots);
    plotRow->addStretch();
    distributionColumn->addLayout(plotRow);
    auto* names = WithId(new QComboBox(distributions), kDistributionList);
    names->setMinimumContentsLength(30);
    distributionColumn->addWidget(names);
    distributionColumn->addWidget(
        WithId(new QCheckBox(QStringLiteral("Plot this distribution"), distributions), kPlotThis));
    column->addWidget(distributions);
    column->addLayout(OkQuitButtons());
    control<QPushButton>(IDOK)->setText(QStringLiteral("Ok"));
}

void TMethodsDlg::SetupWindow()
{
    const DrawingMethodChoice& v = m_pending.values();
    CheckRadioInRun(this, kFirstMethod, kDrawingMethodCount, v.curveMode);
    SetChecked(this, kSymbols, v.markers);
    SetChecked(this, kErrors, v.errorBars);
    SetChecked(this, kSlits, v.showBands);
    SetChecked(this, kGrids, v.showGrid);

    auto* plots = control<QComboBox>(kPlotList);
    plots->clear();
    for (int i = 1; i <= m_window.plotCount(); ++i)
        plots->addItem(QString::fromStdString(StringPrintf("%1d", i)));
    plots->setCurrentIndex(0);
    fillDistributions();

    auto* thickness = control<QComboBox>(kThickness);
    thickness->clear();
    for (int i = 1; i <= kLineThicknessCount; ++i)
        thickness->addItem(QString::number(i));
    thickness->setCurrentIndex(m_pending.thicknessEntry());
    m_pending.setReady();
    if (m_automaticPlot)   // from the event loop of Execute, which has not started yet
        QMetaObject::invokeMethod(this, [this] { CmOk(); }, Qt::QueuedConnection);
}

int TMethodsDlg::chosenPlot() const { return control<QComboBox>(kPlotList)->currentIndex(); }

int TMethodsDlg::chosenDistribution() const
{
    const int plot = chosenPlot();
    const int set = control<QComboBox>(kDistributionList)->currentIndex();
    if (plot < 0 || plot >= m_window.plotCount() || set < 0 ||
        set >= static_cast<int>(m_window.plots[static_cast<std::size_t>(plot)]->dataSets.size()))
        return -1;
    return set;
}

void TMethodsDlg::fillDistributions()
{
    auto* names = control<QComboBox>(kDistributionList);
    names->clear();
    const int plot = chosenPlot();
    if (plot >= 0 && plot < m_window.plotCount())
        for (const PlotDataSet& set : m_window.plots[static_cast<std::size_t>(plot)]->dataSets)
            names->addItem(QString::fromStdString(ListedDistributionName(set.name)));
    names->setCurrentIndex(names->count() > 0 ? 0 : -1);
    showDistributionFlag();
}

void TMethodsDlg::showDistributionFlag()
{
    const int set = chosenDistribution();
    SetChecked(this, kPlotThis,
               set >= 0 && m_window.plots[static_cast<std::size_t>(chosenPlot())]->dataSets[static_cast<std::size_t>(set)].shown);
}

void TMethodsDlg::plotThisClicked()
{
    const int set = chosenDistribution();
    if (set < 0) {   // nothing to show or hide: the box stays clear
        SetChecked(this, kPlotThis, false);
        return;
    }
    TMyPlot& plot = *m_window.plots[static_cast<std::size_t>(chosenPlot())];
    plot.dataSets[static_cast<std::size_t>(set)].shown = IsChecked(this, kPlotThis);
    if (m_repaint)
        m_repaint();
}

void TMethodsDlg::CmOk()
{
    m_choice = m_pending.values();
    CloseWindow(IDOK);
}

} // namespace zefo
