#include "views/ui/TIsoTable.h"

#include "platform/Canvas.h"
#include "views/ProgramFonts.h"

namespace zefo {

namespace {

constexpr Color kBackground{255, 255, 255};
constexpr Color kGrid{210, 210, 225};
constexpr Color kAxis{0, 0, 0};
constexpr Color kFrame{128, 128, 128};
constexpr int kAxisMargin = 30;   // pixels left of and below the cells for the axis titles

} // namespace

TIsoTable::TIsoTable(QWidget* mainWindow, const ProgramFonts& fonts) : Window(mainWindow), m_fonts(fonts)
{
    setObjectName(QStringLiteral("IsoTable"));
    setWindowTitle(QStringLiteral("IsoTable"));
    addCommandTable().on(kCmRedraw, this, &TIsoTable::redraw);
}

TIsoTable::~TIsoTable() = default;

void TIsoTable::redraw() { update(); }

int TIsoTable::PickNucleus(Creglage& fragment)
{
    (void)fragment;
    return 0;
}

void TIsoTable::Paint(Canvas& dc)
{
    const int w = width(), h = height();
    dc.fillRect({0, 0, w, h}, kBackground);
    // The cells from the axes up and to the right.
    dc.setPen({kGrid, 1});
    const int bottom = h - kAxisMargin;
    for (int x = kAxisMargin; x <= w; x += CellWidth())
        dc.drawLine({x, 0}, {x, bottom});
    for (int y = bottom; y >= 0; y -= CellHeight())
        dc.drawLine({kAxisMargin, y}, {w, y});
    dc.setPen({kAxis, 1});
    dc.drawLine({kAxisMargin, bottom}, {w, bottom});
    dc.drawLine({kAxisMargin, bottom}, {kAxisMargin, 0});

    dc.setFont(m_fonts.font(1));
    dc.setTextColor(kAxis);
    dc.setBackgroundTransparent(true);
    dc.setTextAlign(HAlign::Center, VAlign::Top);
    dc.drawText({(kAxisMargin + w) / 2, bottom + 6}, "N");
    dc.setTextAlign(HAlign::Center, VAlign::Baseline);
    dc.drawText({kAxisMargin / 2, bottom / 2}, "Z");

    dc.setPen({kFrame, 1});
    dc.setBrush({kBackground, BrushStyle::Null});
    dc.drawRectangle({0, 0, w, h});
}

} // namespace zefo
