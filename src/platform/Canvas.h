#pragma once
// A drawing surface in logical units, in place of a device context: every plot, chart, view and printout
// draws through it, so the drawing code stays free of Qt and can be tested with a RecordingCanvas.
//
// Use: set a Mapping (e.g. Mapping::yUp(1000, 1000, width, height) for a 1000 x 1000 space with the origin
// at the bottom left), select a pen, brush and font, then draw. Coordinates, pen widths, font heights and
// text metrics are all logical units. Text stays upright on the device whatever the sign of the mapping;
// a font's escapement turns it counter-clockwise. The state calls (pen, brush, font, colours, alignment,
// mapping, clip) are kept here; an implementation only draws the primitives with the state in force.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;

    // From and to the 0x00BBGGRR word the settings and option files store.
    static constexpr Color fromColorRef(std::uint32_t ref)
    {
        return {std::uint8_t(ref & 0xFF), std::uint8_t((ref >> 8) & 0xFF), std::uint8_t((ref >> 16) & 0xFF)};
    }
    constexpr std::uint32_t colorRef() const { return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16; }
    bool operator==(const Color&) const = default;
};

// The standard named colours the plots and charts draw with (the light ones are the full-intensity primaries).
namespace palette {
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kLightRed{255, 0, 0};
inline constexpr Color kLightGreen{0, 255, 0};
inline constexpr Color kLightBlue{0, 0, 255};
inline constexpr Color kLightGrey{192, 192, 192};
inline constexpr Color kLightMagenta{255, 0, 255};
inline constexpr Color kLightYellow{255, 255, 0};
}  // namespace palette

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0, cy = 0;
    bool operator==(const Size&) const = default;
};

// Two corners in logical units; with y up, top is the larger y. Filled areas cover left..right-1 and
// top..bottom-1 in device pixels, as rectangles always did on the old platform.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };
struct Pen {
    Color color;
    int width = 0;                  // logical units; 0 draws one device pixel wide
    PenStyle style = PenStyle::Solid;
    bool operator==(const Pen&) const = default;
};

enum class BrushStyle { Solid, Null };
struct Brush {
    Color color{255, 255, 255};
    BrushStyle style = BrushStyle::Solid;
    bool operator==(const Brush&) const = default;
};

// A font as the windows ask for it. The face is the name the program uses ("Arial", "MS Sans Serif",
// "Courier New", "Times"); the Qt side maps it to an installed font of the same kind.
struct Font {
    std::string face = "Arial";
    int height = -12;               // logical units: < 0 character height, > 0 cell height, 0 a default size
    int width = 0;                  // average character width in logical units; 0 keeps the face's own
    int weight = 400;               // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool fixedPitch = false;        // asks for a fixed-pitch face when the named one is not installed
    int escapement = 0;             // text direction, tenths of a degree counter-clockwise
    bool operator==(const Font&) const = default;
};

// Vertical metrics and the average character width of the selected font, logical units.
struct TextMetrics {
    int height = 0, ascent = 0, descent = 0, averageCharWidth = 0;
    bool operator==(const TextMetrics&) const = default;
};

enum class HAlign { Left, Center, Right };     // where the reference point lies on the text
enum class VAlign { Top, Baseline, Bottom };

// Logical to device coordinates: device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg.
// A negative viewport y extent makes y grow upward.
struct Mapping {
    Point windowOrg{0, 0};
    Size windowExt{1, 1};
    Point viewportOrg{0, 0};
    Size viewportExt{1, 1};

    // Logical units are device pixels, y down.
    static Mapping identity() { return {}; }
    // A logical space of width x height units with the origin at the bottom left of a device area of
    // deviceWidth x deviceHeight pixels.
    static Mapping yUp(int width, int height, int deviceWidth, int deviceHeight);

    double scaleX() const { return windowExt.cx != 0 ? double(viewportExt.cx) / windowExt.cx : 0.0; }
    double scaleY() const { return windowExt.cy != 0 ? double(viewportExt.cy) / windowExt.cy : 0.0; }
    double toDeviceX(double x) const { return (x - windowOrg.x) * scaleX() + viewportOrg.x; }
    double toDeviceY(double y) const { return (y - windowOrg.y) * scaleY() + viewportOrg.y; }
    Point toDevice(Point p) const;          // rounded to the nearest pixel
    Point toLogical(Point device) const;    // rounded to the nearest logical unit
    bool yGrowsUp() const { return scaleY() < 0; }
    bool operator==(const Mapping&) const = default;
};

// The state every drawing call uses.
struct CanvasState {
    Mapping mapping;
    Pen pen;
    Brush brush;
    Font font;
    Color textColor{0, 0, 0};
    Color backgroundColor{255, 255, 255};
    bool backgroundTransparent = false;     // false: text cells are filled with the background colour
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool clipped = false;
    Rect clip;                              // logical units, when clipped
    Point current;                          // pen position of moveTo / lineTo
    bool operator==(const CanvasState&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    const CanvasState& state() const { return m_state; }
    void setState(const CanvasState& state) { m_state = state; }
    void setMapping(const Mapping& mapping) { m_state.mapping = mapping; }
    const Mapping& mapping() const { return m_state.mapping; }
    void setPen(const Pen& pen) { m_state.pen = pen; }
    void setBrush(const Brush& brush) { m_state.brush = brush; }
    void setFont(const Font& font) { m_state.font = font; }
    const Pen& pen() const { return m_state.pen; }
    const Brush& brush() const { return m_state.brush; }
    const Font& font() const { return m_state.font; }
    void setTextColor(Color color) { m_state.textColor = color; }
    void setBackgroundColor(Color color) { m_state.backgroundColor = color; }
    void setBackgroundTransparent(bool transparent) { m_state.backgroundTransparent = transparent; }
    void setTextAlign(HAlign h, VAlign v) { m_state.hAlign = h; m_state.vAlign = v; }
    void setClipRect(const Rect& clip) { m_state.clipped = true; m_state.clip = clip; }
    void clearClip() { m_state.clipped = false; }
    // Saves and restores the whole state; a restore without a save does nothing.
    void save() { m_saved.push_back(m_state); }
    void restore();

    void moveTo(Point p) { m_state.current = p; }
    void lineTo(Point p);                   // from the pen position, which then moves to p

    virtual void drawLine(Point from, Point to) = 0;
    virtual void drawPolyline(std::span<const Point> points) = 0;
    virtual void drawPolygon(std::span<const Point> points) = 0;      // outlined with the pen, filled with the brush
    virtual void drawRectangle(const Rect& rect) = 0;                 // outlined with the pen, filled with the brush
    virtual void drawEllipse(const Rect& bounds) = 0;                 // outlined with the pen, filled with the brush
    virtual void fillRect(const Rect& rect, Color color) = 0;         // solid, no outline
    virtual void setPixel(Point p, Color color) = 0;
    // A block of device pixels (0xAARRGGBB words, rows from the top) with its top-left pixel at origin in
    // device units; pixels of alpha 0 are left alone. By default one setPixel per drawn pixel.
    virtual void drawPixels(Point origin, int width, int height, std::span<const std::uint32_t> argb);
    // The same block of pixels stretched over rect (logical units), as a picture printed to fill a page. By
    // default one setPixel per logical unit of rect, from the nearest source pixel.
    virtual void drawStretchedPixels(const Rect& rect, int width, int height, std::span<const std::uint32_t> argb);
    // Text (UTF-8) placed at p by the alignment, in the font, text colour and background mode in force.
    virtual void drawText(Point p, std::string_view text) = 0;

    // Width and height of a text in the selected font, not turned by the escapement.
    virtual Size textExtent(std::string_view text) const = 0;
    virtual TextMetrics textMetrics() const = 0;

private:
    CanvasState m_state;
    std::vector<CanvasState> m_saved;
};

} // namespace zefo
