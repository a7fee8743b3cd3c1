#include "dialogs/beamline/ui/TAccLimitDlg.h"

#include "base/number_text.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zefo {

namespace {
constexpr int kLimitTextLength = 100;

bool isLimitBound(double bound) { return bound != TAccLimitDlg::kNoBound; }

QLabel* limitBoundLabel(int id)
{
    auto* l = new QLabel;
    SetControlId(l, id);
    return l;
}
} // namespace

TAccLimitDlg::TAccLimitDlg(QWidget* parent, double* value, double lower, double upper, const char* name,
                           int resource)
    : Dialog(parent, resource), m_value(value), m_lower(lower), m_upper(upper), m_name(name ? name : "")
{
    setWindowTitle(QString::fromStdString(m_name));
    auto* column = new QVBoxLayout(this);
    auto* prompt = new QLabel;
    SetControlId(prompt, kPrompt);
    column->addWidget(prompt);
    auto* cell = new QLineEdit;
    SetControlId(cell, kValue);
    cell->setMaxLength(kLimitTextLength);
    column->addWidget(cell);
    auto* bounds = new QGridLayout;
    bounds->addWidget(new QLabel(QStringLiteral("max")), 0, 0);
    bounds->addWidget(limitBoundLabel(kUpperBound), 0, 1);
    bounds->addWidget(new QLabel(QStringLiteral("min")), 1, 0);
    bounds->addWidget(limitBoundLabel(kLowerBound), 1, 1);
    column->addLayout(bounds);
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
}

TAccLimitDlg::~TAccLimitDlg() = default;

void TAccLimitDlg::SetValueCharacters(std::string characters, std::string format)
{
    m_characters = std::move(characters);
    m_format = std::move(format);
}

void TAccLimitDlg::SetupWindow()
{
    setNumericCell(kValue, m_characters, false);
    SetCellValue(this, kValue, *m_value, m_format.c_str());
    control(kValue)->setFocus();
    SetCellText(this, kPrompt, "Input the " + m_name + " value:");
    const std::pair<int, double> bounds[] = {{kUpperBound, m_upper}, {kLowerBound, m_lower}};
    for (const auto& [id, bound] : bounds) {
        SetCellValue(this, id, bound, "%.2f");
        control(id)->setVisible(isLimitBound(bound));
    }
}

void TAccLimitDlg::CmOk()
{
    const double v = CellValue(this, kValue);
    const char* relation = nullptr;
    double bound = 0.0;
    if (isLimitBound(m_lower) && m_lower > v) {
        relation = " >= ";
        bound = m_lower;
    } else if (isLimitBound(m_upper) && m_upper < v) {
        relation = " <= ";
        bound = m_upper;
    }
    if (relation) {
        MessageBox("\"ZEFO++\" -  Attention!",
                   std::string("Check the input value!\nShould be: \"Value\"") + relation + FormatNumber("%.2f", bound),
                   MB_ICONINFORMATION);
        return;
    }
    *m_value = v;
    CloseWindow(IDOK);
}

} // namespace zefo
