#include "views/ui/TMyGauge.h"

#include "platform/Canvas.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "views/ProgramFonts.h"

#include <QPainter>
#include <QPalette>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr Color kBackground{176, 216, 224};
using palette::kLightBlue;
using palette::kLightRed;
constexpr const char* kWorkingText = " Be patient, I'm working ....";
constexpr const char* kCalmText = "Restez calme...... Tout va bien!";

// Draws text centred on x = 150 with its top at y.
void drawCentred(Canvas& dc, int y, const std::string& text)
{
    const Size extent = dc.textExtent(text);
    dc.drawText({TMyGauge::kWidth / 2 - extent.cx / 2, y}, text);
}

class GaugeProgressWindow : public ProgressWindow {
public:
    GaugeProgressWindow(const std::string& caption, ProgressOffset offset)
        : m_gauge(nullptr, caption, offset.x, offset.y)
    {
        m_gauge.Start();
    }
    ~GaugeProgressWindow() override { m_gauge.Close(); }
    void setPercent(int percent) override { m_gauge.SetPercent(percent); }
    void setMessage(const std::string& text) override
    {
        if (text.empty())
            m_gauge.ClearMessage();
        else
            m_gauge.SetMessage(text.c_str());
    }
private:
    TMyGauge m_gauge;
};

} // namespace

TMyGauge::TMyGauge(QWidget* parent, const std::string& caption, int xOffset, int yOffset)
    : Window(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_bar(new QProgressBar(this)),
      m_picture(Artwork::bitmap(kPictureId, QSize(224, 32)))
{
    setObjectName(QStringLiteral("TMyGauge"));
    setWindowTitle(ToQString(caption));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kBackground.r, kBackground.g, kBackground.b));
    setPalette(palette);
    setAutoFillBackground(true);

    SetControlId(m_bar, kBarId);
    m_bar->setGeometry(5, 65, 285, 30);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("%p%"));
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->hide();

    move(Placement(ScreenMetrics::current(), xOffset, yOffset));
}

TMyGauge::~TMyGauge() = default;

QPoint TMyGauge::Placement(const ScreenMetrics& screen, int xOffset, int yOffset)
{
    return {screen.screenWidth / 2 - 150 + xOffset, screen.screenHeight / 2 - 300 + yOffset};
}

QPoint TMyGauge::PicturePlace(const QSize& picture, int textHeight)
{
    // Between the bar (bottom at 95) and the second fixed line (top at 180 - its height).
    return {(kWidth - picture.width()) / 2, ((180 - textHeight) + 95 - picture.height()) / 2};
}

void TMyGauge::Start()
{
    m_running = true;
    m_bar->setValue(0);
    m_bar->show();
    show();
    repaint();   // painted before the calculation goes on
}

void TMyGauge::SetPercent(int percent)
{
    if (m_running)
        m_bar->setValue(std::clamp(percent, 0, 100));
}

void TMyGauge::SetMessage(const char* text)
{
    ClearMessage();
    if (!text)
        return;
    m_message = text;
    update();
}

void TMyGauge::ClearMessage()
{
    if (!m_message)
        return;
    m_message.reset();
    update();
}

void TMyGauge::Close() { close(); }

std::unique_ptr<ProgressWindow> MakeGaugeProgressWindow(const std::string& caption, ProgressOffset offset)
{
    return std::make_unique<GaugeProgressWindow>(caption, offset);
}

void TMyGauge::Paint(Canvas& dc)
{
    dc.setFont(MakeProgramFonts(logicalDpiY()).font(1));
    dc.setBackgroundTransparent(true);
    dc.setTextAlign(HAlign::Left, VAlign::Top);
    dc.setTextColor(kLightBlue);
    drawCentred(dc, 20, kWorkingText);
    dc.setTextColor(kLightRed);
    drawCentred(dc, 180 - dc.textExtent(kCalmText).cy, kCalmText);
    m_calmTextHeight = dc.textExtent(kCalmText).cy;
    if (m_message)
        drawCentred(dc, static_cast<int>(std::lround(1.5 * dc.textExtent(*m_message).cy + 20)), *m_message);
}

void TMyGauge::paintEvent(QPaintEvent* event)
{
    Window::paintEvent(event);   // the texts, measured in the window's font
    if (m_picture.isNull())
        return;
    QPainter painter(this);      // the picture, unscaled in its own pixels
    painter.drawPixmap(PicturePlace(m_picture.deviceIndependentSize().toSize(), m_calmTextHeight), m_picture);
}

} // namespace zefo
