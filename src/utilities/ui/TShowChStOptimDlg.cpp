#include "utilities/ui/TShowChStOptimDlg.h"

#include "base/number_text.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

QLabel* statsText(QWidget* parent, const char* caption, int id = 0)
{
    if (id > 0) {
        QLabel* cell = FramedValueCell(parent, id, 70);
        cell->setText(QString::fromLatin1(caption));
        return cell;
    }
    return new QLabel(QString::fromLatin1(caption), parent);
}

} // namespace

TShowChStOptimDlg::TShowChStOptimDlg(QWidget* parent, const ChargeStateStats& stats, std::string fragmentName,
                                     int resourceId)
    : Dialog(parent, resourceId)
    , m_stats(stats)
    , m_fragment(std::move(fragmentName))
{
    buildControls();
}

void TShowChStOptimDlg::buildControls()
{
    setWindowTitle(QStringLiteral("Charge state optimization statistics"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(statsText(this, "", kFragment));
    auto* grid = new QGridLayout;
    grid->addWidget(statsText(this, "Ratio to N_all"), 0, 3);
    struct Row { const char* label; const char* name; int count, percent; };
    const Row rows[] = {
        {"Number of all charge states combinations after filters", "N all", kAll, 0},
        {"Number of ions with non-zero transmission", "N good", kGood, kGoodPercent},
        {"Number of ions with zero transmission before last block", "N zero", kZero, kZeroPercent},
        {"Number of \"N_zero\" ions optimized away", "N removed", kRemoved, kRemovedPercent},
        {"Number of ions with zero transmission from last block only", "N last", kLast, kLastPercent},
    };
    int line = 1;
    for (const Row& row : rows) {
        grid->addWidget(statsText(this, row.label), line, 0);
        grid->addWidget(statsText(this, row.name), line, 1);
        grid->addWidget(statsText(this, "", row.count), line, 2);
        if (row.percent)
            grid->addWidget(statsText(this, "", row.percent), line, 3);
        ++line;
    }
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    SetControlId(quit, IDOK);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    outer->addLayout(buttons);
}

void TShowChStOptimDlg::SetupWindow()
{
    SetCellText(this, kFragment, m_fragment);
    SetCellText(this, kAll, StringPrintf("%d", m_stats.all));
    SetCellText(this, kGood, StringPrintf("%d", m_stats.good));
    SetCellText(this, kZero, StringPrintf("%d", m_stats.zero));
    SetCellText(this, kLast, StringPrintf("%d", m_stats.last));
    SetCellText(this, kRemoved, StringPrintf("%d", m_stats.removed));
    SetCellText(this, kGoodPercent, ChargeStatePercentText(m_stats.good_percent));
    SetCellText(this, kZeroPercent, ChargeStatePercentText(m_stats.zero_percent));
    SetCellText(this, kLastPercent, ChargeStatePercentText(m_stats.last_percent));
    SetCellText(this, kRemovedPercent, ChargeStatePercentText(m_stats.removed_percent));
}

} // namespace zefo
