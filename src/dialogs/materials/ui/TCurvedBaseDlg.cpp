#include "dialogs/materials/ui/TCurvedBaseDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "beamline/wedge_angle.h"
#include "dialogs/materials/ui/block_dialog_controls.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "views/web_addresses.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

namespace {

constexpr double kDegraderOpenEdge_mm = 1000.0;
const QColor kDegraderBackground(213, 213, 255);
const QColor kDegraderText(85, 0, 0);

std::string degraderEdgeText(double edge_mm)
{
    return std::fabs(edge_mm) >= kDegraderOpenEdge_mm ? std::string("infinity") : FormatNumber("%+.2f", edge_mm);
}

QLabel* degraderValue(int id)
{
    auto* l = block_ui::label("", id);
    l->setMinimumWidth(70);
    return l;
}

} // namespace

ShapedDegraderLinks ShapedDegraderLinksOf(Session& session)
{
    return ShapedDegraderLinks{
        .options = session.options,
        .state = session.calculation,
        .windows = session.windows,
        .documentModified = session.windows.DocumentModifiedFlag,
        .settingFragment = session.lineSetup.settingFragment.get(),
        .transport = [&session] { return ProgramWedgeScanTransport(CalculationContextOf(session)); },
        .settingsSummary = [](int line) { return BuildSettingsSummary(line, true); },
    };
}

TCurvedBaseDlg::TCurvedBaseDlg(QWidget* parent, BLOCK_Wedge_Dlg& geometry, int resource, ShapedDegraderLinks links,
                               int scanState)
    : Dialog(parent, resource), geometry(geometry), wedge(geometry.wedge), m_links(std::move(links)),
      m_scan(scanState, m_links.options.values.Distribution_NPwedge), m_keptPlane(geometry.plane)
{
    // The degrader's situation and angles on the left, the derived dialog's own rows beside them, the
    // buttons below: the profile dialogs show whole on a 768-pixel screen.
    auto* page = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    page->addLayout(columns);
    auto* column = new QVBoxLayout;
    columns->addLayout(column);
    auto* top = new QHBoxLayout;
    auto* situation = new QGridLayout;
    const struct {
        const char* label;
        int id;
    } rows[] = {{"Block", kBlockName},         {"Degrader Mode", kShapeName},
                {"Setting fragment", kFragment}, {"Thickness", kThickness},
                {"Energy before the degrader (MeV/u)", kEnergyBefore},
                {"Energy after the degrader (MeV/u)", kEnergyAfter}};
    int r = 0;
    for (const auto& row : rows) {
        situation->addWidget(block_ui::label(row.label), r, 0);
        situation->addWidget(degraderValue(row.id), r++, 1, 1, 2);
    }
    situation->addWidget(block_ui::label("<--    slits (mm)    -->"), r, 0);
    situation->addWidget(degraderValue(kLowerSlit), r, 1);
    situation->addWidget(degraderValue(kUpperSlit), r++, 2);
    situation->addWidget(block_ui::label("<--angle (mrad) -->"), r, 0);
    situation->addWidget(degraderValue(kMinAngle), r, 1);
    situation->addWidget(degraderValue(kMaxAngle), r++, 2);
    top->addLayout(situation);

    auto* choices = new QVBoxLayout;
    auto* plane = withId(new QGroupBox(QStringLiteral("Dispersion Plane")), kPlaneGroup);
    auto* planeRow = new QVBoxLayout(plane);
    planeRow->addWidget(block_ui::button<QRadioButton>(kPlaneX, "  X (horizontal)"));
    planeRow->addWidget(block_ui::button<QRadioButton>(kPlaneY, "  Y (vertical)"));
    choices->addWidget(plane);
    choices->addWidget(block_ui::label("Choose the block: to\ncalculate an angle for the\nsetting mode after it"));
    choices->addWidget(withId(new QComboBox, kLastBlock));
    choices->addWidget(block_ui::label("Dimension of wedge angle\ndistributions  (default 16)"));
    choices->addWidget(withId(new QComboBox, kDimension));
    top->addLayout(choices);
    column->addLayout(top);

    auto* angles = new QGridLayout;
    angles->addWidget(block_ui::label("Wedge angle (mrad)"), 0, 0);
    angles->addWidget(block_ui::label("Achromatic"), 0, 1);
    angles->addWidget(block_ui::label("Monochromatic"), 0, 2);
    angles->addWidget(block_ui::label("scan"), 1, 0);
    angles->addWidget(degraderValue(kScanAchromatic), 1, 1);
    angles->addWidget(degraderValue(kScanMonochromatic), 1, 2);
    angles->addWidget(block_ui::label("Wedge angle calculations from formulae (mrad)"), 2, 0);
    angles->addWidget(degraderValue(kFormulaAchromatic), 2, 1);
    angles->addWidget(degraderValue(kFormulaMonochromatic), 2, 2);
    angles->addWidget(block_ui::button<QPushButton>(kPlot, "To plot a dependence from angle"), 3, 0);
    column->addLayout(angles);
    column->addStretch(1);
    auto* derived = new QVBoxLayout;
    m_derived = new QGridLayout;
    derived->addLayout(m_derived);
    derived->addStretch(1);
    columns->addLayout(derived);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(block_ui::button<QPushButton>(IDOK, "Ok"));
    buttons->addWidget(block_ui::button<QPushButton>(IDCANCEL, "Quit"));
    buttons->addWidget(block_ui::button<QPushButton>(kHelp, "Help"));
    buttons->addWidget(block_ui::button<QPushButton>(kHelpDegrader, "?"));
    page->addLayout(buttons);
    colour();

    addCommandTable()
        .on(kHelp, [this] { Help(); })
        .on(kHelpDegrader, this, &TCurvedBaseDlg::CmHelpDegrader)
        .on(kPlaneX, this, &TCurvedBaseDlg::PlaneChanged)
        .on(kPlaneY, this, &TCurvedBaseDlg::PlaneChanged)
        .onNotify(kUserAngle, EN_CHANGE, [this] { UserAngleChanged(); })
        .on(kPlot, this, &TCurvedBaseDlg::PlotAngleDependence)
        .onNotify(kLastBlock, CBN_SELCHANGE, this, &TCurvedBaseDlg::LastBlockChanged)
        .onNotify(kDimension, CBN_SELCHANGE, this, &TCurvedBaseDlg::DimensionChanged);
}

TCurvedBaseDlg::~TCurvedBaseDlg() = default;

// The dialog's background and statics in the degrader dialogs' colours; buttons keep their own.
void TCurvedBaseDlg::colour()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, kDegraderBackground);
    setPalette(p);
    setAutoFillBackground(true);
    for (QLabel* l : findChildren<QLabel*>()) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, kDegraderText);
        l->setPalette(lp);
    }
}

std::string TCurvedBaseDlg::AngleText(double angle_mrad, bool valid)
{
    return valid ? FormatNumber("%.2f", angle_mrad) : std::string("???");
}

void TCurvedBaseDlg::SetupWindow()
{
    ReadyFlag = false;
    SetCellText(this, kBlockName, wedge.GetName());
    SetCellText(this, kShapeName, WedgeShapeKindName(wedge.GetShapeMode(), false));
    SetCellText(this, kFragment, m_links.settingFragment ? m_links.settingFragment->Name() : std::string());
    const Compound& material = wedge.Material();
    if (material.GetThickness() > 0.0) {
        SetCellText(this, kThickness,
                    material.FormulaText(-1) + " (" + FormatNumber("%.2f", material.ThicknessInUnit(2)) + " " +
                        material.UnitName(0, 2) + ")");
    } else {
        MessageBox(kAttentionCaption, "The wedge thickness\r\n is equal to 0 !", MB_ICONINFORMATION);
        SetCellText(this, kThickness, "0");
    }
    SetCellText(this, kEnergyBefore, StringPrintf("%.2f", geometry.energyBefore_MeVu));
    SetCellText(this, kEnergyAfter, StringPrintf("%.2f", geometry.energyAfter_MeVu));
    SetChecked(this, wedge.GetPlane() == 1 ? kPlaneY : kPlaneX, true);

    auto* blocks = control<QComboBox>(kLastBlock);
    blocks->clear();
    int index = 0;
    for (BLOCK* b = &wedge; b; b = NextEnabledBlock(b), ++index) {
        blocks->addItem(QString::fromUtf8(b->GetName()));
        if (wedge.IsReferenceBlock(b)) {
            LastBlockIndex = index;
            KeptReferenceBlock = b;
        }
    }
    blocks->setCurrentIndex(LastBlockIndex);

    auto* dimensions = control<QComboBox>(kDimension);
    dimensions->clear();
    int chosen = 2;
    const int points = m_links.options.values.Distribution_NPwedge;
    for (int k = 6; k >= 0; --k)
        if (kDimensions[k] >= points)
            chosen = k;
    for (int d : kDimensions)
        dimensions->addItem(QString::number(d));
    dimensions->setCurrentIndex(chosen);
    ReadyFlag = true;
}

void TCurvedBaseDlg::afterChange()
{
    RecalculationFlag = true;
    m_scan.Invalidate();
    ScanWedgeAngles();
}

void TCurvedBaseDlg::PlaneChanged()
{
    if (!ReadyFlag)
        return;
    const int plane = IsChecked(this, kPlaneX) ? 0 : 1;
    wedge.SetPlane(plane);
    geometry.plane = plane;
    geometry.ComputeWedgeGeometry();
    SetCellText(this, kLowerSlit, degraderEdgeText(geometry.lowerSlit_mm));
    SetCellText(this, kUpperSlit, degraderEdgeText(geometry.upperSlit_mm));
    SetCellText(this, kMinAngle, FormatNumber("%+.2f", geometry.negativeAngleLimit_mrad));
    SetCellText(this, kMaxAngle, FormatNumber("%+.2f", geometry.positiveAngleLimit_mrad));
    m_scan.SetRange(geometry.negativeAngleLimit_mrad, geometry.positiveAngleLimit_mrad);
    afterChange();
}

void TCurvedBaseDlg::LastBlockChanged()
{
    if (!ReadyFlag)
        return;
    LastBlockIndex = control<QComboBox>(kLastBlock)->currentIndex();
    BLOCK* b = &wedge;
    for (int i = 0; b && i < LastBlockIndex; ++i)
        b = NextEnabledBlock(b);
    wedge.SetReferenceBlock(b);
    afterChange();
}

void TCurvedBaseDlg::DimensionChanged()
{
    if (!ReadyFlag)
        return;
    const int k = control<QComboBox>(kDimension)->currentIndex();
    if (k < 0 || k > 6)
        return;
    m_links.options.values.Distribution_NPwedge = kDimensions[k];
    m_scan.SetRange(geometry.negativeAngleLimit_mrad, geometry.positiveAngleLimit_mrad, kDimensions[k]);
    afterChange();
}

void TCurvedBaseDlg::ScanWedgeAngles()
{
    SetCellText(this, kFormulaAchromatic, " ");
    SetCellText(this, kFormulaMonochromatic, " ");
    FormulaAchromatic_mrad = FormulaMonochromatic_mrad = 0.0;
    if (m_scan.state() == WedgeAngleScan::kWaitsForRun) {
        UpdateControls();
        return;
    }
    SetCellText(this, kScanAchromatic, " ");
    SetCellText(this, kScanMonochromatic, " ");
    control(kPlot)->setEnabled(false);
    m_scan.achromaticValid = m_scan.monochromaticValid = false;
    if (LastBlockIndex < 0) {
        MessageBox(kAttentionCaption, "Choose the Last block for calculation!", MB_ICONINFORMATION);
        return;
    }
    BLOCK* last = wedge.FindReferenceBlock();
    if (!last) {
        MessageBox("No setting block", "Fault settings!", MB_ICONSTOP);
        return;
    }
    geometry.lastBlock = last;
    CalculateWedgeAngle(FormulaAchromatic_mrad, FormulaMonochromatic_mrad, geometry);

    std::unique_ptr<WedgeScanTransport> transport = m_links.transport ? m_links.transport() : nullptr;
    if (!transport)
        return;
    const WedgeAngleScan::Outcome outcome = m_scan.Run(wedge, *last, geometry.plane, *transport);
    switch (outcome) {
    case WedgeAngleScan::Outcome::kNothingArrived:
        MessageBox("Angle is not calculated!",
                   "The Spectrometer is not set\n\rfor the isotope of interest!\n\rCheck dipoles settings.",
                   MB_ICONINFORMATION);
        break;
    case WedgeAngleScan::Outcome::kFinished:
        control(kPlot)->setEnabled(true);
        if (!m_scan.achromaticValid || !m_scan.monochromaticValid)
            MessageBox("Angle is not calculated!",
                       "1.Try to increase a maximum\n\rpossible angle by closing slits\n\ror making thicker the "
                       "wedge.\n\r2.Check slits size after wedge\n\r  (See plots for details)",
                       MB_ICONINFORMATION);
        SetCellText(this, kScanAchromatic, AngleText(m_scan.achromatic_mrad, m_scan.achromaticValid));
        SetCellText(this, kScanMonochromatic, AngleText(m_scan.monochromatic_mrad, m_scan.monochromaticValid));
        SetCellText(this, kFormulaAchromatic, AngleText(FormulaAchromatic_mrad, !IsMissing(FormulaAchromatic_mrad)));
        SetCellText(this, kFormulaMonochromatic,
                    AngleText(FormulaMonochromatic_mrad, !IsMissing(FormulaMonochromatic_mrad)));
        break;
    default:
        break;
    }
    UpdateControls();
}

void TCurvedBaseDlg::CmRun()
{
    if (m_scan.state() == WedgeAngleScan::kWaitsForRun)
        m_scan.setState(WedgeAngleScan::kRunPressed);
    ScanWedgeAngles();
}

void TCurvedBaseDlg::PlotAngleDependence()
{
    BLOCK* last = geometry.lastBlock;
    const WedgeAnglePlotSpec spec =
        WedgeAnglePlotsOf(m_scan, geometry.plane, wedge.GetName(), last ? last->GetName() : "");
    auto* graph = new TGraph(this, kGraphCurves, 1, 1, m_links.options, m_links.state, m_links.windows);
    graph->Create();
    graph->SetTitle(spec.caption.c_str());
    graph->CreatePlots(4, false);
    for (int k = 0; k < 4; ++k) {
        const WedgeAnglePlot& p = spec.plots[static_cast<std::size_t>(k)];
        TMyPlot& plot = *graph->Plot(k);
        plot.SetFrame(p.frame[0], p.frame[1], p.frame[2], p.frame[3], 0, p.xMin, p.xMax, p.yMin, p.yMax, false, false,
                      false);
        const distribution* sets[1] = {&m_scan.Curve(p.curve)};
        const char* names[1] = {" "};
        const double weights[1] = {1.0};
        plot.AttachDistributions(1, sets, names, weights, 1, true, 0, true);
        plot.SetAxisTitles(kWedgeAngleAxisTitle, p.yTitle.c_str());
        plot.SetTitle(p.title);
        plot.SetShowBands(true);
        if (p.zeroMark)
            plot.SetYBand(kWedgeMarkHalfWidth, 0.0);
        if (p.angleMark)
            plot.SetXBand(kWedgeMarkHalfWidth, p.angle_mrad);
    }
    for (int line = 0; line < 2; ++line)
        graph->SetLabel(m_links.settingsSummary ? m_links.settingsSummary(line).c_str() : " ", line);
    graph->SetLabel(spec.direction.c_str(), 2);
    graph->Invalidate();
}

void TCurvedBaseDlg::CmOk()
{
    PostToMainWindow(kCmClearRates);
    m_links.documentModified = true;
    CloseWindow(IDOK);
}

void TCurvedBaseDlg::CmCancel()
{
    wedge.SetPlane(m_keptPlane);
    geometry.plane = m_keptPlane;
    wedge.SetAngleMode(geometry.angleMode);
    geometry.ComputeWedgeGeometry();
    wedge.SetReferenceBlock(KeptReferenceBlock);
    Dialog::CmCancel();
}

void TCurvedBaseDlg::Help()
{
    OpenWebPage(ProgramWebAddresses().documentationBase, "6_1/zefo++_6.pdf#page=19", "the wedge-angle calculation");
}

void TCurvedBaseDlg::CmHelpDegrader()
{
    OpenWebPage(ProgramWebAddresses().documentationBase, "6_5/zefo++_6_5.pdf#page=6", "the shaped degraders");
}

} // namespace zefo
