#pragma once
// The canvas over a QPainter: a window's paintEvent, an image or a printer page. Points are mapped to
// device pixels by the canvas's Mapping and drawn unscaled, so that text stays upright and pen widths and
// font heights follow the mapping's scale (x scale for widths, y scale for heights). Rectangles and
// filled areas cover left..right-1 and top..bottom-1 in device pixels.
//
//     QPainter painter(&image);
//     QtCanvas dc(painter);
//     dc.setMapping(Mapping::yUp(1000, 1000, image.width(), image.height()));
#include "platform/Canvas.h"

#include <vector>

class QFont;
class QString;
class QPainter;

namespace zefo {

// The installed font for a face the program names, with the character height in device pixels. An
// installed face is taken as named; otherwise "Arial", "MS Sans Serif", "Helvetica" and the like become
// the sans-serif face, "Times" and "Times New Roman" the serif face, "Courier", "Courier New" and other
// fixed-pitch faces (or any face asked for with fixedPitch) the fixed-pitch face.
QFont QtFontFor(const Font& font, double pixelHeight);

// The installed fixed-pitch family that fixed-pitch text uses: the desktop's fixed font when it really
// draws with one advance, else the first of the fixed-pitch families the set-up installs, else any
// installed family that does.
QString FixedPitchFamily();

// That family at the application's default size: for lists and labels that line up columns.
QFont FixedPitchFont();

// True when the font draws narrow and wide characters with one advance, as a column layout needs. Some
// monospaced faces do not set the flag QFontInfo::fixedPitch reports, so the advances decide.
bool DrawsFixedPitch(const QFont& font);

class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPainter& painter);    // not owned; must be active while the canvas draws
    ~QtCanvas() override;

    void drawLine(Point from, Point to) override;
    void drawPolyline(std::span<const Point> points) override;
    void drawPolygon(std::span<const Point> points) override;
    void drawRectangle(const Rect& rect) override;
    void drawEllipse(const Rect& bounds) override;
    void fillRect(const Rect& rect, Color color) override;
    void setPixel(Point p, Color color) override;
    void drawPixels(Point origin, int width, int height, std::span<const std::uint32_t> argb) override;
    void drawStretchedPixels(const Rect& rect, int width, int height, std::span<const std::uint32_t> argb) override;
    void drawText(Point p, std::string_view text) override;
    Size textExtent(std::string_view text) const override;
    TextMetrics textMetrics() const override;

private:
    const QFont& currentFont() const;       // the selected Font at the mapping's scale
    void applyClip();
    void applyPenAndBrush();

    QPainter& m_painter;
    // The Qt fonts of the last few Fonts and scales, most recent first: a chart alternates between its
    // two fonts cell by cell.
    struct CachedFont;
    mutable std::vector<CachedFont> m_fonts;
};

} // namespace zefo
