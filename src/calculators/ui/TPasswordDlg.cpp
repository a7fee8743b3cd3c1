#include "calculators/ui/TPasswordDlg.h"

#include "calculators/access_word.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace zefo {

TPasswordDlg::TPasswordDlg(QWidget* parent, std::string expected, int resource)
    : Dialog(parent, resource), m_expected(std::move(expected))
{
    setWindowTitle(QStringLiteral("Sorry, this utility under development...."));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Input a word to get the access")));
    auto* word = withId(new QLineEdit, kWord);
    word->setMaxLength(kWordLimit);
    word->setEchoMode(QLineEdit::Password);
    column->addWidget(word);
    column->addLayout(OkQuitButtons());
}

TPasswordDlg::~TPasswordDlg() = default;

void TPasswordDlg::CmOk()
{
    if (!AccessWordMatches(CellText(this, kWord), m_expected)) {
        MessageBox("Wrong word!", "Try more to get the access", MB_OK | MB_ICONSTOP);
        return;
    }
    CloseWindow(IDOK);
}

} // namespace zefo
