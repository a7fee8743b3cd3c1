#include "calculators/ui/TCalc.h"

#include "platform/ui/QtCanvas.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <string_view>

namespace zefo {

namespace {

struct CalcKey {
    int id;
    const char* text;
    int row, column;
};

// The key pad: the button ids are the key codes ('X' x^y, '_' +/-, 8 backspace, 'Q' sqrt, ...).
constexpr CalcKey kCalcKeys[] = {
    {'Q', "s&qrt", 0, 0}, {'G', "l&g", 0, 1},  {'N', "l&n", 0, 2},  {'E', "&exp", 0, 3},  {'X', "&x^y", 0, 4},
    {'I', "s&in", 1, 0},  {'S', "co&s", 1, 1}, {'T', "&tan", 1, 2}, {'A', "&asin", 1, 3}, {'O', "ac&os", 1, 4},
    {'7', "7", 2, 0},     {'8', "8", 2, 1},    {'9', "9", 2, 2},    {'/', "/", 2, 3},     {'C', "C", 2, 4},
    {'4', "4", 3, 0},     {'5', "5", 3, 1},    {'6', "6", 3, 2},    {'*', "*", 3, 3},     {'%', "%", 3, 4},
    {'1', "1", 4, 0},     {'2', "2", 4, 1},    {'3', "3", 4, 2},    {'-', "-", 4, 3},     {8, "<-", 4, 4},
    {'0', "0", 5, 0},     {'.', ".", 5, 1},    {'_', "+/-", 5, 2},  {'+', "+", 5, 3},     {'=', "=", 5, 4},
};

// The code a typed key sends: Backspace, Enter, Esc, "C" or "c", "_", the digits, "%", "/", "*", "-", "+",
// "=" and "."; -1 for any other key.
int AcceleratorCode(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace: return PocketCalculator::kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return PocketCalculator::kEnter;
    case Qt::Key_Escape: return PocketCalculator::kEscape;
    default: break;
    }
    const QString text = event.text();
    if (text.size() != 1)
        return -1;
    const char c = text.at(0).toLatin1();
    if (c == 'c' || c == 'C')
        return 'C';
    if ((c >= '0' && c <= '9') || std::string_view("_%/*-+=.").find(c) != std::string_view::npos)
        return c;
    return -1;
}

} // namespace

TCalc::TCalc(QWidget* parent) : Dialog(parent, kResource)
{
    setWindowTitle(QStringLiteral("Calculator"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0, 0, 255));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* display = withId(new QLabel(QStringLiteral("0")), kDisplay);
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette displayColours = display->palette();
    displayColours.setColor(QPalette::WindowText, QColor(255, 255, 128));   // light yellow on the blue
    display->setPalette(displayColours);
    // Digits in a fixed-pitch face: the display's number keeps its width while it is typed.
    QFont font = FixedPitchFont();
    font.setPointSizeF(display->font().pointSizeF() * 1.4);
    display->setFont(font);
    display->setMinimumHeight(28);
    layout->addWidget(display);

    auto* units = new QHBoxLayout;
    QPalette unitColours = palette();
    unitColours.setColor(QPalette::WindowText, QColor(255, 255, 128));
    for (const auto& [id, text] : {std::pair{kDegrees, "&deg"}, std::pair{kRadians, "&rad"}}) {
        auto* unit = withId(new QRadioButton(QString::fromUtf8(text)), id);
        unit->setPalette(unitColours);
        unit->setFocusPolicy(Qt::NoFocus);
        units->addWidget(unit);
    }
    units->addStretch();
    layout->addLayout(units);

    auto* pad = new QGridLayout;
    for (const CalcKey& key : kCalcKeys) {
        auto* button = withId(new QPushButton(QString::fromUtf8(key.text)), key.id);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);   // typed keys reach the accelerators, never a focused button
        pad->addWidget(button, key.row, key.column);
    }
    layout->addLayout(pad);

    CommandTable& table = addCommandTable();
    for (const CalcKey& key : kCalcKeys)
        table.on(key.id, [this, id = key.id] { Key(id); });
    for (const int id : {kDegrees, kRadians})
        table.on(id, [this, id] {
            Key(id);
            m_calculator.SetAngleUnit(IsChecked(this, kDegrees) ? PocketCalculator::kDegrees
                                                                : PocketCalculator::kRadians);
        });
}

void TCalc::SetupWindow()
{
    SetChecked(this, kDegrees, true);
    SetChecked(this, kRadians, false);
    m_calculator.SetAngleUnit(PocketCalculator::kDegrees);
    UpdateDisplay();
}

void TCalc::keyPressEvent(QKeyEvent* event)
{
    const int code = AcceleratorCode(*event);
    if (code < 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Dialog::keyPressEvent(event);
        return;
    }
    event->accept();
    Typed(code);
}

void TCalc::Key(int code)
{
    if (m_calculator.ProcessKey(code)) {
        CmCancel();
        return;
    }
    UpdateDisplay();
}

void TCalc::Typed(int code)
{
    Flash(code == PocketCalculator::kEnter ? '=' : code);
    Key(code);
}

void TCalc::Flash(int id)
{
    auto* button = control<QAbstractButton>(id);
    if (!button)
        return;
    button->setDown(true);
    QTimer::singleShot(kFlashMilliseconds, button, [pushed = QPointer<QAbstractButton>(button)] {
        if (pushed)
            pushed->setDown(false);
    });
}

void TCalc::UpdateDisplay() { SetCellText(this, kDisplay, m_calculator.Display()); }

} // namespace zefo
