#include "platform/ui/controls.h"

#include "base/number_text.h"
#include "platform/ui/FilterValidator.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace zefo {

QString ControlName(int id) { return QStringLiteral("id") + QString::number(id); }

int ControlIdOf(const QObject* control)
{
    if (!control)
        return -1;
    const QString name = control->objectName();
    if (!name.startsWith(QLatin1String("id")) || name.size() < 3)
        return -1;
    bool ok = false;
    const int id = name.mid(2).toInt(&ok);
    return ok && id >= 0 ? id : -1;
}

void SetControlId(QWidget* control, int id) { control->setObjectName(ControlName(id)); }

namespace {
constexpr const char* kSendsOwnCommands = "zefoSendsOwnCommands";
}

void SetSendsOwnCommands(QWidget* control) { control->setProperty(kSendsOwnCommands, true); }

bool SendsOwnCommands(const QObject* control) { return control && control->property(kSendsOwnCommands).toBool(); }

QWidget* FindControl(const QWidget* parent, int id)
{
    return parent ? parent->findChild<QWidget*>(ControlName(id)) : nullptr;
}

std::string CellText(const QWidget* parent, int id)
{
    QWidget* control = FindControl(parent, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return ToStdString(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return ToStdString(combo->currentText());
    if (auto* label = qobject_cast<QLabel*>(control))
        return ToStdString(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return ToStdString(button->text());
    return {};
}

void SetCellText(QWidget* parent, int id, std::string_view text)
{
    QWidget* control = FindControl(parent, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(ToQString(text));
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentText(ToQString(text));
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(ToQString(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(ToQString(text));
}

double CellValue(const QWidget* parent, int id) { return ParseLeadingDouble(CellText(parent, id).c_str()); }

std::optional<double> CellNumber(const QWidget* parent, int id)
{
    const std::string text = CellText(parent, id);
    const char* end = nullptr;
    const double value = ParseLeadingDouble(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
        return std::nullopt;
    for (const char* p = end; *p; ++p)
        if (*p != ' ' && *p != '\t')
            return std::nullopt;
    return value;
}

void SetCellValue(QWidget* parent, int id, double value, const char* format)
{
    SetCellText(parent, id, FormatNumber(format, value));
}

bool IsChecked(const QWidget* parent, int id)
{
    auto* button = FindControl<QAbstractButton>(parent, id);
    return button && button->isChecked();
}

void SetChecked(QWidget* parent, int id, bool checked)
{
    if (auto* button = FindControl<QAbstractButton>(parent, id))
        button->setChecked(checked);
}

void SetCellFilter(QLineEdit* cell, std::string_view set) { cell->setValidator(new FilterValidator(set, cell)); }

QHBoxLayout* OkQuitButtons(const QString& quitText)
{
    auto* ok = new QPushButton(QStringLiteral("OK"));
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    auto* quit = new QPushButton(quitText);
    SetControlId(quit, IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    return buttons;
}

QLabel* FramedValueCell(QWidget* parent, int id, int minimumWidth, Qt::Alignment alignment)
{
    auto* cell = withId(new QLabel(parent), id);
    cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cell->setAlignment(alignment);
    if (minimumWidth > 0)
        cell->setMinimumWidth(minimumWidth);
    return cell;
}

} // namespace zefo
