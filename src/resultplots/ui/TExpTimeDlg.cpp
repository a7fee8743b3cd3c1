#include "resultplots/ui/TExpTimeDlg.h"

#include "base/number_text.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

TExpTimeDlg::TExpTimeDlg(QWidget* parent, int seconds, int resource)
    : Dialog(parent, resource), m_seconds(std::max(seconds, 0))
{
    setWindowTitle(QStringLiteral("Expended time to calculate all nuclei"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const int id : {kClockText, kSecondsText}) {
        row->addWidget(withId(new QLabel, id));
        row->addWidget(new QLabel(id == kClockText ? QStringLiteral("or") : QStringLiteral("sec")));
    }
    row->addStretch();
    auto* quit = withId(new QPushButton(QStringLiteral("Quit")), IDCANCEL);
    quit->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(quit);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addLayout(buttons);
}

TExpTimeDlg::~TExpTimeDlg() = default;

void TExpTimeDlg::SetupWindow()
{
    // Hours, minutes and seconds; the hours take more digits past 99.
    const int s = m_seconds;
    SetCellText(this, kClockText, StringPrintf("%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60));
    SetCellText(this, kSecondsText, StringPrintf("%d", m_seconds));
}

} // namespace zefo
