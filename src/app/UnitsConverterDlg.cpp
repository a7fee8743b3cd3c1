#include "app/UnitsConverterDlg.h"

#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "views/units_conversion.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

QComboBox* addList(QWidget* parent, int id)
{
    auto* list = new QComboBox(parent);
    SetControlId(list, id);
    return list;
}

} // namespace

UnitsConverterDlg::UnitsConverterDlg(QWidget* parent) : Dialog(parent)
{
    setObjectName(QStringLiteral("UnitsConverterDlg"));
    setWindowTitle(QStringLiteral("Units Converter"));
    auto* form = new QFormLayout(this);
    m_quantity = addList(this, kQuantity);
    for (const Quantity& q : ConvertibleQuantities())
        m_quantity->addItem(QString::fromLatin1(q.name));
    m_value = new QLineEdit(QStringLiteral("1"), this);
    SetControlId(m_value, kValue);
    m_from = addList(this, kFrom);
    m_to = addList(this, kTo);
    m_result = new QLabel(this);
    SetControlId(m_result, kResult);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_result->font();
    bold.setBold(true);
    m_result->setFont(bold);
    form->addRow(QStringLiteral("Quantity"), m_quantity);
    form->addRow(QStringLiteral("Value"), m_value);
    form->addRow(QStringLiteral("From"), m_from);
    form->addRow(QStringLiteral("To"), m_to);
    form->addRow(QStringLiteral("Result"), m_result);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    SetControlId(buttons->button(QDialogButtonBox::Close), IDCANCEL);
    form->addRow(buttons);

    connect(m_quantity, &QComboBox::currentIndexChanged, this, &UnitsConverterDlg::quantityChosen);
    connect(m_from, &QComboBox::currentIndexChanged, this, &UnitsConverterDlg::recompute);
    connect(m_to, &QComboBox::currentIndexChanged, this, &UnitsConverterDlg::recompute);
    connect(m_value, &QLineEdit::textChanged, this, &UnitsConverterDlg::recompute);
    quantityChosen();
}

UnitsConverterDlg::~UnitsConverterDlg() = default;

QString UnitsConverterDlg::resultText() const { return m_result->text(); }

void UnitsConverterDlg::quantityChosen()
{
    const QSignalBlocker blockFrom(m_from), blockTo(m_to);
    m_from->clear();
    m_to->clear();
    const int q = m_quantity->currentIndex();
    if (q >= 0)
        for (const UnitFactor& u : ConvertibleQuantities()[static_cast<std::size_t>(q)].units) {
            m_from->addItem(QString::fromLatin1(u.name));
            m_to->addItem(QString::fromLatin1(u.name));
        }
    m_to->setCurrentIndex(m_to->count() > 1 ? 1 : 0);
    recompute();
}

void UnitsConverterDlg::recompute()
{
    const std::string text = m_value->text().trimmed().toStdString();
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        m_result->setText(QStringLiteral("\"%1\" is not a number").arg(m_value->text()));
        return;
    }
    const double result = ConvertUnits(m_quantity->currentIndex(), m_from->currentIndex(), m_to->currentIndex(), value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", result);
    m_result->setText(QString::fromLatin1(buffer) + QLatin1Char(' ') + m_to->currentText());
}

} // namespace zefo
