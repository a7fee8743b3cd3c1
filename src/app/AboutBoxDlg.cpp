#include "app/AboutBoxDlg.h"

#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zefo {

namespace {

QLabel* centredLabel(QWidget* parent, const QString& text, int pointSize, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

AboutBoxDlg::AboutBoxDlg(QWidget* parent, const std::string& version, const std::string& revision, bool atStart)
    : Dialog(parent)
{
    setObjectName(QStringLiteral("AboutBoxDlg"));
    setWindowTitle(QStringLiteral("About Z E F O ++"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 16);
    layout->setSpacing(8);
    QLabel* title = centredLabel(this, QStringLiteral("Z E F O ++"), 24, true);
    title->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128)"));
    layout->addWidget(title);
    layout->addWidget(centredLabel(this, QStringLiteral("Rates and transmission of radioactive ion beams\n"
                                                        "in fragment separators"), 10, false));
    QLabel* versionLabel = centredLabel(this, ToQString(version), 11, true);
    SetControlId(versionLabel, 101);
    layout->addWidget(versionLabel);
    QLabel* revisionLabel = centredLabel(this, ToQString(revision), 10, false);
    SetControlId(revisionLabel, 102);
    layout->addWidget(revisionLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    layout->addWidget(buttons);

    if (atStart) {
        m_closeTimer = new QTimer(this);
        m_closeTimer->setSingleShot(true);
        connect(m_closeTimer, &QTimer::timeout, this, [this] { CloseWindow(IDOK); });
        m_closeTimer->start(kStartDisplayMs);
    }
}

AboutBoxDlg::~AboutBoxDlg() = default;

bool AboutBoxDlg::closesItself() const { return m_closeTimer && m_closeTimer->isActive(); }

} // namespace zefo
