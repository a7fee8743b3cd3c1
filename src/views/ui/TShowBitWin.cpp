#include "views/ui/TShowBitWin.h"

#include "platform/user_hooks.h"

#include <QPainter>

namespace zefo {

TShowBitWin::TShowBitWin(QWidget* parent, const std::string& caption, QPixmap picture)
    : Window(parent, Qt::Window), m_picture(std::move(picture))
{
    setObjectName(QStringLiteral("TShowBitWin"));
    setWindowTitle(QString::fromStdString(caption));
    setFixedSize(m_picture.size());
}

TShowBitWin* TShowBitWin::Open(QWidget* parent, const std::string& caption, const std::string& file)
{
    QPixmap picture;
    if (!picture.load(QString::fromStdString(file)) || picture.isNull()) {
        MessageBox(caption, "The picture \"" + file + "\" is not available in this installation.",
                   MB_ICONINFORMATION);
        return nullptr;
    }
    auto* window = new TShowBitWin(parent, caption, std::move(picture));
    window->Create();
    return window;
}

void TShowBitWin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace zefo
