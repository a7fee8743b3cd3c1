#include "resultplots/ui/TBatchFileDlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "resultplots/batch_datafit_settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>
#include <utility>

namespace zefo {

namespace {

// The request's per-nucleus switches by check box.
struct BatchSwitch {
    int id;
    int s_batch_options::*value;
    const char* caption;
};
constexpr BatchSwitch kBatchSwitches[] = {
    {TBatchFileDlg::kOptimizeTarget, &s_batch_options::optimizeTarget, "calculate an optimum target thickness"},
    {TBatchFileDlg::kChargeStates, &s_batch_options::optimizeChargeStates,
     "calculate a charge state combination\n for the maximum rate"},
    {TBatchFileDlg::kWedgeAngle, &s_batch_options::wedgeAngle, "calculate a wedge angle"},
    {TBatchFileDlg::kTune, &s_batch_options::tune, "tune the spectrometer"},
    {TBatchFileDlg::kCalculate, &s_batch_options::calculate, "calculate transmission and rate"},
};

std::string batchCornerName(int Z, int N) { return Celement(Z, N, Z, 0).Name(0); }

} // namespace

TBatchFileDlg::TBatchFileDlg(QWidget* parent, Context context)
    : Dialog(parent, kResource), m_c(std::move(context)), m_copy(*m_c.request)
{
    setWindowTitle(QStringLiteral("Rate & transmission calculation :  batch mode"));
    buildControls();
    addCommandTable()
        .on(kCorner1, [this] { chooseCorner(1); })
        .on(kCorner2, [this] { chooseCorner(2); })
        .on(kBrowse, this, &TBatchFileDlg::browse)
        .on(kTargetOptions, [this] {
            if (m_c.targetOptions)
                m_c.targetOptions();
        });
}

TBatchFileDlg::~TBatchFileDlg() = default;

void TBatchFileDlg::buildControls()
{
    auto* column = new QVBoxLayout(this);
    auto* corners = new QGroupBox(QStringLiteral("Nuclei from the rectangle of the chart"), this);
    auto* grid = new QGridLayout(corners);
    grid->addWidget(new QLabel(QStringLiteral("First corner"), corners), 0, 0);
    grid->addWidget(withId(new QPushButton(QStringLiteral("Button1"), corners), kCorner1), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Second corner"), corners), 1, 0);
    grid->addWidget(withId(new QPushButton(QStringLiteral("Button2"), corners), kCorner2), 1, 1);
    const std::pair<int, const char*> statics[] = {{kZmin, "82"}, {kNmin, "83"}, {kZmax, "84"}, {kNmax, "90"}};
    grid->addWidget(new QLabel(QStringLiteral("Z from"), corners), 2, 0);
    grid->addWidget(FramedValueCell(corners, statics[0].first), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), corners), 2, 2);
    grid->addWidget(FramedValueCell(corners, statics[2].first), 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("N from"), corners), 3, 0);
    grid->addWidget(FramedValueCell(corners, statics[1].first), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), corners), 3, 2);
    grid->addWidget(FramedValueCell(corners, statics[3].first), 3, 3);
    for (auto [id, text] : statics)
        SetCellText(this, id, text);
    column->addWidget(corners);

    for (const BatchSwitch& s : kBatchSwitches)
        column->addWidget(withId(new QCheckBox(QString::fromUtf8(s.caption), this), s.id));
    column->addWidget(withId(new QPushButton(QStringLiteral("Target optimization option"), this), kTargetOptions));

    auto* file = new QHBoxLayout;
    file->addWidget(withId(new QPushButton(QStringLiteral("Result file : Browse"), this), kBrowse));
    file->addWidget(FramedValueCell(this, kFileName), 1);
    SetCellText(this, kFileName, "Text13");
    column->addLayout(file);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Calculate"), this), IDOK));
    auto* cancel = withId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    cancel->setDefault(true);   // a stray Enter runs nothing
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

void TBatchFileDlg::SetupWindow()
{
    if (m_c.resultFile)
        keepForCancel(*m_c.resultFile);
    for (const BatchSwitch& s : kBatchSwitches)
        SetChecked(this, s.id, m_copy.*s.value == 1);
    control(kWedgeAngle)->setEnabled(false);   // shown, never changed here
    showValues();
}

void TBatchFileDlg::showValues()
{
    ClampBatchCorner(m_copy.Z1, m_copy.N1);
    ClampBatchCorner(m_copy.Z2, m_copy.N2);
    SetCellText(this, kCorner1, batchCornerName(m_copy.Z1, m_copy.N1));
    SetCellText(this, kCorner2, batchCornerName(m_copy.Z2, m_copy.N2));
    const BatchRectangle r = BatchRectangleOf(m_copy);
    SetCellText(this, kZmin, StringPrintf("%d", r.Zmin));
    SetCellText(this, kNmin, StringPrintf("%d", r.Nmin));
    SetCellText(this, kZmax, StringPrintf("%d", r.Zmax));
    SetCellText(this, kNmax, StringPrintf("%d", r.Nmax));
    SetCellText(this, kFileName, m_c.resultFile ? StripPathAndExtension(*m_c.resultFile, 1) : std::string());
}

void TBatchFileDlg::chooseCorner(int which)
{
    if (!m_c.chooseCorner)
        return;
    int& Z = which == 1 ? m_copy.Z1 : m_copy.Z2;
    int& N = which == 1 ? m_copy.N1 : m_copy.N2;
    // The choice runs in the main window's own nucleus dialog: this one steps aside meanwhile.
    hide();
    m_c.chooseCorner(Z, N);
    showValues();
    show();
    activateWindow();
}

void TBatchFileDlg::browse()
{
    if (!m_c.chooseFile || !m_c.resultFile)
        return;
    std::string chosen = m_c.chooseFile(m_c.resultsFolder, *m_c.resultFile);
    if (chosen.empty())
        return;
    RemovePathPrefix(chosen, m_c.resultsFolder);
    *m_c.resultFile = chosen;
    showValues();
}

void TBatchFileDlg::CmOk()
{
    if (!CanClose())
        return;
    for (const BatchSwitch& s : kBatchSwitches)
        if (s.id != kWedgeAngle)   // the user cannot change it: the request's value stays
            m_copy.*s.value = IsChecked(this, s.id) ? 1 : 0;
    m_copy.start = 1;
    *m_c.request = m_copy;
    CloseWindow(IDOK);
}

} // namespace zefo
