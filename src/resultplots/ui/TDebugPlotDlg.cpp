#include "resultplots/ui/TDebugPlotDlg.h"

#include "nucdata/reaction_mechanism.h"
#include "options/debug_plot_mode.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace zefo {

namespace {

constexpr std::array<int, 7> kAbscissaIds = {TDebugPlotDlg::kMomentum, TDebugPlotDlg::kEnergy,
                                             TDebugPlotDlg::kXSpace,   TDebugPlotDlg::kYSpace,
                                             TDebugPlotDlg::kXAngle,   TDebugPlotDlg::kYAngle,
                                             TDebugPlotDlg::kFission};
constexpr std::array<int, 2> kClassIds = {TDebugPlotDlg::kCurrent, TDebugPlotDlg::kPrevious};

// The index of the checked radio among ids, or -1.
template <std::size_t N>
int checkedIndex(const QWidget* dialog, const std::array<int, N>& ids)
{
    for (std::size_t i = 0; i < N; ++i)
        if (IsChecked(dialog, ids[i]))
            return static_cast<int>(i);
    return -1;
}

} // namespace

TDebugPlotDlg::TDebugPlotDlg(QWidget* parent, DebugPlotMode& mode, int mechanism, int resource)
    : Dialog(parent, resource), m_mode(mode), m_fissionAllowed(IsKinematicsMechanism(mechanism))
{
    setWindowTitle(QStringLiteral("Debug plot mode"));
    static const char* const kAbscissaTexts[7] = {"P (MeV/c)",      "E (MeV/u)",      "X-space (mm)",
                                                  "Y-space (mm)",   "X-angle (mrad)", "Y-angle (mrad)",
                                                  "\"Fission\" mode"};
    auto* abscissa = withId(new QGroupBox(QStringLiteral("Choose absciss axis")), kAbscissaGroup);
    auto* abscissaColumn = new QVBoxLayout(abscissa);
    for (std::size_t i = 0; i < kAbscissaIds.size(); ++i)
        abscissaColumn->addWidget(withId(new QRadioButton(QString::fromLatin1(kAbscissaTexts[i])), kAbscissaIds[i]));

    auto* d4Class = withId(new QGroupBox(QStringLiteral("Choose D4 class ")), kClassGroup);
    auto* classColumn = new QVBoxLayout(d4Class);
    classColumn->addWidget(withId(new QRadioButton(QStringLiteral("Current")), kCurrent));
    classColumn->addWidget(withId(new QRadioButton(QStringLiteral("Previous")), kPrevious));
    classColumn->addStretch();

    auto* groups = new QHBoxLayout;
    groups->addWidget(abscissa);
    groups->addWidget(d4Class);
    auto* column = new QVBoxLayout(this);
    column->addLayout(groups);
    column->addWidget(withId(new QCheckBox(QStringLiteral("Generate dP,  dX && dY plots")), kGenerate));
    column->addLayout(OkQuitButtons());
}

TDebugPlotDlg::~TDebugPlotDlg() = default;

void TDebugPlotDlg::SetupWindow()
{
    m_mode.abscissa = m_mode.ClampedAbscissa();
    m_mode.d4Class = m_mode.ClampedClass();
    if (!m_fissionAllowed && m_mode.abscissa == DebugPlotMode::kFissionAbscissa)
        m_mode.abscissa = 0;
    SetChecked(this, kAbscissaIds[static_cast<std::size_t>(m_mode.abscissa)], true);
    SetChecked(this, kClassIds[static_cast<std::size_t>(m_mode.d4Class)], true);
    // The fission mechanisms have no extra plots: the box is hidden and its flag left alone.
    if (m_fissionAllowed)
        control(kGenerate)->hide();
    else
        SetChecked(this, kGenerate, m_mode.generateDeltaPlots != 0);
    control(kFission)->setEnabled(m_fissionAllowed);
}

void TDebugPlotDlg::CmOk()
{
    if (const int a = checkedIndex(this, kAbscissaIds); a >= 0)
        m_mode.abscissa = a;
    if (const int c = checkedIndex(this, kClassIds); c >= 0)
        m_mode.d4Class = c;
    // The fission view has no previous class; the dialog stays open with the choice as it stands.
    if (m_mode.abscissa == DebugPlotMode::kFissionAbscissa && m_mode.d4Class == 1)
        return;
    if (!m_fissionAllowed)
        m_mode.generateDeltaPlots = IsChecked(this, kGenerate) ? 1 : 0;
    CloseWindow(IDOK);
}

} // namespace zefo
