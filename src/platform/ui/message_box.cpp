#include "platform/ui/message_box.h"

#include "platform/ui/qt_text.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <utility>
#include <vector>

namespace zefo {

namespace {

struct ButtonOfSet {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonOfSet> buttonsOfStyle(unsigned style)
{
    using B = QMessageBox;
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL: return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
    case MB_YESNO: return {{B::Yes, IDYES}, {B::No, IDNO}};
    case MB_RETRYCANCEL: return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
    default: return {{B::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOfStyle(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

std::string MessageBoxText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            out += c;
            continue;
        }
        out += '\n';
        // The pair of the other character belongs to the same break.
        if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c)
            ++i;
    }
    return out;
}

int ShowMessageBox(QWidget* parent, const std::string& caption, const std::string& text, unsigned style)
{
    QMessageBox box(parent);
    box.setWindowTitle(ToQString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(MessageBoxText(text)));
    box.setIcon(iconOfStyle(style));
    // A box sizes itself to its text; a short text under a longer caption would leave the title bar too
    // narrow and the caption cut to "...". A spacer as wide as the caption needs keeps it readable.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        auto* room = new QSpacerItem(CaptionFitWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
    }

    const std::vector<ButtonOfSet> set = buttonsOfStyle(style);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    QAbstractButton* escape = nullptr;
    for (const ButtonOfSet& b : set) {
        QAbstractButton* button = box.addButton(b.button);
        answers.emplace_back(button, b.answer);
        if (b.answer == IDCANCEL)
            escape = button;
    }
    if (!escape)
        escape = answers.back().first;
    box.setEscapeButton(escape);
    const std::size_t defaultIndex = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    if (auto* button = qobject_cast<QPushButton*>(answers[std::min(defaultIndex, answers.size() - 1)].first))
        box.setDefaultButton(button);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : answers)
        if (button == clicked)
            return answer;
    for (const auto& [button, answer] : answers)
        if (button == escape)
            return answer;
    return IDCANCEL;
}

} // namespace zefo
