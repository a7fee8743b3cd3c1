#include "dialogs/optics/ui/T_RFopt_Dlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Kicker.h"
#include "dialogs/optics/rf_scan_grid.h"
#include "options/s_datatw_options.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>

namespace zefo {

namespace {

constexpr const char* kRfRangeFilter = "0-9.+eE -";
constexpr const char* kRfWeightFilter = "0-9. ";
constexpr const char* kRfOptCaption = "RF separator: intensity & purity optimization";

QLineEdit* rfOptCell(int id, int widthChars, const char* filter, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setMinimumWidth(parent->fontMetrics().averageCharWidth() * widthChars);
    if (filter)
        SetCellFilter(edit, filter);
    return edit;
}

QLabel* rfOptLabel(int id, const char* caption, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    if (id)
        SetControlId(l, id);
    return l;
}

template <class B>
B* rfOptButton(int id, const char* caption, QWidget* parent)
{
    auto* b = new B(QString::fromUtf8(caption), parent);
    SetControlId(b, id);
    return b;
}

int cellInteger(const QWidget* dialog, int id) { return std::atoi(CellText(dialog, id).c_str()); }
double cellReal(const QWidget* dialog, int id) { return std::atof(CellText(dialog, id).c_str()); }

} // namespace

T_RFopt_Dlg::T_RFopt_Dlg(QWidget* parent, BLOCK_Kicker& block, double maxDeflection, int resourceId,
                         Context context)
    : Dialog(parent, resourceId), m_block(block), m_maxDeflection(maxDeflection), m_c(std::move(context)),
      m_s(*m_c.settings)
{
    if (!m_c.lastAnalysisMode)
        m_c.lastAnalysisMode = &m_ownLastMode;
    setWindowTitle(QString::fromUtf8(kRfOptCaption));
    buildControls();
    addCommandTable()
        .on(kDefaultRanges, this, &T_RFopt_Dlg::ResetRanges)
        .on(kBrowse, this, &T_RFopt_Dlg::CmBrowse);
}

T_RFopt_Dlg::~T_RFopt_Dlg() = default;

void T_RFopt_Dlg::buildControls()
{
    auto* column = new QVBoxLayout(this);
    auto* reaction = rfOptLabel(kReaction, "reaction", this);
    reaction->setAlignment(Qt::AlignCenter);
    column->addWidget(reaction);
    column->addWidget(rfOptLabel(kModeText, "tuning mode", this));

    auto* rows = new QGridLayout;
    rows->addWidget(rfOptLabel(0, "min", this), 0, 1);
    rows->addWidget(rfOptLabel(0, "max", this), 0, 2);
    rows->addWidget(rfOptLabel(0, "Number of Points", this), 0, 3);
    rows->addWidget(rfOptLabel(kFirstName, "Phase shift (deg)", this), 1, 0);
    rows->addWidget(rfOptCell(kFirstMin, 10, kRfRangeFilter, this), 1, 1);
    rows->addWidget(rfOptCell(kFirstMax, 10, kRfRangeFilter, this), 1, 2);
    rows->addWidget(rfOptCell(kFirstPoints, 6, nullptr, this), 1, 3);
    rows->addWidget(rfOptLabel(0, "Full Slits Size (mm)", this), 2, 0);
    rows->addWidget(rfOptCell(kWidthMin, 10, kRfRangeFilter, this), 2, 1);
    rows->addWidget(rfOptCell(kWidthMax, 10, kRfRangeFilter, this), 2, 2);
    rows->addWidget(rfOptCell(kWidthPoints, 6, nullptr, this), 2, 3);
    rows->addWidget(rfOptButton<QPushButton>(kDefaultRanges, "Calculate Min && Max values", this), 3, 1, 1, 2);
    column->addLayout(rows);

    auto* weights = new QGroupBox(QStringLiteral("Weights:  Comb = WI * Ir + WP * P + WIP * Ir * P"), this);
    auto* weightRow = new QHBoxLayout(weights);
    for (auto [id, caption] : {std::pair{kWI, "WI"}, std::pair{kWP, "WP"}, std::pair{kWIP, "WIP"}}) {
        weightRow->addWidget(rfOptLabel(0, caption, weights));
        weightRow->addWidget(rfOptCell(id, 8, kRfWeightFilter, weights));
    }
    column->addWidget(weights);

    auto* area = new QHBoxLayout;
    area->addWidget(rfOptLabel(0, "Isotopes area: +/- protons", this));
    area->addWidget(rfOptCell(kProtons, 4, nullptr, this));
    area->addWidget(rfOptLabel(0, "+/- neutrons", this));
    area->addWidget(rfOptCell(kNeutrons, 4, nullptr, this));
    column->addLayout(area);
    column->addWidget(rfOptButton<QCheckBox>(kPrimaryBeam, "Calculate the primary beam transmission", this));

    auto* file = new QHBoxLayout;
    file->addWidget(rfOptLabel(0, "Log file:", this));
    file->addWidget(rfOptLabel(kFileName, "", this), 1);
    file->addWidget(rfOptButton<QPushButton>(kBrowse, "Browse", this));
    column->addLayout(file);
    auto* error = rfOptLabel(kErrorMessage, "", this);
    column->addWidget(error);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(rfOptButton<QCheckBox>(kMakeDefault, "Make default", this));
    buttons->addStretch(1);
    auto* ok = rfOptButton<QPushButton>(IDOK, "Make Analysis", this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(rfOptButton<QPushButton>(IDCANCEL, "Cancel", this));
    column->addLayout(buttons);
}

void T_RFopt_Dlg::SetupWindow()
{
    m_ready = false;
    SetCellText(this, kReaction, m_c.reaction);
    const int mode = m_block.GetTuningMode();
    if (mode == 1) {
        SetCellText(this, kModeText, std::string("find the PHASE SHIFT using\nthe position value: \"")
                                         + RfTuningOptionName(m_block.GetTuneOnPosition()) + "\"");
        SetCellText(this, kFirstName, "Slits center (mm)");
    } else {
        SetCellText(this, kModeText, "find the POSITION value\nusing the phase shift");
        SetCellText(this, kFirstName, "Phase shift (deg)");
    }
    SetCellText(this, kProtons, StringPrintf("%d", m_s.dP));
    SetCellText(this, kNeutrons, StringPrintf("%d", m_s.dN));
    if (*m_c.lastAnalysisMode == -1 || *m_c.lastAnalysisMode != mode)
        ResetRanges();
    else
        ShowRanges();
    SetCellText(this, kFirstPoints, StringPrintf("%d", m_s.T_N));
    SetCellText(this, kWidthPoints, StringPrintf("%d", m_s.W_N));
    SetCellValue(this, kWI, m_s.coef0, "%.3f");
    SetCellValue(this, kWP, m_s.coef1, "%.3f");
    SetCellValue(this, kWIP, m_s.coef2, "%.3f");
    control(kErrorMessage)->hide();
    SetChecked(this, kMakeDefault, false);
    SetChecked(this, kPrimaryBeam, m_s.PrimaryBeam > 0);
    m_ready = true;
    ShowLogFileName();
}

void T_RFopt_Dlg::ResetRanges()
{
    m_s.Wmin = 2.0;
    m_s.Wmax = m_maxDeflection;
    if (m_block.GetTuningMode() == 1) {
        m_s.Tmin = -m_maxDeflection;
        m_s.Tmax = m_maxDeflection;
    } else {
        m_s.Tmin = 0.0;
        m_s.Tmax = 180.0;
    }
    if (*m_c.lastAnalysisMode == -1) {
        m_s.W_N = 5;
        m_s.T_N = 20;
    }
    ShowRanges();
}

void T_RFopt_Dlg::ShowRanges()
{
    SetCellText(this, kFirstMin, StringPrintf("%.3g", m_s.Tmin));
    SetCellText(this, kFirstMax, StringPrintf("%.3g", m_s.Tmax));
    SetCellText(this, kWidthMin, StringPrintf("%.3g", m_s.Wmin));
    SetCellText(this, kWidthMax, StringPrintf("%.3g", m_s.Wmax));
}

void T_RFopt_Dlg::ShowLogFileName()
{
    if (!m_ready || !m_c.logPath)
        return;
    SetCellText(this, kFileName, std::filesystem::path(*m_c.logPath).filename().string());
}

void T_RFopt_Dlg::CmBrowse()
{
    if (!m_c.chooseFile || !m_c.logPath)
        return;
    std::string chosen = m_c.chooseFile(m_c.workingFolder, *m_c.logPath);
    if (chosen.empty())
        return;
    RemovePathPrefix(chosen, m_c.workingFolder);
    *m_c.logPath = chosen;
    ShowLogFileName();
}

void T_RFopt_Dlg::CmOk()
{
    RfScanRangeInput in;
    in.tMin = cellReal(this, kFirstMin);
    in.tMax = cellReal(this, kFirstMax);
    in.nT = cellInteger(this, kFirstPoints);
    in.wMin = cellReal(this, kWidthMin);
    in.wMax = cellReal(this, kWidthMax);
    in.nW = cellInteger(this, kWidthPoints);
    const RfScanRangeCheck check = CheckRfScanRanges(in, m_block.GetTuningMode());
    if (!check.accepted) {
        MessageBox(kAttentionCaption, (std::string("Check the cell \"") + check.badCell + "\"!").c_str(),
                   MB_OK | MB_ICONSTOP);
        return;
    }
    m_s.dP = cellInteger(this, kProtons);
    m_s.dN = cellInteger(this, kNeutrons);
    m_s.Tmin = check.ranges.tMin;
    m_s.Tmax = check.ranges.tMax;
    m_s.T_N = check.ranges.nT;
    m_s.Wmin = check.ranges.wMin;
    m_s.Wmax = check.ranges.wMax;
    m_s.W_N = check.ranges.nW;
    m_s.PrimaryBeam = IsChecked(this, kPrimaryBeam) ? 1 : 0;
    m_s.coef0 = cellReal(this, kWI);
    m_s.coef1 = cellReal(this, kWP);
    m_s.coef2 = cellReal(this, kWIP);
    if (IsChecked(this, kMakeDefault) && m_c.markDefault)
        m_c.markDefault();
    *m_c.lastAnalysisMode = m_block.GetTuningMode();
    Dialog::CmOk();
}

} // namespace zefo
