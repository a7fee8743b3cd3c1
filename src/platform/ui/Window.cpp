#include "platform/ui/Window.h"

#include "platform/ui/QtCanvas.h"

#include <QCloseEvent>
#include <QPainter>

namespace zefo {

Window::Window(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), CommandTarget(this) {}

Window::~Window() = default;

void Window::Create()
{
    setAttribute(Qt::WA_DeleteOnClose);
    ensureSetup();
    show();
}

void Window::ensureSetup()
{
    if (m_setUp)
        return;
    m_setUp = true;
    SetupWindow();
}

void Window::PaintForPrinting(Canvas& dc)
{
    PaintForPrinting(dc, {0, 0, width(), height()});
}

void Window::PaintForPrinting(Canvas& dc, const Rect& rect)
{
    m_printing = true;
    m_printRect = rect;
    Paint(dc);
    m_printing = false;
}

void Window::showEvent(QShowEvent* event)
{
    ensureSetup();
    QWidget::showEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    if (CanClose())
        event->accept();
    else
        event->ignore();
}

void Window::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    QtCanvas canvas(painter);
    Paint(canvas);
}

} // namespace zefo
