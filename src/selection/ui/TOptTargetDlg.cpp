#include "selection/ui/TOptTargetDlg.h"

#include "base/number_text.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "selection/help_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kModeTexts[4] = {"[a]   One charge state && one reaction",
                                       "[b]   Sum of  All charge states && reactions",
                                       "[c] ---     [a] + Secondary Reactions",
                                       "[d] ---     [b] + Secondary Reactions"};
constexpr int kCellLength = 15;

} // namespace

TOptTargetDlg::TOptTargetDlg(QWidget* parent, Options& options, int resource)
    : Dialog(parent, resource), m_options(options)
{
    setWindowTitle(QStringLiteral("Target optimization options"));
    auto* layout = new QVBoxLayout(this);
    auto* modes = new QGroupBox(QStringLiteral("Parameter to find the optimum target"));
    auto* modeColumn = new QVBoxLayout(modes);
    for (int i = 0; i < 4; ++i) {
        // "&&" shows one ampersand on a button.
        auto* radio = new QRadioButton(QString::fromUtf8(kModeTexts[i]), modes);
        SetControlId(radio, kFirstMode + i);
        modeColumn->addWidget(radio);
    }
    layout->addWidget(modes);
    auto* pointsRow = new QHBoxLayout;
    pointsRow->addWidget(new QLabel(QStringLiteral("Number of points for 'Optimal target' and 'Brho scan' plots")));
    auto* points = new QLineEdit;
    SetControlId(points, kPoints);
    points->setMaxLength(kCellLength);
    pointsRow->addWidget(points);
    layout->addLayout(pointsRow);
    auto* smoothing = new QCheckBox(QStringLiteral("Savitzky-Golay smoothing filter for 'Optimal target' plot"));
    SetControlId(smoothing, kSmoothing);
    layout->addWidget(smoothing);
    auto* makeDefault = new QCheckBox(QStringLiteral("Make default"));
    SetControlId(makeDefault, kMakeDefault);
    layout->addWidget(makeDefault);
    auto* buttons = OkQuitButtons(QStringLiteral("Cancel"));
    auto* help = new QPushButton(QStringLiteral("Help"));
    SetControlId(help, kHelp);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    addCommandTable().on(kHelp, [this] { OpenHelpTopic(m_options.paths.programFolder, kHelpTopic); });
}

void TOptTargetDlg::SetupWindow()
{
    setNumericCell(kPoints, "0-9");
    const int mode = m_options.option.TargetOptimization_Mode;
    for (int i = 0; i < 4; ++i)
        SetChecked(this, kFirstMode + i, i == mode);
    SetCellText(this, kPoints, StringPrintf("%d", m_options.values.TargetOptimization_NPforOptimalTargetPlot));
    SetChecked(this, kSmoothing, m_options.option.TargetOptimization_Spline_for_Optimal_Target_plot == 1);
}

bool TOptTargetDlg::CanClose()
{
    if (!Dialog::CanClose())
        return false;
    const auto value = CellNumber(this, kPoints);
    if (value && *value == static_cast<int>(*value) && *value >= kFewestPoints && *value <= kMostPoints)
        return true;
    auto* cell = control<QLineEdit>(kPoints);
    cell->setFocus();
    cell->selectAll();
    MessageBox("Error!", StringPrintf("Value is not in the range %d to %d.", kFewestPoints, kMostPoints),
               MB_ICONSTOP);
    return false;
}

void TOptTargetDlg::CmOk()
{
    if (!CanClose())
        return;
    m_options.option.TargetOptimization_Spline_for_Optimal_Target_plot = IsChecked(this, kSmoothing) ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        if (IsChecked(this, kFirstMode + i)) {
            m_options.option.TargetOptimization_Mode = i;
            break;
        }
    m_options.values.TargetOptimization_NPforOptimalTargetPlot = static_cast<int>(*CellNumber(this, kPoints));
    if (IsChecked(this, kMakeDefault))
        MarkOptionGroupChanged(m_options, kOptionGroup);
    CloseWindow(IDOK);
}

} // namespace zefo
