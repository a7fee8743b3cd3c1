#include "resultplots/ui/TDURMisoDlg.h"

#include "base/number_text.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>
#include <tuple>

namespace zefo {

TDURMisoDlg::TDURMisoDlg(QWidget* parent, double& days, int& events, int resource)
    : Dialog(parent, resource), m_days(days), m_events(events)
{
    setWindowTitle(QStringLiteral("Define parameters for DURM isotope plot"));
    auto* form = new QFormLayout;
    for (const auto& [id, caption, filter] : {std::tuple{kDays, "Number of days to run", "0-9.eE+ -"},
                                              std::tuple{kEvents, "Minimum number of events", "0-9"}}) {
        auto* edit = new QLineEdit;
        SetControlId(edit, id);
        edit->setMaxLength(30);
        edit->setAlignment(Qt::AlignCenter);
        SetCellFilter(edit, filter);
        form->addRow(QString::fromLatin1(caption), edit);
    }
    QHBoxLayout* buttons = OkQuitButtons();
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addLayout(buttons);
}

TDURMisoDlg::~TDURMisoDlg() = default;

void TDURMisoDlg::SetupWindow()
{
    SetCellText(this, kDays, FormatNumber("%.5f", m_days));
    SetCellText(this, kEvents, std::to_string(m_events));
}

void TDURMisoDlg::CmOk()
{
    // A run needs some time and at least one event; anything else falls back to one day, one event.
    const double days = std::atof(CellText(this, kDays).substr(0, 29).c_str());
    const long events = std::atol(CellText(this, kEvents).c_str());
    m_days = days > 0.0 ? days : 1.0;
    m_events = events > 0 ? static_cast<int>(events) : 1;
    CloseWindow(IDOK);
}

} // namespace zefo
