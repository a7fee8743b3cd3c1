/*
 * Lays out and draws labels, nuclide symbols, framed rectangles and dialog images on a Canvas.
 * Label text is first split into runs of one mode and then into UTF-8 characters; measuring and
 * drawing both go through that same split, so a label's width matches the steps by which it is
 * drawn. Vertical offsets are multiplied by a direction taken from the canvas mapping, which lets
 * the same code work whether y grows up or down. Measuring selects fonts on the canvas, so the
 * public routines that do it save the font or the whole state first and put it back.
 */
#include "platform/drawing.h"

#include "base/file_support.h"
#include "base/number_text.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zefo {

namespace {

// Length in bytes of the UTF-8 character that starts at text[i] (1 for a stray continuation byte), at
// most what is left of the text.
std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    // The cast keeps bytes from 0x80 up positive where char is signed. Index i must lie inside the
    // text.
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off at the end is shortened: a lead byte E2 with one byte after it gives 2,
    // not 3.
    return std::min(n, text.size() - i);
}

// The first count characters of text.
std::string_view FirstCharacters(std::string_view text, int count)
{
    std::size_t i = 0;
    for (int k = 0; k < count && i < text.size(); ++k)
        i += CharacterLength(text, i);
    return text.substr(0, i);
}

// Logical y step toward the top of the page: +1 when y grows upward, else -1.
int TowardPageTop(const Canvas& dc) { return dc.mapping().yGrowsUp() ? 1 : -1; }

// Leaves font selected on the canvas; callers must restore the old one.
int HeightOf(Canvas& dc, const Font& font)
{
    dc.setFont(font);
    return dc.textMetrics().height;
}

using TextMode = LabelMode;

// Calls visit(character, mode) for every drawn character of a label, in order.
template <class Visit>
void ForEachLabelCharacter(std::string_view text, Visit&& visit)
{
    ForEachLabelRun(text, [&](std::string_view run, LabelMode mode) {
        for (std::size_t i = 0; i < run.size();) {
            const std::size_t n = CharacterLength(run, i);
            visit(run.substr(i, n), mode);
            i += n;
        }
    });
}

// Whether the cell from (left, top) of the given width and height (height toward the page bottom) lies
// inside the clip rectangle, edges included; the rectangle's corners may come in either order.
bool CellInside(const Rect& clip, int left, int width, int top, int height, int towardTop)
{
    // With y growing down, towardTop is -1 and the bottom is top + height; with y growing up it is
    // top - height.
    const int bottom = top - towardTop * height;
    // std::minmax returns references; they stay valid because they refer to the fields of clip,
    // not to temporaries.
    const auto [xmin, xmax] = std::minmax(clip.left, clip.right);
    const auto [ymin, ymax] = std::minmax(clip.top, clip.bottom);
    return left >= xmin && left + width <= xmax && std::min(top, bottom) >= ymin &&
           std::max(top, bottom) <= ymax;
}

} // namespace

void ForEachLabelRun(std::string_view text, const std::function<void(std::string_view, LabelMode)>& visit)
{
    LabelMode mode = LabelMode::Normal;
    std::size_t start = 0;
    // Reports the text collected so far in the current mode, so it has to run before the mode
    // changes. The views point into the caller's text.
    const auto flush = [&](std::size_t end) {
        if (end > start)
            visit(text.substr(start, end - start), mode);
    };
    // '$' and '~' are single bytes that never occur inside a UTF-8 sequence.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '$' && c != '~')
            continue;
        flush(i);
        start = i + 1;
        // There is one mode and no nesting: '$' inside lowered text goes straight to raised, and
        // the next '$' goes back to normal, not to lowered.
        if (c == '$')
            mode = mode == LabelMode::Raised ? LabelMode::Normal : LabelMode::Raised;
        else
            mode = mode == LabelMode::Lowered ? LabelMode::Normal : LabelMode::Lowered;
    }
    // Reports the tail, also when a closing '$' or '~' is absent.
    flush(text.size());
}

LabelShifts LabelShiftsOf(Canvas& dc, const Font& font)
{
    const Font saved = dc.font();
    const int towardTop = TowardPageTop(dc);
    const int bigHeight = HeightOf(dc, font);
    const int smallHeight = HeightOf(dc, SmallLabelFont(font));
    dc.setFont(saved);
    return {towardTop * static_cast<int>(std::lround(0.07 * smallHeight)),
            -towardTop * static_cast<int>(std::lround(0.3 * bigHeight))};
}

void FillRectWithColor(Canvas& dc, const Rect& rect, Color color) { dc.fillRect(rect, color); }

void DrawFramedRect(Canvas& dc, const Rect& rect, Color fill, Color pen)
{
    const Pen oldPen = dc.pen();
    const Brush oldBrush = dc.brush();
    dc.setBrush({fill, BrushStyle::Solid});
    dc.setPen({pen, 1, PenStyle::Solid});
    dc.drawRectangle(rect);
    dc.setBrush(oldBrush);
    dc.setPen(oldPen);
}

bool GetViewportExtent(const Canvas& dc, Size& extent)
{
    extent = dc.mapping().viewportExt;
    return true;
}

int DrawNuclideSymbol(Canvas& dc, int x, int y, std::string_view text, const Font& normal, const Font& small)
{
    // Compared as unsigned, so the bytes of non-ASCII characters rank above the letters and are
    // not taken for digits.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size() && i < 3 && at(i) <= '9')
        ++i;
    const std::string_view mass = text.substr(0, i);
    std::size_t symbolEnd = i;
    // The copy into a std::string supplies the terminating zero that a string_view lacks. "238U"
    // stays in the other branch, since 238 is not above 250; "270Hs" comes here and takes "Hs".
    if (mass.size() == 3 && ParseLeadingLong(std::string(mass).c_str()) > 250) {
        // Heavy nuclei: the next two characters are the symbol whatever they are.
        symbolEnd = std::min(text.size(), i + 2);
    } else {
        // Stops at the first character below 'A': in "12C+6" the symbol is "C" and "+6" is left
        // for the suffix.
        while (symbolEnd < text.size() && symbolEnd < i + 2 && at(symbolEnd) >= 'A')
            ++symbolEnd;
    }
    const std::string_view symbol = text.substr(i, symbolEnd - i);
    const std::string_view suffix = text.substr(symbolEnd, std::min<std::size_t>(8, text.size() - symbolEnd));

    const CanvasState saved = dc.state();
    dc.setTextAlign(HAlign::Left, VAlign::Top);
    // Measured from the normal font, so the mass number and the suffix share one raise; a height
    // of 20 gives 2 units toward the page top.
    const int raise = TowardPageTop(dc) * static_cast<int>(std::lround(0.1 * HeightOf(dc, normal)));
    int cx = x;
    const auto draw = [&](std::string_view part, const Font& font, int py) {
        if (part.empty())
            return;
        // The font must be selected before both calls, because the width that advances cx has to
        // be that of the font drawn.
        dc.setFont(font);
        dc.drawText({cx, py}, part);
        cx += dc.textExtent(part).cx;
    };
    draw(mass, small, y + raise);
    draw(symbol, normal, y);
    draw(suffix, small, y + raise);
    dc.setState(saved);
    return cx;
}

Font SmallLabelFont(const Font& font)
{
    Font small = font;
    // Truncation applies to negative heights too: -10 gives -7.5 and so -7. A width of 0 is left
    // as it is.
    small.height = static_cast<int>(font.height * 0.75);
    if (font.width > 0)
        small.width = static_cast<int>(font.width * 0.8);
    return small;
}

int LabelWidth(Canvas& dc, std::string_view text, const Font& font)
{
    const Font oldFont = dc.font();
    const Font small = SmallLabelFont(font);
    int width = 0;
    // Characters are measured one by one, not as runs, because DrawLabelledBox advances in the
    // same way; the sum is then exactly the distance it covers.
    ForEachLabelCharacter(text, [&](std::string_view c, TextMode mode) {
        dc.setFont(mode == TextMode::Normal ? font : small);
        width += dc.textExtent(c).cx;
    });
    dc.setFont(oldFont);
    return width;
}

std::string ShortenedToWidth(Canvas& dc, std::string_view text, const Font& font, int width, bool keepFileName)
{
    // Each candidate is measured as a label, so '$' and '~' add no width and small parts count in
    // the small font.
    const auto fits = [&](std::string_view shortened) { return LabelWidth(dc, shortened, font) <= width; };
    return keepFileName ? ShortenedKeepingFileName(text, fits) : ShortenedInTheMiddle(text, fits);
}

int DrawLabelledBox(Canvas& dc, int x, int y, std::string_view text, const Font& font, int alignment,
                    int clipMode, const Rect* clip)
{
    // Makes sure that clip is dereferenced below only when there is one.
    if (!clip)
        clipMode = kClipNone;
    const int width = LabelWidth(dc, text, font);
    int start = x;
    int result = x + width;
    if (alignment == kLabelCentre) {
        // Halving truncates: width 7 at x 100 starts at 97 and returns 103.
        const int e = width / 2;
        start = x - e;
        result = x + e;
    } else if (alignment == kLabelRight) {
        start = x - width;
        result = x;
    }

    const CanvasState saved = dc.state();
    const Font small = SmallLabelFont(font);
    const int towardTop = TowardPageTop(dc);
    const int bigHeight = HeightOf(dc, font);
    const int smallHeight = HeightOf(dc, small);
    // Tests one cell as high as the label font at y; the shifts of raised and lowered parts do not
    // enter. The return value is the same as for a drawn label, so the caller's layout does not
    // depend on clipping.
    if (clipMode == kClipWholeLabel && !CellInside(*clip, start, width, y, bigHeight, towardTop)) {
        dc.setState(saved);
        return result;
    }
    const LabelShifts shifts = LabelShiftsOf(dc, font);
    const int raisedY = y + shifts.raised;
    const int loweredY = y + shifts.lowered;

    // cx and cy are the left and top of each character's cell, so the caller's alignment must not
    // apply here.
    dc.setTextAlign(HAlign::Left, VAlign::Top);
    int cx = start;
    ForEachLabelCharacter(text, [&](std::string_view c, TextMode mode) {
        const bool normal = mode == TextMode::Normal;
        dc.setFont(normal ? font : small);
        const int cy = mode == TextMode::Raised ? raisedY : mode == TextMode::Lowered ? loweredY : y;
        const int w = dc.textExtent(c).cx;
        const int h = normal ? bigHeight : smallHeight;
        if (clipMode != kClipCharacters || CellInside(*clip, cx, w, cy, h, towardTop))
            dc.drawText({cx, cy}, c);
        // Advances for clipped characters too, so those that are drawn keep their places.
        cx += w;
    });
    dc.setState(saved);
    return result;
}

int EstimateLabelWidth(std::string_view text)
{
    const auto dollars = std::count(text.begin(), text.end(), '$');
    const auto blanks = std::count(text.begin(), text.end(), ' ');
    // Whole-number division: 7 blanks add 2, and fewer than 3 add nothing. '~' is not counted.
    return static_cast<int>(dollars + blanks / 3);
}

void DrawDialogImage(const DialogImage& dialog, Canvas& dc)
{
    // -MulDiv(10, 96, 110): the dialogs' 10-point face at the printouts' scale.
    const Font font{"MS Sans Serif", -9, 0, 400};
    // The cut to 60 characters comes before the markup is read, so '$' and '~' count toward it.
    for (const DialogImage::Label& label : dialog.labels)
        DrawLabelledBox(dc, label.position.x, label.position.y, FirstCharacters(label.text, 60), font,
                        kLabelLeft, kClipNone, nullptr);

    const Brush oldBrush = dc.brush();
    // Without a fill, the frames drawn after the labels do not cover their text. The outlines use
    // whatever pen the caller has set.
    dc.setBrush({oldBrush.color, BrushStyle::Null});
    int right = 0;
    int bottom = 0;
    for (const Rect& frame : dialog.frames) {
        dc.drawRectangle(frame);
        right = std::max(right, frame.right);
        bottom = std::max(bottom, frame.bottom);
    }
    // With no frames this is the rectangle from (0, 0) to (2, 2).
    dc.drawRectangle({0, 0, right + 2, bottom + 2});
    dc.setBrush(oldBrush);
}

std::string LabelPlainText(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text)   // '$' and '~' never occur inside a UTF-8 sequence
        if (c != '$' && c != '~')
            plain += c;
    return plain;
}

} // namespace zefo
