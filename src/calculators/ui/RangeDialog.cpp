#include "calculators/ui/RangeDialog.h"

#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "session/Session.h"
#include "transport/CalculationState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

int g_attendedPeriod_ms = 0;   // 0: RangeChoice::kPeriod_ms

RangeRunValues runValuesOf(Session& session)
{
    Options& options = session.options;
    CalculationState& calculation = session.calculation;
    return RangeRunValues{session.calculation.abrasionRange.callerMode, calculation.StopFlag,
                          calculation.reactionCaches.batchMode, calculation.reactionCaches.batchLastZ,
                          options.calculators.CrossSectionValuesOpen != 0};
}

int beamZ(const Session& s) { return s.lineSetup.projectile ? s.lineSetup.projectile->GetZ() : 0; }
int beamN(const Session& s) { return s.lineSetup.projectile ? s.lineSetup.projectile->GetN() : 0; }

constexpr int kRangeModeIds[] = {RangeDialog::kAllNuclei, RangeDialog::kDownToZ, RangeDialog::kLeftMostIsotope};

} // namespace

void RangeDialog::SetAttendedPeriodForTests(int ms) { g_attendedPeriod_ms = ms > 0 ? ms : 0; }

int RangeDialog::AttendedPeriod_ms() { return g_attendedPeriod_ms > 0 ? g_attendedPeriod_ms : RangeChoice::kPeriod_ms; }

RangeDialog::RangeDialog(QWidget* parent, int resourceId, Session& session)
    : Dialog(parent, resourceId), m_choice(runValuesOf(session), beamZ(session), beamN(session)), m_session(session)
{
    setWindowTitle(QStringLiteral("Choose a range to calculate"));
    addCommandTable()
        .on(kCalculate, [this] { Calculate(); })
        .on(kAllNuclei, this, &RangeDialog::modeClicked)
        .on(kDownToZ, this, &RangeDialog::modeClicked)
        .on(kLeftMostIsotope, this, &RangeDialog::modeClicked);
}

RangeDialog::~RangeDialog() { stopWindowTimer(kTimer); }

int RangeDialog::TimerPeriod_ms() const
{
    return m_choice.TimerPeriod_ms() == RangeChoice::kPeriod_ms ? AttendedPeriod_ms() : m_choice.TimerPeriod_ms();
}

int RangeDialog::exec()
{
    ensureSetup();
    if (m_answeredInSetup)
        return m_answer;
    return Dialog::exec();
}

int RangeDialog::Mode() const
{
    for (int mode = 0; mode < 3; ++mode)
        if (IsChecked(this, kRangeModeIds[mode]))
            return mode;
    return RangeChoice::kModeAllNuclei;
}

void RangeDialog::setMode(int mode)
{
    for (int m = 0; m < 3; ++m)
        if (FindControl(this, kRangeModeIds[m]))
            SetChecked(this, kRangeModeIds[m], m == mode);
    if (m_z)
        m_z->setReadOnly(mode == RangeChoice::kModeAllNuclei);
}

void RangeDialog::modeClicked()
{
    if (m_z)
        m_z->setReadOnly(Mode() == RangeChoice::kModeAllNuclei);
}

void RangeDialog::startTimer() { startWindowTimer(kTimer, TimerPeriod_ms()); }

void RangeDialog::finish(int code)
{
    m_finished = true;
    stopWindowTimer(kTimer);
    if (m_inSetup) {
        m_answeredInSetup = true;
        m_answer = code;
        return;
    }
    CloseWindow(code);
}

void RangeDialog::withTimerPaused(const std::function<void()>& step)
{
    const bool running = windowTimerActive(kTimer);
    stopWindowTimer(kTimer);
    step();
    if (running && !m_finished)
        startTimer();
}

void RangeDialog::CmCancel()
{
    m_choice.Cancel();
    finish(IDCANCEL);
}

void RangeDialog::EvTimer(int id)
{
    if (id != kTimer || !m_ready)
        return;
    setMode(RangeChoice::kModeAllNuclei);
    Calculate();
}

void RangeDialog::buildRangeGroup(QVBoxLayout* layout, const char* name, std::initializer_list<const char*> modes,
                                  QLayout* besideZ)
{
    auto* title = withId(new QLabel(QString::fromLatin1(name)), kCalculation);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto* group = withId(new QGroupBox(QStringLiteral("Calculate")), kGroup);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const char* text : modes) {
        grid->addWidget(withId(new QRadioButton(QString::fromLatin1(text)), kRangeModeIds[row]), row, 0);
        ++row;
    }
    m_z = withId(new QLineEdit, kZ);
    m_z->setMaxLength(RangeChoice::kZTextLimit);
    SetCellFilter(m_z, "0-9");
    m_z->setFixedWidth(64);
    grid->addWidget(m_z, 1, 1);
    if (besideZ)
        grid->addLayout(besideZ, 2, 1);
    auto* calculate = withId(new QPushButton(QStringLiteral("Calculate")), kCalculate);
    calculate->setAutoDefault(false);
    grid->addWidget(calculate, 0, 2, row, 1, Qt::AlignVCenter);
    layout->addWidget(group);
}

void RangeDialog::addClosingRow(QVBoxLayout* layout, const char* note)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromLatin1(note)));
    row->addStretch(1);
    auto* cancel = withId(new QPushButton(QStringLiteral("Cancel")), IDCANCEL);
    cancel->setAutoDefault(false);
    row->addWidget(cancel);
    layout->addLayout(row);
}

} // namespace zefo
