#include "radioactivity/ui/TRadiationCalculatorDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/LineSetup.h"
#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/Radiation.h"
#include "nucdata/RadElement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/integration_state.h"
#include "numerics/numerics_in_force.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "radioactivity/ui/TRadCalcFileDlg.h"
#include "radioactivity/ui/TRadiationSettingsDlg.h"
#include "radioactivity/ui/decay_dialog_controls.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"
#include "views/documentation_page.h"
#include "views/ui/TListWin.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace zefo {

namespace {

constexpr const char* kCaption = "Radiation residue calculator";
constexpr const char* kNumberCharacters = "0-9.eE+ -";
constexpr int kDetectorTextLimit = 200;
constexpr double kBandHalfWidth = 1e-6;
constexpr int kChartShiftLeft = 30, kChartShiftUp = 50;

constexpr const char* kModeTexts[] = {"1. One nucleus to implant. Chose manually here",
                                      "2. List of isotopes to implant from file",
                                      "3. Select detector to obtain the list of isotopes stopped  in"};
// One small picture per mode: what is implanted where.
constexpr const char* kPictureTexts[] = {"[ one nucleus ]", "[ into material ]", "[ list file ]", "[ detector ]"};

QPushButton* radiationButton(QWidget* parent, int id, const char* text)
{
    auto* b = withId(new QPushButton(QString::fromLatin1(text), parent), id);
    b->setAutoDefault(false);
    return b;
}

QLabel* valueLabel(QWidget* parent, int id)
{
    auto* label = withId(new QLabel(QStringLiteral(" "), parent), id);
    label->setMinimumWidth(90);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

QLineEdit* numberCell(QWidget* parent, int id)
{
    auto* cell = withId(new QLineEdit(parent), id);
    cell->setMaxLength(15);
    cell->setFixedWidth(90);
    return cell;
}

} // namespace

TRadiationCalculatorDlg::TRadiationCalculatorDlg(QWidget* parent, Session& session, Celement& nucleus,
                                                 Services services)
    : TCNSDlg(parent, session.lineSetup, nucleus, kCaption, 1, nullptr, true, kResource), m_session(session),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("TRadiationCalculatorDlg"));
    const DecayChainSources* sources = m_services.sources;
    if (!sources) {
        m_ownSources = std::make_unique<DecayChainSources>(DecayChainSourcesOf(session.options, session.nuclear));
        sources = m_ownSources.get();
    }
    RadiationCalculatorContext context{session.options, RadiationChainsOf(session.calculation), *sources,
                                       Integration(session.numerics), session.options.paths.userFolder + "files"};
    m_calculator = std::make_unique<RadiationCalculator>(std::move(context));
    if (!m_services.stoppedFragments) {
        m_services.stoppedFragments = [&session](const BLOCK& block) {
            return StoppedFragmentsIn(CurrentBlockRateContext(CalculationContextOf(session), &block), block);
        };
    }
    SetQuitText(*this);
    buildControls();
    addCommandTable()
        .on(kCalculate, [this] { Calculate(); })
        .on(kResiduePlotButton, [this] { PlotResidues(); })
        .on(kActivityPlotButton, [this] { PlotActivity(); })
        .on(kChartPlotButton, [this] { PlotChart(); })
        .on(kViewResults, [this] { ViewResults(); })
        .on(kOptions, this, &TRadiationCalculatorDlg::CmOptions)
        .on(kListFile, this, &TRadiationCalculatorDlg::CmListFile)
        .on(kLink, this, &TRadiationCalculatorDlg::CmHelp)
        .on(kRefreshDetectors, this, &TRadiationCalculatorDlg::CmRefreshDetectors)
        .on(kModeFirst, this, &TRadiationCalculatorDlg::CmMode)
        .on(kModeFirst + 1, this, &TRadiationCalculatorDlg::CmMode)
        .on(kModeFirst + 2, this, &TRadiationCalculatorDlg::CmMode)
        .onNotify(kIrradiationTime, EN_CHANGE, this, &TRadiationCalculatorDlg::ReadTimeCells)
        .onNotify(kRate, EN_CHANGE, this, &TRadiationCalculatorDlg::ReadTimeCells)
        .onNotify(kDecayTime, EN_CHANGE, this, &TRadiationCalculatorDlg::ReadTimeCells)
        .onNotify(kDetector, CBN_SELCHANGE, this, &TRadiationCalculatorDlg::CbnDetectorChanged);
}

TRadiationCalculatorDlg::~TRadiationCalculatorDlg() = default;

void TRadiationCalculatorDlg::buildControls()
{
    QVBoxLayout* column = extensionLayout();

    auto* modes = new QVBoxLayout;
    for (int m = 0; m < 3; ++m)
        modes->addWidget(withId(new QRadioButton(QString::fromLatin1(kModeTexts[m]), this), kModeFirst + m));
    auto* pictures = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* picture = withId(new QLabel(QString::fromLatin1(kPictureTexts[i]), this), kPictureFirst + i);
        picture->setFrameShape(QFrame::Box);
        pictures->addWidget(picture);
    }
    pictures->addStretch(1);
    column->addLayout(modes);
    column->addLayout(pictures);

    // Mode 0: the nucleus's half-life, the rate and its yields.
    m_modeZero = withId(new QWidget(this), kModeZeroGroup);
    auto* zero = new QGridLayout(m_modeZero);
    zero->setContentsMargins(0, 0, 0, 0);
    zero->addWidget(new QLabel(QStringLiteral("T1/2 (sec) ="), m_modeZero), 0, 0);
    zero->addWidget(valueLabel(m_modeZero, kHalfLife), 0, 1);
    zero->addWidget(new QLabel(QStringLiteral("Implantation Rate = "), m_modeZero), 1, 0);
    zero->addWidget(numberCell(m_modeZero, kRate), 1, 1);
    zero->addWidget(new QLabel(QStringLiteral("pps"), m_modeZero), 1, 2);
    zero->addWidget(new QLabel(QStringLiteral("Yield @ IT (atoms) ="), m_modeZero), 2, 0);
    zero->addWidget(valueLabel(m_modeZero, kYieldAtIT), 2, 1);
    zero->addWidget(new QLabel(QStringLiteral("Yield @ FT (atoms) ="), m_modeZero), 3, 0);
    zero->addWidget(valueLabel(m_modeZero, kYieldAtFT), 3, 1);
    column->addWidget(m_modeZero);

    // Modes 1 and 2: the list file, the detector and the total rate.
    auto* sources = new QGridLayout;
    sources->addWidget(radiationButton(this, kListFile, "no file"), 0, 0);
    sources->addWidget(withId(new QLabel(QStringLiteral("N of isotopes = 0"), this), kFileIsotopes), 0, 1);
    m_detectorBox = withId(new QComboBox(this), kDetector);
    m_detectorBox->setMinimumWidth(180);
    m_detectorBox->setEditable(false);
    m_detectorBox->setMaxVisibleItems(20);
    sources->addWidget(m_detectorBox, 1, 0);
    sources->addWidget(withId(new QLabel(QStringLiteral("N of isotopes = 0"), this), kDetectorIsotopes), 1, 1);
    sources->addWidget(radiationButton(this, kRefreshDetectors, "Refresh"), 1, 2);
    column->addLayout(sources);
    m_rates = withId(new QWidget(this), kRatesGroup);
    auto* rates = new QHBoxLayout(m_rates);
    rates->setContentsMargins(0, 0, 0, 0);
    rates->addWidget(withId(new QLabel(QStringLiteral("Total Irradiation Rate ="), m_rates), kRatesGroup + 1));
    rates->addWidget(valueLabel(m_rates, kTotalRate));
    rates->addWidget(withId(new QLabel(QStringLiteral("pps"), m_rates), kRatesGroup + 3));
    rates->addStretch(1);
    column->addWidget(m_rates);

    auto* times = new QGridLayout;
    times->addWidget(new QLabel(QStringLiteral("IT : Irradiation Time  [sec] ="), this), 0, 0);
    times->addWidget(numberCell(this, kIrradiationTime), 0, 1);
    times->addWidget(new QLabel(QStringLiteral("DT : Decay Time   \nafter irradiation (sec) ="), this), 1, 0);
    times->addWidget(numberCell(this, kDecayTime), 1, 1);
    times->addWidget(new QLabel(QStringLiteral("Total yield @ FT (atoms) ="), this), 2, 0);
    times->addWidget(valueLabel(this, kTotalYield), 2, 1);
    times->addWidget(new QLabel(QStringLiteral("N of isotopes @ IT ="), this), 3, 0);
    times->addWidget(valueLabel(this, kIsotopesAtIT), 3, 1);
    times->addWidget(new QLabel(QStringLiteral("N of isotopes @ FT ="), this), 4, 0);
    times->addWidget(valueLabel(this, kIsotopesAtFT), 4, 1);
    column->addLayout(times);
    auto* elapsed = withId(new QLabel(QStringLiteral(" "), this), kElapsed);
    elapsed->setMinimumHeight(2 * elapsed->fontMetrics().height());
    column->addWidget(elapsed);
    column->addWidget(withId(new QLabel(this), kStiffnessIrradiation));
    column->addWidget(withId(new QLabel(this), kStiffnessDecay));
    column->addWidget(withId(new QLabel(QStringLiteral("Press \"Escape\" to\ninterrupt calculations"), this), kEscapeHint));

    auto* run = new QHBoxLayout;
    run->addWidget(radiationButton(this, kCalculate, "Calculate"));
    run->addWidget(radiationButton(this, kOptions, "Options"));
    run->addWidget(radiationButton(this, kLink, "Link"));
    column->addLayout(run);
    auto* results = new QGridLayout;
    results->addWidget(radiationButton(this, kResiduePlotButton, "1D : Residues as function of time"), 0, 0);
    results->addWidget(radiationButton(this, kActivityPlotButton, "1D : Activity as function of time"), 0, 1);
    results->addWidget(radiationButton(this, kChartPlotButton, "2D : Final Residues (@ TF)"), 1, 0);
    results->addWidget(radiationButton(this, kViewResults, "View Results (Text)"), 1, 1);
    column->addLayout(results);
}

void TRadiationCalculatorDlg::SetupWindow()
{
    TCNSDlg::SetupWindow();   // the cells stay unarmed until the window's own controls are filled
    m_ready = false;
    m_calculator->Setup(Hooks());
    m_calculator->SetNucleus(nucleus().GetZ(), nucleus().GetA());
    control(IDOK)->hide();
    for (const int id : {kRate, kIrradiationTime, kDecayTime})
        setNumericCell(id, kNumberCharacters, true);
    const ProgramOptionValues& values = m_session.options.values;
    m_filling = true;
    SetCellText(this, kRate, TidiedNumber(values.RadiationRes_IrrRate));
    SetCellText(this, kIrradiationTime, TidiedNumber(values.RadiationRes_IrrTime));
    SetCellText(this, kDecayTime, TidiedNumber(values.RadiationRes_DecayTime));
    for (int m = 0; m < 3; ++m)
        SetChecked(this, kModeFirst + m, m == m_calculator->mode());
    m_filling = false;
    CmRefreshDetectors();
    m_ready = true;
    entry().Arm(true);
    CheckEntry(0);
}

void TRadiationCalculatorDlg::CheckEntry(int force)
{
    TCNSDlg::CheckEntry(force);
    if (m_ready)
        refresh();
}

void TRadiationCalculatorDlg::BeforeReadCells()
{
    if (m_ready && m_calculator->SetNucleus(nucleus().GetZ(), nucleus().GetA()))
        ReadTimeCells();
}

void TRadiationCalculatorDlg::CmOk() { CheckEntry(0); }

void TRadiationCalculatorDlg::CmCancel()
{
    MarkConfigGroupChanged(m_session.options, kQuitConfigGroup);
    CloseWindow(IDCANCEL);
}

void TRadiationCalculatorDlg::refresh()
{
    const RadiationEntryView v = m_calculator->View();
    ShowEntryCells(v.modeZeroGroup);
    m_modeZero->setVisible(v.modeZeroGroup);
    for (int i = 0; i < 4; ++i)
        control(kPictureFirst + i)->setVisible(v.pictures[static_cast<std::size_t>(i)]);
    m_rates->setVisible(v.ratesGroup);
    control(kEscapeHint)->setVisible(v.ratesGroup);
    if (m_locked.empty()) {   // a running calculation keeps its controls locked
        control(kCalculate)->setEnabled(v.calculateEnabled);
        control(kListFile)->setEnabled(v.listFileEnabled);
        control(kDetector)->setEnabled(v.detectorEnabled);
        control(kRefreshDetectors)->setEnabled(v.detectorEnabled);
    }
    for (const int id : {kResiduePlotButton, kActivityPlotButton, kChartPlotButton, kViewResults})
        control(id)->setEnabled(v.resultButtonsEnabled);
    SetCellText(this, kFileIsotopes, v.fileIsotopes);
    SetCellText(this, kDetectorIsotopes, v.detectorIsotopes);
    SetCellText(this, kTotalRate, v.totalRate);
    SetCellText(this, kTotalYield, v.totalYield);
    SetCellText(this, kIsotopesAtIT, v.isotopesAtIT);
    SetCellText(this, kIsotopesAtFT, v.isotopesAtFT);
    SetCellText(this, kElapsed, v.elapsed);
    SetCellText(this, kYieldAtIT, v.yieldAtIT);
    SetCellText(this, kYieldAtFT, v.yieldAtFT);
    if (v.modeZeroGroup)
        SetCellText(this, kHalfLife, v.halfLife);
    SetCellText(this, kListFile, v.listFileButton);
    SetCellText(this, kStiffnessIrradiation, v.stiffnessIrradiation);
    SetCellText(this, kStiffnessDecay, v.stiffnessDecay);
    control(kStiffnessIrradiation)->setVisible(!v.stiffnessIrradiation.empty());
    control(kStiffnessDecay)->setVisible(!v.stiffnessDecay.empty());
}

void TRadiationCalculatorDlg::ReadTimeCells()
{
    if (!m_ready || m_filling)
        return;
    // A cell that is not (yet) a number leaves the settings as they were; Calculate says so.
    (void)m_calculator->ReadTimeCells(CellText(this, kIrradiationTime), CellText(this, kRate),
                                      CellText(this, kDecayTime));
    CheckEntry(0);
}

void TRadiationCalculatorDlg::CmMode()
{
    if (!m_ready)
        return;
    for (int m = 0; m < 3; ++m)
        if (IsChecked(this, kModeFirst + m))
            m_calculator->SetMode(m);
    CheckEntry(0);
}

void TRadiationCalculatorDlg::CmRefreshDetectors()
{
    const std::vector<const BLOCK*> blocks =
        m_session.lineSetup.line ? ListDetectorBlocks(*m_session.lineSetup.line) : std::vector<const BLOCK*>{};
    {
        const QSignalBlocker quiet(m_detectorBox);
        m_detectorBox->clear();
        for (const BLOCK* block : blocks)
            m_detectorBox->addItem(QString::fromLatin1(block->GetName()).left(kDetectorTextLimit));
    }
    m_calculator->SetDetectorBlocks(blocks);
    {
        const QSignalBlocker quiet(m_detectorBox);
        m_detectorBox->setCurrentIndex(m_calculator->detectorSelection());
    }
    ComputeDetectorRates();
}

void TRadiationCalculatorDlg::CbnDetectorChanged()
{
    if (!m_ready)
        return;
    m_calculator->SelectDetector(m_detectorBox->currentIndex());
    ComputeDetectorRates();
}

void TRadiationCalculatorDlg::ComputeDetectorRates()
{
    const BLOCK* block = m_calculator->detectorBlock();
    m_calculator->SetDetectorRates(block ? m_services.stoppedFragments(*block) : std::vector<StoppedFragment>{});
    CheckEntry(0);
}

void TRadiationCalculatorDlg::lockInputs(bool lock)
{
    if (lock) {
        static constexpr int kInputs[] = {kModeFirst, kModeFirst + 1, kModeFirst + 2, kRate, kIrradiationTime,
                                          kDecayTime, kCalculate, kOptions, kListFile, kDetector,
                                          kRefreshDetectors, entrycell::kSymbol, entrycell::kA, entrycell::kZ,
                                          kZDown, kZUp, kNDown, kNUp, kChartButtonApply, IDOK, IDCANCEL};
        for (const int id : kInputs)
            if (QWidget* w = control(id); w && w->isEnabled()) {
                w->setEnabled(false);
                m_locked.push_back(w);
            }
        return;
    }
    for (QWidget* w : m_locked)
        w->setEnabled(true);
    m_locked.clear();
}

int TRadiationCalculatorDlg::Calculate()
{
    if (!m_locked.empty())
        return 0;   // a run is going on
    // A cell that is not a number says "Check cells!" and runs nothing; the settings keep the values of
    // the last edit that held three numbers.
    if (!Dialog::CanClose())
        return 0;
    lockInputs(true);
    int code = 0;
    {
        std::optional<LongCalculationScope> calculation;
        if (auto* qtHooks = dynamic_cast<QtUserHooks*>(&Hooks()))
            calculation.emplace(*qtHooks);
        code = m_calculator->Calculate(Hooks());
    }
    lockInputs(false);
    CheckEntry(0);
    return code;
}

void TRadiationCalculatorDlg::CmOptions()
{
    TRadiationSettingsDlg settings(this, m_session.options);
    if (settings.Execute() == IDOK)
        control(kCalculate)->setEnabled(true);
}

void TRadiationCalculatorDlg::CmListFile()
{
    RadiationChains& chains = RadiationChainsOf(m_session.calculation);
    const DetectorRates& detector = m_calculator->detector();
    TRadCalcFileDlg list(this, chains.chart.get(), detector.total_pps > 0.0 ? &detector.rates : nullptr, chains.list,
                         m_session.options.paths.userFolder + "files");
    if (list.Execute() != IDOK)
        return;
    m_calculator->TakeListFile();
    CheckEntry(0);
}

void TRadiationCalculatorDlg::CmHelp() { OpenDocumentationPage(kDocument); }

TGraph* TRadiationCalculatorDlg::showCurves(const RadiationCurvePlot& plot, int legendMode, int curveMode,
                                            bool markers, bool residues)
{
    auto* graph = new TGraph(parentWidget(), kGraphVariable, 0, 0, m_session.options, m_session.calculation,
                             m_session.windows);
    graph->Create();
    graph->SetTitle(plot.title.c_str());
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    p.SetFrame(0, 1000, 1000, 0, 1, plot.xMin, plot.xMax, plot.yMin, plot.yMax, true, true, true);
    std::vector<const char*> names;
    for (const std::string& name : plot.names)
        names.push_back(name.c_str());
    p.AttachDistributions2(static_cast<int>(plot.curves.size()), plot.curves.data(), names.data(), plot.weights.data(),
                           legendMode, true, curveMode, markers);
    p.SetAxisTitles(plot.xTitle.c_str(), plot.yTitle.c_str());
    p.SetXBand(kBandHalfWidth, plot.bandIT_s);
    if (plot.bandRate_pps)
        p.SetYBand(kBandHalfWidth, *plot.bandRate_pps);
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(plot.labels[static_cast<std::size_t>(i)].c_str(), i);
    if (residues)
        graph->displayMode = (graph->displayMode + 2) % 3;   // the three-valued display mode, advanced twice
    graph->Invalidate();
    return graph;
}

TGraph* TRadiationCalculatorDlg::PlotResidues()
{
    if (!m_calculator->ready())
        return nullptr;
    return showCurves(m_calculator->ResiduePlot(), 1, 1, false, true);
}

TGraph* TRadiationCalculatorDlg::PlotActivity()
{
    if (!m_calculator->ready())
        return nullptr;
    return showCurves(m_calculator->ActivityPlot(), 0, 4, true, false);
}

TGraph* TRadiationCalculatorDlg::PlotChart()
{
    if (!m_calculator->ready())
        return nullptr;
    const std::optional<RadiationChartPlot> chart = m_calculator->ResidueChart();
    if (!chart)
        return nullptr;
    auto* graph = new TGraph(parentWidget(), kGraphChart, 1, 0, m_session.options, m_session.calculation,
                             m_session.windows);
    graph->Create();
    graph->move(graph->pos() - QPoint(kChartShiftLeft, kChartShiftUp));
    graph->SetTitle(chart->title.c_str());
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    p.SetFrame(0, 1000, 900, 0, 2, chart->xMin, chart->xMax, chart->yMin, chart->yMax, false, true, false);
    const std::vector<double> half(chart->x.size(), 0.5);
    p.AttachPoints(static_cast<int>(chart->x.size()), chart->x.data(), half.data(), chart->y.data(), half.data(),
                   chart->values.data(), true, zefo::kPlotChart, nullptr, nullptr);
    p.BuildColorScale();
    p.SetAxisTitles(chart->xTitle.c_str(), chart->yTitle.c_str());
    p.SetChainKinds(chart->chainKind, 0);
    p.SetUnits(" ");
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(chart->labels[static_cast<std::size_t>(i)].c_str(), i);
    p.BuildChartCells(chart->chainKind, 0, IsotopeGrids(m_session.nuclear));
    graph->EnableChartTool();
    graph->ToggleSizedCells();
    graph->Invalidate();
    return graph;
}

TListWin* TRadiationCalculatorDlg::ViewResults()
{
    if (!m_calculator->ready())
        return nullptr;
    auto* list = new TListWin(parentWidget(), nullptr, 0, m_session.options.paths.userFolder + "files");
    list->Create();
    list->SetCaption(kReportCaption);
    for (const std::string& line : m_calculator->ReportLines(windowTitle().toStdString()))
        list->AddLine(line);
    list->UpdateMetrics();
    return list;
}

} // namespace zefo
