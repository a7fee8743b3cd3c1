#include "views/ui/TCommentsDlg.h"

#include "base/number_text.h"
#include "platform/user_hooks.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zefo {

TCommentsDlg::TCommentsDlg(QWidget* parent, std::string& text, int resourceId, int maxLength)
    : Dialog(parent, resourceId), m_text(text), m_maxLength(maxLength)
{
    setWindowTitle(QStringLiteral("Comments"));
    auto* column = new QVBoxLayout(this);
    if (resourceId == kSingleLine) {
        auto* line = withId(new QLineEdit, kText);
        line->setMaxLength(maxLength);
        column->addWidget(line);
    } else {
        auto* lines = withId(new QPlainTextEdit, kText);
        lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        lines->installEventFilter(this);
        column->addWidget(lines);
        column->addWidget(new QLabel(QStringLiteral("<Ctrl><Enter>\n\rto begin a new line")));
    }
    // What the text can hold is said before it is typed, not found out on reopening.
    column->addWidget(new QLabel(QStringLiteral("At most %1 characters.").arg(maxLength)));
    column->addLayout(OkQuitButtons());
}

TCommentsDlg::~TCommentsDlg() = default;

void TCommentsDlg::SetupWindow()
{
    // Comments read from files end their lines in CR LF; the edit shows one line per line either way.
    QString text = QString::fromStdString(m_text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (auto* line = control<QLineEdit>(kText))
        line->setText(text);
    else if (auto* lines = control<QPlainTextEdit>(kText))
        lines->setPlainText(text);
}

bool TCommentsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                static_cast<QPlainTextEdit*>(watched)->insertPlainText(QStringLiteral("\n"));
            else
                CmOk();
            return true;
        }
    }
    return Dialog::eventFilter(watched, event);
}

void TCommentsDlg::CmOk()
{
    QString text;
    if (auto* line = control<QLineEdit>(kText))
        text = line->text();
    else if (auto* lines = control<QPlainTextEdit>(kText))
        text = lines->toPlainText();
    // Cut in characters, not bytes or UTF-16 units, so that a long text never ends in half a character.
    m_text = std::string(FirstCharacters(text.toStdString(), static_cast<std::size_t>(m_maxLength)));
    CloseWindow(IDOK);
}

} // namespace zefo
