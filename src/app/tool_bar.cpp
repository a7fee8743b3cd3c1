#include "app/tool_bar.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

#include <array>
#include <cmath>
#include <functional>

namespace zefo {

namespace {

constexpr std::array<ToolBarButton, 35> kButtons = {{
    {0, 24332, 24332, "Opens an existing document"},
    {0, 24333, 24333, "Saves the active document"},
    {7, 18018, 18018, "Preferences"},
    {0, 18900, 18900, "Plot options"},
    {9, 19706, 19706, "Spectrometer designing: insert new blocks, editing and erasing blocks"},
    {2, 18523, 28881, "Optical blocks tools"},
    {8, 18820, 18820, "Production mechanism"},
    {8, 19901, 19901, "Brho- and Wien-values calculations"},
    {0, 18859, 18859, "Goodies"},
    {10, 18876, 18876, "Physical Calculator: Energy, Brho, Eloss, velocity beta, range"},
    {0, 8899, 8899, "Kinematics Calculator"},
    {0, 10700, 10700, "Evaporation Calculator"},
    {0, 21479, 21479, "Units converter"},
    {0, 10703, 10703, "Radiation  residues calculator"},
    {0, 93, 93, "Mathematical Calculator"},
    {12, 14755, 14755, "Fusion-Evaporation code (Julian-PACE2-PACE3)"},
    {0, 21478, 21478, "Spectrometric calculator (outside program)"},
    {0, 22908, 22908, "Charge states calculation - the code \"CHARGE\""},
    {0, 22909, 22909, "Charge states calculation - the code \"GLOBAL\""},
    {0, 22933, 22933, "Charge states calculation - the code \"ETACHA4\""},
    {10, 18885, 18885, nullptr},
    {0, 18870, 18870, "Transmission of some nuclei"},
    {0, 18871, 18871, "Transmission of all nuclei"},
    {0, 18872, 18872, "Transmission of previous calculated area"},
    {0, 18875, 18875, "Clear all previous calculations"},
    {10, 36289, 36289, "Block selection distributions"},
    {0, 36290, 36290, "Angular distributions"},
    {0, 36291, 36291, "X selection plots"},
    {0, 36292, 36292, "Y selection plots"},
    {0, 36294, 36294, "Energy distributions"},
    {0, 36297, 36297, nullptr},
    {4, 18883, 18883, "Brho selection plot"},
    {0, 18884, 18884, "Wedge selection plot"},
    {12, 11855, 11855, "Monte Carlo calculation of transmission"},
    {10, 12756, 14250, "ZEFO++ web site"},
}};

constexpr int kIconSize = 22;

enum class Glyph { Folder, Disk, Gear, Axes, Blocks, Lens, Collision, Text, Star, Calculator, Envelope, Chart,
                   Histogram, Dice, Globe, Frame };

struct IconDesign {
    int bitmap;
    Glyph glyph;
    QRgb colour;
    const char* text;   // the letters drawn on the glyph, if any
};

constexpr std::array<IconDesign, 35> kIcons = {{
    {24332, Glyph::Folder, qRgb(230, 190, 60), nullptr},
    {24333, Glyph::Disk, qRgb(40, 80, 170), nullptr},
    {18018, Glyph::Gear, qRgb(110, 110, 120), nullptr},
    {18900, Glyph::Axes, qRgb(200, 30, 30), nullptr},
    {19706, Glyph::Blocks, qRgb(30, 120, 200), nullptr},
    {18523, Glyph::Lens, qRgb(60, 160, 200), nullptr},
    {18820, Glyph::Collision, qRgb(200, 80, 40), nullptr},
    {19901, Glyph::Text, qRgb(20, 100, 60), "B\u03c1"},
    {18859, Glyph::Star, qRgb(230, 170, 0), nullptr},
    {18876, Glyph::Calculator, qRgb(0, 90, 160), "E"},
    {8899, Glyph::Calculator, qRgb(0, 120, 90), "K"},
    {10700, Glyph::Calculator, qRgb(150, 60, 150), "Ev"},
    {21479, Glyph::Calculator, qRgb(120, 90, 30), "U"},
    {10703, Glyph::Calculator, qRgb(180, 40, 40), "R"},
    {93, Glyph::Calculator, qRgb(70, 70, 70), "\u221a"},
    {14755, Glyph::Text, qRgb(170, 60, 0), "FE"},
    {21478, Glyph::Text, qRgb(0, 70, 140), "SC"},
    {22908, Glyph::Text, qRgb(120, 0, 120), "Qc"},
    {22909, Glyph::Text, qRgb(120, 0, 120), "Qg"},
    {22933, Glyph::Text, qRgb(120, 0, 120), "Qe"},
    {18885, Glyph::Envelope, qRgb(0, 110, 180), nullptr},
    {18870, Glyph::Chart, qRgb(220, 60, 60), "s"},
    {18871, Glyph::Chart, qRgb(220, 60, 60), "a"},
    {18872, Glyph::Chart, qRgb(220, 60, 60), "p"},
    {18875, Glyph::Chart, qRgb(90, 90, 90), "x"},
    {36289, Glyph::Histogram, qRgb(30, 90, 200), "B"},
    {36290, Glyph::Histogram, qRgb(30, 90, 200), "A"},
    {36291, Glyph::Histogram, qRgb(30, 90, 200), "X"},
    {36292, Glyph::Histogram, qRgb(30, 90, 200), "Y"},
    {36294, Glyph::Histogram, qRgb(30, 90, 200), "E"},
    {36297, Glyph::Histogram, qRgb(30, 90, 200), "Q"},
    {18883, Glyph::Histogram, qRgb(20, 130, 60), "B\u03c1"},
    {18884, Glyph::Histogram, qRgb(20, 130, 60), "W"},
    {11855, Glyph::Dice, qRgb(200, 40, 40), nullptr},
    {12756, Glyph::Globe, qRgb(30, 110, 190), nullptr},
}};

void drawLetters(QPainter& p, const QRect& box, const char* text, QColor colour, int pixelSize)
{
    QFont font(QStringLiteral("sans-serif"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, QString::fromUtf8(text));
}

void drawGlyph(QPainter& p, const IconDesign& design)
{
    const QColor c = QColor::fromRgb(design.colour);
    const QColor dark = c.darker(160);
    p.setPen(QPen(dark, 1));
    switch (design.glyph) {
    case Glyph::Folder:
        p.setBrush(c);
        p.drawPolygon(QPolygon({QPoint(2, 6), QPoint(8, 6), QPoint(10, 8), QPoint(19, 8), QPoint(19, 18),
                                QPoint(2, 18)}));
        p.setBrush(c.lighter(130));
        p.drawPolygon(QPolygon({QPoint(4, 10), QPoint(21, 10), QPoint(19, 18), QPoint(2, 18)}));
        break;
    case Glyph::Disk:
        p.setBrush(c);
        p.drawRect(3, 3, 16, 16);
        p.setBrush(Qt::white);
        p.drawRect(6, 3, 10, 6);
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(7, 13, 8, 6);
        break;
    case Glyph::Gear:
        p.setBrush(c);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(11, 11);
            p.rotate(45.0 * i);
            p.drawRect(-2, -10, 4, 5);
            p.restore();
        }
        p.drawEllipse(QPoint(11, 11), 6, 6);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(11, 11), 2, 2);
        break;
    case Glyph::Axes: {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(3, 2, 3, 19);
        p.drawLine(3, 19, 20, 19);
        p.setPen(QPen(c, 2));
        QPainterPath curve(QPointF(4, 17));
        curve.cubicTo(QPointF(9, 17), QPointF(9, 4), QPointF(12, 4));
        curve.cubicTo(QPointF(15, 4), QPointF(15, 17), QPointF(20, 17));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        break;
    }
    case Glyph::Blocks:
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(1, 11, 21, 11);
        p.setPen(QPen(dark, 1));
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i == 1 ? QColor(230, 120, 30) : c);
            p.drawRect(2 + 7 * i, 6, 5, 10);
        }
        break;
    case Glyph::Lens:
        p.setBrush(c);
        p.drawEllipse(QRect(7, 2, 8, 18));
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(1, 6, 21, 16);
        p.drawLine(1, 16, 21, 6);
        break;
    case Glyph::Collision:
        p.setBrush(c);
        p.drawEllipse(QPoint(7, 11), 5, 5);
        p.setBrush(QColor(40, 120, 200));
        p.drawEllipse(QPoint(16, 11), 4, 4);
        p.setPen(QPen(QColor(230, 170, 0), 2));
        p.drawLine(11, 3, 12, 7);
        p.drawLine(11, 19, 12, 15);
        break;
    case Glyph::Text:
        p.setBrush(c.lighter(180));
        p.drawRoundedRect(QRect(1, 3, 20, 16), 3, 3);
        drawLetters(p, QRect(1, 3, 20, 16), design.text, dark, 10);
        break;
    case Glyph::Star: {
        p.setBrush(c);
        QPolygon star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 10.0 : 4.0;
            const double a = 3.14159265358979 * (i / 5.0 - 0.5);
            star << QPoint(11 + static_cast<int>(r * std::cos(a)), 11 + static_cast<int>(r * std::sin(a)));
        }
        p.drawPolygon(star);
        break;
    }
    case Glyph::Calculator:
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(4, 1, 14, 20);
        p.setBrush(c.lighter(170));
        p.drawRect(6, 3, 10, 5);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.fillRect(6 + 4 * col, 10 + 4 * row, 2, 2, QColor(80, 80, 80));
        drawLetters(p, QRect(6, 3, 10, 6), design.text, dark, 6);
        break;
    case Glyph::Envelope: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 2));
        QPainterPath upper(QPointF(1, 8));
        upper.cubicTo(QPointF(7, 2), QPointF(15, 14), QPointF(21, 8));
        QPainterPath lower(QPointF(1, 14));
        lower.cubicTo(QPointF(7, 20), QPointF(15, 8), QPointF(21, 14));
        p.drawPath(upper);
        p.drawPath(lower);
        break;
    }
    case Glyph::Chart:
        p.setPen(QPen(QColor(150, 150, 150), 1));
        for (int i = 0; i <= 4; ++i) {
            p.drawLine(2 + 4 * i, 2, 2 + 4 * i, 18);
            p.drawLine(2, 2 + 4 * i, 18, 2 + 4 * i);
        }
        p.fillRect(7, 7, 3, 3, c);
        p.fillRect(11, 7, 3, 3, c);
        p.fillRect(11, 11, 3, 3, c);
        drawLetters(p, QRect(12, 12, 10, 10), design.text, Qt::black, 9);
        break;
    case Glyph::Histogram:
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(2, 20, 20, 20);
        p.setBrush(c);
        p.setPen(QPen(dark, 1));
        {
            const int heights[] = {4, 9, 14, 10, 5};
            for (int i = 0; i < 5; ++i)
                p.drawRect(2 + 4 * i, 20 - heights[i], 3, heights[i]);
        }
        drawLetters(p, QRect(10, 0, 12, 10), design.text, Qt::black, 8);
        break;
    case Glyph::Dice:
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRect(3, 3, 16, 16), 3, 3);
        p.setBrush(c);
        for (const QPoint& dot : {QPoint(7, 7), QPoint(11, 11), QPoint(15, 15), QPoint(15, 7), QPoint(7, 15)})
            p.drawEllipse(dot, 1, 1);
        break;
    case Glyph::Globe:
        p.setBrush(c.lighter(150));
        p.drawEllipse(QRect(2, 2, 18, 18));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(7, 2, 8, 18));
        p.drawLine(2, 11, 20, 11);
        break;
    case Glyph::Frame:
        p.setBrush(Qt::NoBrush);
        p.drawRect(2, 2, 17, 17);
        break;
    }
}

QPixmap drawnPixmap(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

} // namespace

std::span<const ToolBarButton> ToolBarButtons() { return kButtons; }

QIcon ToolBarIcon(int bitmap)
{
    IconDesign design{bitmap, Glyph::Frame, qRgb(128, 128, 128), nullptr};
    for (const IconDesign& s : kIcons)
        if (s.bitmap == bitmap)
            design = s;
    return QIcon(drawnPixmap(kIconSize, [&design](QPainter& p) { drawGlyph(p, design); }));
}

QIcon FrameIcon()
{
    QIcon icon;
    for (const int size : {16, 32}) {
        icon.addPixmap(drawnPixmap(size, [size](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 128));
            p.drawRoundedRect(QRect(0, 0, size, size), size / 6, size / 6);
            drawLetters(p, QRect(0, 0, size, size), "Z", QColor(255, 220, 0), size * 3 / 4);
        }));
    }
    return icon;
}

} // namespace zefo
