#include "views/ui/TShowBitWin.h"

#include "platform/ui/CommandTarget.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"
#include "views/picture_window.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <span>

namespace zefo {

namespace {

// The picture at the window's zoom; only the part a paint exposes is scaled, so that a large zoom costs
// no more than the window's size.
class PictureView : public QWidget {
public:
    PictureView(QWidget* parent, const QImage& picture, const double& zoom)
        : QWidget(parent), m_picture(picture), m_zoom(zoom)
    {
        setObjectName(QStringLiteral("picture"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect target = event->rect();
        const QRectF source(target.left() / m_zoom, target.top() / m_zoom, target.width() / m_zoom,
                            target.height() / m_zoom);
        painter.drawImage(QRectF(target), m_picture, source);
    }

private:
    const QImage& m_picture;   // the window's
    const double& m_zoom;      // the window's
};

// The scroll area with the window's keyboard: arrows by a line, Page Up and Down by a page, Home to the
// top-left corner, End taken without effect.
class PictureArea : public QScrollArea {
public:
    explicit PictureArea(QWidget* parent) : QScrollArea(parent) { setObjectName(QStringLiteral("pictureArea")); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        switch (event->key()) {
        case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); break;
        case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); break;
        case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); break;
        case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); break;
        case Qt::Key_PageUp: v->setValue(v->value() - v->pageStep()); break;
        case Qt::Key_PageDown: v->setValue(v->value() + v->pageStep()); break;
        case Qt::Key_Home:
            h->setValue(0);
            v->setValue(0);
            break;
        case Qt::Key_End: break;
        default: QScrollArea::keyPressEvent(event); return;
        }
        event->accept();
    }
};

// The picture of a file, or a null image with the reason when the file gives none.
QImage readPicture(const std::string& file)
{
    QImageReader reader(QString::fromStdString(file));
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TShowBitWin::TShowBitWin(QWidget* parent, const std::string& title, const std::string& pictureFile)
    : Window(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TShowBitWin"));
    setWindowTitle(QString::fromStdString(title));
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(100, 100, 100, 100);

    m_picture = readPicture(pictureFile);
    if (m_picture.isNull()) {
        MessageBox(pictureFile, "Could Not Open BMP-file", MB_OK);
        return;
    }

    const ScreenMetrics screen = ScreenMetrics::current();
    const PictureWindowPlacement placement =
        InitialZoom(m_picture.width(), m_picture.height(), screen.screenWidth, screen.screenHeight);
    m_zoom = placement.zoom;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("menu%1").arg(kMenuResource));
    m_menu->setNativeMenuBar(false);
    m_menu->addAction(MakeCommandAction(this, QStringLiteral(" Zoom &In "), CM_ZOOM_IN, m_menu));
    m_menu->addAction(MakeCommandAction(this, QStringLiteral(" Zoom &Out "), CM_ZOOM_OUT, m_menu));
    layout->setMenuBar(m_menu);
    m_area = new PictureArea(this);
    m_area->setWidgetResizable(false);
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view = new PictureView(m_area, m_picture, m_zoom);
    m_area->setWidget(m_view);
    layout->addWidget(m_area);
    setFocusProxy(m_area);
    AdjustScroller();

    setGeometry(placement.left, placement.top, placement.width, placement.height);

    addCommandTable().on(CM_ZOOM_IN, this, &TShowBitWin::ZoomIn).on(CM_ZOOM_OUT, this, &TShowBitWin::ZoomOut);
}

TShowBitWin::~TShowBitWin() = default;

TShowBitWin* TShowBitWin::Open(QWidget* parent, const std::string& title, int number, const std::string& programFolder)
{
    auto* window = new TShowBitWin(parent, title, programFolder + PictureFileFor(number));
    if (!window->hasPicture()) {
        delete window;
        return nullptr;
    }
    window->Create();
    return window;
}

void TShowBitWin::Create()
{
    if (!hasPicture()) {
        deleteLater();
        return;
    }
    Window::Create();
}

void TShowBitWin::SetupWindow()
{
    // The main window's icons, as the program's other windows show them.
    if (auto* main = qobject_cast<QWidget*>(MainCommandWindow()))
        setWindowIcon(main->window()->windowIcon());
}

void TShowBitWin::ZoomIn()
{
    m_zoom = ZoomedIn(m_zoom);
    AdjustScroller();
}

void TShowBitWin::ZoomOut()
{
    m_zoom = ZoomedOut(m_zoom);
    AdjustScroller();
}

void TShowBitWin::AdjustScroller()
{
    if (!hasPicture())
        return;
    m_view->setFixedSize(ZoomedSize(m_picture.width(), m_zoom), ZoomedSize(m_picture.height(), m_zoom));
    m_view->update();
}

void TShowBitWin::Paint(Canvas& dc)
{
    if (!PrintingWindow() || !hasPicture())
        return;
    const auto* bits = reinterpret_cast<const std::uint32_t*>(m_picture.constBits());
    const std::size_t count = std::size_t(m_picture.width()) * std::size_t(m_picture.height());
    dc.drawStretchedPixels(PrintRectangle(), m_picture.width(), m_picture.height(), std::span(bits, count));
}

void TShowBitWin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ZoomIn();
    else if (event->button() == Qt::RightButton)
        ZoomOut();
    else
        Window::mousePressEvent(event);
}

} // namespace zefo
