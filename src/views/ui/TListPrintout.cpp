#include "views/ui/TListPrintout.h"

#include "platform/ui/QtCanvas.h"
#include "platform/ui/Window.h"
#include "views/ProgramFonts.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace zefo {

TListPrintout::TListPrintout(const std::string& title, QPrinter& printer, int lineCount,
                             const std::vector<std::string>& lines)
    : Printout(title), m_lines(lines), m_lineCount(lineCount)
{
    int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;
    if (printer.isValid()) {
        // Measured on an image of the printer's resolution: the same canvas and fonts as on paper,
        // without opening a print job.
        const int dpi = printer.resolution();
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        probe.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
        QPainter painter(&probe);
        QtCanvas dc(painter);
        const QRect area = printer.pageLayout().paintRectPixels(dpi);
        measure(dc, {area.width(), area.height(), dpi, dpi});
    }
    GetDialogInfo(minPage, maxPage, fromPage, toPage);
}

Font TListPrintout::PrintingFont(int dpiY)
{
    Font font;
    font.face = "Courier New";
    font.height = CharacterHeightOfPoints(kPointSize, dpiY);
    font.weight = 400;
    font.fixedPitch = true;
    return font;
}

void TListPrintout::measure(Canvas& dc, const PageInfo& info)
{
    m_font = PrintingFont(info.dpiY);
    const Font previous = dc.font();
    dc.setFont(m_font);
    const TextMetrics metrics = dc.textMetrics();
    dc.setFont(previous);
    m_charHeight = metrics.height;
    m_internalLeading = std::max(0, metrics.height - std::abs(m_font.height));
    m_averageCharWidth = metrics.averageCharWidth;
    m_pages = ListPagination::Of(m_lineCount, info.height_px, m_charHeight + m_internalLeading);
}

void TListPrintout::GetDialogInfo(int& minPage, int& maxPage, int& fromPage, int& toPage)
{
    if (m_charHeight <= 0)
        return;
    minPage = 1;
    maxPage = m_pages.pageCount;
    fromPage = 1;
    toPage = m_pages.pageCount;
}

void TListPrintout::SetPrintParams(Canvas& dc, const PageInfo& info) { measure(dc, info); }

void TListPrintout::printPage(int page, Canvas& dc, const PageInfo& info)
{
    (void)info;
    dc.setFont(m_font);
    dc.setTextColor({0, 0, 0});
    dc.setBackgroundTransparent(true);
    dc.setTextAlign(HAlign::Left, VAlign::Top);
    const int first = m_pages.firstLineOfPage(page);
    const int end = m_pages.endLineOfPage(page, m_lineCount);
    const int step = m_charHeight + m_internalLeading;
    for (int line = first; line < end; ++line) {
        if (line >= static_cast<int>(m_lines.size()))
            break;   // fewer lines than counted
        dc.drawText({5 * m_averageCharWidth, step * (line - first)}, m_lines[static_cast<std::size_t>(line)]);
    }
}

TWindowPrintout::TWindowPrintout(const std::string& title, Window* window) : Printout(title), m_window(window) {}

void TWindowPrintout::GetDialogInfo(int& minPage, int& maxPage, int& fromPage, int& toPage)
{
    minPage = maxPage = fromPage = toPage = 0;
}

void TWindowPrintout::printPage(int page, Canvas& dc, const PageInfo& info)
{
    if (page != 1 || !m_window)
        return;
    const Rect rect = PrintRect({0, 0, info.width_px, info.height_px}, m_printLayout);
    const CanvasState saved = dc.state();
    if (m_scaling) {
        const int clientWidth = std::max(1, m_window->width());
        const int clientHeight = std::max(1, m_window->height());
        Mapping mapping;
        mapping.windowExt = {clientWidth, clientHeight};
        mapping.viewportOrg = {rect.left, rect.top};
        mapping.viewportExt = {rect.right - rect.left, rect.bottom - rect.top};
        if (m_mapMode == MM_ISOTROPIC) {
            // One scale both ways, the smaller one, from the top-left corner.
            const double scale = std::min(double(mapping.viewportExt.cx) / clientWidth,
                                          double(mapping.viewportExt.cy) / clientHeight);
            mapping.viewportExt = {static_cast<int>(clientWidth * scale), static_cast<int>(clientHeight * scale)};
        }
        dc.setMapping(mapping);
        dc.setClipRect({0, 0, clientWidth, clientHeight});
        m_window->PaintForPrinting(dc, {0, 0, clientWidth, clientHeight});
    } else {
        // The window maps itself onto the printed part of the page.
        m_window->PaintForPrinting(dc, rect);
    }
    dc.setState(saved);
    m_window->update();
}

} // namespace zefo
